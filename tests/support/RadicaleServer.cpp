/*
 * Runs a Radicale server as a child process with a generated configuration and talks to it over
 * HTTP. start() makes up to three attempts through startOnce(), each with a new port and freshly
 * written files. request() carries both the readiness poll and the callers' own requests, always
 * with the user's login, and blocks in a local event loop. Failures of starting or of
 * makeCalendar() leave their reason in m_error.
 */
#include "RadicaleServer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

namespace
{
constexpr int kRequestWaitMs = 10000;
constexpr int kStartAttempts = 3; // another program may take the free port first

// Port 0 lets the system choose. The probe closes on return, which frees the port for the server
// but also for others until the server binds it.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace

RadicaleServer::RadicaleServer(QString user, QString password)
    : m_user(std::move(user))
    , m_password(std::move(password))
{
    // Error output then comes with readAll() too, which the messages in startOnce() quote.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

RadicaleServer::~RadicaleServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString RadicaleServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

bool RadicaleServer::start(int timeoutMs)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the server");
        return false;
    }
    // One deadline covers all attempts: each gets only the time the earlier ones left.
    const QDeadlineTimer deadline(timeoutMs);
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (startOnce(int(deadline.remainingTime()))) {
            return true;
        }
        if (deadline.hasExpired()) {
            break;
        }
    }
    return false;
}

bool RadicaleServer::startOnce(int timeoutMs)
{
    m_port = freePort();
    const QString users = m_dir.filePath(QStringLiteral("users"));
    const QString config = m_dir.filePath(QStringLiteral("config"));
    // The plain encryption type has to match the users file, which holds the password unhashed.
    const QByteArray configText = "[server]\nhosts = 127.0.0.1:" + QByteArray::number(m_port)
        + "\n[auth]\ntype = htpasswd\nhtpasswd_filename = " + QFile::encodeName(users)
        + "\nhtpasswd_encryption = plain\ndelay = 0\n"
          "[rights]\ntype = owner_only\n"
          "[storage]\nfilesystem_folder = "
        + QFile::encodeName(m_dir.filePath(QStringLiteral("collections")))
        + "\n[web]\ntype = none\n[logging]\nlevel = warning\n";
    if (!writeFile(users, (m_user + QLatin1Char(':') + m_password + QLatin1Char('\n')).toUtf8())
        || !writeFile(config, configText)) {
        m_error = QStringLiteral("cannot write the server's configuration");
        return false;
    }

    // The Debian program (it runs the system's Python, whatever python3 is first on PATH).
    QString program = QStandardPaths::findExecutable(QStringLiteral("radicale"));
    QStringList arguments{QStringLiteral("--config"), config};
    if (program.isEmpty()) {
        program = QStringLiteral("/usr/bin/python3");
        // Prepending in reverse order gives: -m radicale --config, then the config path.
        arguments.prepend(QStringLiteral("radicale"));
        arguments.prepend(QStringLiteral("-m"));
    }
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("radicale cannot be started (install the Debian package radicale): ")
            + m_process.errorString();
        return false;
    }

    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // A server that cannot bind its port may end here; start() then tries again with another
        // port.
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("radicale ended at once: ") + QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        // Any HTTP status proves that the server listens, even a refusal; 0 means no answer yet.
        if (request("OPTIONS", QUrl(baseUrl() + QLatin1Char('/'))) != 0) {
            return true;
        }
        QThread::msleep(100);
    }
    m_error = QStringLiteral("radicale did not answer within %1 ms: ").arg(timeoutMs)
        + QString::fromLocal8Bit(m_process.readAll());
    // Leaves the process stopped, as QProcess cannot start a second program while one runs.
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}

int RadicaleServer::request(const QByteArray& method, const QUrl& url, const QByteArray& body,
                            const QList<QPair<QByteArray, QByteArray>>& headers, QByteArray* answer)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Basic credentials split at the first colon, so the password may contain colons but the user
    // name may not.
    request.setRawHeader("Authorization", "Basic " + (m_user + QLatin1Char(':') + m_password).toUtf8().toBase64());
    for (const auto& [name, value] : headers) {
        // Set after the login, so a caller's own Authorization header replaces it.
        request.setRawHeader(name, value);
    }
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kRequestWaitMs, &loop, &QEventLoop::quit);
    // A finished signal sent before exec() could not end the loop, which would then wait for the
    // timer.
    if (!reply->isFinished()) {
        loop.exec();
    }
    // Without a response the attribute is empty and converts to 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (answer) {
        *answer = reply->readAll();
    }
    reply->abort();
    delete reply;
    return status;
}

QUrl RadicaleServer::makeCalendar(const QString& name)
{
    // The user's name is the first path segment, which makes the calendar the user's own under the
    // owner_only rights.
    const QUrl url(QStringLiteral("%1/%2/%3/").arg(baseUrl(), m_user, name));
    QByteArray answer;
    const int status = request("MKCALENDAR", url, {}, {}, &answer);
    // Only 201 (Created) counts as success; any other status, including 0 for no answer, gives the
    // empty URL.
    if (status != 201) {
        m_error = QStringLiteral("MKCALENDAR %1 answered %2: %3")
                      .arg(url.toString())
                      .arg(status)
                      .arg(QString::fromUtf8(answer));
        return {};
    }
    return url;
}
