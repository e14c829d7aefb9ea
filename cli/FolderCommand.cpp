/*
 * Prints the path of the program's folder with the platform's own separators, and refuses any
 * argument with the usage text.
 */
#include "FolderCommand.h"

#include "CliCommand.h"
#include "core/ProgramFolder.h"

#include <QDir>

const char* const FolderCommand::usage = "folder";

int FolderCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        return cliUsage(err, "folder");
    }
    out << QDir::toNativeSeparators(ProgramFolder::path()) << '\n';
    return 0;
}
