/*
 * Takes the command line apart, runs the chosen command and gives all commands one way to report
 * errors. runCli() consumes the global options first, then looks the next word up in cliCommands()
 * and hands the remaining arguments to that entry's run function. The help and the usage errors
 * are printed from the same table, so an entry's usage text serves both. Exit code 2 marks a wrong
 * command line, while 1 is cliFail()'s default for a command that failed.
 */
#include "CliCommand.h"

#include "core/AppContext.h"
#include "core/AppError.h"
#include "core/ProgramFolder.h"
#include "core/Startup.h"

#include <QDir>
#include <QFileInfo>

namespace
{
void printHelp(QTextStream& out)
{
    out << "Usage: bidlark-cli [--folder DIR] COMMAND [ARGUMENTS]\n\n"
           "The headless face of Bidlark. DIR is the program folder holding bidlark.ini,\n"
           "the settings hive and the logs (default: the folder of this executable when it\n"
           "holds them, else the user's data folder $XDG_DATA_HOME/bidlark; see \"folder\").\n\n"
           "Commands:\n";
    for (const CliCommand& command : cliCommands()) {
        // A usage text may hold several forms, and each needs the program name before it:
        // calendar's "calendar password set USER" and "calendar probe" become two help lines.
        const QStringList lines = QString::fromUtf8(command.usage).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            out << "  bidlark-cli " << line << '\n';
        }
    }
    out << "\nErrors are printed as \"error NUMBER: TEXT\" on stderr with a non-zero exit code.\n";
}
} // namespace

int cliFail(QTextStream& err, const QString& message, int exitCode)
{
    err << message << '\n';
    err.flush();
    return exitCode;
}

int cliUsage(QTextStream& err, const char* commandName)
{
    for (const CliCommand& command : cliCommands()) {
        // Compares the characters, not the pointers. The name must match a table entry exactly, or
        // only the flush and the exit code remain.
        if (qstrcmp(command.name, commandName) == 0) {
            err << "bidlark-cli: usage:\n";
            const QStringList lines = QString::fromUtf8(command.usage).split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                err << "  bidlark-cli " << line << '\n';
            }
        }
    }
    err.flush();
    return 2;
}

int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList args = arguments;
    // Only options before the command word are global. In "--folder D bid 5 --yes" the loop stops
    // at "bid", and --yes reaches the command untouched.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--help")) {
            printHelp(out);
            return 0;
        }
        if (option == QLatin1String("--folder")) {
            if (args.isEmpty()) {
                return cliFail(err, QStringLiteral("bidlark-cli: --folder needs a folder"), 2);
            }
            const QString folder = args.takeFirst();
            if (!QFileInfo(folder).isDir()) {
                return cliFail(err, QStringLiteral("bidlark-cli: no such folder: %1").arg(folder), 2);
            }
            // Set while the options are read, so that the debug switch and the command, which come
            // later, already use this folder. If --folder is given twice, the last one holds.
            ProgramFolder::setPath(folder);
            continue;
        }
        if (option.startsWith(QLatin1String("--folder="))) {
            // "--folder=" has 9 characters, so "--folder=/tmp/b" leaves "/tmp/b". An empty rest is
            // not a folder and is refused below.
            const QString folder = option.mid(9);
            if (!QFileInfo(folder).isDir()) {
                return cliFail(err, QStringLiteral("bidlark-cli: no such folder: %1").arg(folder), 2);
            }
            ProgramFolder::setPath(folder);
            continue;
        }
        return cliFail(err, QStringLiteral("bidlark-cli: unknown option %1 (see --help)").arg(option), 2);
    }
    if (args.isEmpty()) {
        // A missing command is an error, so the help goes to err with code 2; --help prints the
        // same text to out with code 0.
        printHelp(err);
        return 2;
    }
    // The trace switch of the folder in use, as the desktop program reads it at its start.
    AppContext::instance().gDebug = Startup::readDebugSwitch();
    const QString name = args.takeFirst();
    for (const CliCommand& command : cliCommands()) {
        if (name == QLatin1String(command.name)) {
            try {
                const int code = command.run(args, out, err);
                out.flush();
                err.flush();
                return code;
            } catch (const AppError& error) {
                // What the command printed before it threw is flushed first, so it comes out ahead
                // of the error text. An AppError ends here as exit code 1; other exceptions pass
                // through.
                out.flush();
                return cliFail(err, error.toString());
            }
        }
    }
    return cliFail(err, QStringLiteral("bidlark-cli: unknown command %1 (see --help)").arg(name), 2);
}
