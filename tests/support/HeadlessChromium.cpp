/*
 * Runs a headless browser as a child process and drives it through its DevTools HTTP and WebSocket
 * endpoints. start() launches the process and polls until /json/version answers; openPage() then
 * makes a tab over HTTP and asks that tab's WebSocket for its load state until the document is
 * complete. Waits in request() and pause() spin a local event loop, so the caller's other Qt
 * events run meanwhile. m_port, set by start() and cleared by stop(), is what address() builds the
 * requests from.
 */
#include "HeadlessChromium.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <csignal>
#include <optional>
#include <unistd.h>

namespace
{
// One HTTP request to DevTools, waited for; the body of a 200 answer.
std::optional<QByteArray> request(const QByteArray& verb, const QUrl& url, int timeoutMs = 3000)
{
    // The body is absent after a timeout, a network error or any status but 200. A 200 answer with
    // no content still gives a present, empty body, so callers can test for success alone.
    QNetworkAccessManager manager;
    // Keeps a proxy configured for the application out of these loopback requests.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply* reply = manager.sendCustomRequest(QNetworkRequest(url), verb);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Whichever comes first ends the loop, so isFinished() below tells an answer from a timeout.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    std::optional<QByteArray> body;
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError
        && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200) {
        body = reply->readAll();
    }
    // Ends a transfer that is still running after a timeout; a finished reply is not affected.
    reply->abort();
    delete reply;
    return body;
}

// Runs the event loop for a short while (between polls).
void pause(int ms)
{
    // A plain sleep would hold back the WebSocket's connection and messages and the news that the
    // process ended, which all arrive through the event loop.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

HeadlessChromium::HeadlessChromium() = default;

HeadlessChromium::~HeadlessChromium()
{
    stop();
}

QString HeadlessChromium::program()
{
    // The order is the preference: the first name found on PATH wins.
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

QString HeadlessChromium::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

bool HeadlessChromium::start(quint16 port, int timeoutMs)
{
    // Ends a browser left from an earlier start(), so one object runs at most one.
    stop();
    m_error.clear();
    if (program().isEmpty()) {
        m_error = QStringLiteral("no chromium on PATH");
        return false;
    }
    if (!m_profile.isValid()) {
        m_error = QStringLiteral("no temporary folder for the profile");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program());
    m_process->setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                             QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"),
                             QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                             QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                             QStringLiteral("--remote-debugging-address=127.0.0.1"),
                             QStringLiteral("--remote-debugging-port=%1").arg(port),
                             QStringLiteral("--user-data-dir=%1").arg(m_profile.filePath(QStringLiteral("profile"))),
                             QStringLiteral("about:blank")});
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(m_profile.filePath(QStringLiteral("chromium.log")));
    // Both streams share one log, which logTail() quotes in error messages.
    m_process->setStandardErrorFile(m_profile.filePath(QStringLiteral("chromium.log")), QIODevice::Append);
    // A group of its own, so that stop() ends its helper processes too.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process->start();
    if (!m_process->waitForStarted(5000)) {
        m_error = QStringLiteral("chromium did not start: %1").arg(m_process->errorString());
        m_process.reset();
        return false;
    }
    // Must be set before waitForDevTools(), which takes 0 as the sign to look for the browser's
    // own choice.
    m_port = port;
    if (!waitForDevTools(timeoutMs)) {
        // stop() leaves m_error alone, so the reason set by waitForDevTools() survives.
        stop();
        return false;
    }
    return true;
}

bool HeadlessChromium::waitForDevTools(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QString portFile = m_profile.filePath(QStringLiteral("profile/DevToolsActivePort"));
    while (!deadline.hasExpired()) {
        // Checked first in each round, so a browser that quits early is reported with its log at
        // once and not as a timeout.
        if (m_process->state() != QProcess::Running) {
            m_error = QStringLiteral("chromium ended at start: %1").arg(logTail());
            return false;
        }
        if (m_port == 0) {
            // With port 0 the browser picks one and writes it on the first line of this file.
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly)) {
                // An empty line converts to 0, which makes the next round read the file again.
                m_port = quint16(file.readLine().trimmed().toUInt());
            }
        }
        if (m_port != 0 && request("GET", QUrl(address() + QStringLiteral("/json/version")))) {
            return true;
        }
        pause(100);
    }
    // The log goes in last because a later arg() would replace any %1 or %2 found in its text.
    m_error = QStringLiteral("DevTools did not answer within %1 ms: %2").arg(timeoutMs).arg(logTail());
    return false;
}

