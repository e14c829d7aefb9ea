#include "SingleRequest.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

QByteArray SingleRequest::Answer::header(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return header.second;
        }
    }
    return {};
}

QList<QByteArray> SingleRequest::Answer::headerValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            values.append(header.second);
        }
    }
    return values;
}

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
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void SingleRequest::start()
{
    const QString scheme = m_url.scheme().toLower();
    const bool secure = scheme == QLatin1String("https");
    if (!m_url.isValid() || m_url.host().isEmpty() || (!secure && scheme != QLatin1String("http"))) {
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("invalid address: ") + m_url.toString()); });
        return;
    }
    const quint16 port = quint16(m_url.port(secure ? 443 : 80));
    if (secure) {
        auto* socket = new QSslSocket(this);
        m_socket = socket;
        connect(socket, &QSslSocket::encrypted, this, &SingleRequest::send);
        // A certificate that does not verify ends the request: nothing is written.
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
            fail(QStringLiteral("TLS: ") + (errors.isEmpty() ? QString() : errors.first().errorString()));
        });
        socket->connectToHostEncrypted(m_url.host(), port);
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &SingleRequest::send);
        m_socket->connectToHost(m_url.host(), port);
    }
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

void SingleRequest::send()
{
    const bool secure = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QByteArray target = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty() || !target.startsWith('/')) {
        target.prepend('/');
    }
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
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
    if (!m_body.isNull()) {
        request += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    }
    request += "Connection: close\r\n\r\n" + m_body;
    m_answer.written = true;
    m_socket->write(request);
}

void SingleRequest::read()
{
    if (!m_finished && m_parser.feed(m_socket->readAll())) {
        finish();
    }
}

void SingleRequest::closed()
{
    if (m_finished) {
        return;
    }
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
    m_finished = true;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    if (m_answer.error.isEmpty()) {
        m_answer.error = m_parser.error();
    }
    m_answer.status = m_parser.status();
    m_answer.headers = m_parser.headers();
    m_answer.body = m_parser.body();
    Q_EMIT finished(m_answer);
}
