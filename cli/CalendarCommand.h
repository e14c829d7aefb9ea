#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli calendar password set USER | calendar probe: the CalDAV
// password in the credential store, and whether the chosen calendar answers.
namespace CalendarCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace CalendarCommand
