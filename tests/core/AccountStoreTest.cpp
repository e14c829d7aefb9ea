/*
 * Saves and loads accounts with a secret store that works, is unreachable, refuses requests or
 * never answers, and checks where the password ends up. Each account goes in through Account, and
 * the result is then checked from the outside: the raw values in the settings, the secrets and
 * request list of the in-memory store, and the text of log.log. The marker PasswordStore ties the
 * two stores together, since a load asks the secret store when the marker is set and otherwise
 * deciphers the password from the settings. A test sets up its folder and its store before the
 * first save or load, because both calls work on whatever is current at that moment.
 */
#include "core/Account.h"
#include "core/AppContext.h"
#include "core/Encrypt.h"
#include "core/MRegistry.h"
#include "credentials/CredentialWait.h"
#include "support/AccountWait.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
using Operation = MemoryCredentialStore::Operation;

QString storedRaw(const char* name)
{
    return GetSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QString::fromLatin1(name),
                            QStringLiteral("<none>"));
}

// Takes the verification separately so that a test can make it differ from the password.
Account::SaveOutcome saveAndWait(const QString& userId, const QString& password, const QString& verification)
{
    return saveAccountAndWait(userId, password, verification);
}

// Passes the password as its own verification, so the comparison of the two cannot be what refuses
// the account.
Account::SaveOutcome saveAndWait(const QString& userId, const QString& password)
{
    return saveAccountAndWait(userId, password, password);
}

// The same message is expected whether the password went to the secret store or was enciphered
// into the settings; inSecretStore is what tells the two apart.
const QString kSaved = QStringLiteral("Your Username & Password are Securely Saved and Encrypted");

// A store that takes every request and never answers.
class SilentStore : public CredentialStore
{
public:
    // Has to be true, so that a load goes on to ask for the secret instead of giving up at once.
    bool isReachable() override { return true; }
    void write(const QString&, const QString&, const QString&, QObject*, Continuation) override { }
    // The continuation is dropped without being called, so nothing but the caller's own time limit
    // can end the wait.
    void read(const QString&, const QString&, QObject*, Continuation) override { }
    void remove(const QString&, const QString&, QObject*, Continuation) override { }
};
} // namespace

TEST(AccountStore, WithASecretStoreTheSettingsFileHoldsNoPassword)
{
    TestFolder folder;
    ScopedCredentialStore secrets;
    // The blank and the quotes test that the password comes back unchanged. The searches in the
    // file below use just the part before them, which no escaping of quotes could disguise.
    const QString password = QStringLiteral("s3cret \"pass\"");
    const Account::SaveOutcome outcome = saveAndWait(QStringLiteral("alice"), password);
    EXPECT_EQ(outcome.result, Account::SaveResult::Saved);
    EXPECT_EQ(outcome.message, kSaved);
    EXPECT_TRUE(outcome.inSecretStore);

    EXPECT_EQ(secrets.store().secret(QStringLiteral("Bidlark"), QStringLiteral("alice")), password);
    EXPECT_EQ(storedRaw("username"), EncryptText(QStringLiteral("alice")));
    // The field is written as empty rather than left out; the marker on the next line is what
    // sends a load to the secret store.
    EXPECT_EQ(storedRaw("password"), "");
    EXPECT_EQ(storedRaw("PasswordStore"), "secret-store");
    const QByteArray file = folder.read(QStringLiteral("settings.hive"));
    EXPECT_FALSE(file.contains("s3cret"));
    EXPECT_FALSE(file.contains(EncryptText(QStringLiteral("s3cret")).toUtf8()));

    AppContext::instance().gDebug = QStringLiteral("1");
    const Account::LoadResult loaded = loadAccountAndWait();
    EXPECT_EQ(loaded.account.userId, "alice");
    EXPECT_EQ(loaded.account.password, password);
    EXPECT_EQ(loaded.failure, "");
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).contains("Loading Settings pwd & uid"));
    // Compares the complete list, so a second read or an unneeded remove would fail here as well.
    // The user ID is the name under which the secret is filed.
    EXPECT_EQ(secrets.store().operations(),
              (QList<Operation>{{QStringLiteral("write"), QStringLiteral("Bidlark"), QStringLiteral("alice")},
                                {QStringLiteral("read"), QStringLiteral("Bidlark"), QStringLiteral("alice")}}));
}

