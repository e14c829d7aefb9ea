#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// File primitives for every file the program rewrites: the whole content is
// written to a temporary file beside the target, flushed to disk and renamed
// over it, so a crash or a full disk never leaves half a file.
namespace SafeFile
{

struct Result {
    bool ok = true;
    int errnoValue = 0; // errno of the failing step, 0 on success
    QString message; // human-readable reason
    explicit operator bool() const { return ok; }
};

// Replaces path with bytes atomically. mode applies to the new file
// (e.g. 0600 for a file readable by its owner only); -1 keeps the mode of the
// file being replaced, or 0644 for a new file. When path is a symbolic link
// the file it leads to is replaced and the link stays a link.
//
// The temporary file is named "NAME.bidlark-tmp.XXXXXX" and locked while it is
// written; such files left by a program that died (older than a minute and not
// locked) are removed on the next write into the same folder.
//
// Crash tests hold a write with the environment variable
// BIDLARK_TEST_HOLD_WRITE=STAGE:NAME (STAGE "before", "written" or
// "replaced", NAME a file name): a write of that file then says so on stderr
// and pauses there for a minute, to be killed at a known moment.
Result writeAtomically(const QString& path, const QByteArray& bytes, int mode = -1);

// The file that a write to path replaces: path itself, or where its chain of
// symbolic links ends (the target need not exist yet). Empty for a loop.
QString resolvedTarget(const QString& path);

// True for a name that writeAtomically() gives its temporary files.
bool isTemporaryName(const QString& fileName);

// Test seam: the call that flushes a file to disk; nullptr restores fsync().
using SyncFunction = int (*)(int fd);
void setSyncFunction(SyncFunction sync);

// Identity of a file's current content: device, inode, size and modification
// time. A rename over the file changes the inode, so a cache keyed on it sees
// every replacement by any process.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};
Stamp stamp(const QString& path);

// Exclusive advisory lock held for a read-modify-write of a file in a folder;
// released when the object goes. Locks the folder itself, so no lock files are
// left behind and every writer of any file in the folder takes turns.
// Waits at most timeoutMs (-1: the default timeout) for another holder;
// when that runs out, error() is EWOULDBLOCK.
class FolderLock
{
public:
    explicit FolderLock(const QString& filePath, int timeoutMs = -1);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool isLocked() const { return m_fd >= 0; }
    // errno of the failure when not locked.
    int error() const { return m_error; }

    // The wait when none is given (a few seconds); tests shorten it.
    static int defaultTimeoutMs();
    static void setDefaultTimeoutMs(int ms);

private:
    int m_fd = -1;
    int m_error = 0;
};

// A Windows-style error code for an errno value: 2 not found, 3 path not found,
// 5 access denied, 19 write protected, 32 sharing violation (also a lock held
// past its wait), 112 disk full, 1 for anything else.
int windowsErrorCode(int errnoValue);

} // namespace SafeFile
