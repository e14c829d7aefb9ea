#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

// Runs this test program again, in a child process, for one test: the way to
// check behaviour that depends on the process environment (TZ, locale).
// The child test calls SelfRun::isChild() and skips itself in a normal run.
namespace SelfRun
{

struct Result {
    int exitCode = -1;
    QString output; // the child's standard output
    QString errors; // its standard error
};

// Runs the test named testName ("Suite.Name") with environment added to this
// process's environment; waits at most 60 s. A wrapper (a program and its
// arguments, e.g. {"dbus-run-session", "--"}) runs the test program as its
// last arguments.
Result run(const QString& testName, const QProcessEnvironment& environment, const QStringList& wrapper = {});

// Starts the test named testName like run() but returns at once, for a test
// that talks to its children while they run: their standard input and output
// are the caller's to use. The child is killed when the object goes.
std::unique_ptr<QProcess> start(const QString& testName, const QProcessEnvironment& environment);

// True in a child started by run() or start().
bool isChild();

} // namespace SelfRun
