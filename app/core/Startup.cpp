#include "Startup.h"

#include "AppError.h"
#include "HotkeyPreferences.h"
#include "MRegistry.h"
#include "ProgramFolder.h"
#include "TraceLog.h"
#include "basRegistry.h"
#include "cIniFile.h"
#include "registry/RegistryValue.h"

#include <limits>

namespace {
QString generalValue(const QString& key, const QString& defaultValue)
{
    cIniFile ini;
    ini.setPath(ProgramFolder::file(QStringLiteral("bidlark.ini")));
    ini.setSection(QStringLiteral("General"));
    ini.setKey(key);
    ini.setDefault(defaultValue);
    return ini.Value();
}
} // namespace

QString Startup::readDebugSwitch()
{
    return generalValue(QStringLiteral("debug"), QStringLiteral("0"));
}

QString Startup::readRefreshSetting()
{
    return generalValue(QStringLiteral("Refresh"), QStringLiteral("1"));
}

int Startup::refreshDelayMs(const QString& refreshSetting)
{
    bool ok = false;
    const qint64 n = refreshSetting.trimmed().toLongLong(&ok);
    if (!ok || n < 1 || n > std::numeric_limits<qint32>::max() / 10000) {
        return 10000;
    }
    return int(n * 10000);
}

QString Startup::setting(const QString& name)
{
    try {
        return GetSettingString(appName(), settingsSection(), name, QString());
    } catch (const AppError& error) {
        traceLog(QStringLiteral("cannot read setting %1: %2").arg(name, error.toString()));
        return {};
    }
}

void Startup::saveSetting(const QString& name, const QString& value)
{
    SaveSettingString(appName(), settingsSection(), name, value);
}

void Startup::SaveDefaultSettings()
{
    const QString keyName = setting(QStringLiteral("KeyName"));
    const QString modKey = setting(QStringLiteral("ModKey"));
    const QString timeExpire = setting(QStringLiteral("TimeExpire"));
    if (!keyName.isEmpty() && !modKey.isEmpty() && !timeExpire.isEmpty()) {
        return;
    }
    saveSetting(QStringLiteral("KeyName"), QStringLiteral("E"));
    saveSetting(QStringLiteral("ModKey"), QStringLiteral("1"));
    saveSetting(QStringLiteral("TimeExpire"), QStringLiteral("720"));
    saveSetting(QStringLiteral("DisplayPopup"), QStringLiteral("1"));
    saveSetting(QStringLiteral("DisplayAppt"), QStringLiteral("0"));
    traceLog(QStringLiteral("Saved Regestry Settings for the first time"));
}

bool Startup::IsAppInstalled(const QString& exeName)
{
    traceLog(QStringLiteral("Checkign if aplication ") + exeName + QStringLiteral(" si isntalled"));
    const QString key = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + exeName;
    const QVariant path = basRegistry::GetValue(Registry::HKEY_LOCAL_MACHINE, key, QStringLiteral("Path"));
    return path.typeId() == QMetaType::QString && !path.toString().isEmpty();
}

qint16 Startup::timeExpireFrom(const QString& stored)
{
    return HotkeyPreferences::parseReminderMinutes(stored).value_or(qint16(720));
}
