#pragma once

#include "RegistryValue.h"

#include <optional>

// The parsed form of a hive file and its text. The text is regedit-export
// style in UTF-8:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Bidlark\Settings]
//   "KeyName"="E"
//   "Count"=dword:0000002a
//   @="the key's default value"
//   "Blob"=hex(7):41,00,00,00
//
// Names and string data are quoted; inside the quotes \\ \" \n \r \t stand for
// those characters and \uXXXX for any other control character or a lone
// surrogate, so every text round-trips. Lines starting with ";" are comments
// (read past, not kept).
// A hex list may go on over several lines, each but the last ending in "\".
class HiveDocument
{
public:
    struct Key {
        quint32 root = 0;
        QString path; // "" for the root itself
        QList<RegistryNamedValue> values;
    };

    // nullopt when the text is not a hive; error then says where and why.
    static std::optional<HiveDocument> parse(const QByteArray& text, QString* error = nullptr);
    QByteArray serialize() const;

    // A key exists when it was created or when a key below it exists.
    bool keyExists(quint32 root, const QString& path) const;
    Key* findKey(quint32 root, const QString& path);
    // The existing key, or a new one with this spelling.
    Key& addKey(quint32 root, const QString& path);
    // Removes the key and every key below it; false when none was there.
    bool removeKey(quint32 root, const QString& path);

    const QList<Key>& keys() const { return m_keys; }

    static RegistryNamedValue* findValue(Key& key, const QString& name);

    // "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"; empty for any other root.
    static QString rootName(quint32 root);
    // "" or names joined by single backslashes, none empty, none holding a
    // control character or a lone surrogate.
    static bool isValidPath(const QString& path);
    static bool sameName(const QString& a, const QString& b);

private:
    QList<Key> m_keys;
};
