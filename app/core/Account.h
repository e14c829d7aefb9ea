#pragma once

#include "AppError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The eBay account. The user ID is kept enciphered in the settings store
// (value "username"). The password goes to the system's secret store (service
// "Bidlark", account = the user ID) when one is reachable; the settings store
// then holds an empty "password" and the marker "PasswordStore" =
// "secret-store", so no file of ours holds a password that can be recovered.
// Without a secret store the password is stored enciphered in "password" and
// there is no marker.
namespace Account
{
struct Credentials {
    QString userId;
    QString password;
};

// The secret store's service name for the account, and the marker's value.
inline QString secretService()
{
    return QStringLiteral("Bidlark");
}
inline QString secretStoreMarker()
{
    return QStringLiteral("secret-store");
}

struct LoadResult {
    Credentials account;
    // Why the password could not be had from the secret store (it is then
    // empty); "" when nothing went wrong.
    QString failure;
};
using LoadContinuation = std::function<void(const LoadResult&)>;

// Reads the stored account, deciphered (traces "Loading Settings pwd & uid").
// The settings store is read at once and its errors are raised from here; the
// password may have to come from the secret store, so done runs later on this
// thread's event loop, unless context is destroyed first. A password the
// secret store cannot give is traced and left empty. Nothing stored gives
// empty texts.
void load(QObject* context, LoadContinuation done);

// load() that waits at most timeoutMs for the secret store, in a local event
// loop: for the command-line program, never the desktop's UI thread.
LoadResult loadAndWait(int timeoutMs);

enum class SaveResult { Saved, Missing, Mismatch, BadCharacter, Failed };
struct SaveOutcome {
    SaveResult result;
    QString message; // the text to show the user (all but Failed)
    std::optional<AppError> error; // Failed: the settings store's error
    bool inSecretStore = false; // Saved: the password went to the secret store
};

// What the user typed, judged: Saved when it may be stored, else the refusal
// and its message. Both fields must be filled (no trimming), the verification
// equal to the password, and every character one the cipher holds (the user
// ID is always enciphered, and the password is when there is no secret store).
SaveOutcome check(const QString& userId, const QString& password, const QString& verification);

using SaveContinuation = std::function<void(const SaveOutcome&)>;

// Checks and stores the account; done runs later on this thread's event loop
// with the outcome, unless context is destroyed first (the account is stored
// all the same). Nothing is stored unless the check passes. A secret store
// that cannot take the password is traced and the enciphered form stored
// instead: the outcome is Saved either way. A settings store that cannot be
// written gives Failed with its error.
void save(const QString& userId, const QString& password, const QString& verification, QObject* context,
          SaveContinuation done);
} // namespace Account
