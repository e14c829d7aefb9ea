/*
 * Takes an exclusive flock on one file of the program folder and then writes the holder's name
 * into it. The lock decides who holds it, not the file's content: the system drops the lock when a
 * process ends, so a file left behind is locked again and rewritten.
 */
#include "SchedulerLock.h"

#include "core/ProgramFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SchedulerLock::SchedulerLock(const QString& programName)
    : m_programName(programName)
{
}

SchedulerLock::~SchedulerLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

QString SchedulerLock::path()
{
    return ProgramFolder::file(QStringLiteral("bidlark.scheduler.lock"));
}

bool SchedulerLock::acquire()
{
    if (m_fd >= 0) {
        return true;
    }
    const QByteArray file = QFile::encodeName(path());
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_holder = QStringLiteral("the lock file %1 cannot be opened: %2")
                       .arg(path(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char buffer[256] = {};
        const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
        ::close(fd);
        const QString named = n > 0 ? QString::fromUtf8(buffer, n).trimmed() : QString();
        // The file can be empty for a moment, between another program's lock and its write.
        m_holder = named.isEmpty() ? QStringLiteral("another program") : named;
        return false;
    }
    const QByteArray me = QStringLiteral("%1, process %2\n").arg(m_programName).arg(::getpid()).toUtf8();
    // Emptied first, so that a shorter name leaves no tail of a longer one, and only under the
    // lock, so the name of a running holder stays.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, me.constData(), size_t(me.size()), 0);
    }
    m_fd = fd;
    m_holder = QString::fromUtf8(me).trimmed();
    return true;
}
