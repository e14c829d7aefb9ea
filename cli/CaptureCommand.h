#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli capture: turns the auction pages open in the browser into
// calendar reminders, history lines and alerts, as the capture hotkey does;
// the alerts' texts are printed.
namespace CaptureCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace CaptureCommand
