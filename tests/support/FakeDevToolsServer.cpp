/*
 * Plays a browser's DevTools endpoint: an HTTP target list and WebSocket evaluation behind one
 * port. The TCP server takes in connections. Once a request head is complete, a handshake for a
 * page path is handed to the WebSocket server, which does not listen itself; other requests get
 * the list, a 404 or, in silent mode, nothing. A WebSocket is tied to its target by the last part
 * of its path, and the target's Answer decides what an evaluation returns. The work is driven by
 * Qt signals, so the thread's event loop must run.
 */
#include "FakeDevToolsServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace
{
// Returns the value of the first header with that name, whatever its case, or an empty array.
// Splitting at the first colon keeps a port in the value: "Host: localhost:9222" gives
// "localhost:9222". trimmed() also drops the \r left by splitting at \n.
QByteArray headerOf(const QList<QByteArray>& lines, const QByteArray& name)
{
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return line.mid(colon + 1).trimmed();
        }
    }
    return {};
}

void sendHttp(QTcpSocket* socket, const QByteArray& status, const QByteArray& body)
{
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Pending bytes are still written before the socket closes.
    socket->disconnectFromHost();
}

QJsonObject valuesOf(const OpenPage& page)
{
    return {{QStringLiteral("title"), page.title},
            {QStringLiteral("url"), page.url},
            {QStringLiteral("links"), QJsonArray::fromStringList(page.links)},
            {QStringLiteral("hasTd"), page.hasTableCell}};
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
} // namespace

