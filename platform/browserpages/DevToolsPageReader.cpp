/*
 * Reads one page by evaluating a JavaScript expression over the page's DevTools WebSocket. read()
 * connects every way the exchange can end before the socket is opened; once connected,
 * sendEvaluate() sends the command and receive() looks for its answer. Success, errors, a closed
 * socket and the time limit all meet in finish(), where the first to arrive decides the outcome
 * and later ones are ignored.
 */
#include "DevToolsPageReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QWebSocket>

namespace
{
// Must not be 0: a message without an id, such as an event, reads as 0 in receive() and would pass
// for the answer.
constexpr int kEvaluateId = 1;

// The page's answer as an OpenPage; false when it is not the object the
// expression builds.
bool pageFromValue(const QJsonValue& value, OpenPage& page)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !object.value(QLatin1String("title")).isString()
        || !object.value(QLatin1String("url")).isString() || !object.value(QLatin1String("links")).isArray()) {
        return false;
    }
    page.title = object.value(QLatin1String("title")).toString();
    page.url = object.value(QLatin1String("url")).toString();
    const QJsonArray links = object.value(QLatin1String("links")).toArray();
    for (const QJsonValue& link : links) {
        // An SVG "a" has no string address; it stays in place as an empty one.
        page.links.append(link.toString());
    }
    // Unlike the three values above, this one is not required; if it is missing it counts as
    // false.
    page.hasTableCell = object.value(QLatin1String("hasTd")).toBool();
    return true;
}
} // namespace

DevToolsPageReader::DevToolsPageReader(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
}

DevToolsPageReader::~DevToolsPageReader()
{
    // Disconnected first, since abort() can emit disconnected(), which would call fail() and the
    // continuation during destruction.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

// The outer parentheses make the braces an object literal; without them they would be read as a
// block. a.href gives the resolved address, not the attribute's text.
QString DevToolsPageReader::expression()
{
    return QStringLiteral("({title: document.title, url: document.URL,"
                          " links: Array.from(document.getElementsByTagName('a'), a => a.href),"
                          " hasTd: document.getElementsByTagName('td').length > 0})");
}

void DevToolsPageReader::read(const QUrl& socketUrl, int timeoutMs, qint64 maxBytes, Done done)
{
    m_done = std::move(done);
    // No Origin header: the browser refuses sockets that send one.
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // Both limits are needed: a message can be split over several frames, so a cap on frames alone
    // would not bound the whole answer.
    m_socket->setMaxAllowedIncomingMessageSize(quint64(maxBytes));
    m_socket->setMaxAllowedIncomingFrameSize(quint64(maxBytes));
    connect(m_socket, &QWebSocket::connected, this, &DevToolsPageReader::sendEvaluate);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &DevToolsPageReader::receive);
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) { fail(m_socket->errorString()); });
    connect(m_socket, &QWebSocket::disconnected, this,
            [this] { fail(QStringLiteral("the page's socket closed before it answered")); });
    connect(&m_timer, &QTimer::timeout, this,
            [this, timeoutMs] { fail(QStringLiteral("no answer within %1 ms").arg(timeoutMs)); });
    // Started before the socket opens, so the limit covers connecting and the handshake as well as
    // the evaluation.
    m_timer.start(timeoutMs);
    // Opened from the event loop, so that a failure is never reported inside read().
    QTimer::singleShot(0, this, [this, socketUrl] { m_socket->open(socketUrl); });
}

void DevToolsPageReader::sendEvaluate()
{
    // returnByValue makes the browser send the object's contents; without it the answer holds only
    // a reference to an object in the page.
    const QJsonObject params{
        {QStringLiteral("expression"), expression()},
        {QStringLiteral("returnByValue"), true},
    };
    const QJsonObject command{
        {QStringLiteral("id"), kEvaluateId},
        {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
        {QStringLiteral("params"), params},
    };
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
}

void DevToolsPageReader::receive(const QString& message)
{
    // Text that is not JSON gives an empty object, whose id reads as 0, so it is ignored and the
    // wait goes on.
    const QJsonObject answer = QJsonDocument::fromJson(message.toUtf8()).object();
    if (answer.value(QLatin1String("id")).toInt() != kEvaluateId) {
        return; // an event, or the answer to some other client's command
    }
    // An "error" means that the command itself was refused. A script that threw still gives a
    // "result", with exceptionDetails inside it, and is handled below.
    if (answer.contains(QLatin1String("error"))) {
        fail(QStringLiteral("the page refused the evaluation: %1")
                 .arg(answer.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString()));
        return;
    }
    const QJsonObject result = answer.value(QLatin1String("result")).toObject();
    if (result.contains(QLatin1String("exceptionDetails"))) {
        fail(QStringLiteral("the evaluation threw: %1")
                 .arg(result.value(QLatin1String("exceptionDetails"))
                          .toObject()
                          .value(QLatin1String("text"))
                          .toString()));
        return;
    }
    OpenPage page;
    // Two results are nested: the outer one answers the command, the inner one describes the
    // evaluated object, and its "value" holds the page's data.
    if (!pageFromValue(result.value(QLatin1String("result")).toObject().value(QLatin1String("value")), page)) {
        fail(QStringLiteral("the evaluation did not return the page's values"));
        return;
    }
    finish(true, page, QString());
}

void DevToolsPageReader::fail(const QString& reason)
{
    finish(false, OpenPage(), reason);
}

// An empty m_done means that the outcome is already reported. The socket is disconnected before
// abort(), which would otherwise report a closed socket as well. The continuation is moved to a
// local and called last, so no member is touched after it.
void DevToolsPageReader::finish(bool ok, const OpenPage& page, const QString& reason)
{
    if (!m_done) {
        return;
    }
    m_timer.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    Done done = std::move(m_done);
    m_done = nullptr;
    done(ok, page, reason);
}
