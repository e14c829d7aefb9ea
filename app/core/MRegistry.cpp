/*
 * Saves, reads, lists and deletes string settings as values below SOFTWARE in HKEY_LOCAL_MACHINE
 * of the settings hive, with one key per application and section. Each call checks its names
 * first, builds the key path, gets a hive from SettingsHive::open() and turns failing result codes
 * into an AppError. Reading and deleting treat a missing section as a normal outcome, while saving
 * creates it.
 */
#include "MRegistry.h"

#include "AppError.h"
#include "Blanks.h"
#include "SettingsHive.h"

namespace
{
constexpr qint32 kErrorBase = AppError::ObjectErrorBase;

// The names are checked in order, so when several are empty the error code tells of the first one.
void checkNames(const QString& appName, const QString& section)
{
    if (trimBlanks(appName).isEmpty()) {
        throw AppError(kErrorBase + 1000, QStringLiteral("AppName may not be empty"));
    }
    if (trimBlanks(section).isEmpty()) {
        throw AppError(kErrorBase + 1001, QStringLiteral("Section may not be empty"));
    }
}

void checkNames(const QString& appName, const QString& section, const QString& key)
{
    checkNames(appName, section);
    if (trimBlanks(key).isEmpty()) {
        throw AppError(kErrorBase + 1002, QStringLiteral("Key may not be empty"));
    }
}

QString sectionKey(const QString& appName, const QString& section)
{
    // Both names are filled in by a single arg() call, so a "%2" inside the application name is
    // not taken for a placeholder. Trimming makes " App " and "App" share one key.
    return QStringLiteral("SOFTWARE\\%1\\%2").arg(trimBlanks(appName), trimBlanks(section));
}

// Result codes are moved up by 2000, clear of the name errors at 1000 to 1002: a code of 5 is
// thrown as kErrorBase + 2005.
[[noreturn]] void raise(qint32 code, const char* text)
{
    QString description = QString::fromLatin1(text);
    if (code == Registry::ERROR_SHARING_VIOLATION) {
        description += QStringLiteral(" (the settings file is busy: another program holds its lock)");
    }
    throw AppError(kErrorBase + 2000 + code, description);
}

// Opens the section for reading: false when it does not exist.
bool openSection(RegistryHive& hive, const QString& path)
{
    const qint32 code = hive.openKey(Registry::HKEY_LOCAL_MACHINE, path);
    if (code == Registry::ERROR_FILE_NOT_FOUND) {
        return false;
    }
    if (code != Registry::ERROR_SUCCESS) {
        raise(code, "Could not open registry section");
    }
    return true;
}
} // namespace

void SaveSettingString(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    checkNames(appName, section, key);
    const QString path = sectionKey(appName, section);
    const auto hive = SettingsHive::open();
    // The section has to exist before a value can be put into it, so this step comes first and its
    // failure ends the save.
    qint32 code = hive->createKey(Registry::HKEY_LOCAL_MACHINE, path);
    if (code != Registry::ERROR_SUCCESS) {
        raise(code, "Could not open/create registry section");
    }
    code = hive->setValue(Registry::HKEY_LOCAL_MACHINE, path, key, RegistryValue::string(value));
    if (code != Registry::ERROR_SUCCESS) {
        raise(code, "Could not set key value");
    }
}

QString GetSettingString(const QString& appName, const QString& section, const QString& key,
                         const QString& defaultValue)
{
    checkNames(appName, section, key);
    const QString path = sectionKey(appName, section);
    const auto hive = SettingsHive::open();
    if (!openSection(*hive, path)) {
        return defaultValue;
    }
    RegistryValue value;
    // Whatever code the query fails with gives the default, unlike a failure to open the section,
    // which throws unless the section is just missing.
    if (hive->queryValue(Registry::HKEY_LOCAL_MACHINE, path, key, value) != Registry::ERROR_SUCCESS) {
        return defaultValue;
    }
    // A value of another type is an error and not a reason to use the default; the type number
    // takes the place of the result code in the error.
    if (value.type != Registry::REG_SZ) {
        raise(qint32(value.type), "Registry data not a string");
    }
    return value.text;
}

QList<RegistryNamedValue> GetAllSettings(const QString& appName, const QString& section)
{
    checkNames(appName, section);
    const QString path = sectionKey(appName, section);
    const auto hive = SettingsHive::open();
    QList<RegistryNamedValue> values;
    if (!openSection(*hive, path)) {
        // The caller gets the same empty list for a missing section as for one without values.
        return values;
    }
    const qint32 code = hive->enumValues(Registry::HKEY_LOCAL_MACHINE, path, values);
    if (code != Registry::ERROR_SUCCESS) {
        raise(code, "Could not open registry section");
    }
    return values;
}

bool DeleteSetting(const QString& appName, const QString& section, const QString& key)
{
    checkNames(appName, section, key);
    const QString path = sectionKey(appName, section);
    const auto hive = SettingsHive::open();
    if (!openSection(*hive, path)) {
        return false;
    }
    const qint32 code = hive->deleteValue(Registry::HKEY_LOCAL_MACHINE, path, key);
    // False means there was nothing to delete, be it the section or the value; real failures
    // throw, so they cannot be mistaken for it.
    if (code == Registry::ERROR_FILE_NOT_FOUND) {
        return false;
    }
    if (code != Registry::ERROR_SUCCESS) {
        raise(code, "Could not delete key value");
    }
    return true;
}
