/*
 * Keeps secrets in a map and answers through zero-delay timers, so callers see the same late
 * delivery as with a real store. Each operation records itself and settles its outcome under the
 * mutex, then unlocks and queues one result: refuse() queues a configured failure, otherwise
 * deliver() queues the real answer. secret() and setSecret() reach the map directly, without a
 * record or a simulated failure.
 */
#include "MemoryCredentialStore.h"

#include <QPointer>
#include <QTimer>

// Queues done for a later turn of the event loop. Destroying the context cancels the timer call;
// m_lifetime stands in when there is no context.
void MemoryCredentialStore::deliver(QObject* context, Continuation done, const CredentialResult& result)
{
    // The context may outlive the store, so the alive pointer is checked as well and drops the
    // result once m_lifetime is gone.
    QTimer::singleShot(0, context ? context : &m_lifetime,
                       [alive = QPointer<QObject>(&m_lifetime), done = std::move(done), result] {
                           if (alive) {
                               done(result);
                           }
                       });
}

// True means the failure is already queued and the caller must return, or done would run twice.
// False means nothing was queued and the caller still has to deliver.
bool MemoryCredentialStore::refuse(QObject* context, const Continuation& done, const QString& error)
{
    if (error.isEmpty()) {
        return false;
    }
    deliver(context, done, CredentialResult::failure(error));
    return true;
}

void MemoryCredentialStore::write(const QString& service, const QString& account, const QString& secret,
                                  QObject* context, Continuation done)
{
    QMutexLocker locker(&m_mutex);
    // Recorded before the outcome is known, so refused operations appear in the list too.
    m_operations.append({QStringLiteral("write"), service, account});
    const QString error = m_reachable ? m_writeError : QStringLiteral("no secret store");
    if (error.isEmpty()) {
        m_secrets.insert({service, account}, secret);
    }
    locker.unlock();
    if (refuse(context, done, error)) {
        return;
    }
    deliver(context, std::move(done), CredentialResult::success());
}

// The outcome is fixed at the time of the call: a write made before the result arrives does not
// change it. A configured error wins over both a found and a missing secret.
void MemoryCredentialStore::read(const QString& service, const QString& account, QObject* context, Continuation done)
{
    QMutexLocker locker(&m_mutex);
    m_operations.append({QStringLiteral("read"), service, account});
    const QString error = m_reachable ? m_readError : QStringLiteral("no secret store");
    const auto found = m_secrets.constFind({service, account});
    // The secret is copied while the lock is held, because found points into the map.
    const CredentialResult result = found == m_secrets.cend()
        ? CredentialResult::notFound(QStringLiteral("no such secret"))
        : CredentialResult::success(*found);
    locker.unlock();
    if (refuse(context, done, error)) {
        return;
    }
    deliver(context, std::move(done), result);
}

void MemoryCredentialStore::remove(const QString& service, const QString& account, QObject* context, Continuation done)
{
    QMutexLocker locker(&m_mutex);
    m_operations.append({QStringLiteral("remove"), service, account});
    const bool reachable = m_reachable;
    // Reachability is tested first, so an unreachable store keeps its secret. The map's remove()
    // returns how many entries went, and 0 becomes NotFound.
    const bool removed = reachable && m_secrets.remove({service, account}) > 0;
    locker.unlock();
    if (refuse(context, done, reachable ? QString() : QStringLiteral("no secret store"))) {
        return;
    }
    deliver(context, std::move(done),
            removed ? CredentialResult::success() : CredentialResult::notFound(QStringLiteral("no such secret")));
}

// Looks into the map even while the store is unreachable or set to fail; nullopt tells a missing
// entry from a stored empty secret.
std::optional<QString> MemoryCredentialStore::secret(const QString& service, const QString& account) const
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_secrets.constFind({service, account});
    if (found == m_secrets.cend()) {
        return std::nullopt;
    }
    return *found;
}

void MemoryCredentialStore::setSecret(const QString& service, const QString& account, const QString& secret)
{
    const QMutexLocker locker(&m_mutex);
    m_secrets.insert({service, account}, secret);
}
