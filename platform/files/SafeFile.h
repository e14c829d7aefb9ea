#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// File primitives for every file the program rewrites: the whole content is
// written to a temporary file beside the target, flushed to disk and renamed
// over it, so a crash or a full disk never leaves half a file.
namespace SafeFile {

struct Result {
    bool ok = true;
    int errnoValue = 0; // errno of the failing step, 0 on success
    QString message;    // human-readable reason
    explicit operator bool() const { return ok; }
};

// Replaces path with bytes atomically. mode applies to the new file
// (e.g. 0600 for a file readable by its owner only); -1 keeps the mode of the
// file being replaced, or 0644 for a new file.
Result writeAtomically(const QString& path, const QByteArray& bytes, int mode = -1);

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
class FolderLock
{
public:
    explicit FolderLock(const QString& filePath);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A Windows-style error code for an errno value: 2 not found, 3 path not found,
// 5 access denied, 19 write protected, 32 sharing violation, 112 disk full,
// 1 for anything else.
int windowsErrorCode(int errnoValue);

} // namespace SafeFile
