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
// True when the preference is not stored or stored empty. A value that is
// stored with another type than text (a number) is not missing: it is the
// user's, and a default must not replace it.
bool isMissing(const QList<RegistryNamedValue>& stored, const QString& name)
{
    for (const RegistryNamedValue& value : stored) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0) {
            return value.value.type == Registry::REG_SZ && value.value.text.isEmpty();
        }
    }
    return true;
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
    struct Preference {
        QString name;
        QString defaultValue;
        bool missing;
    };
    QList<Preference> preferences = {
        {QStringLiteral("KeyName"), QStringLiteral("E"), false},
        {QStringLiteral("ModKey"), QStringLiteral("1"), false},
        {QStringLiteral("TimeExpire"), QStringLiteral("720"), false},
        {QStringLiteral("DisplayPopup"), QStringLiteral("1"), false},
        {QStringLiteral("DisplayAppt"), QStringLiteral("0"), false},
    };
    // One read of the section: a settings file that cannot be read raises
    // here, before anything is written.
    const QList<RegistryNamedValue> stored = GetAllSettings(appName(), settingsSection());
    for (Preference& preference : preferences) {
        preference.missing = isMissing(stored, preference.name);
    }
    // The hotkey and reminder values decide; the two alert switches only
    // follow when one of those is missing.
    if (!preferences[0].missing && !preferences[1].missing && !preferences[2].missing) {
        return;
    }
    for (const Preference& preference : preferences) {
        if (preference.missing) {
            saveSetting(preference.name, preference.defaultValue);
        }
    }
    traceLog(QStringLiteral("Saved Regestry Settings for the first time"));
}

qint16 Startup::timeExpireFrom(const QString& stored)
{
    return HotkeyPreferences::parseReminderMinutes(stored).value_or(qint16(720));
}
