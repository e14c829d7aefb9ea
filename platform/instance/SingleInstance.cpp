#include "SingleInstance.h"

#include "PrivateFolder.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace
{
constexpr int kWaitMs = 2000;
const QByteArray kShowRequest = "show\n";
} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : SingleInstance(key, PrivateFolder::forInstance(key), parent)
{
}

SingleInstance::SingleInstance(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent)
{
    if (folder.isEmpty()) {
        return;
    }
    QString why;
    if (!PrivateFolder::make(folder, &why)) {
        qWarning("Instance socket: not using %s", qPrintable(why));
        return;
    }
    m_socketPath = QStringLiteral("%1/%2.socket").arg(folder, key);
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
    }
}

bool SingleInstance::askRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kWaitMs)) {
        return false;
    }
    socket.write(kShowRequest);
    socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::claim()
{
    if (m_socketPath.isEmpty()) {
        return true;
    }
    if (askRunningInstance()) {
        return false;
    }
    m_server = new QLocalServer(this);
    if (!m_server->listen(m_socketPath)) {
        // A socket file left by a program that died: nobody answered on it.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath)) {
            // Without the socket the program still runs; it just cannot be found.
            return true;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith(kShowRequest.trimmed())) {
                    Q_EMIT activationRequested();
                }
            });
        }
    });
    return true;
}
