#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The registry's vocabulary as the program uses it: root handles, value types
// and the Windows result codes every registry operation returns.
namespace Registry
{
constexpr quint32 HKEY_CLASSES_ROOT = 0x80000000u;
constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;

constexpr quint32 REG_SZ = 1;
constexpr quint32 REG_BINARY = 3;
constexpr quint32 REG_DWORD = 4;

constexpr qint32 ERROR_SUCCESS = 0;
constexpr qint32 ERROR_FILE_NOT_FOUND = 2;
constexpr qint32 ERROR_ACCESS_DENIED = 5;
constexpr qint32 ERROR_INVALID_HANDLE = 6; // unknown root
constexpr qint32 ERROR_INVALID_DATA = 13;
constexpr qint32 ERROR_SHARING_VIOLATION = 32; // the hive is locked by another program past the wait
constexpr qint32 ERROR_INVALID_PARAMETER = 87;
constexpr qint32 ERROR_BADDB = 1009; // the hive file is damaged
} // namespace Registry

// One value's type and data. REG_SZ data is text, REG_DWORD a number; any other
// type keeps its bytes as stored.
struct RegistryValue {
    quint32 type = Registry::REG_SZ;
    QString text;
    quint32 number = 0;
    QByteArray bytes;

    static RegistryValue string(const QString& text)
    {
        RegistryValue v;
        v.text = text;
        return v;
    }
    static RegistryValue dword(quint32 number)
    {
        RegistryValue v;
        v.type = Registry::REG_DWORD;
        v.number = number;
        return v;
    }
    static RegistryValue binary(quint32 type, const QByteArray& bytes)
    {
        RegistryValue v;
        v.type = type;
        v.bytes = bytes;
        return v;
    }
    bool operator==(const RegistryValue&) const = default;
};

struct RegistryNamedValue {
    QString name;
    RegistryValue value;
    bool operator==(const RegistryNamedValue&) const = default;
};
