// The QtKeychain credential store against real session buses: none at all, and
// a private one (dbus-run-session) with GNOME Keyring, unlocked or not, in a
// fresh HOME and XDG_RUNTIME_DIR. The real work runs in child processes, so
// the secret store of whoever runs the tests is never touched.
#include "credentials/KeychainCredentialStore.h"
#include "core/Account.h"
#include "core/MRegistry.h"
#include "credentials/CredentialWait.h"
#include "support/SelfRun.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Used where a test talks to the store directly; secrets saved through Account are under
// Account::secretService() instead.
const QString kService = QStringLiteral("BidlarkTest");
// Quotes, a backslash and non-ASCII characters, to see the text come back whole.
const QString kSecret = QStringLiteral("pa\"ss \\ w\u00f6rd \u20ac");

// Turns a request with a continuation into a plain call. start receives the continuation to pass
// on, and the event loop then runs until the result arrives or 30 seconds are over. After a
// timeout the caller gets a failure result, so its own checks still have something to compare.
CredentialResult waitFor(const std::function<void(CredentialStore::Continuation)>& start)
{
    std::optional<CredentialResult> result;
    start([&](const CredentialResult& r) { result = r; });
    // The result has to arrive later, through the event loop; a store that answers from inside the
    // call breaks that rule even if the answer is right.
    EXPECT_FALSE(result.has_value()) << "the result came inside the call";
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 30000));
    return result.value_or(CredentialResult::failure(QStringLiteral("no result")));
}

CredentialResult writeSecret(CredentialStore& store, const QString& account, const QString& secret)
{
    return waitFor([&](auto done) { store.write(kService, account, secret, nullptr, done); });
}

CredentialResult readSecret(CredentialStore& store, const QString& account)
{
    return waitFor([&](auto done) { store.read(kService, account, nullptr, done); });
}

CredentialResult removeSecret(CredentialStore& store, const QString& account)
{
    return waitFor([&](auto done) { store.remove(kService, account, nullptr, done); });
}

// The same wait as in waitFor(), for the outcome of saving an account. If none arrives, a Failed
// outcome takes its place, so the caller's checks fail instead of reading an empty optional.
Account::SaveOutcome saveAccount(const QString& userId, const QString& password)
{
    std::optional<Account::SaveOutcome> outcome;
    Account::save(userId, password, password, nullptr, [&](const Account::SaveOutcome& o) { outcome = o; });
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
    if (!outcome) {
        Account::SaveOutcome none{};
        none.result = Account::SaveResult::Failed;
        return none;
    }
    return *outcome;
}

// True when a file under folder holds text.
bool anyFileHolds(const QString& folder, const QString& text)
{
    // The Hidden flag is needed because settings and keyrings lie in folders such as .config and
    // .local, which would otherwise be passed over.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Looks for the text as plain UTF-8 bytes, so an encrypted or otherwise encoded copy isn't
        // found. A file that can't be opened counts as not holding it.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8())) {
            return true;
        }
    }
    return false;
}

// The test's own store installed as the program's for one test.
class InstalledStore
{
public:
    // The initializer notes the current store before the body replaces it; the destructor puts
    // that one back. Declare the object after the store it installs: it is then destroyed first,
    // and the program isn't left pointing to a store that is gone.
    explicit InstalledStore(CredentialStore& store)
        : m_previous(&CredentialStore::current())
    {
        CredentialStore::setCurrent(&store);
    }
    ~InstalledStore() { CredentialStore::setCurrent(m_previous); }

private:
    // Borrowed, not owned: the previous store has to outlive this object.
    CredentialStore* m_previous;
};

