#pragma once

#include "RegistryValue.h"

// A registry: roots holding keys (backslash paths such as "SOFTWARE\Bidlark\Settings"),
// keys holding named values. Key and value names compare without regard to
// letter case and keep the spelling they were created with. An empty value
// name is the key's default value. Every operation returns a Windows result
// code (Registry::ERROR_*): 0 success, 2 key or value not found, 5 access
// denied, 6 unknown root, 13 data the key cannot hold, 87 an invalid name,
// 1009 a damaged hive; failures of the storage below map to their Windows codes.
//
// There are no handles: each call names its key and opens and closes whatever
// it needs, so nothing is held between calls.
class RegistryHive
{
public:
    virtual ~RegistryHive() = default;

    // Creates the key and any missing parent; an existing key is left as it is.
    virtual qint32 createKey(quint32 root, const QString& subKey) = 0;
    // 0 when the key exists, 2 when it does not.
    virtual qint32 openKey(quint32 root, const QString& subKey) = 0;
    // Reads one value of an existing key.
    virtual qint32 queryValue(quint32 root, const QString& subKey, const QString& name, RegistryValue& value) = 0;
    // Sets one value of an existing key, replacing a value of the same name.
    virtual qint32 setValue(quint32 root, const QString& subKey, const QString& name, const RegistryValue& value) = 0;
    virtual qint32 deleteValue(quint32 root, const QString& subKey, const QString& name) = 0;
    // Every value of an existing key, in stored order.
    virtual qint32 enumValues(quint32 root, const QString& subKey, QList<RegistryNamedValue>& values) = 0;
    // Deletes an existing key with its values and every key below it. A root
    // itself ("") cannot be deleted (87).
    virtual qint32 deleteKey(quint32 root, const QString& subKey) = 0;

    bool keyExists(quint32 root, const QString& subKey) { return openKey(root, subKey) == Registry::ERROR_SUCCESS; }
};
