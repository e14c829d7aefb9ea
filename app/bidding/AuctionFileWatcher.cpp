/*
 * Watches the auction file and its folder and turns their raw notices into one changed() signal. A
 * notice only starts a timer; when it runs out, look() compares the file's stamp with the last one
 * seen, so states already acknowledged stay silent.
 */
#include "AuctionFileWatcher.h"

#include <QFileInfo>

namespace
{
constexpr int kSettleMs = 250;
} // namespace

AuctionFileWatcher::AuctionFileWatcher(QObject* parent)
    : QObject(parent)
    , m_watcher(this)
    , m_settle(this)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &AuctionFileWatcher::look);
    // Each notice restarts the running timer: notices at 0, 100 and 200 ms lead to one look at 450
    // ms.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
}

void AuctionFileWatcher::watch(const QString& path)
{
    if (!m_watcher.files().isEmpty()) {
        m_watcher.removePaths(m_watcher.files());
    }
    if (!m_watcher.directories().isEmpty()) {
        m_watcher.removePaths(m_watcher.directories());
    }
    m_path = path;
    m_watcher.addPath(QFileInfo(path).absolutePath());
    if (QFileInfo::exists(path)) {
        m_watcher.addPath(path);
    }
    acknowledge();
}

void AuctionFileWatcher::acknowledge()
{
    m_seen = SafeFile::stamp(m_path);
}

void AuctionFileWatcher::look()
{
    // A replaced file is a new one to watch.
    if (QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path)) {
        m_watcher.addPath(m_path);
    }
    if (SafeFile::stamp(m_path) == m_seen) {
        return;
    }
    acknowledge();
    Q_EMIT changed();
}
