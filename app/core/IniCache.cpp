/*
 * Hands out parsed INI documents by path and reads a file again only when its stamp has changed or
 * is too young to rely on. load() stamps the file, looks for an entry with that stamp, otherwise
 * reads the bytes, stamps again and passes the result to remember(), which also evicts. The mutex
 * guards the map and both counters but is not held during file access or parsing, so two threads
 * may parse the same file at once and the later insert stays. Documents are shared and const, so
 * one already handed out outlives its entry.
 */
#include "IniCache.h"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr qsizetype MaxEntries = 32;
constexpr int MaxAttempts = 3;

qint64 nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The whole file in bytes; 0 or the errno of the failing step.
int readWhole(const QString& path, QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    struct stat st {
    };
    qsizetype capacity = ::fstat(fd, &st) == 0 && st.st_size > 0 ? qsizetype(st.st_size) : 0;
    // The spare byte lets a file of the expected size end without growing the buffer: for 100
    // bytes the buffer is 101, so after 100 bytes are in, the last read still has room and returns
    // 0.
    bytes.resize(capacity + 1);
    qsizetype filled = 0;
    int error = 0;
    for (;;) {
        // A read into zero bytes of room would return 0 and look like the end of the file, so the
        // buffer grows first.
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() * 2 + 4096);
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        filled += n;
    }
    ::close(fd);
    bytes.truncate(error ? 0 : filled);
    return error;
}

const std::shared_ptr<const IniDocument>& emptyDocument()
{
    static const std::shared_ptr<const IniDocument> empty = std::make_shared<const IniDocument>();
    return empty;
}
} // namespace

IniCache& IniCache::instance()
{
    static IniCache cache;
    return cache;
}

IniCache::Loaded IniCache::load(const QString& path)
{
    for (int attempt = 1;; ++attempt) {
        const qint64 startedNs = nowNs();
        const SafeFile::Stamp before = SafeFile::stamp(path);
        if (!before.exists) {
            QMutexLocker locker(&m_mutex);
            m_entries.remove(path);
            return {emptyDocument()};
        }

        std::shared_ptr<const IniDocument> known;
        {
            QMutexLocker locker(&m_mutex);
            const auto found = m_entries.find(path);
            if (found != m_entries.end() && found->stamp == before) {
                found->lastUse = ++m_uses;
                if (found->settled) {
                    return {found->document};
                }
                known = found->document;
            }
        }

        QByteArray bytes;
        const int error = readWhole(path, bytes);
        if (error == ENOENT && attempt < MaxAttempts) {
            continue; // replaced between stat() and open()
        }
        if (error == ENOENT) {
            return {emptyDocument()};
        }
        if (error) {
            return {nullptr, error};
        }
        // The bytes belong to the stamp only when the file did not change while
        // they were read.
        const SafeFile::Stamp after = SafeFile::stamp(path);
        if (after != before && attempt < MaxAttempts) {
            continue;
        }

        Entry entry;
        entry.stamp = before;
        // With a file modified at 10 s, a load started at 11 s leaves the entry unsettled (12 < 11
        // fails), while one started at 12.5 s settles it. If the last attempt still saw the file
        // change, the entry stays unsettled too.
        entry.settled = after == before && before.mtimeNs + SettleNs < startedNs;
        // Equal bytes keep the existing document, which saves a parse and lets the entry become
        // settled once the file is old enough.
        if (known && known->bytes() == bytes) {
            entry.document = known;
        } else {
            entry.document = std::make_shared<const IniDocument>(std::move(bytes));
            QMutexLocker locker(&m_mutex);
            ++m_parses;
        }
        remember(path, entry);
        return {entry.document};
    }
}

void IniCache::store(const QString& path, const QByteArray& bytes)
{
    Entry entry;
    entry.document = std::make_shared<const IniDocument>(bytes);
    entry.stamp = SafeFile::stamp(path);
    // Just written, so young by definition: the next reads compare bytes.
    entry.settled = false;
    {
        QMutexLocker locker(&m_mutex);
        ++m_parses;
    }
    if (entry.stamp.exists) {
        remember(path, entry);
    }
}

void IniCache::remember(const QString& path, Entry entry)
{
    // The mutex is not recursive, so callers must have released it before they get here.
    QMutexLocker locker(&m_mutex);
    entry.lastUse = ++m_uses;
    m_entries.insert(path, std::move(entry));
    // An insert adds at most one entry, so erasing one restores the limit.
    if (m_entries.size() > MaxEntries) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->lastUse < oldest->lastUse) {
                oldest = it;
            }
        }
        m_entries.erase(oldest);
    }
}

void IniCache::clear()
{
    QMutexLocker locker(&m_mutex);
    m_entries.clear();
}

quint64 IniCache::parseCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_parses;
}
