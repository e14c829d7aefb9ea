#pragma once

#include "RegistryValue.h"

// The per-user Run key (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run)
// kept as the session's autostart folder: value NAME is the entry NAME.desktop
// in $XDG_CONFIG_HOME/autostart (~/.config/autostart when the variable is unset
// or not an absolute path), and its string data is the entry's command line.
//
// An entry is written with Type=Application, Name=NAME and Exec= the command
// with every argument quoted; reading gives the command back in Windows form
// with the program in quotes. Names compare without regard to case; an entry
// marked Hidden=true counts as absent. In file names "/", "%", control
// characters and a leading "." are written as %XX, so no name leaves the folder.
class AutostartRunKey
{
public:
    explicit AutostartRunKey(QString folder = defaultFolder());
    static QString defaultFolder();
    const QString& folder() const { return m_folder; }

    static bool isRunKey(quint32 root, const QString& subKey);
    // The keys on the way to the Run key, which therefore always exist.
    static bool isAboveRunKey(quint32 root, const QString& subKey);

    // Windows result codes: 2 no such entry, 13 data that is not a command
    // (not a string, blank, or holding control characters other than tab,
    // CR and LF), 87 a name that cannot be an entry (empty, too long).
    qint32 query(const QString& name, RegistryValue& value) const;
    qint32 set(const QString& name, const RegistryValue& value) const;
    qint32 remove(const QString& name) const;
    qint32 list(QList<RegistryNamedValue>& values) const;

    static QString fileNameFor(const QString& name);
    static QString nameOfFile(const QString& fileName);

private:
    struct Entry {
        QString fileName;
        QString name;
        QString command;
        bool hidden = false;
    };
    QList<Entry> entries() const;
    QList<Entry> matching(const QString& name, bool includeHidden) const;

    QString m_folder;
};
