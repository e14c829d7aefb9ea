#pragma once

#include "files/SafeFile.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Tells when the auction file has changed since it was last read: another
// program (bidlark-cli add or remove, a second window) wrote it. The file is
// replaced whole on every write, so its folder is watched too; a change the
// reader has seen already (acknowledge) is not told again.
class AuctionFileWatcher : public QObject
{
    Q_OBJECT
public:
    explicit AuctionFileWatcher(QObject* parent = nullptr);

    // Watches path (again); what it holds now counts as seen.
    void watch(const QString& path);
    // The file as it is now has been read.
    void acknowledge();

Q_SIGNALS:
    void changed();

private:
    void look();

    QFileSystemWatcher m_watcher;
    QTimer m_settle; // writes come in bursts: told once they have settled
    QString m_path;
    SafeFile::Stamp m_seen;
};
