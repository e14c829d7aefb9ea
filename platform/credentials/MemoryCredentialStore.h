#pragma once

#include "CredentialStore.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>

#include <optional>

// A credential store in memory (tests). It can be made unreachable, its
// writes can be made to fail, and it records every operation asked of it.
// Results arrive through the event loop, as from a real store; those still
// pending when the store goes are dropped. It may be used from several
// threads (the bidding engine reads the account on its own).
class MemoryCredentialStore : public CredentialStore
{
public:
    struct Operation {
        QString kind; // "write", "read" or "remove"
        QString service;
        QString account;
        bool operator==(const Operation&) const = default;
    };

    bool isReachable() override { return m_reachable; }
    void write(const QString& service, const QString& account, const QString& secret, QObject* context,
               Continuation done) override;
    void read(const QString& service, const QString& account, QObject* context, Continuation done) override;
    void remove(const QString& service, const QString& account, QObject* context, Continuation done) override;

    // Unreachable: isReachable() is false and every operation fails.
    void setReachable(bool reachable) { m_reachable = reachable; }
    // A non-empty error makes every write fail with it (nothing is stored).
    void setWriteError(const QString& error) { m_writeError = error; }
    // A non-empty error makes every read fail with it.
    void setReadError(const QString& error) { m_readError = error; }

    std::optional<QString> secret(const QString& service, const QString& account) const;
    void setSecret(const QString& service, const QString& account, const QString& secret);
    int size() const
    {
        const QMutexLocker locker(&m_mutex);
        return int(m_secrets.size());
    }
    const QList<Operation>& operations() const { return m_operations; }

private:
    using Key = QPair<QString, QString>;
    void deliver(QObject* context, Continuation done, const CredentialResult& result);
    bool refuse(QObject* context, const Continuation& done, const QString& error);

    QObject m_lifetime; // goes with the store, and with it every pending result
    mutable QMutex m_mutex; // guards the secrets and the operations
    QMap<Key, QString> m_secrets;
    QList<Operation> m_operations;
    bool m_reachable = true;
    QString m_writeError;
    QString m_readError;
};
