/*
 * Takes write permission away in the constructor and gives it back in the destructor, with a
 * change of owner and effective user on top when run as root. The destructor undoes these steps in
 * reverse order.
 */
#include "ReadOnlyFolder.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr uid_t kNobody = 65534;

bool chownTree(const QString& path, uid_t uid, gid_t gid)
{
    bool ok = ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The call stands before ok, so one failure does not keep the remaining entries from being
        // tried.
        ok = ::lchown(QFile::encodeName(it.next()).constData(), uid, gid) == 0 && ok;
    }
    return ok;
}
} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path)
    : m_path(path)
    , m_asRoot(::geteuid() == 0)
{
    const QByteArray folder = QFile::encodeName(path);
    if (m_asRoot) {
        m_ready
            = chownTree(path, kNobody, kNobody) && ::chmod(folder.constData(), 0555) == 0 && ::seteuid(kNobody) == 0;
    } else {
        m_ready = ::chmod(folder.constData(), 0555) == 0;
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Root's identity has to return first: acting as kNobody, the process could not chown the tree
    // back to 0:0.
    if (m_asRoot && ::geteuid() != 0 && ::seteuid(0) != 0) {
        return;
    }
    ::chmod(QFile::encodeName(m_path).constData(), 0700);
    if (m_asRoot) {
        chownTree(m_path, 0, 0);
    }
}
