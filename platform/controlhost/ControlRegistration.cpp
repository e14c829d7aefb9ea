/*
 * Writes, removes and looks up the entries that tie a ProgID to a class id and a class id to its
 * library file. All of them are default values of keys under HKEY_CLASSES_ROOT. findClass follows
 * the links that registerClasses records, and the helpers reduce the hive's own codes to a yes or
 * no, or to a text.
 */
#include "ControlRegistration.h"

#include "ControlObject.h"

#include "registry/RegistryHive.h"

namespace ControlRegistration
{
namespace
{
constexpr quint32 kRoot = Registry::HKEY_CLASSES_ROOT;

QString classKey(const QString& classId)
{
    return QStringLiteral("CLSID\\") + classId;
}

// The key is created before its value is set; the empty value name stands for the key's default
// value.
bool setDefault(RegistryHive& hive, const QString& key, const QString& value)
{
    return hive.createKey(kRoot, key) == Registry::ERROR_SUCCESS
        && hive.setValue(kRoot, key, QString(), RegistryValue::string(value)) == Registry::ERROR_SUCCESS;
}

// The key's default text; empty when it has none.
QString defaultText(RegistryHive& hive, const QString& key)
{
    RegistryValue value;
    // A default value of a type other than REG_SZ counts as none.
    if (hive.queryValue(kRoot, key, QString(), value) != Registry::ERROR_SUCCESS || value.type != Registry::REG_SZ) {
        return {};
    }
    return value.text;
}

bool removed(qint32 code)
{
    return code == Registry::ERROR_SUCCESS || code == Registry::ERROR_FILE_NOT_FOUND;
}
} // namespace

qint32 registerClasses(RegistryHive& hive, const QList<Class>& classes, const QString& libraryPath)
{
    for (const Class& c : classes) {
        const QString key = classKey(c.classId);
        // The first refused write ends the registration, and entries written before it stay in the
        // hive.
        if (!setDefault(hive, key, c.name) || !setDefault(hive, key + QStringLiteral("\\InprocServer32"), libraryPath)
            || !setDefault(hive, key + QStringLiteral("\\ProgID"), c.progId)
            || !setDefault(hive, c.progId + QStringLiteral("\\CLSID"), c.classId)) {
            return ControlResult::SELFREG_E_CLASS;
        }
    }
    return ControlResult::S_OK;
}

qint32 unregisterClasses(RegistryHive& hive, const QList<Class>& classes)
{
    qint32 result = ControlResult::S_OK;
    for (const Class& c : classes) {
        if (!removed(hive.deleteKey(kRoot, classKey(c.classId))) || !removed(hive.deleteKey(kRoot, c.progId))) {
            // A failure is remembered, but the remaining classes are still processed.
            result = ControlResult::SELFREG_E_CLASS;
        }
    }
    return result;
}

qint32 findClass(RegistryHive& hive, const QString& name, QString& classId, QString& libraryPath, QString& error)
{
    // A leading brace alone marks a class id, which is taken unchecked. For "Demo.Button" the id
    // is read from "Demo.Button\CLSID", and the library then from "CLSID\{id}\InprocServer32".
    classId = name.startsWith(QLatin1Char('{')) ? name : defaultText(hive, name + QStringLiteral("\\CLSID"));
    if (classId.isEmpty()) {
        error = QStringLiteral("Class not registered: no class has the ProgID \"%1\".").arg(name);
        return ControlResult::REGDB_E_CLASSNOTREG;
    }
    libraryPath = defaultText(hive, classKey(classId) + QStringLiteral("\\InprocServer32"));
    // classId is already filled in when this failure is returned.
    if (libraryPath.isEmpty()) {
        error = QStringLiteral("Class not registered: %1 has no library.").arg(classId);
        return ControlResult::REGDB_E_CLASSNOTREG;
    }
    return ControlResult::S_OK;
}

} // namespace ControlRegistration