// The exit code alone proves too little, since GoogleTest also returns 0 when the filter matches
// no test or when the test was skipped. So the output must report one passed test and no skipped
// one.
void expectChildPassed(const SelfRun::Result& child)
{
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    EXPECT_TRUE(child.output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << child.output.toStdString() << child.errors.toStdString();
    EXPECT_FALSE(child.output.contains(QStringLiteral("SKIPPED"))) << child.output.toStdString();
}

// A private session bus and keyring for one child: fresh HOME and
// XDG_RUNTIME_DIR, no display (so no unlock prompt can reach a real screen).
class PrivateSession
{
public:
    // The runtime folder gets access for its owner alone, as the XDG rules require of
    // XDG_RUNTIME_DIR.
    PrivateSession()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        QDir(m_dir.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Points each place where a keyring or settings could be kept into the temporary folder. The
    // display variables are not dealt with here; wrapper() removes them.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        // Read by the shell script in wrapper(), which pipes it to the keyring daemon.
        env.insert(QStringLiteral("BIDLARK_TEST_KEYRING_PASSWORD"), QStringLiteral("keyring-pw"));
        return env;
    }

    // dbus-run-session, with the login keyring unlocked first when unlock is set.
    static QStringList wrapper(bool unlock)
    {
        // printf adds no newline, which would otherwise become part of the password. The status of
        // the pipeline is that of the daemon, so a failed unlock ends with code 90 before the test
        // runs. The exec replaces the shell with the test program, whose exit code thus becomes
        // that of the whole command.
        const QString script = unlock ? QStringLiteral("printf %s \"$BIDLARK_TEST_KEYRING_PASSWORD\" | "
                                                       "gnome-keyring-daemon --unlock --components=secrets "
                                                       ">/dev/null || exit 90; exec \"$@\"")
                                      : QStringLiteral("exec \"$@\"");
        // Meant to be put in front of another command. env drops the display variables, then
        // dbus-run-session starts the bus and runs the shell on it. The last "sh" fills $0 of the
        // script; without it the first word of the command that follows would be taken for $0 and
        // be missing from "$@".
        return {QStringLiteral("env"),
                QStringLiteral("-u"),
                QStringLiteral("DISPLAY"),
                QStringLiteral("-u"),
                QStringLiteral("WAYLAND_DISPLAY"),
                QStringLiteral("dbus-run-session"),
                QStringLiteral("--"),
                QStringLiteral("sh"),
                QStringLiteral("-c"),
                script,
                QStringLiteral("sh")};
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    // Holds the home and runtime folders, so the session object must live until its child has
    // ended; the folder is removed with it.
    QTemporaryDir m_dir;
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body; in a
// helper, the test would carry on. The argument must be a string literal, because it is joined to
// the text before it at compile time.
#define SKIP_UNLESS_CHILD(parent)                                                                                      \
    if (!SelfRun::isChild()) {                                                                                         \
        GTEST_SKIP() << "run in a child process by " parent;                                                           \
    }
} // namespace

// Runs with a bus address that leads nowhere. Writing and reading must both report a failure,
// quickly and with the secret left nowhere in HOME.
TEST(KeychainChild, NoSessionBus)
{
    SKIP_UNLESS_CHILD("KeychainCredentialStore.WithoutASessionBusNothingIsReachableOrStored")
    KeychainCredentialStore store(nullptr, 20000);
    EXPECT_FALSE(store.isReachable());

    QElapsedTimer clock;
    clock.start();
    const CredentialResult written = writeSecret(store, QStringLiteral("alice"), kSecret);
    EXPECT_EQ(written.status, CredentialResult::Status::Failed);
    EXPECT_NE(written.error, "");
    EXPECT_EQ(readSecret(store, QStringLiteral("alice")).status, CredentialResult::Status::Failed);
    // Covers the write and the read together, and is half of the 20000 given to the store, so a
    // request that hangs until some long timeout shows up here.
    EXPECT_LT(clock.elapsed(), 10000) << "a missing bus fails fast";
    // Never a plain-text file in place of the store.
    EXPECT_FALSE(anyFileHolds(QDir::homePath(), kSecret));
}

TEST(KeychainCredentialStore, WithoutASessionBusNothingIsReachableOrStored)
{
    QTemporaryDir home;
    QProcessEnvironment env;
    // Names a socket in the new temporary folder where nothing listens, so a bus of the real
    // session can't be found through this variable.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath("no-bus"));
    // The child searches its home folder for the secret, so HOME has to be this fresh one for the
    // search to mean anything.
    env.insert(QStringLiteral("HOME"), home.path());
    const auto child = SelfRun::run(QStringLiteral("KeychainChild.NoSessionBus"), env,
                                    {QStringLiteral("env"), QStringLiteral("-u"), QStringLiteral("DISPLAY")});
    expectChildPassed(child);
}

// Here a bus answers, but nothing on it offers a secret store. That must count as unreachable just
// as a missing bus does.
TEST(KeychainChild, BusWithoutASecretService)
{
    SKIP_UNLESS_CHILD("KeychainCredentialStore.ABusWithoutASecretServiceIsNotReachable")
    KeychainCredentialStore store(nullptr, 20000);
    EXPECT_FALSE(store.isReachable());
    EXPECT_EQ(writeSecret(store, QStringLiteral("alice"), kSecret).status, CredentialResult::Status::Failed);
    EXPECT_FALSE(anyFileHolds(QDir::homePath(), kSecret));
}

TEST(KeychainCredentialStore, ABusWithoutASecretServiceIsNotReachable)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()) {
        GTEST_SKIP() << "dbus-run-session is not installed (scripts/install-deps --test installs it)";
    }
    // A session bus that knows no services to start.
    PrivateSession session;
    const QString config = session.file(QStringLiteral("bus.conf"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Names no service folders, so the bus has nothing it could start on demand. The policy allows
    // owning names and sending messages, so what the child sees comes from the absent service and
    // not from a refusal by the bus.
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>\n"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
               "</busconfig>\n");
    // Flushes the text to disk; dbus-run-session reads it by name in the next step.
    file.close();
    // Goes without wrapper(), which has no place for the --config-file option.
    expectChildPassed(SelfRun::run(
        QStringLiteral("KeychainChild.BusWithoutASecretService"), session.environment(),
        {QStringLiteral("dbus-run-session"), QStringLiteral("--config-file=") + config, QStringLiteral("--")}));
}

// The steps build on one another in one keyring, new at the start: nothing there, one secret, two
// accounts, a replacement, a removal, and last a whole account saved and loaded.
TEST(KeychainChild, UnlockedKeyring)
{
    SKIP_UNLESS_CHILD("KeychainCredentialStore.GnomeKeyringEndToEnd")
    KeychainCredentialStore store(nullptr, 20000);
    ASSERT_TRUE(store.isReachable());

    // NotFound, not Failed: an empty keyring that works must be told apart from one that can't be
    // asked.
    EXPECT_EQ(readSecret(store, QStringLiteral("alice")).status, CredentialResult::Status::NotFound);
    const CredentialResult written = writeSecret(store, QStringLiteral("alice"), kSecret);
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    EXPECT_EQ(readSecret(store, QStringLiteral("alice")).secret, kSecret);
    // The same secret through the blocking call, which has to agree with the one using a
    // continuation.
    EXPECT_EQ(readAndWait(store, kService, QStringLiteral("alice"), 20000).secret, kSecret);

    // What is in the keyring, asked by another program.
    if (!QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty()) {
        QProcess lookup;
        // Looks the secret up by the attributes it is stored under: the service as "server" and
        // the account as "user". The comparison below is exact, so the quotes, the backslash and
        // the non-ASCII letters must all have survived.
        lookup.start(QStringLiteral("secret-tool"),
                     {QStringLiteral("lookup"), QStringLiteral("server"), kService, QStringLiteral("user"),
                      QStringLiteral("alice")});
        ASSERT_TRUE(lookup.waitForFinished(20000));
        EXPECT_EQ(QString::fromUtf8(lookup.readAllStandardOutput()), kSecret)
            << lookup.readAllStandardError().toStdString();
    }

    // A second account beside it, a replaced secret, and removal.
    ASSERT_TRUE(writeSecret(store, QStringLiteral("bob"), QStringLiteral("other")).ok());
    // Writing to an account that already has a secret replaces it; the two reads that follow show
    // the new value, and that the other account is untouched.
    ASSERT_TRUE(writeSecret(store, QStringLiteral("alice"), QStringLiteral("replaced")).ok());
    EXPECT_EQ(readSecret(store, QStringLiteral("alice")).secret, "replaced");
    EXPECT_EQ(readSecret(store, QStringLiteral("bob")).secret, "other");
    EXPECT_TRUE(removeSecret(store, QStringLiteral("alice")).ok());
    EXPECT_EQ(readSecret(store, QStringLiteral("alice")).status, CredentialResult::Status::NotFound);
    // Removing one account's secret must not take along the others of the same service.
    EXPECT_EQ(readSecret(store, QStringLiteral("bob")).secret, "other");

    // The account window's store: the settings file keeps no password.
    TestFolder folder;
    // From here to the end of the test, Account works with this store through
    // CredentialStore::current().
    InstalledStore installed(store);
    const Account::SaveOutcome outcome = saveAccount(QStringLiteral("carol"), QStringLiteral("carols-pw"));
    EXPECT_EQ(outcome.result, Account::SaveResult::Saved);
    EXPECT_TRUE(outcome.inSecretStore);
    // Searches the files themselves, while the next check asks for the setting: the password must
    // be absent from both.
    EXPECT_FALSE(anyFileHolds(folder.path(), QStringLiteral("carols-pw")));
    EXPECT_EQ(GetSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QStringLiteral("password"), {}),
              "");
    // The password can't come from the settings, shown to be without it just above, so loading has
    // to fetch it from the store.
    const Account::LoadResult loaded = Account::loadAndWait(20000);
    EXPECT_EQ(loaded.account.userId, "carol");
    EXPECT_EQ(loaded.account.password, "carols-pw");
    EXPECT_EQ(readAndWait(store, Account::secretService(), QStringLiteral("carol"), 20000).secret, "carols-pw");
}

