#pragma once

#include <QStringList>
#include <QTextStream>

// bidlark-cli folder: prints the folder in use (the auction file, the
// settings, the logs), as --folder or the defaults decide it.
namespace FolderCommand
{
extern const char* const usage;
int run(const QStringList& args, QTextStream& out, QTextStream& err);
} // namespace FolderCommand
