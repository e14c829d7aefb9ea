/*
 * Asks the browser extension's host for the open pages over a local socket, with one command line
 * out and one answer line back. list() does this asynchronously through a ListJob, which deletes
 * itself after an answer, a failure or the loss of its context. connected() sends "status" instead
 * and blocks while it waits. Both send their command only after PeerCredentials has accepted the
 * other end of the socket.
 */
#include "ExtensionBrowserPages.h"

#include "BrowserHost.h"
#include "ExtensionProtocol.h"
#include "instance/PeerCredentials.h"
#include "instance/PrivateFolder.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace
{
// The host's answer to one list: far above any real set of tabs.
constexpr qint64 kMostAnswerBytes = 80 * 1024 * 1024;

// One call of list(): connects, asks, reads the one answer line.
class ListJob : public QObject
{
public:
    ListJob(QObject* context, BrowserPages::Done done)
        : m_context(context)
        , m_hasContext(context != nullptr)
        , m_done(std::move(done))
    {
        if (m_hasContext) {
            // No continuation is left to call, so the job just goes; the socket is its child and
            // goes with it.
            connect(context, &QObject::destroyed, this, [this] {
                m_done = nullptr;
                deleteLater();
            });
        }
    }

    void start(const QString& path, int timeoutMs)
    {
        m_socket = new QLocalSocket(this);
        connect(m_socket, &QLocalSocket::connected, this, [this] {
            // Checked before anything is written, so a socket of another user gets no request and
            // its data is not used.
            if (!PeerCredentials::isSameUser(m_socket->socketDescriptor())) {
                fail(QStringLiteral("the browser extension's socket belongs to another user"));
                return;
            }
            m_socket->write("list\n");
        });
        connect(m_socket, &QLocalSocket::readyRead, this, [this] {
            // A large answer arrives in pieces, each with its own readyRead, and nothing is parsed
            // until the newline is there. Until then the waiting bytes are held to the cap of 80 *
            // 1024 * 1024 = 83886080.
            if (m_socket->canReadLine()) {
                answer(m_socket->readLine());
            } else if (m_socket->bytesAvailable() > kMostAnswerBytes) {
                fail(QStringLiteral("the browser extension's answer is larger than %1 bytes").arg(kMostAnswerBytes));
            }
        });
        connect(m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
            if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError) {
                // Nothing listens: no browser runs with the extension.
                fail(ExtensionBrowserPages::notConnectedText(), true);
            } else {
                // Something was reached here, for instance a host that closed the connection
                // before it answered, so the result is not marked unreachable.
                fail(QStringLiteral("the browser extension's host failed: ") + m_socket->errorString());
            }
        });
        m_timer.setSingleShot(true);
        // One limit for connecting, asking and receiving the whole line. Running out of time does
        // not set unreachable either.
        connect(&m_timer, &QTimer::timeout, this, [this, timeoutMs] {
            fail(QStringLiteral("the browser extension did not answer within %1 ms").arg(timeoutMs));
        });
        m_timer.start(timeoutMs);
        // Connected from the event loop, so that the continuation never runs inside list().
        QTimer::singleShot(0, this, [this, path] { m_socket->connectToServer(path); });
    }

    // Used in place of start(), so m_socket stays null and deliver() has to test it. The failure
    // is posted so that it does not arrive inside list().
    void refuse(const QString& text)
    {
        QTimer::singleShot(0, this, [this, text] { fail(text); });
    }

private:
    // Tells a line that cannot be parsed from a readable answer in which the host reports an
    // error. In both cases a host did answer, so unreachable stays false.
    void answer(const QByteArray& line)
    {
        ExtensionProtocol::Answer answer;
        if (!ExtensionProtocol::readAnswer(line, answer)) {
            fail(QStringLiteral("the browser extension's host gave no readable answer"));
        } else if (!answer.ok) {
            fail(QStringLiteral("the browser extension could not list the pages: ") + answer.error);
        } else {
            deliver(BrowserPages::Result{true, QString()}, answer.pages);
        }
    }

    void fail(const QString& text, bool unreachable = false)
    {
        deliver(BrowserPages::Result{false, text, unreachable}, {});
    }

    // Every outcome ends here, often inside one of the socket's own signals, which is why the job
    // is deleted later. The socket is disconnected before abort(), so that closing it cannot
    // report a second failure, and m_done is emptied before the call, so the continuation runs at
    // most once.
    void deliver(const BrowserPages::Result& result, const QList<OpenPage>& pages)
    {
        m_timer.stop();
        if (m_socket) {
            m_socket->disconnect(this);
            m_socket->abort();
        }
        deleteLater();
        BrowserPages::Done done = std::move(m_done);
        m_done = nullptr;
        if (!done || (m_hasContext && !m_context)) {
            return;
        }
        done(result, pages);
    }

    QPointer<QObject> m_context;
    // Needed because m_context is null both when no context was given and when it has died; only
    // in the second case is the result dropped.
    bool m_hasContext;
    BrowserPages::Done m_done;
    QLocalSocket* m_socket = nullptr;
    QTimer m_timer;
};
} // namespace

ExtensionBrowserPages::ExtensionBrowserPages(const QString& folder, int timeoutMs)
    : m_folder(folder)
    , m_timeoutMs(timeoutMs)
{
}

QString ExtensionBrowserPages::defaultFolder()
{
    return PrivateFolder::forInstance(QStringLiteral("bidlark"));
}

QString ExtensionBrowserPages::notConnectedText()
{
    return QStringLiteral("No browser extension is connected (is the browser running with the Bidlark extension, "
                          "and has `bidlark-cli browser install` been run?)");
}

// An empty folder fails through the continuation like any other error, so the caller has one path
// to handle.
void ExtensionBrowserPages::list(QObject* context, Done done)
{
    auto* job = new ListJob(context, std::move(done));
    if (m_folder.isEmpty()) {
        job->refuse(QStringLiteral("There is no private folder for the browser extension's socket"));
    } else {
        job->start(BrowserHost::socketPath(m_folder), m_timeoutMs);
    }
}

// Blocks the calling thread. waitMs bounds each wait and not the whole call: with 200, connecting,
// writing and a single read may take up to 600 ms together. The local socket closes on every
// return.
bool ExtensionBrowserPages::connected(const QString& folder, int waitMs, QString* browser)
{
    if (folder.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(BrowserHost::socketPath(folder));
    if (!socket.waitForConnected(waitMs) || !PeerCredentials::isSameUser(socket.socketDescriptor())) {
        return false;
    }
    socket.write("status\n");
    if (!socket.waitForBytesWritten(waitMs)) {
        return false;
    }
    // The answer may come in parts, so it waits again until a whole line is there; an error or a
    // wait without new data ends the call.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(waitMs)) {
            return false;
        }
    }
    ExtensionProtocol::Answer answer;
    if (!ExtensionProtocol::readAnswer(socket.readLine(1024), answer) || !answer.ok) {
        return false;
    }
    // Optional, and written only on success: after a false result the caller's string is
    // unchanged.
    if (browser) {
        *browser = answer.browser;
    }
    return true;
}
