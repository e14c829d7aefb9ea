/*
 * Links a browser extension, which talks in framed messages through receive() and the writer, with
 * local programs that connect to a socket in the folder. The extension's hello takes the lock and
 * opens that socket; until then its other messages are refused. A program's list request gets an
 * id and is passed to the extension, whose page messages are gathered under that id until its end
 * message sends the answer. A capture goes the other way, from the extension to the running
 * instance's socket or, failing that, to the starter.
 */
#include "BrowserHost.h"

#include "instance/InstanceLock.h"
#include "instance/PeerCredentials.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace
{
// Ample for the requests ask() knows, the longest being status with its newline, 7 bytes.
constexpr qint64 kLongestRequestLine = 64;
// Lists waiting for the extension at the same time, over all clients.
constexpr int kMostRequests = 16;
// What one list may hold in all: far above any real set of tabs.
constexpr qint64 kMostListBytes = 64 * 1024 * 1024;
// Applies to connecting and to writing separately, so capture() can block the event loop for about
// twice this.
constexpr int kInstanceWaitMs = 2000;
} // namespace

BrowserHost::BrowserHost(const QString& folder, const QString& instanceKey, Writer writer, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_instanceKey(instanceKey)
    , m_writer(std::move(writer))
{
}

BrowserHost::~BrowserHost()
{
    // The socket goes first, while the lock still says it is ours.
    if (m_server) {
        m_server->close();
    }
}

QString BrowserHost::socketPath(const QString& folder)
{
    return folder + QStringLiteral("/bidlark-browser.socket");
}

QString BrowserHost::lockPath(const QString& folder)
{
    return folder + QStringLiteral("/bidlark-browser.lock");
}

void BrowserHost::receive(const QByteArray& bytes)
{
    // One call may complete no message, one or several. An oversized one is refused, and those
    // after it are still handled.
    const QList<NativeMessageReader::Message> messages = m_reader.feed(bytes);
    for (const NativeMessageReader::Message& message : messages) {
        if (message.oversized) {
            refuse(QStringLiteral("a message of %1 bytes is over the limit of %2")
                       .arg(message.length)
                       .arg(NativeMessageReader::kMaxMessageBytes));
        } else {
            handle(message.body);
        }
    }
}

void BrowserHost::handle(const QByteArray& body)
{
    ExtensionProtocol::Message message;
    QString why;
    if (!ExtensionProtocol::parse(body, message, why)) {
        refuse(QStringLiteral("malformed message: ") + why);
        return;
    }
    using Kind = ExtensionProtocol::Message::Kind;
    // Taken before the greeting check, as hello is the one message allowed to come first.
    if (message.kind == Kind::Hello) {
        hello(message);
        return;
    }
    if (!m_greeted) {
        refuse(QStringLiteral("out of order: the extension says hello first"));
        return;
    }
    switch (message.kind) {
    case Kind::Page:
        // The size of the whole message counts towards the list's limit, not just the page's text.
        page(message, body.size());
        break;
    case Kind::End:
        end(message);
        break;
    case Kind::Capture:
        capture();
        break;
    // Has returned above already.
    case Kind::Hello:
        break;
    }
}

// Lock first, then socket, and the members only once both have worked. On an early return the
// local lock is released, and m_greeted stays false.
void BrowserHost::hello(const ExtensionProtocol::Message& message)
{
    if (m_greeted) {
        refuse(QStringLiteral("out of order: hello was said already"));
        return;
    }
    auto lock = std::make_unique<InstanceLock>(lockPath(m_folder));
    switch (lock->tryLock()) {
    case InstanceLock::State::Held:
        break;
    case InstanceLock::State::HeldElsewhere:
        send(ExtensionProtocol::errorMessage(QStringLiteral("another browser's extension is connected to Bidlark")));
        Q_EMIT finished();
        return;
    case InstanceLock::State::Failed:
        send(ExtensionProtocol::errorMessage(QStringLiteral("no lock in %1: %2").arg(m_folder, lock->error())));
        Q_EMIT finished();
        return;
    }
    m_server = new QLocalServer(this);
    // Keeps the socket to the user's own account; it has to be set before listen(), which creates
    // the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = socketPath(m_folder);
    if (!m_server->listen(path)) {
        // The lock is ours, so a socket file here was left by a host that ended without closing it.
        QLocalServer::removeServer(path);
        // Tried once more after the removal; if this fails too, the cause is something other than
        // a leftover file.
        if (!m_server->listen(path)) {
            send(ExtensionProtocol::errorMessage(
                QStringLiteral("cannot listen on %1: %2").arg(path, m_server->errorString())));
            delete m_server;
            m_server = nullptr;
            Q_EMIT finished();
            return;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting clients, so the queue is emptied.
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            accept(client);
        }
    });
    // From here the lock lives as long as the host, and with it the claim on the socket path.
    m_lock = std::move(lock);
    m_greeted = true;
    m_browser = message.browser;
    send(ExtensionProtocol::hostMessage(QStringLiteral("ready")));
}

