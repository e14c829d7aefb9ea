/*
 * Takes the lock with flock on a descriptor that stays open as the mark of holding it; closing the
 * descriptor in the destructor lets the lock go.
 */
#include "InstanceLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString& path)
    : m_path(path)
{
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

InstanceLock::State InstanceLock::tryLock()
{
    // flock ties a lock to one open() of the file, so a second descriptor would be refused by our
    // own lock.
    if (m_fd >= 0) {
        return State::Held;
    }
    // Close-on-exec: programs we start (the browser, xdg-open) must not keep
    // the lock alive after we end.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = m_path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return State::Failed;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_fd = fd;
        m_error.clear();
        return State::Held;
    }
    // close() may change errno, so the reason flock gave is kept first.
    const int error = errno;
    ::close(fd);
    m_error = m_path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
    return error == EWOULDBLOCK ? State::HeldElsewhere : State::Failed;
}