TEST(AccountStore, WithoutASecretStoreThePasswordIsStoredEnciphered)
{
    TestFolder folder;
    // With false the store counts as unreachable, which is known before a write is tried; the
    // empty operation list below confirms that none was.
    ScopedCredentialStore secrets(false);
    // A marker left from a time with a secret store goes.
    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QStringLiteral("PasswordStore"),
                      QStringLiteral("secret-store"));

    const Account::SaveOutcome outcome = saveAndWait(QStringLiteral("abc"), QStringLiteral("pw"));
    EXPECT_EQ(outcome.result, Account::SaveResult::Saved);
    EXPECT_EQ(outcome.message, kSaved);
    EXPECT_FALSE(outcome.inSecretStore);
    EXPECT_EQ(storedRaw("username"), EncryptText(QStringLiteral("abc")));
    EXPECT_EQ(storedRaw("password"), EncryptText(QStringLiteral("pw")));
    // The marker has to be deleted along with the fallback. If it stayed, the next load would ask
    // the secret store and miss the password that was enciphered here.
    EXPECT_EQ(storedRaw("PasswordStore"), "<none>");
    EXPECT_TRUE(secrets.store().operations().isEmpty());

    const Account::LoadResult loaded = loadAccountAndWait();
    EXPECT_EQ(loaded.account.userId, "abc");
    EXPECT_EQ(loaded.account.password, "pw");
    EXPECT_TRUE(secrets.store().operations().isEmpty()) << "no marker, no question to the secret store";
}

TEST(AccountStore, AFailedSecretStoreWriteFallsBackToTheEncipheredForm)
{
    TestFolder folder;
    AppContext::instance().gDebug = QStringLiteral("1");
    ScopedCredentialStore secrets;
    // The store still counts as reachable, so the fallback has to be chosen after the write has
    // come back with an error, not beforehand.
    secrets.store().setWriteError(QStringLiteral("the collection is locked"));

    const Account::SaveOutcome outcome = saveAndWait(QStringLiteral("abc"), QStringLiteral("pw"));
    EXPECT_EQ(outcome.result, Account::SaveResult::Saved);
    EXPECT_EQ(outcome.message, kSaved);
    EXPECT_FALSE(outcome.inSecretStore);
    EXPECT_EQ(secrets.store().size(), 0);
    EXPECT_EQ(storedRaw("password"), EncryptText(QStringLiteral("pw")));
    EXPECT_EQ(storedRaw("PasswordStore"), "<none>");
    // The save still reports success to the user, so the reason for the fallback is looked for in
    // the log.
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).contains("the collection is locked"));

    EXPECT_EQ(loadAccountAndWait().account.password, "pw");
}

TEST(AccountStore, AMarkerWhoseSecretCannotBeReadGivesAnEmptyPasswordAndATrace)
{
    // In each row the settings say that the secret store has the password, but it cannot be had:
    // it is not there, the store cannot be reached, or the read is refused.
    const struct {
        const char* name;
        bool secretThere;
        bool reachable;
        QString readError;
    } cases[] = {
        {"secret missing", false, true, {}},
        {"store unreachable", true, false, {}},
        {"read refused", true, true, QStringLiteral("access denied")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        AppContext::instance().gDebug = QStringLiteral("1");
        // Writes the settings directly instead of saving an account, since a save would also put
        // the secret in place and the first row needs a marker without one.
        const auto store = [](const char* name, const QString& value) {
            SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QString::fromLatin1(name), value);
        };
        store("username", EncryptText(QStringLiteral("alice")));
        store("password", QString());
        store("PasswordStore", QStringLiteral("secret-store"));
        ScopedCredentialStore secrets(c.reachable);
        secrets.store().setReadError(c.readError);
        // Where the secret does exist, the empty password must come from the unreachable store or
        // the refused read, not from a missing entry.
        if (c.secretThere) {
            secrets.store().setSecret(QStringLiteral("Bidlark"), QStringLiteral("alice"), QStringLiteral("pw"));
        }

        const Account::LoadResult loaded = loadAccountAndWait();
        EXPECT_EQ(loaded.account.userId, "alice");
        EXPECT_EQ(loaded.account.password, "");
        // The failure text is what lets a caller tell an unreadable password from one that was
        // never stored, as both load as empty.
        EXPECT_NE(loaded.failure, "");
        EXPECT_TRUE(
            folder.read(QStringLiteral("log.log")).contains("Could not read the password from the secret store"));
    }
}

TEST(AccountStore, ANewUserIdTakesTheFormerSecretOutOfTheStore)
{
    TestFolder folder;
    ScopedCredentialStore secrets;
    ASSERT_TRUE(saveAndWait(QStringLiteral("alice"), QStringLiteral("pw1")).inSecretStore);
    // The same user ID again replaces the secret under the same name, so the store still holds one
    // entry afterwards.
    ASSERT_TRUE(saveAndWait(QStringLiteral("alice"), QStringLiteral("pw2")).inSecretStore);
    EXPECT_EQ(secrets.store().secret(QStringLiteral("Bidlark"), QStringLiteral("alice")), "pw2");
    EXPECT_EQ(secrets.store().size(), 1);

    ASSERT_TRUE(saveAndWait(QStringLiteral("bob"), QStringLiteral("pw3")).inSecretStore);
    // The save may answer before the former secret has been removed. For a moment the store can
    // then hold both alice and bob, so the test waits for the count to drop back to one.
    EXPECT_TRUE(waitUntil([&] { return secrets.store().size() == 1; }));
    EXPECT_EQ(secrets.store().secret(QStringLiteral("Bidlark"), QStringLiteral("alice")), std::nullopt);
    EXPECT_EQ(secrets.store().secret(QStringLiteral("Bidlark"), QStringLiteral("bob")), "pw3");
    EXPECT_EQ(loadAccountAndWait().account.password, "pw3");
}

