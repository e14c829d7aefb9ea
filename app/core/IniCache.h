#pragma once

#include "IniDocument.h"

#include "files/SafeFile.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

// The parsed INI files of this process, one per path, so that reading a key
// from an unchanged file costs a stat() and two hash look-ups.
//
// An entry is valid while the file's stamp (device, inode, size, modification
// time) is the one it was read with. A stamp alone cannot tell apart two
// versions written within one tick of the file-system clock when the second
// reuses the first one's inode and size, so an entry whose file was modified
// less than a couple of seconds before it was read is checked against the
// file's bytes on every use until the file has settled.
class IniCache
{
public:
    static IniCache& instance();

    struct Loaded {
        std::shared_ptr<const IniDocument> document; // empty document for a missing file
        int errnoValue = 0; // set (and document null) when the file exists but cannot be read
    };
    // The file as it is now.
    Loaded load(const QString& path);
    // Records bytes that this process has just written to path.
    void store(const QString& path, const QByteArray& bytes);

    void clear();
    // How many times a file's bytes were parsed; lets tests see the cache work.
    quint64 parseCount() const;

    // A file modified less than this long before it is read is checked by content.
    static constexpr qint64 SettleNs = 2'000'000'000;

private:
    struct Entry {
        SafeFile::Stamp stamp;
        std::shared_ptr<const IniDocument> document;
        bool settled = false;
        quint64 lastUse = 0;
    };
    void remember(const QString& path, Entry entry);

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    quint64 m_parses = 0;
    quint64 m_uses = 0;
};
