#include "SelfRun.h"

#include <QCoreApplication>
#include <QProcess>

namespace
{
const QString kChildVariable = QStringLiteral("BIDLARK_SELF_RUN");
}

SelfRun::Result SelfRun::run(const QString& testName, const QProcessEnvironment& environment,
                             const QStringList& wrapper)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(environment);
    env.insert(kChildVariable, QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(env);
    QStringList command = wrapper;
    command << QCoreApplication::applicationFilePath() << QStringLiteral("--gtest_filter=") + testName;
    child.start(command.takeFirst(), command);
    Result result;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        result.errors = QStringLiteral("child did not finish: ") + child.errorString();
        return result;
    }
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    result.output = QString::fromUtf8(child.readAllStandardOutput());
    result.errors = QString::fromUtf8(child.readAllStandardError());
    return result;
}

bool SelfRun::isChild()
{
    return qEnvironmentVariableIsSet("BIDLARK_SELF_RUN");
}