void BrowserHost::page(const ExtensionProtocol::Message& message, qint64 size)
{
    auto it = m_requests.find(message.id);
    if (it == m_requests.end()) {
        refuse(QStringLiteral("out of order: no list %1 was asked").arg(message.id));
        return;
    }
    it->bytes += size;
    // A list at exactly the limit still passes. With 60 MiB gathered, a message of 5 MiB makes 65
    // and fails the list.
    if (it->bytes > kMostListBytes) {
        if (it->client) {
            it->client->write(ExtensionProtocol::failedAnswer(
                QStringLiteral("the browser's pages are larger than %1 bytes").arg(kMostListBytes)));
            it->client->disconnectFromServer();
        }
        it->client = nullptr; // its remaining pages are dropped
        it->pages.clear();
        return;
    }
    if (it->client) {
        it->pages.append(message.page);
    }
}

void BrowserHost::end(const ExtensionProtocol::Message& message)
{
    auto it = m_requests.find(message.id);
    if (it == m_requests.end()) {
        refuse(QStringLiteral("out of order: no list %1 was asked").arg(message.id));
        return;
    }
    // Copied and erased first: disconnecting the client below sets off the handler from ask(),
    // which removes the same id and then finds nothing.
    const Request request = it.value();
    m_requests.erase(it);
    if (!request.client) {
        return;
    }
    // If the extension announces 3 pages and 2 were gathered, the program gets a failure and not a
    // list that looks whole.
    if (message.count != request.pages.size()) {
        request.client->write(
            ExtensionProtocol::failedAnswer(QStringLiteral("the extension announced %1 pages and sent %2")
                                                .arg(message.count)
                                                .arg(request.pages.size())));
    } else {
        request.client->write(ExtensionProtocol::pagesAnswer(request.pages));
    }
    // Closes only after the pending answer is written, so the client gets all of it.
    request.client->disconnectFromServer();
}

// Works synchronously, with a socket that lives only for this call. An instance that cannot be
// reached, or does not take the line in time, leads on to the starter.
void BrowserHost::capture()
{
    QLocalSocket instance;
    instance.connectToServer(QStringLiteral("%1/%2.socket").arg(m_folder, m_instanceKey));
    if (instance.waitForConnected(kInstanceWaitMs)) {
        // Checked before anything is written; a socket of another user ends the capture here,
        // without trying the starter.
        if (!PeerCredentials::isSameUser(instance.socketDescriptor())) {
            instance.abort();
            send(ExtensionProtocol::errorMessage(QStringLiteral("the program's socket belongs to another user")));
            return;
        }
        instance.write("capture\n");
        // Tells that the line was written to the socket, not that the instance has acted on it.
        const bool sent = instance.waitForBytesWritten(kInstanceWaitMs);
        instance.disconnectFromServer();
        if (sent) {
            send(ExtensionProtocol::hostMessage(QStringLiteral("captured")));
            return;
        }
    }
    if (m_starter && m_starter()) {
        send(ExtensionProtocol::hostMessage(QStringLiteral("captured")));
        return;
    }
    send(ExtensionProtocol::errorMessage(QStringLiteral("Bidlark is not running")));
}

// Reports the problem to the extension and changes nothing else: the greeting and the lists under
// way stay as they are.
void BrowserHost::refuse(const QString& why)
{
    send(ExtensionProtocol::errorMessage(why));
}

void BrowserHost::send(const QByteArray& body)
{
    m_writer(NativeMessageReader::frame(body));
}

void BrowserHost::accept(QLocalSocket* client)
{
    if (!PeerCredentials::isSameUser(client->socketDescriptor())) {
        client->abort();
        client->deleteLater();
        return;
    }
    // The client is its own receiver here, so this connection survives the disconnect(this) below
    // and still frees the socket.
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QLocalSocket::readyRead, this, [this, client] {
        // A line that arrives in pieces waits for the next readyRead; more than 64 bytes without a
        // newline end the connection.
        if (client->canReadLine()) {
            const QByteArray line = client->readLine(kLongestRequestLine);
            client->disconnect(this); // one request per connection
            ask(client, line);
        } else if (client->bytesAvailable() > kLongestRequestLine) {
            client->abort();
        }
    });
}

void BrowserHost::ask(QLocalSocket* client, const QByteArray& line)
{
    // Compared with the newline included, so a line ending in CR LF is an unknown request.
    if (line == "status\n") {
        client->write(ExtensionProtocol::statusAnswer(m_browser));
        client->disconnectFromServer();
        return;
    }
    // Without m_testPress this falls through and is answered like an unknown request.
    if (line == "press\n" && m_testPress) {
        send(ExtensionProtocol::hostMessage(QStringLiteral("press")));
        client->write(ExtensionProtocol::statusAnswer(m_browser));
        client->disconnectFromServer();
        return;
    }
    if (line != "list\n") {
        client->write(ExtensionProtocol::failedAnswer(QStringLiteral("unknown request")));
        client->disconnectFromServer();
        return;
    }
    if (m_requests.size() >= kMostRequests) {
        client->write(ExtensionProtocol::failedAnswer(QStringLiteral("too many lists asked at once")));
        client->disconnectFromServer();
        return;
    }
    // Ids only count up and are not used again, so a late message for a list that is gone cannot
    // land in a newer one.
    const qint64 id = m_nextId++;
    // Stored before the extension is asked, so that its first page finds the entry.
    m_requests.insert(id, Request{client, {}, 0});
    // A program that stops waiting takes its request along; the extension's
    // late answer to it is then out of order.
    connect(client, &QLocalSocket::disconnected, this, [this, id] { m_requests.remove(id); });
    send(ExtensionProtocol::listMessage(id));
}
