/*
 * Starts the running test executable again with a filter for one test and a marker variable in its
 * environment. run() blocks and collects the outcome, while start() hands the live process to the
 * caller; isChild() looks for the marker.
 */
#include "SelfRun.h"

#include <QCoreApplication>
#include <QProcess>

namespace
{
const QString kChildVariable = QStringLiteral("BIDLARK_SELF_RUN");

QProcessEnvironment childEnvironment(const QProcessEnvironment& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(environment);
    // Goes in last, so neither the inherited variables nor the caller's can replace the marker.
    env.insert(kChildVariable, QStringLiteral("1"));
    return env;
}

QString testFilter(const QString& testName)
{
    return QStringLiteral("--gtest_filter=") + testName;
}
} // namespace

SelfRun::Result SelfRun::run(const QString& testName, const QProcessEnvironment& environment,
                             const QStringList& wrapper)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment(environment));
    QStringList command = wrapper;
    command << QCoreApplication::applicationFilePath() << testFilter(testName);
    // The list is passed by reference, so after takeFirst() it holds just the arguments; without a
    // wrapper the program is this executable.
    child.start(command.takeFirst(), command);
    Result result;
    // Also false when the program could not be started; exitCode then keeps its -1.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        result.errors = QStringLiteral("child did not finish: ") + child.errorString();
        return result;
    }
    // A crashed child has no meaningful exit code, so it reports -1 as well.
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    result.output = QString::fromUtf8(child.readAllStandardOutput());
    result.errors = QString::fromUtf8(child.readAllStandardError());
    return result;
}

std::unique_ptr<QProcess> SelfRun::start(const QString& testName, const QProcessEnvironment& environment)
{
    auto child = std::make_unique<QProcess>();
    child->setProcessEnvironment(childEnvironment(environment));
    child->start(QCoreApplication::applicationFilePath(), {testFilter(testName)});
    return child;
}

bool SelfRun::isChild()
{
    return qEnvironmentVariableIsSet("BIDLARK_SELF_RUN");
}