TEST(AccountStore, RefusedAccountsTouchNeitherStore)
{
    TestFolder folder;
    ScopedCredentialStore secrets;
    // "pw" against "px" is refused before anything is stored, so the store sees no request and no
    // settings file appears.
    const Account::SaveOutcome outcome = saveAndWait(QStringLiteral("abc"), QStringLiteral("pw"), QStringLiteral("px"));
    EXPECT_EQ(outcome.result, Account::SaveResult::Mismatch);
    EXPECT_EQ(outcome.message, "The passwords do not match.");
    EXPECT_EQ(Account::check(QStringLiteral("abc"), QString(), QString()).result, Account::SaveResult::Missing);
    EXPECT_TRUE(secrets.store().operations().isEmpty());
    EXPECT_FALSE(folder.exists(QStringLiteral("settings.hive")));
}

TEST(AccountStore, ASettingsFileThatCannotBeWrittenIsReportedAsFailed)
{
    // The value of "KeyName" has no closing quote, so the file cannot be read as registry text,
    // and a save has no sound content to add its values to.
    const QByteArray damaged = "Windows Registry Editor Version 5.00\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Settings]\n\"KeyName\"=\"E\n";
    // Both ways have to fail, because the user ID goes into the settings file even when the
    // password goes to the secret store.
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "secret store" : "no secret store");
        TestFolder folder;
        folder.write(QStringLiteral("settings.hive"), damaged);
        ScopedCredentialStore secrets(reachable);
        const Account::SaveOutcome outcome = saveAndWait(QStringLiteral("abc"), QStringLiteral("pw"));
        EXPECT_EQ(outcome.result, Account::SaveResult::Failed);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_TRUE(outcome.error->description().contains(QStringLiteral("registry section")))
            << outcome.error->toString().toStdString();
        // The damaged file must stay byte for byte as it was, so that a failed save does not
        // destroy what could still be recovered by hand.
        EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damaged);
    }
}

TEST(AccountStore, AGoneContextGetsNoAnswerButTheAccountIsStored)
{
    TestFolder folder;
    ScopedCredentialStore secrets;
    bool answered = false;
    auto context = std::make_unique<QObject>();
    // The answer must not come inside this call: the context is still alive here, and the flag
    // would be set.
    Account::save(QStringLiteral("abc"), QStringLiteral("pw"), QStringLiteral("pw"), context.get(),
                  [&](const Account::SaveOutcome&) { answered = true; });
    context.reset();
    // The marker shows that the save ran to its end without its context; the secret can be checked
    // after that.
    EXPECT_TRUE(waitUntil([] { return storedRaw("PasswordStore") == "secret-store"; }));
    EXPECT_EQ(secrets.store().secret(QStringLiteral("Bidlark"), QStringLiteral("abc")), "pw");

    context = std::make_unique<QObject>();
    Account::load(context.get(), [&](const Account::LoadResult&) { answered = true; });
    context.reset();
    // The condition can never hold, so this simply waits out its limit and gives a late answer the
    // chance to arrive. The flag is shared, so the check below covers both the save and the load.
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(answered);
}

TEST(AccountStore, TheWaitingLoadGivesTheSecretOrGivesUpInTime)
{
    TestFolder folder;
    {
        // The inner block ends this store's life before the silent one is installed. The settings
        // in the folder remain, so the second load still finds alice and the marker and has to ask
        // for the secret.
        ScopedCredentialStore secrets;
        ASSERT_TRUE(saveAndWait(QStringLiteral("alice"), QStringLiteral("pw")).inSecretStore);
        const Account::LoadResult loaded = Account::loadAndWait(5000);
        EXPECT_EQ(loaded.account.userId, "alice");
        EXPECT_EQ(loaded.account.password, "pw");
    }

    SilentStore silent;
    CredentialStore* previous = &CredentialStore::current();
    CredentialStore::setCurrent(&silent);
    QElapsedTimer clock;
    clock.start();
    const Account::LoadResult loaded = Account::loadAndWait(300);
    const qint64 waited = clock.elapsed();
    // Put back before the checks and before silent goes out of scope, as the current store would
    // otherwise be a pointer to a destroyed object.
    CredentialStore::setCurrent(previous);
    EXPECT_EQ(loaded.account.userId, "alice");
    EXPECT_EQ(loaded.account.password, "");
    EXPECT_TRUE(loaded.failure.contains(QStringLiteral("did not answer"))) << loaded.failure.toStdString();
    // The lower bound shows that the load really waited, with 50 ms of slack below the limit of
    // 300 for coarse timers. The upper bound is generous, so a slow machine does not fail the
    // test.
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 5000);
}
