/*
 * Runs one request as a chain of socket signals: start() adopts a connection or opens one, ready()
 * waits for the send time, send() writes, and read() and closed() feed the parser until it has an
 * answer or an error. Every ending goes through finish(), which emits finished(). Three flags
 * steer this: m_adopted allows a replacement connection, m_sent rules that out once the request is
 * written, and m_finished turns later signals into no-ops.
 */
#include "SingleRequest.h"

#include <QDateTime>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

SingleRequest::SingleRequest(const QByteArray& method, const QUrl& url, const QList<Header>& headers,
                             const QByteArray& body, qint64 maxBytes, QObject* parent)
    : QObject(parent)
    , m_method(method)
    , m_url(url)
    , m_headers(headers)
    , m_body(body)
    , m_parser(maxBytes, method == "HEAD")
{
}

SingleRequest::~SingleRequest()
{
    // Signals are cut before abort(), so deleting the object reaches neither closed() nor
    // finished().
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

namespace
{
bool isSecure(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

quint16 portOf(const QUrl& url)
{
    return quint16(url.port(isSecure(url) ? 443 : 80));
}

// Open, and through its TLS handshake, for this very address.
bool isReadyFor(const QTcpSocket* socket, const QUrl& url)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState || socket->peerPort() != portOf(url)
        || socket->property("bidlark.host").toString() != url.host()) {
        return false;
    }
    const auto* secure = qobject_cast<const QSslSocket*>(socket);
    // For https the handshake must have finished; for http a TLS socket is turned down even when
    // host and port match.
    return isSecure(url) ? secure && secure->isEncrypted() : !secure;
}
} // namespace

QTcpSocket* SingleRequest::openConnection(const QUrl& url, QObject* parent)
{
    if (!isWebAddress(url)) {
        return nullptr;
    }
    QTcpSocket* socket = nullptr;
    if (isSecure(url)) {
        auto* secure = new QSslSocket(parent);
        secure->connectToHostEncrypted(url.host(), portOf(url));
        socket = secure;
    } else {
        socket = new QTcpSocket(parent);
        socket->connectToHost(url.host(), portOf(url));
    }
    // isReadyFor() compares this name later, so a socket opened elsewhere without it is not
    // adopted.
    socket->setProperty("bidlark.host", url.host());
    return socket;
}

// Takes ownership of openedAhead on every path: it is either reparented to this request or
// deleted.
void SingleRequest::start(QTcpSocket* openedAhead, qint64 sendAtMs)
{
    m_sendAtMs = sendAtMs;
    if (!isWebAddress(m_url)) {
        delete openedAhead;
        // Deferred to the event loop so that finished() is not emitted while the caller is still
        // inside start().
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("invalid address: ") + m_url.toString()); });
        return;
    }
    if (isReadyFor(openedAhead, m_url)) {
        openedAhead->setParent(this);
        m_socket = openedAhead;
        m_adopted = true;
        watch();
        // From the event loop, as a new connection would: never inside start().
        QTimer::singleShot(0, this, &SingleRequest::ready);
        return;
    }
    delete openedAhead;
    connectSocket();
}

void SingleRequest::connectSocket()
{
    m_socket = openConnection(m_url, this);
    if (auto* secure = qobject_cast<QSslSocket*>(m_socket.data())) {
        connect(secure, &QSslSocket::encrypted, this, &SingleRequest::ready);
        // A certificate that does not verify ends the request: nothing is written.
        connect(secure, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            fail(QStringLiteral("TLS: ") + (errors.isEmpty() ? QString() : errors.first().errorString()));
        });
    } else {
        connect(m_socket, &QTcpSocket::connected, this, &SingleRequest::ready);
    }
    watch();
}

void SingleRequest::watch()
{
    connect(m_socket, &QTcpSocket::readyRead, this, &SingleRequest::read);
    connect(m_socket, &QTcpSocket::disconnected, this, &SingleRequest::closed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            closed();
        } else {
            fail(m_socket->errorString());
        }
    });
}

// The connection is open: the request goes now, or at its time.
void SingleRequest::ready()
{
    // With the default sendAtMs of -1 the wait is negative and the request goes out at once.
    const qint64 wait = m_sendAtMs - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0) {
        QTimer::singleShot(int(wait), Qt::PreciseTimer, this, &SingleRequest::send);
        return;
    }
    send();
}

void SingleRequest::send()
{
    // A replaced connection runs ready() again and can leave a second timer pending; m_sent makes
    // the later call do nothing.
    if (m_sent || m_finished || !m_socket) {
        return;
    }
    m_sent = true;
    const bool secure = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QByteArray target = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty() || !target.startsWith('/')) {
        target.prepend('/');
    }
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 host without brackets, but the Host header needs them to tell address
    // from port: ::1 becomes [::1].
    if (host.contains(':')) {
        host = '[' + host + ']';
    }
    const int port = m_url.port();
    if (port > 0 && port != (secure ? 443 : 80)) {
        host += ':' + QByteArray::number(port);
    }
    QByteArray request = m_method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const Header& header : m_headers) {
        request += header.first + ": " + header.second + "\r\n";
    }
    // Null and empty differ here: an empty body that is not null still announces a length of 0.
    if (!m_body.isNull()) {
        request += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    }
    request += "Connection: close\r\n\r\n" + m_body;
    m_answer.written = true;
    m_answer.writtenAtMs = QDateTime::currentMSecsSinceEpoch();
    m_socket->write(request);
}

void SingleRequest::read()
{
    if (m_finished) {
        return;
    }
    if (!m_sent) {
        // Nothing asked yet: whatever an idle connection says is no answer.
        m_socket->readAll();
        return;
    }
    // Zero means no bytes yet, so later reads keep the moment of the first ones.
    if (m_answer.answeredAtMs == 0) {
        m_answer.answeredAtMs = QDateTime::currentMSecsSinceEpoch();
    }
    if (m_parser.feed(m_socket->readAll())) {
        finish();
    }
}

void SingleRequest::closed()
{
    if (m_finished) {
        return;
    }
    if (!m_sent && m_adopted) {
        // A connection opened ahead and closed since (the server keeps idle
        // ones only so long): nothing was written, so a new one may carry it.
        m_adopted = false;
        // The old socket may be emitting right now, hence deleteLater(); cutting its signals keeps
        // a second close report from reaching the new connection.
        m_socket->disconnect(this);
        m_socket->deleteLater();
        connectSocket();
        return;
    }
    // Bytes may still be buffered when the close is reported; they are parsed before the parser is
    // told of the end.
    if (m_socket && m_parser.feed(m_socket->readAll())) {
        finish();
        return;
    }
    m_parser.closed();
    finish();
}

void SingleRequest::fail(const QString& error)
{
    if (m_finished) {
        return;
    }
    m_answer.error = error;
    finish();
}

void SingleRequest::finish()
{
    if (m_finished) {
        return;
    }
    // Set before anything else, so a signal arriving during the teardown cannot end the request
    // twice.
    m_finished = true;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // An error from fail() takes precedence over the parser's own.
    if (m_answer.error.isEmpty()) {
        m_answer.error = m_parser.error();
    }
    // Copied on failure too, so an answer with an error can still carry a status and part of a
    // body.
    m_answer.status = m_parser.status();
    m_answer.headers = m_parser.headers();
    m_answer.body = m_parser.body();
    Q_EMIT finished(m_answer);
}
