/*
 * Decides which start of the program goes on running. The constructor settles the folder and
 * builds the lock; claim() then either wins the lock and listens on the socket, or connects to the
 * holder and sends one line naming the request. In the running instance an accepted connection is
 * read line by line, and known lines become signals. setRequest() has to come before claim(),
 * which sends the request, and the winner needs a running event loop to notice later starts.
 */
#include "SingleInstance.h"

#include "InstanceLock.h"
#include "PeerCredentials.h"
#include "PrivateFolder.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace
{
constexpr int kWaitMs = 2000;
// How long a later start keeps trying to reach the instance that holds the
// lock: it may have taken the lock an instant ago and not be listening yet.
constexpr int kReachMs = 5000;
constexpr int kRetryMs = 25;
const QByteArray kShowRequest = "show\n";
const QByteArray kCaptureRequest = "capture\n";
constexpr qint64 kLongestRequest = 64;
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
    // The socket goes first, while the lock still says it is ours.
    if (m_server) {
        m_server->close();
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
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kWaitMs)) {
        return Answer::None;
    }
    // Checked before the write, so another user's server learns nothing of the request.
    if (!PeerCredentials::isSameUser(socket.socketDescriptor())) {
        socket.abort();
        return Answer::Stranger;
    }
    socket.write(m_request == Request::Capture ? kCaptureRequest : kShowRequest);
    const bool sent = socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    // Shown means the bytes were written to the socket, not that the other side has acted on them.
    return sent ? Answer::Shown : Answer::None;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    if (!m_server->listen(m_socketPath)) {
        // We hold the lock, so a socket file here was left by an instance that
        // ended without closing it.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath)) {
            // Without the socket the program still runs; it just cannot be found.
            qWarning("Cannot listen on %s: %s", qPrintable(m_socketPath), qPrintable(m_server->errorString()));
            delete m_server;
            m_server = nullptr;
            return;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            accept(peer);
        }
    });
}

void SingleInstance::accept(QLocalSocket* peer)
{
    // The disconnected handler is not connected yet, so this peer has to be deleted explicitly.
    if (!PeerCredentials::isSameUser(peer->socketDescriptor())) {
        peer->abort();
        peer->deleteLater();
        return;
    }
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        while (peer->canReadLine()) {
            const QByteArray request = peer->readLine(kLongestRequest);
            if (request == kShowRequest) {
                Q_EMIT activationRequested();
            } else if (request == kCaptureRequest) {
                Q_EMIT captureRequested();
            }
        }
        // No whole line is left in the buffer here, so what remains is an unfinished one: with 65
        // bytes and no line end the peer is cut off.
        if (peer->bytesAvailable() > kLongestRequest) {
            peer->abort();
        }
    });
}
