#pragma once

#include "CredentialStore.h"

#include <QObject>

namespace QKeychain
{
class Job;
}

// The credential store over QtKeychain: the desktop's Secret Service (GNOME
// Keyring, KeePassXC, ...) or KWallet, reached on the session bus. Secrets are
// never written to a plain file when no store answers: operations fail.
class KeychainCredentialStore : public QObject, public CredentialStore
{
public:
    // timeoutMs: how long an operation may wait for the store, unlock prompts
    // included, before it fails.
    explicit KeychainCredentialStore(QObject* parent = nullptr, int timeoutMs = 120000);

    // True when the session bus answers and a secret service owns its name
    // there or can be started by the bus.
    bool isReachable() override;

    void write(const QString& service, const QString& account, const QString& secret, QObject* context,
               Continuation done) override;
    void read(const QString& service, const QString& account, QObject* context, Continuation done) override;
    void remove(const QString& service, const QString& account, QObject* context, Continuation done) override;

private:
    void run(QKeychain::Job* job, bool reading, QObject* context, Continuation done);

    int m_timeoutMs;
};
