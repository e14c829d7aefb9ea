/*
 * Runs bidlark-cli for the tests, either by calling runCli in this process with string-backed
 * streams or by starting the built program as a child. Both ways put --folder and the test's
 * folder ahead of the caller's arguments and return the same CliRun.
 */
#include "CliRun.h"

#include "CliCommand.h"
#include "support/TestFolder.h"

#include <QEventLoop>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

CliRun runCliHere(const TestFolder& folder, const QStringList& args)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = runCli(QStringList{QStringLiteral("--folder"), folder.path()} + args, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

QProcessEnvironment cliChildEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set to a dead path instead of removed, because D-Bus clients may look for a default session
    // bus when the variable is missing.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

CliRun runCliProcess(const TestFolder& folder, const QStringList& args, const QByteArray& input,
                     const QProcessEnvironment& environment)
{
    QProcessEnvironment childEnvironment = cliChildEnvironment();
    // Inserted second, so the caller's values win over the defaults.
    childEnvironment.insert(environment);
    QProcess process;
    process.setProcessEnvironment(childEnvironment);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(BIDLARK_CLI_PATH), QStringList{QStringLiteral("--folder"), folder.path()} + args);
    process.write(input);
    // Ends the child's standard input; a command that reads to the end would otherwise wait until
    // the timeout.
    process.closeWriteChannel();
    loop.exec();
    // Reached when the timer ended the wait. The killed child counts as a crash exit, so exitCode
    // becomes -1.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "bidlark-cli did not finish";
    }
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
