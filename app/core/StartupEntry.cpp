/*
 * Reads, writes and removes the program's log-in entry through basRegistry, with runKey() and
 * valueName() addressing the same value each time.
 */
#include "StartupEntry.h"

#include "TraceLog.h"
#include "basRegistry.h"
#include "registry/RegistryValue.h"
#include "registry/RunCommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>

QString StartupEntry::runKey()
{
    return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

QString StartupEntry::valueName()
{
    // Drops only the last suffix: "tool.v2.exe" gives "tool.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString StartupEntry::quotedProgram()
{
    return commandFor(QCoreApplication::applicationFilePath());
}

QString StartupEntry::commandFor(const QString& programPath)
{
    return RunCommandLine::joinWindows({programPath});
}

QString StartupEntry::current()
{
    return basRegistry::GetValue(Registry::HKEY_CURRENT_USER, runKey(), valueName()).toString();
}

void StartupEntry::AddStartupEntry()
{
    // Without a Run key nothing is written or traced; the key is not created here.
    if (!basRegistry::KeyExists(Registry::HKEY_CURRENT_USER, runKey())) {
        return;
    }
    basRegistry::SetStringValue(Registry::HKEY_CURRENT_USER, runKey(), valueName(), quotedProgram());
    // Must directly follow the write, as the next basRegistry call that reaches the hive replaces
    // the result.
    if (basRegistry::LastResult() == Registry::ERROR_SUCCESS) {
        traceLog(QStringLiteral("Added Entery to Start up registry"));
    }
}

void StartupEntry::remove()
{
    if (!current().isEmpty()) {
        basRegistry::DeleteValue(Registry::HKEY_CURRENT_USER, runKey(), valueName());
    }
}