// The counterpart to UnlockedKeyring: the service can be reached, yet it can't store anything.
TEST(KeychainChild, NoUnlockedKeyring)
{
    SKIP_UNLESS_CHILD("KeychainCredentialStore.GnomeKeyringEndToEnd")
    // The bus can start a keyring, but it has no login keyring and no way to
    // ask for a password: writes fail, and the account falls back.
    KeychainCredentialStore store(nullptr, 20000);
    // Being reachable says just that the service answers or can be started; it doesn't promise
    // that a write will succeed, as the next step shows.
    ASSERT_TRUE(store.isReachable());
    const CredentialResult written = writeSecret(store, QStringLiteral("alice"), kSecret);
    EXPECT_EQ(written.status, CredentialResult::Status::Failed);
    EXPECT_NE(written.error, "");

    TestFolder folder;
    InstalledStore installed(store);
    const Account::SaveOutcome outcome = saveAccount(QStringLiteral("carol"), QStringLiteral("carols-pw"));
    EXPECT_EQ(outcome.result, Account::SaveResult::Saved);
    // The save as a whole succeeds, and this flag is how a caller learns that the password went
    // somewhere other than the secret store.
    EXPECT_FALSE(outcome.inSecretStore);
    // Loading must find the password at the place it fell back to, although the store is still the
    // installed one.
    EXPECT_EQ(Account::loadAndWait(20000).account.password, "carols-pw");
}

// Runs the two child tests, each on a bus of its own. Both programs are needed, and if either is
// missing the whole test is skipped, since GTEST_SKIP leaves the function from inside the loop.
TEST(KeychainCredentialStore, GnomeKeyringEndToEnd)
{
    for (const char* tool : {"dbus-run-session", "gnome-keyring-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps --test installs it)";
        }
    }
    {
        SCOPED_TRACE("unlocked keyring");
        // Each block has its own session. With a shared one, the login keyring made by the first
        // child would still be on disk for the second, which needs to start without any.
        PrivateSession session;
        expectChildPassed(SelfRun::run(QStringLiteral("KeychainChild.UnlockedKeyring"), session.environment(),
                                       session.wrapper(true)));
    }
    {
        SCOPED_TRACE("no unlocked keyring");
        PrivateSession session;
        // With false, the script does nothing but run the test, so no keyring is unlocked
        // beforehand.
        expectChildPassed(SelfRun::run(QStringLiteral("KeychainChild.NoUnlockedKeyring"), session.environment(),
                                       session.wrapper(false)));
    }
}
