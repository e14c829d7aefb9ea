/*
 * Serves one HTTP request per connection from the Qt event loop, so the thread that owns the
 * server must keep running its loop. accept() wires up each socket, and readFrom() gathers bytes
 * until the headers and the body are complete, then records the request and passes it to answer().
 * That picks the handler, adds a date and sends at once or after a delay. The state of a
 * connection lives in two properties on its socket, and the clock offset reaches both arrival
 * times and Date headers.
 */
#include "TestHttpServer.h"

#include "http/HttpDate.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace
{
const char* const kBufferProperty = "testHttpBuffer";
const char* const kAnsweredProperty = "testHttpAnswered";

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}
} // namespace

QByteArray TestHttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        // Header names match in any letter case; with duplicates the first one wins.
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

TestHttpResponse TestHttpResponse::html(const QByteArray& body, int status)
{
    TestHttpResponse response;
    response.status = status;
    response.body = body;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    return response;
}

TestHttpResponse TestHttpResponse::redirect(const QByteArray& location, int status)
{
    TestHttpResponse response;
    response.status = status;
    response.headers.append(qMakePair(QByteArray("Location"), location));
    return response;
}

TestHttpServer::TestHttpServer(QObject* parent, quint16 port)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::accept);
    // Port 0 lets the system choose a free port, which port() then reports. A failed listen shows
    // only through isListening().
    m_server->listen(QHostAddress::LocalHost, port);
}

TestHttpServer::~TestHttpServer()
{
    m_server->close();
}

bool TestHttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void TestHttpServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    m_routes.insert(method + ' ' + path.toUtf8(), std::move(handler));
}

void TestHttpServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::readFrom(QTcpSocket* socket)
{
    // Once a request has been taken, further bytes are read and thrown away, so a second request
    // on the connection gets no answer.
    if (socket->property(kAnsweredProperty).toBool()) {
        socket->readAll();
        return;
    }
    // A request may arrive in pieces, so each call joins the new bytes to the saved ones and
    // parses again from the start.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    socket->setProperty(kBufferProperty, buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    TestHttpRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Method, target and version are required; anything else gets a 400 and is neither recorded
    // nor shown to the observer.
    if (requestLine.size() != 3) {
        socket->setProperty(kAnsweredProperty, true);
        send(socket, TestHttpResponse::html("bad request", 400));
        return;
    }
    request.method = requestLine[0];
    request.target = requestLine[1];
    // Starts at 1 to pass over the request line. Splitting at line feeds leaves a carriage return
    // on each line, which trimmed() removes.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
    }
    // A missing or unreadable length counts as 0, so the request is complete as soon as its
    // headers are.
    const qint64 length = request.header("Content-Length").toLongLong();
    // The 4 is the blank-line separator: with headerEnd at 100 and a length of 20, the buffer must
    // hold 124 bytes.
    if (buffer.size() - (headerEnd + 4) < length) {
        return; // the body is still on its way
    }
    request.body = buffer.mid(headerEnd + 4, length);
    const QUrl url = QUrl::fromEncoded(request.target);
    request.path = url.path();
    request.query = QUrlQuery(url);
    // The time at which the request was complete, not when the connection opened.
    request.arrival = now();
    socket->setProperty(kAnsweredProperty, true);
    socket->setProperty(kBufferProperty, QVariant());
    // Recorded before the handler runs, so a handler that reads requests() finds the current one
    // in it.
    m_requests.append(request);
    if (m_observer) {
        m_observer(request);
    }
    answer(socket, request);
}

void TestHttpServer::answer(QTcpSocket* socket, const TestHttpRequest& request)
{
    // The key is the method and the path, as in "GET /ws/eBayISAPI.dll"; the query plays no part
    // in it.
    const auto route = m_routes.constFind(request.method + ' ' + request.path.toUtf8());
    TestHttpResponse response
        = route == m_routes.constEnd() ? TestHttpResponse::html("no such page", 404) : (*route)(request);
    bool dated = false;
    for (const auto& header : response.headers) {
        dated = dated || header.first.compare("Date", Qt::CaseInsensitive) == 0;
    }
    // A Date header set by the handler is kept, which lets a test send a chosen or malformed date.
    if (!dated) {
        response.headers.append({"Date", httpDate(now())});
    }
    // The server's latency and the response's add up: 200 and 300 give 500 ms.
    const int latency = m_latencyMs + response.latencyMs;
    if (latency <= 0) {
        send(socket, response);
        return;
    }
    // The client may hang up during the delay and the socket then deletes itself; the guarded
    // pointer turns null instead of dangling. With this as the timer's context, nothing fires
    // after the server is gone.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(latency, this, [guarded, response] {
        if (guarded && guarded->state() == QAbstractSocket::ConnectedState) {
            send(guarded, response);
        }
    });
}

QDateTime TestHttpServer::now() const
{
    return QDateTime::currentDateTime().addMSecs(m_clockOffsetMs);
}

QByteArray TestHttpServer::httpDate(const QDateTime& instant)
{
    return HttpDate::format(instant.toMSecsSinceEpoch());
}

void TestHttpServer::send(QTcpSocket* socket, const TestHttpResponse& response)
{
    using Delivery = TestHttpResponse::Delivery;
    // Closes without sending a byte, so the client sees the connection end with no status line.
    if (response.delivery == Delivery::Dropped) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    if (response.delivery != Delivery::NoContentLength) {
        // States the full size even for Truncated: with a 100-byte body and truncatedAt 40, the
        // client is promised 100 bytes and receives 40.
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(response.delivery == Delivery::Truncated ? response.body.left(response.truncatedAt) : response.body);
    // Qt sends the bytes still waiting to be written before it closes the connection.
    socket->disconnectFromHost();
}
