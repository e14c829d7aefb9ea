/*
 * Replaces files whole, identifies their content and serializes writers. A write resolves links,
 * clears abandoned temporaries, fills a locked temporary in the target's folder, flushes it,
 * renames it over the target and then flushes the folder. The lock on a temporary tells a cleaning
 * process that its writer is alive; FolderLock is a separate lock on the folder, which
 * writeAtomically() does not take itself, so a caller doing read-modify-write must hold it around
 * both steps. The flush function and default lock timeout are process-wide settings.
 */
#include "SafeFile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr char kTempInfix[] = ".bidlark-tmp.";
constexpr int kTempSuffixLength = 6; // mkstemp's XXXXXX
constexpr int kStaleTempSeconds = 60;
constexpr int kMaxLinkHops = 40;

SafeFile::SyncFunction& syncFunction()
{
    static SafeFile::SyncFunction sync = nullptr;
    return sync;
}

int syncFile(int fd)
{
    const SafeFile::SyncFunction sync = syncFunction();
    return sync ? sync(fd) : ::fsync(fd);
}

int& lockTimeoutMs()
{
    static int ms = 5000;
    return ms;
}

SafeFile::Result failure(const char* step, const QString& path)
{
    // Saved first, because building the message may change errno. For the same reason callers call
    // failure() directly after the step that failed.
    const int e = errno;
    SafeFile::Result r;
    r.ok = false;
    r.errnoValue = e;
    r.message = QStringLiteral("%1 %2: %3").arg(QLatin1String(step), path, QString::fromLocal8Bit(std::strerror(e)));
    return r;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // write() may take only part: if 4096 of 10000 bytes go out, the loop continues with the
        // remaining 5904. A signal before any byte was written just repeats the call.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Removes temporary files that a writer left when it died: older than a
// minute and not locked (a live writer holds the lock on its own).
void removeStaleTemporaries(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!SafeFile::isTemporaryName(QFile::decodeName(entry->d_name))) {
            continue;
        }
        struct stat st;
        // The age test also protects a writer that has created its file but not locked it yet. A
        // time in the future gives a negative age and counts as fresh.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || now - st.st_mtime < kStaleTempSeconds) {
            continue;
        }
        // The entry may have changed since it was examined: O_NOFOLLOW refuses a link and
        // O_NONBLOCK keeps a pipe from blocking the open.
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// The moments of a write at which a test may hold it.
enum class WriteStage { Before, Written, Replaced };

// Test seam for the crash tests: BIDLARK_TEST_HOLD_WRITE=STAGE:NAME holds
// each write of a file named NAME at STAGE: "before" (no temporary file yet),
// "written" (the temporary file written and flushed, not yet renamed over the
// file) or "replaced" (renamed, the write not yet finished). The writer says
// so on stderr and sleeps, so a test can kill it there by construction rather
// than by a lucky delay; after a minute it carries on as usual. Unset, or set
// to anything else, it does nothing.
void holdIfAsked(WriteStage stage, const QByteArray& target)
{
    // Read once per process; later changes to the environment have no effect.
    static const QByteArray request = qgetenv("BIDLARK_TEST_HOLD_WRITE");
    if (request.isEmpty()) {
        return;
    }
    static const char* const names[] = {"before", "written", "replaced"};
    const char* const name = names[int(stage)];
    // Split at the first colon, so the file name may contain colons itself.
    const qsizetype colon = request.indexOf(':');
    const QByteArray fileName = target.mid(target.lastIndexOf('/') + 1);
    if (colon < 0 || request.left(colon) != name || request.mid(colon + 1) != fileName) {
        return;
    }
    std::fprintf(stderr, "bidlark: holding the write of %s at \"%s\" (BIDLARK_TEST_HOLD_WRITE)\n", target.constData(),
                 name);
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::minutes(1));
}
} // namespace

QString SafeFile::resolvedTarget(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // The limit ends loops: a chain of 39 links still resolves, a longer one gives an empty path.
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink()) {
            return current;
        }
        // symLinkTarget() is absolute, relative links resolved against the link's folder.
        current = info.symLinkTarget();
        if (current.isEmpty()) {
            return {};
        }
    }
    return {};
}

bool SafeFile::isTemporaryName(const QString& fileName)
{
    const qsizetype at = fileName.lastIndexOf(QLatin1String(kTempInfix));
    // Something must stand before the infix. For "a.ini.bidlark-tmp.Ab12Cd" the infix is at 5, and
    // 24 - 5 - 13 leaves the 6 characters of the suffix; the -1 drops the terminating zero from
    // sizeof.
    return at > 0 && fileName.size() - at - qsizetype(sizeof kTempInfix - 1) == kTempSuffixLength;
}