void HeadlessChromium::stop()
{
    if (!m_process) {
        return;
    }
    // Read before any signal is sent, since processId() is 0 once the process has ended. The child
    // made itself a group leader, so its process id is also the group's id.
    const qint64 group = m_process->processId();
    // With 0 the calls below would become kill(0, ...), which signals the caller's own process
    // group.
    if (group > 0) {
        ::kill(-pid_t(group), SIGTERM);
        // The browser gets 5 seconds to end by itself before the whole group is killed.
        if (!m_process->waitForFinished(5000)) {
            ::kill(-pid_t(group), SIGKILL);
            m_process->waitForFinished(5000);
        }
        ::kill(-pid_t(group), SIGKILL); // helpers that outlived the browser
    }
    m_process.reset();
    m_port = 0;
}

QString HeadlessChromium::openPage(const QString& url, int timeoutMs)
{
    // Escapes the address's own separators too, so DevTools gets it as one query: a?b=1&c=2
    // becomes a%3Fb%3D1%26c%3D2. fromEncoded() below keeps those escapes as they are.
    const QByteArray encoded = QUrl::toPercentEncoding(url);
    const std::optional<QByteArray> answer
        = request("PUT", QUrl::fromEncoded(address().toUtf8() + "/json/new?" + encoded), timeoutMs);
    if (!answer) {
        m_error = QStringLiteral("PUT /json/new failed for %1").arg(url);
        return {};
    }
    const QJsonObject target = QJsonDocument::fromJson(*answer).object();
    const bool blank = url == QLatin1String("about:blank");
    // The time limit counts afresh here, after the PUT had the same limit for itself.
    if (!waitUntilLoaded(target.value(QLatin1String("webSocketDebuggerUrl")).toString(), blank, timeoutMs)) {
        m_error = QStringLiteral("%1 did not finish loading within %2 ms").arg(url).arg(timeoutMs);
        return {};
    }
    return target.value(QLatin1String("id")).toString();
}

// Sends the same question about every 100 ms and lets the handler judge the answers, which come in
// while pause() runs. The question is asked again because an early answer may still say "loading".
bool HeadlessChromium::waitUntilLoaded(const QString& socketUrl, bool blank, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QWebSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    bool complete = false;
    int nextId = 1;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& message) {
        const QJsonObject answer = QJsonDocument::fromJson(message.toUtf8()).object();
        const QString state = answer.value(QLatin1String("result"))
                                  .toObject()
                                  .value(QLatin1String("result"))
                                  .toObject()
                                  .value(QLatin1String("value"))
                                  .toString();
        // A new tab shows a complete about:blank before the address's own document commits.
        complete = complete
            || (state.startsWith(QLatin1String("complete "))
                && (blank || state != QLatin1String("complete about:blank")));
    });
    socket.open(QUrl(socketUrl));
    while (!complete && !deadline.hasExpired()) {
        // open() returns before the connection stands, so the first rounds may send nothing.
        if (socket.state() == QAbstractSocket::ConnectedState) {
            socket.sendTextMessage(
                QStringLiteral("{\"id\":%1,\"method\":\"Runtime.evaluate\","
                               "\"params\":{\"expression\":\"document.readyState + ' ' + document.URL\"}}")
                    .arg(nextId++));
        }
        pause(100);
    }
    socket.close();
    return complete;
}

QJsonArray HeadlessChromium::targets()
{
    // A failed request gives an empty array and leaves m_error unchanged.
    const std::optional<QByteArray> answer = request("GET", QUrl(address() + QStringLiteral("/json/list")));
    return answer ? QJsonDocument::fromJson(*answer).array() : QJsonArray();
}

QString HeadlessChromium::logTail() const
{
    QFile file(m_profile.filePath(QStringLiteral("chromium.log")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Keeps the last 2000 bytes: of a 5000-byte log the first 3000 are dropped.
    return QString::fromUtf8(file.readAll().right(2000));
}
