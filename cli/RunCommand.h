#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli run: places the folder's due bids until SIGTERM or SIGINT, as
// the desktop program does while it runs; only one of them at a time.
namespace RunCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace RunCommand