FakeDevToolsServer::FakeDevToolsServer(const QHostAddress& host, QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_sockets(new QWebSocketServer(QStringLiteral("FakeDevTools"), QWebSocketServer::NonSecureMode, this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeDevToolsServer::accept);
    connect(m_sockets, &QWebSocketServer::newConnection, this, &FakeDevToolsServer::acceptSocket);
    // Port 0 lets the system choose a free one, which port() then reports.
    m_server->listen(host, 0);
}

FakeDevToolsServer::~FakeDevToolsServer()
{
    m_server->close();
    m_sockets->close();
}

bool FakeDevToolsServer::isListening() const
{
    return m_server->isListening();
}

quint16 FakeDevToolsServer::port() const
{
    return m_server->serverPort();
}

QString FakeDevToolsServer::address() const
{
    const QHostAddress host = m_server->serverAddress();
    // An IPv6 host needs brackets in a URL so that its colons are not read as the port separator.
    const QString hostText = host.protocol() == QAbstractSocket::IPv6Protocol
        ? QLatin1Char('[') + host.toString() + QLatin1Char(']')
        : host.toString();
    return QStringLiteral("http://%1:%2").arg(hostText).arg(port());
}

QString FakeDevToolsServer::addTarget(const FakeDevToolsTarget& target)
{
    // Ids count from 1 and stay unique because targets are never removed.
    const QString id = QStringLiteral("TARGET%1").arg(m_targets.size() + 1);
    m_targets.append({id, target});
    return id;
}

void FakeDevToolsServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeDevToolsServer::readRequest(QTcpSocket* socket)
{
    // Peeked, not read: a WebSocket handshake goes to the WebSocket server whole.
    const QByteArray head = socket->peek(socket->bytesAvailable());
    const qsizetype end = head.indexOf("\r\n\r\n");
    // The peeked bytes stay in the socket, so the next readyRead sees the head from its start.
    if (end < 0) {
        return;
    }
    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    const QByteArray target = requestLine.value(1);
    if (headerOf(lines, "Upgrade").toLower() == "websocket" && target.startsWith("/devtools/page/")) {
        // This drops the deleteLater link as well as the one to readRequest, so neither acts on a
        // socket that has changed hands.
        socket->disconnect(); // the WebSocket server owns it from here
        m_sockets->handleConnection(socket);
        return;
    }
    // Drops just the link to readRequest; the one from disconnected to deleteLater has the socket
    // as receiver and still frees it.
    socket->disconnect(this);
    socket->readAll();
    if (requestLine.value(0) != "GET" || target != "/json/list") {
        sendHttp(socket, "404 Not Found", "Unknown command");
        return;
    }
    // In silent mode the connection stays open without an answer, so the client meets a wait and
    // not an error.
    if (!m_listSilent) {
        answerList(socket, headerOf(lines, "Host"));
    }
}

void FakeDevToolsServer::answerList(QTcpSocket* socket, const QByteArray& host)
{
    QJsonArray list;
    for (const auto& [id, target] : std::as_const(m_targets)) {
        QJsonObject entry{{QStringLiteral("description"), QString()},
                          {QStringLiteral("id"), id},
                          {QStringLiteral("title"), target.page.title},
                          {QStringLiteral("type"), target.type},
                          {QStringLiteral("url"), target.page.url}};
        const QString socketUrl
            = target.socketUrl.value_or(QStringLiteral("ws://%1/devtools/page/%2").arg(QString::fromLatin1(host), id));
        if (!socketUrl.isEmpty()) {
            entry.insert(QStringLiteral("webSocketDebuggerUrl"), socketUrl);
        }
        list.append(entry);
    }
    sendHttp(socket, "200 OK", QJsonDocument(list).toJson());
}

void FakeDevToolsServer::acceptSocket()
{
    while (QWebSocket* socket = m_sockets->nextPendingConnection()) {
        ++m_socketsOpened;
        m_origins.append(socket->origin());
        socket->setParent(this);
        // "/devtools/page/TARGET1" gives "TARGET1". An id that matches no target is accepted here
        // and refused in evaluate().
        const QString targetId = socket->requestUrl().path().section(QLatin1Char('/'), -1);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket, targetId](const QString& message) { evaluate(socket, targetId, message); });
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeDevToolsServer::evaluate(QWebSocket* socket, const QString& targetId, const QString& message)
{
    using Answer = FakeDevToolsTarget::Answer;
    // Text that is not a JSON object becomes an empty object, which then fails the method check
    // below and gets the error answer.
    const QJsonObject command = QJsonDocument::fromJson(message.toUtf8()).object();
    const QJsonValue commandId = command.value(QLatin1String("id"));
    const auto found = std::find_if(m_targets.cbegin(), m_targets.cend(),
                                    [&](const auto& entry) { return entry.first == targetId; });
    if (found == m_targets.cend()
        || command.value(QLatin1String("method")).toString() != QLatin1String("Runtime.evaluate")) {
        // Sent at once, without the delay or the event that come before the answers below.
        socket->sendTextMessage(compact({{QStringLiteral("id"), commandId},
                                         {QStringLiteral("error"),
                                          QJsonObject{{QStringLiteral("code"), -32601},
                                                      {QStringLiteral("message"), QStringLiteral("not found")}}}}));
        return;
    }
    const FakeDevToolsTarget target = found->second;
    QJsonObject answer{{QStringLiteral("id"), commandId}};
    QJsonObject result;
    switch (target.answer) {
    case Answer::Values:
        // Without returnByValue the browser gives a handle to a remote object, not the values.
        if (command.value(QLatin1String("params")).toObject().value(QLatin1String("returnByValue")).toBool()) {
            result.insert(QStringLiteral("result"),
                          QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                                      {QStringLiteral("value"), valuesOf(target.page)}});
        } else {
            result.insert(QStringLiteral("result"),
                          QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                                      {QStringLiteral("objectId"), QStringLiteral("1.1")}});
        }
        answer.insert(QStringLiteral("result"), result);
        break;
    case Answer::ProtocolError:
        answer.insert(QStringLiteral("error"),
                      QJsonObject{{QStringLiteral("code"), -32000},
                                  {QStringLiteral("message"), QStringLiteral("Cannot find context")}});
        break;
    case Answer::Exception:
        result.insert(QStringLiteral("result"), QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}});
        // A thrown expression arrives as a normal result with exceptionDetails, not as a protocol
        // error, so a client that looks only for "error" misses it.
        result.insert(QStringLiteral("exceptionDetails"),
                      QJsonObject{{QStringLiteral("text"), QStringLiteral("Uncaught")}});
        answer.insert(QStringLiteral("result"), result);
        break;
    case Answer::NotAnObject:
        result.insert(QStringLiteral("result"),
                      QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                  {QStringLiteral("value"), QStringLiteral("text")}});
        answer.insert(QStringLiteral("result"), result);
        break;
    case Answer::Silent:
        // Silent and Close return before the timer is set, so answerDelayMs has no effect on them.
        return;
    case Answer::Close:
        socket->close();
        return;
    }
    // The socket can be closed and deleted during the delay; the guard is then null and nothing is
    // sent.
    QPointer<QWebSocket> guarded(socket);
    QTimer::singleShot(target.answerDelayMs, this, [guarded, answer] {
        if (guarded) {
            // The event has no id, so a client must match answers by id and not take the first
            // message.
            guarded->sendTextMessage(compact({{QStringLiteral("method"), QStringLiteral("Runtime.consoleAPICalled")},
                                              {QStringLiteral("params"), QJsonObject()}}));
            guarded->sendTextMessage(compact(answer));
        }
    });
}
