/*
 * Offers registry calls that report failure through LastResult() instead of raising errors. Each
 * operation opens the hive afresh and passes its code through record, so the result is that of the
 * latest operation and must be read before the next.
 */
#include "basRegistry.h"

#include "SettingsHive.h"

namespace
{
qint32 lastResult = 0;

qint32 record(qint32 code)
{
    lastResult = code;
    return code;
}
} // namespace

bool basRegistry::KeyExists(quint32 root, const QString& subKey)
{
    return record(SettingsHive::open()->openKey(root, subKey)) == Registry::ERROR_SUCCESS;
}

QVariant basRegistry::GetValue(quint32 root, const QString& subKey, const QString& valueName)
{
    const auto hive = SettingsHive::open();
    // Opening the key first lets LastResult() tell a missing key from a missing value.
    if (record(hive->openKey(root, subKey)) != Registry::ERROR_SUCCESS) {
        return QString();
    }
    RegistryValue value;
    if (record(hive->queryValue(root, subKey, valueName, value)) != Registry::ERROR_SUCCESS) {
        return QString();
    }
    if (value.type == Registry::REG_SZ) {
        // Text ends at its first null character, as a C string would.
        const qsizetype nul = value.text.indexOf(QChar(0));
        return nul < 0 ? value.text : value.text.left(nul);
    }
    if (value.type == Registry::REG_DWORD) {
        // Read as signed, so 0xFFFFFFFF becomes -1.
        return qint32(value.number);
    }
    return QString();
}

void basRegistry::DeleteValue(quint32 root, const QString& subKey, const QString& valueName)
{
    // When the key cannot be opened, nothing is deleted and LastResult() keeps the code from
    // KeyExists.
    if (KeyExists(root, subKey)) {
        record(SettingsHive::open()->deleteValue(root, subKey, valueName));
    }
}

void basRegistry::SetStringValue(quint32 root, const QString& subKey, const QString& valueName, const QString& data)
{
    if (KeyExists(root, subKey)) {
        record(SettingsHive::open()->setValue(root, subKey, valueName, RegistryValue::string(data)));
    }
}

qint32 basRegistry::LastResult()
{
    return lastResult;
}
