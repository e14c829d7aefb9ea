#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class TestFolder;

// What one bidlark-cli run printed and returned.
struct CliRun {
    int exitCode = -1; // -1 when the program did not exit normally
    QString out;
    QString err;
};

// runCli in this process, on folder: the test seams (clock, time zone,
// credential store) apply, and servers of this thread answer while it waits.
CliRun runCliHere(const TestFolder& folder, const QStringList& args);

// The bidlark-cli program in a child process on folder, with input on its
// standard input and this thread's event loop running meanwhile (at most
// 60 s). The child sees no session bus and no display, so it never reaches
// the secret store of whoever runs the tests; environment adds to that.
CliRun runCliProcess(const TestFolder& folder, const QStringList& args, const QByteArray& input = {},
                     const QProcessEnvironment& environment = {});

// The environment runCliProcess gives the child: this process's, without a
// session bus or a display.
QProcessEnvironment cliChildEnvironment();