void SafeFile::setSyncFunction(SyncFunction sync)
{
    syncFunction() = sync;
}

SafeFile::Result SafeFile::writeAtomically(const QString& path, const QByteArray& bytes, int mode)
{
    const QString resolved = resolvedTarget(path);
    if (resolved.isEmpty()) {
        // No system call failed here, so errno is set by hand for failure() to report.
        errno = ELOOP;
        return failure("cannot follow the links of", path);
    }
    const QByteArray target = QFile::encodeName(resolved);
    const QByteArray folder = QFile::encodeName(QFileInfo(resolved).absolutePath());
    struct stat existing;
    if (mode < 0) {
        // The mask keeps the permission bits and drops the file type from st_mode.
        mode = ::stat(target.constData(), &existing) == 0 ? int(existing.st_mode & 07777) : 0644;
    }
    removeStaleTemporaries(folder);
    holdIfAsked(WriteStage::Before, target);
    // Beside the target, because rename() is atomic only within one file system. mkostemp()
    // replaces the X characters in this buffer, which then holds the real name.
    QByteArray temp = target + kTempInfix + QByteArray(kTempSuffixLength, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return failure("cannot create a temporary file for", path);
    }
    Result result;
    // The order matters: the lock comes first to mark the writer as alive, the mode is set before
    // any content is written, and the flush precedes the rename so the new name never points to
    // unflushed data. The chain stops at the first failure, leaving its errno for failure().
    if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, mode_t(mode)) != 0 || !writeAll(fd, bytes) || syncFile(fd) != 0) {
        result = failure("cannot write", path);
    }
    if (result.ok) {
        holdIfAsked(WriteStage::Written, target);
        if (::rename(temp.constData(), target.constData()) != 0) {
            // The target still has its old content here; only the temporary file is removed.
            result = failure("cannot replace", path);
        } else {
            holdIfAsked(WriteStage::Replaced, target);
        }
    }
    if (!result.ok) {
        ::unlink(temp.constData());
    }
    // Closing releases the lock, after the rename or the removal.
    if (::close(fd) != 0 && result.ok) {
        result = failure("cannot write", path);
    }
    if (!result.ok) {
        return result;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return result;
}

SafeFile::Stamp SafeFile::stamp(const QString& path)
{
    Stamp s;
    struct stat st;
    // stat() follows links, so the stamp describes the file at the end of the chain. Any failure,
    // not just a missing file, gives the default stamp with exists false.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return s;
    }
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

int SafeFile::FolderLock::defaultTimeoutMs()
{
    return lockTimeoutMs();
}

void SafeFile::FolderLock::setDefaultTimeoutMs(int ms)
{
    lockTimeoutMs() = ms;
}

SafeFile::FolderLock::FolderLock(const QString& filePath, int timeoutMs)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
    // flock() needs no write access, so the folder is opened for reading. O_CLOEXEC keeps a
    // program started meanwhile from inheriting the descriptor and with it the lock.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    const QDeadlineTimer deadline(timeoutMs < 0 ? lockTimeoutMs() : timeoutMs);
    int pauseMs = 1;
    for (;;) {
        // Tries without blocking so that the deadline can be kept; even a timeout of 0 gets one
        // attempt. The pauses between attempts grow as 1, 2, 4, 8, 16, 32 and then 50 ms, each cut
        // to the time left but at least 1 ms. An interrupted attempt is repeated at once.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        const int e = errno;
        if (e != EWOULDBLOCK && e != EINTR) {
            m_error = e;
            break;
        }
        if (e == EWOULDBLOCK) {
            if (deadline.hasExpired()) {
                m_error = EWOULDBLOCK;
                break;
            }
            QThread::msleep(qMin<qint64>(pauseMs, qMax<qint64>(1, deadline.remainingTime())));
            pauseMs = qMin(pauseMs * 2, 50);
        }
    }
    ::close(fd);
}

SafeFile::FolderLock::~FolderLock()
{
    // m_fd is set only once the lock is held; on failure the constructor has already closed the
    // descriptor.
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

int SafeFile::windowsErrorCode(int errnoValue)
{
    // Takes Result::errnoValue or FolderLock::error() alike; both are 0 on success, which stays 0.
    switch (errnoValue) {
    case 0:
        return 0;
    case ENOENT:
        return 2;
    case ENOTDIR:
        return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5;
    case EROFS:
        return 19;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return 32;
    case ENOSPC:
    case EDQUOT:
        return 112;
    default:
        return 1;
    }
}
