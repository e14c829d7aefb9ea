#pragma once

#include <QStringList>
#include <QTextStream>

// One sub-command of bidlark-cli: its arguments after the command word, the
// streams to print on, and the exit code it returns (0 success).
struct CliCommand {
    const char* name;
    const char* usage; // one or more lines, each a complete usage form
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
};

// Every command bidlark-cli knows, in the order --help lists them.
const QList<CliCommand>& cliCommands();

// Runs bidlark-cli with argv-style arguments (without the program name):
// global options (--folder DIR, --help), then a command. Exit code as returned.
int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err);

// Prints an error the way every command does: to err, then returns exitCode.
int cliFail(QTextStream& err, const QString& message, int exitCode = 1);
// Prints "bidlark-cli: usage:" with the command's usage lines; returns 2.
int cliUsage(QTextStream& err, const char* commandName);
