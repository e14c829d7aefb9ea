/*
 * Runs QtKeychain jobs behind the asynchronous credential interface. Writes, reads and removals
 * each build a job and pass it to run(), which wraps it in a PendingJob. That object queues the
 * job's start on the event loop and sets a timer against it; whichever ends first goes through
 * finish() to the continuation. isReachable() stands apart from the jobs and asks the session bus
 * which store names it knows.
 */
#include "KeychainCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>
#include <QTimer>

namespace
{
// Names a secret store takes on the session bus.
const char* const kStoreNames[] = {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"};
// Questions to the bus daemon itself; it answers at once or not at all.
constexpr int kBusQuestionMs = 1500;

// Blocks the calling thread until the daemon replies or kBusQuestionMs passes; a time-out comes
// back as an error message, not as a ReplyMessage.
QDBusMessage askBus(const QDBusConnection& bus, const QString& method)
{
    const QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                                QStringLiteral("/org/freedesktop/DBus"),
                                                                QStringLiteral("org.freedesktop.DBus"), method);
    return bus.call(message, QDBus::Block, kBusQuestionMs);
}

// Pass reading as true only for a ReadPasswordJob: it decides the unchecked downcast that fetches
// the secret.
CredentialResult resultOf(const QKeychain::Job& job, bool reading)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return CredentialResult::success(reading ? static_cast<const QKeychain::ReadPasswordJob&>(job).textData()
                                                 : QString());
    case QKeychain::EntryNotFound:
        return CredentialResult::notFound(job.errorString());
    default:
        return CredentialResult::failure(
            QStringLiteral("secret store error %1: %2").arg(int(job.error())).arg(job.errorString()));
    }
}

// One job in flight: hands its result, or the time-out, to the continuation
// once. The job deletes itself when it finishes; one that finishes after the
// time-out finds nobody listening.
class PendingJob : public QObject
{
public:
    // The parent is the store, so destroying the store drops a pending continuation uncalled. The
    // job is not owned here.
    PendingJob(QKeychain::Job* job, bool reading, int timeoutMs, QObject* context, CredentialStore::Continuation done,
               QObject* parent)
        : QObject(parent)
        , m_context(context)
        , m_hasContext(context != nullptr)
        , m_done(std::move(done))
    {
        // deleteLater() leaves this object alive until the event loop gets to it; until then the
        // null m_context keeps finish() from running the continuation.
        if (m_hasContext) {
            connect(context, &QObject::destroyed, this, &QObject::deleteLater);
        }
        connect(job, &QKeychain::Job::finished, this,
                [this, reading](QKeychain::Job* finished) { finish(resultOf(*finished, reading)); });
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this, timeoutMs] {
            // With 120000 ms the message ends in "within 120 s"; dividing by 1000.0 keeps
            // fractions, so 1500 ms gives 1.5 s.
            finish(CredentialResult::failure(
                QStringLiteral("the secret store did not answer within %1 s").arg(timeoutMs / 1000.0)));
        });
        // The limit counts from here, before the job has started, so time spent queued is part of
        // it.
        m_timer.start(timeoutMs);
        // Started from the event loop, so no result can arrive inside write(),
        // read() or remove().
        QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    }

private:
    // Both the job and the timer end here. The object outlives the first call until its deferred
    // deletion, so m_finished turns away a second one.
    void finish(const CredentialResult& result)
    {
        if (m_finished) {
            return;
        }
        m_finished = true;
        m_timer.stop();
        deleteLater();
        if (!m_hasContext || m_context) {
            m_done(result);
        }
    }

    // Becomes null when the context is destroyed. m_hasContext tells that case from a context that
    // was null from the start, where the continuation still runs.
    QPointer<QObject> m_context;
    bool m_hasContext;
    CredentialStore::Continuation m_done;
    QTimer m_timer;
    bool m_finished = false;
};
} // namespace

KeychainCredentialStore::KeychainCredentialStore(QObject* parent, int timeoutMs)
    : QObject(parent)
    , m_timeoutMs(timeoutMs)
{
}

// Asks for the startable names only when no running one matched, so the two blocking questions can
// take nearly 2 x 1500 ms = 3 s together.
bool KeychainCredentialStore::isReachable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    // Running now, or started by the bus on the first call.
    for (const QString& question : {QStringLiteral("ListNames"), QStringLiteral("ListActivatableNames")}) {
        const QDBusMessage reply = askBus(bus, question);
        // An error or a time-out ends the search at once instead of going on to the second
        // question.
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return false;
        }
        const QStringList names = reply.arguments().value(0).toStringList();
        for (const char* name : kStoreNames) {
            if (names.contains(QString::fromLatin1(name))) {
                return true;
            }
        }
    }
    return false;
}

void KeychainCredentialStore::write(const QString& service, const QString& account, const QString& secret,
                                    QObject* context, Continuation done)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(secret);
    run(job, false, context, std::move(done));
}

void KeychainCredentialStore::read(const QString& service, const QString& account, QObject* context, Continuation done)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    run(job, true, context, std::move(done));
}

void KeychainCredentialStore::remove(const QString& service, const QString& account, QObject* context,
                                     Continuation done)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    run(job, false, context, std::move(done));
}

// Takes over a job that has its key and data set but is not started; PendingJob starts it.
void KeychainCredentialStore::run(QKeychain::Job* job, bool reading, QObject* context, Continuation done)
{
    // Never a plain-text file in place of the store.
    job->setInsecureFallback(false);
    // The job frees itself after it finishes, so no pointer to it may be kept past that point.
    job->setAutoDelete(true);
    // Held by the store as its parent, it normally goes earlier, through its own deleteLater()
    // after a result or when the context dies.
    new PendingJob(job, reading, m_timeoutMs, context, std::move(done), this);
}
