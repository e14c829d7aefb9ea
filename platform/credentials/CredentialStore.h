#pragma once

#include <QObject>
#include <QString>

#include <functional>

// What one credential-store operation came to.
struct CredentialResult {
    enum class Status {
        Ok,
        NotFound, // nothing is stored under that service and account
        Failed, // no store, a store that refused or broke, or no answer in time (error says which)
    };

    Status status = Status::Failed;
    QString secret; // the secret read; empty for writes and removals
    QString error; // why the operation did not succeed; empty on Ok

    bool ok() const { return status == Status::Ok; }

    static CredentialResult success(const QString& secret = {}) { return {Status::Ok, secret, {}}; }
    static CredentialResult notFound(const QString& error) { return {Status::NotFound, {}, error}; }
    static CredentialResult failure(const QString& error) { return {Status::Failed, {}, error}; }
};

// The system's secret store: secrets kept by service and account name, out of
// the program's own files. Every operation returns at once; the continuation
// runs later on the calling thread's event loop with the result, exactly once,
// unless the context object is destroyed first (then it never runs). A null
// context means the continuation always runs. Every operation has a time
// limit, so a continuation is never left waiting for ever.
class CredentialStore
{
public:
    using Continuation = std::function<void(const CredentialResult&)>;

    virtual ~CredentialStore() = default;

    // True when a store answers here, so an operation may succeed. It does not
    // wait for the store (at most for a short question to the session bus);
    // an operation on an unreachable store fails.
    virtual bool isReachable() = 0;

    // Stores secret for service and account, replacing what was there.
    virtual void write(const QString& service, const QString& account, const QString& secret, QObject* context,
                       Continuation done)
        = 0;
    // Reads the secret of service and account; NotFound when there is none.
    virtual void read(const QString& service, const QString& account, QObject* context, Continuation done) = 0;
    // Removes the secret of service and account; NotFound when there was none.
    virtual void remove(const QString& service, const QString& account, QObject* context, Continuation done) = 0;

    // The store in use: the installed one, else the system's (QtKeychain).
    static CredentialStore& current();
    // Installs store (not owned); nullptr restores the system's store.
    static void setCurrent(CredentialStore* store);
};
