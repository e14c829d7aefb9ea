#include "SingleInstance.h"

#include "InstanceLock.h"
#include "PeerCredentials.h"
#include "PrivateFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr int kWaitMs = 2000;
// How long a later start keeps trying to reach the instance that holds the
// lock: it may have taken the lock an instant ago and not be listening yet.
constexpr int kReachMs = 5000;
constexpr int kRetryMs = 25;
const QByteArray kShowRequest = "show\n";
const QByteArray kCaptureRequest = "capture\n";
constexpr qsizetype kLongestRequest = 64;
constexpr int kBacklog = 16;

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The address of path; false when it is too long for one.
bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Closes fd when the scope ends.
class ClosedAtEnd
{
public:
    explicit ClosedAtEnd(int fd)
        : m_fd(fd)
    {
    }
    ~ClosedAtEnd()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    ClosedAtEnd(const ClosedAtEnd&) = delete;
    ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;

private:
    int m_fd;
};
} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : SingleInstance(key, PrivateFolder::forInstance(key), parent)
{
}

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent)
{
    // m_lock stays null from here on, and claim() then returns true without looking for another
    // instance.
    if (folder.isEmpty()) {
        return;
    }
    QString why;
    if (!PrivateFolder::make(folder, &why)) {
        qWarning("Instance socket: not using %s", qPrintable(why));
        return;
    }
    m_socketPath = QStringLiteral("%1/%2.socket").arg(folder, key);
    m_lock = std::make_unique<InstanceLock>(QStringLiteral("%1/%2.lock").arg(folder, key));
}

SingleInstance::~SingleInstance()
{
    while (!m_callers.empty()) {
        dropCaller(m_callers.begin()->first);
    }
    // The socket goes first, while the lock still says it is ours.
    if (m_server >= 0) {
        m_serverReadable.reset();
        ::unlink(QFile::encodeName(m_socketPath).constData());
        ::close(m_server);
    }
}

bool SingleInstance::claim()
{
    if (!m_lock) {
        return true;
    }
    const QDeadlineTimer deadline(kReachMs);
    for (;;) {
        // The lock is tried again on each pass, so if the holder ends while we wait, this process
        // takes its place.
        switch (m_lock->tryLock()) {
        case InstanceLock::State::Held:
            listen();
            return true;
        case InstanceLock::State::Failed:
            qWarning("Cannot lock the instance file (%s); running without it", qPrintable(m_lock->error()));
            return true;
        case InstanceLock::State::HeldElsewhere:
            break;
        }
        switch (askRunningInstance()) {
        case Answer::Shown:
            return false;
        case Answer::Stranger:
            qWarning("The instance socket %s belongs to another user; nothing was sent", qPrintable(m_socketPath));
            return false;
        case Answer::None:
            break;
        }
        // Looked at only after a full attempt, so there is at least one, and a slow connect or
        // write can carry the wait past kReachMs.
        if (deadline.hasExpired()) {
            qWarning("Another instance holds the lock but does not answer on %s", qPrintable(m_socketPath));
            return false;
        }
        QThread::msleep(kRetryMs);
    }
}

SingleInstance::Answer SingleInstance::askRunningInstance()
{
    sockaddr_un address;
    if (!addressOf(m_socketPath, address)) {
        return Answer::None;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Answer::None;
    }
    const ClosedAtEnd closed(fd);
    // A connection waits for room in a full queue of the listener, and the
    // request for room in its buffer, this long at most.
    const timeval wait{kWaitMs / 1000, (kWaitMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Answer::None; // nothing listens there (yet)
    }
    if (!PeerCredentials::isSameUser(fd)) {
        return Answer::Stranger;
    }
    const QByteArray& request = m_request == Request::Capture ? kCaptureRequest : kShowRequest;
    const ssize_t sent = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    return sent == request.size() ? Answer::Shown : Answer::None;
}

void SingleInstance::listen()
{
    sockaddr_un address;
    if (!addressOf(m_socketPath, address)) {
        qWarning("Cannot listen on %s: the path is too long for a socket", qPrintable(m_socketPath));
        return;
    }
    m_server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const auto bound = [&] {
        return ::bind(m_server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    bool listening = m_server >= 0 && bound();
    if (m_server >= 0 && !listening && errno == EADDRINUSE) {
        // We hold the lock, so a socket file here was left by an instance that
        // ended without closing it.
        ::unlink(address.sun_path);
        listening = bound();
    }
    listening = listening && ::listen(m_server, kBacklog) == 0;
    if (!listening) {
        // Without the socket the program still runs; it just cannot be found.
        qWarning("Cannot listen on %s: %s", qPrintable(m_socketPath), qPrintable(errnoText()));
        if (m_server >= 0) {
            ::close(m_server);
        }
        m_server = -1;
        return;
    }
    m_serverReadable = std::make_unique<QSocketNotifier>(m_server, QSocketNotifier::Read);
    connect(m_serverReadable.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptCallers);
}

void SingleInstance::acceptCallers()
{
    for (;;) {
        const int fd = ::accept4(m_server, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return; // none left waiting (EAGAIN), or one that gave up meanwhile
        }
        if (!PeerCredentials::isSameUser(fd)) {
            ::close(fd);
            continue;
        }
        Caller& caller = m_callers[fd];
        caller.readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(caller.readable.get(), &QSocketNotifier::activated, this, [this, fd] { readCaller(fd); });
    }
}

void SingleInstance::readCaller(int fd)
{
    const auto found = m_callers.find(fd);
    if (found == m_callers.end()) {
        return;
    }
    Caller& caller = found->second;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (n > 0) {
        caller.pending.append(buffer, n);
    }
    // Every whole line is a request; one of another kind is ignored.
    qsizetype end;
    while ((end = caller.pending.indexOf('\n')) >= 0) {
        const QByteArray request = caller.pending.left(end + 1);
        caller.pending.remove(0, end + 1);
        if (request == kShowRequest) {
            Q_EMIT activationRequested();
        } else if (request == kCaptureRequest) {
            Q_EMIT captureRequested();
        }
    }
    // The caller has hung up, failed, or sent more than a request without its end.
    if (n <= 0 || caller.pending.size() > kLongestRequest) {
        dropCaller(fd);
    }
}

void SingleInstance::dropCaller(int fd)
{
    const auto found = m_callers.find(fd);
    if (found == m_callers.end()) {
        return;
    }
    found->second.readable.reset();
    ::close(fd);
    m_callers.erase(found);
}
