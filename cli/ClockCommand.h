#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli clock: measures the auction site's clock against this
// computer's and prints the offset, its bounds and the round trip.
namespace ClockCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace ClockCommand
