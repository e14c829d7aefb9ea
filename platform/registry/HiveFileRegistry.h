#pragma once

#include "AutostartRunKey.h"
#include "HiveDocument.h"
#include "RegistryHive.h"

#include <functional>

// The registry kept in one hive file (see HiveDocument for its text), with the
// per-user Run key kept in the autostart folder instead.
//
// Reads take no lock: the file is only ever replaced whole. Every change is a
// read-modify-write under the folder's lock, written atomically with mode 0600,
// so concurrent writers in other processes lose nothing and nobody else can
// read the file. A file that does not parse is never replaced: reads and
// writes report ERROR_BADDB and leave it as it is. A missing file is an empty
// registry. A key name that no key can have (see HiveDocument::isValidPath)
// is not found, and cannot be created (87).
class HiveFileRegistry : public RegistryHive
{
public:
    explicit HiveFileRegistry(QString hivePath, AutostartRunKey autostart = AutostartRunKey());

    qint32 createKey(quint32 root, const QString& subKey) override;
    qint32 openKey(quint32 root, const QString& subKey) override;
    qint32 queryValue(quint32 root, const QString& subKey, const QString& name, RegistryValue& value) override;
    qint32 setValue(quint32 root, const QString& subKey, const QString& name, const RegistryValue& value) override;
    qint32 deleteValue(quint32 root, const QString& subKey, const QString& name) override;
    qint32 enumValues(quint32 root, const QString& subKey, QList<RegistryNamedValue>& values) override;
    // The Run key and the keys above it are not kept in the hive and cannot be deleted (5).
    qint32 deleteKey(quint32 root, const QString& subKey) override;

    const QString& path() const { return m_path; }
    // Why the file last failed to parse, for messages.
    const QString& damage() const { return m_damage; }

private:
    // 0 for a known root and a usable key name; 6 for an unknown root;
    // invalidPathCode for a key name no key can have.
    qint32 checkKeyName(quint32 root, const QString& subKey, qint32 invalidPathCode) const;
    qint32 load(HiveDocument& doc);
    // Runs change on the current content under the lock; writes back when it says changed.
    qint32 update(const std::function<qint32(HiveDocument&, bool& changed)>& change);

    QString m_path;
    AutostartRunKey m_autostart;
    QString m_damage;
};
