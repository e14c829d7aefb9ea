/*
 * Loads, checks and saves the user ID and password, with the password kept either in a secret
 * store or enciphered in the settings store. The marker setting tells which: if it equals
 * secretStoreMarker(), the password is requested from CredentialStore under the user ID, otherwise
 * it is deciphered from the settings. save runs check, tries the secret store and falls back to
 * the enciphered form; the storing helpers keep the marker and the password setting in step. load
 * and save report through a continuation, while loadAndWait returns its result. The user ID is
 * enciphered in the settings in both cases.
 */
#include "Account.h"

#include "Encrypt.h"
#include "MRegistry.h"
#include "Startup.h"
#include "TraceLog.h"
#include "credentials/CredentialStore.h"
#include "credentials/CredentialWait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace
{
const QString kUserId = QStringLiteral("username");
const QString kPassword = QStringLiteral("password");
const QString kMarker = QStringLiteral("PasswordStore");

// Makes a rejected character visible in a message. One that cannot be printed is given by its
// code, padded to four digits: a tab becomes U+0009.
QString describe(QChar c)
{
    if (!c.isPrint()) {
        return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
    return QStringLiteral("\"%1\"").arg(c);
}

QString stored(const QString& name)
{
    return GetSettingString(Startup::appName(), Startup::settingsSection(), name, QString());
}

// Written under "settings"; readers use "Settings": the store ignores case.
void store(const QString& name, const QString& value)
{
    SaveSettingString(Startup::appName(), QStringLiteral("settings"), name, value);
}

// Runs work on this thread's event loop, unless context goes first.
void later(QObject* context, std::function<void()> work)
{
    // If context is destroyed before the timer fires, the work is dropped. With a null context the
    // application object takes its place.
    QTimer::singleShot(0, context ? context : QCoreApplication::instance(), std::move(work));
}

// done, unless its context has gone; a null context never goes.
Account::SaveContinuation guarded(QObject* context, Account::SaveContinuation done)
{
    // A QPointer turns null when its object is destroyed and then looks like one that was null
    // from the start; hasContext tells the two apart.
    return [context = QPointer<QObject>(context), hasContext = context != nullptr,
            done = std::move(done)](const Account::SaveOutcome& outcome) {
        if (!hasContext || context) {
            done(outcome);
        }
    };
}

Account::SaveOutcome saved(bool inSecretStore)
{
    return {Account::SaveResult::Saved, QStringLiteral("Your Username & Password are Securely Saved and Encrypted"),
            std::nullopt, inSecretStore};
}

Account::SaveOutcome refused(Account::SaveResult result, const QString& message)
{
    return {result, message, std::nullopt, false};
}

Account::SaveOutcome failed(const AppError& error)
{
    return {Account::SaveResult::Failed, error.description(), error, false};
}

// The password enciphered in the settings store, and no marker.
Account::SaveOutcome storeEnciphered(const QString& userId, const QString& password)
{
    try {
        store(kUserId, EncryptText(userId));
        // Removing the marker makes the next load decipher the password setting. If it stayed,
        // load would ask the secret store instead.
        DeleteSetting(Startup::appName(), Startup::settingsSection(), kMarker);
        store(kPassword, EncryptText(password));
    } catch (const AppError& error) {
        return failed(error);
    }
    return saved(false);
}

// The password is in the secret store: the settings store keeps the user ID,
// the marker and no password.
Account::SaveOutcome storeMarker(const QString& userId)
{
    try {
        store(kUserId, EncryptText(userId));
        store(kMarker, Account::secretStoreMarker());
        // Emptied last: if writing the marker throws, an enciphered password stored earlier is
        // still there.
        store(kPassword, QString());
    } catch (const AppError& error) {
        return failed(error);
    }
    return saved(true);
}

// The account once the secret store has answered; a password it cannot give
// is left empty and traced.
Account::LoadResult fromSecretStore(const QString& userId, const CredentialResult& result)
{
    if (result.ok()) {
        return {{userId, result.secret}, QString()};
    }
    traceLog(QStringLiteral("Could not read the password from the secret store: ") + result.error);
    return {{userId, QString()}, result.error};
}

CredentialResult unreachable()
{
    return CredentialResult::failure(QStringLiteral("no secret store is reachable"));
}

// Stores the rest once the secret store has answered a write: the marker when
// it took the password, else the enciphered password.
Account::SaveOutcome afterWrite(CredentialStore& secrets, const CredentialResult& written, const QString& userId,
                                const QString& password, const QString& previousUserId)
{
    if (!written.ok()) {
        traceLog(QStringLiteral("Could not keep the password in the secret store: ") + written.error);
        return storeEnciphered(userId, password);
    }
    const Account::SaveOutcome outcome = storeMarker(userId);
    // The former secret goes only after the settings name the new account. With an unchanged user
    // ID there is nothing to remove: the write has just put the new password under that same ID.
    if (outcome.result == Account::SaveResult::Saved && !previousUserId.isEmpty() && previousUserId != userId) {
        // The secret of the account this one replaces.
        secrets.remove(Account::secretService(), previousUserId, nullptr, [](const CredentialResult& removed) {
            // A failed removal is only traced, because the new account is already stored and the
            // outcome stands.
            if (removed.status == CredentialResult::Status::Failed) {
                traceLog(QStringLiteral("Could not remove the former password from the secret store: ")
                         + removed.error);
            }
        });
    }
    return outcome;
}

// The user ID whose password the secret store holds now, if any.
QString userIdInSecretStore()
{
    try {
        // Without the marker, the stored user ID has its password in the settings, so there is no
        // former secret and the result is empty.
        if (stored(kMarker) == Account::secretStoreMarker()) {
            return DecryptText(stored(kUserId));
        }
    } catch (const AppError&) {
        // An unreadable settings store has no previous account to tidy up.
    }
    return {};
}
} // namespace

void Account::load(QObject* context, LoadContinuation done)
{
    traceLog(QStringLiteral("Loading Settings pwd & uid"));
    const QString password = stored(kPassword);
    const QString userId = DecryptText(stored(kUserId));
    const QString marker = stored(kMarker);

    // Any other value, or none, means the password is in the settings. The answer still goes
    // through the event loop, so on this path done is not called before load returns.
    if (marker != secretStoreMarker()) {
        later(context, [done = std::move(done), account = Credentials{userId, DecryptText(password)}] {
            done({account, QString()});
        });
        return;
    }
    // Shared by the two paths below, so that a store that cannot be reached and one that answers
    // with a failure give the same kind of result.
    const auto give = [userId, done = std::move(done)](const CredentialResult& result) {
        done(fromSecretStore(userId, result));
    };
    CredentialStore& secrets = CredentialStore::current();
    if (!secrets.isReachable()) {
        later(context, [give] { give(unreachable()); });
        return;
    }
    secrets.read(secretService(), userId, context, give);
}

// The blocking counterpart of load, with the same settings and the same marker rule. timeoutMs
// matters only when the marker is set and the store is reachable; otherwise the result is made at
// once.
Account::LoadResult Account::loadAndWait(int timeoutMs)
{
    traceLog(QStringLiteral("Loading Settings pwd & uid"));
    const QString password = stored(kPassword);
    const QString userId = DecryptText(stored(kUserId));
    if (stored(kMarker) != secretStoreMarker()) {
        return {{userId, DecryptText(password)}, QString()};
    }
    CredentialStore& secrets = CredentialStore::current();
    return fromSecretStore(
        userId, secrets.isReachable() ? readAndWait(secrets, secretService(), userId, timeoutMs) : unreachable());
}

// Tests run in a fixed order and the first failure is reported: empty fields, differing passwords,
// then characters in the user ID and in the password. Saved here means only that the input passed;
// nothing has been stored.
Account::SaveOutcome Account::check(const QString& userId, const QString& password, const QString& verification)
{
    if (userId.isEmpty() || password.isEmpty()) {
        return refused(SaveResult::Missing, QStringLiteral("You must enter a Username and Password!"));
    }
    if (password != verification) {
        return refused(SaveResult::Mismatch, QStringLiteral("The passwords do not match."));
    }
    // Characters are checked even when the secret store is reachable, because the user ID is
    // enciphered either way and the password is too if the store refuses it.
    if (const auto bad = firstUnencodableChar(userId)) {
        return refused(SaveResult::BadCharacter,
                       QStringLiteral("The character %1 cannot be used in a user ID.").arg(describe(*bad)));
    }
    if (const auto bad = firstUnencodableChar(password)) {
        return refused(SaveResult::BadCharacter,
                       QStringLiteral("The character %1 cannot be used in a password.").arg(describe(*bad)));
    }
    return saved(false);
}

void Account::save(const QString& userId, const QString& password, const QString& verification, QObject* context,
                   SaveContinuation done)
{
    // From here on context decides only whether the outcome is reported.
    SaveContinuation finish = guarded(context, std::move(done));
    const SaveOutcome verdict = check(userId, password, verification);
    if (verdict.result != SaveResult::Saved) {
        later(nullptr, [finish, verdict] { finish(verdict); });
        return;
    }
    // Held as a pointer so that the [=] capture below copies an address and not the store itself.
    // The store has to outlive the pending write.
    CredentialStore* secrets = &CredentialStore::current();
    if (!secrets->isReachable()) {
        // The null context lets the saving go ahead even if the caller's object is destroyed in
        // the meantime.
        later(nullptr, [finish, userId, password] { finish(storeEnciphered(userId, password)); });
        return;
    }
    // Read before the write, because storeMarker later replaces the stored user ID and the former
    // one would be lost.
    const QString previous = userIdInSecretStore();
    // No context is passed here either: if the answer were dropped, the secret store would hold
    // the new password while the settings still described the old account.
    secrets->write(secretService(), userId, password, nullptr, [=](const CredentialResult& result) {
        finish(afterWrite(*secrets, result, userId, password, previous));
    });
}
