/*
 * Runs the account command of bidlark-cli and checks its output, its exit code and what ends up
 * stored. The password arrives by one of two ways, a piped line or a pseudo-terminal, and is kept
 * in one of two places, enciphered in settings.hive or in a secret store. Stored accounts are read
 * back through Account::loadAndWait or from the secret store itself, which shows that the saved
 * password can be recovered. Refused input must leave the settings without a user name.
 */
#include "CliRun.h"
#include "core/Account.h"
#include "core/MRegistry.h"
#include "support/ScopedCredentialStore.h"
#include "support/StdinFrom.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace
{
const QString kSaved = QStringLiteral("Your Username & Password are Securely Saved and Encrypted\n");

QString setting(const char* name)
{
    return GetSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QString::fromLatin1(name),
                            QStringLiteral("<none>"));
}

// A pseudo-terminal whose far end becomes a child's standard input.
class Pty
{
public:
    Pty()
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        // The far end can be opened only after grantpt and unlockpt have succeeded. If a step
        // fails, m_slave stays -1 and isOpen reports it.
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
            m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
            // Without O_NONBLOCK the reading loop in shown would wait for more output instead of
            // ending once the terminal has nothing left.
            fcntl(m_master, F_SETFL, O_NONBLOCK);
        }
    }
    ~Pty()
    {
        close(m_slave);
        close(m_master);
    }
    // A copy would close the same two descriptors a second time.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isOpen() const { return m_slave >= 0; }
    void type(const QByteArray& text)
    {
        EXPECT_EQ(write(m_master, text.constData(), size_t(text.size())), text.size());
    }
    // What the terminal has shown so far: echo and the line ends.
    QByteArray shown()
    {
        char buffer[4096];
        for (ssize_t n; (n = read(m_master, buffer, sizeof buffer)) > 0;) {
            m_shown.append(buffer, n);
        }
        // Output already read is gone from the terminal, so it is collected and every call returns
        // the whole of it.
        return m_shown;
    }
    bool echoes() const
    {
        termios mode{};
        // The mode belongs to the terminal and not to a descriptor, so what the child changes is
        // visible through this end, also after the child has exited.
        return tcgetattr(m_slave, &mode) == 0 && (mode.c_lflag & ECHO);
    }
    void becomeStdinOf(QProcess& process)
    {
        const int slave = m_slave;
        // The modifier runs in the child between fork and exec, where only async-signal-safe calls
        // such as dup2 are allowed. The descriptor is captured by value, so the lambda does not
        // depend on this object.
        process.setChildProcessModifier([slave] { dup2(slave, STDIN_FILENO); });
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QByteArray m_shown;
};
} // namespace

TEST(AccountCommand, PipedLineIsStoredEncipheredWithoutASecretStore)
{
    // Only the first line counts, and its LF or CR LF is not part of the password. Blanks inside
    // it are kept, and input that ends without a line end is accepted.
    const struct {
        const char* input;
        const char* password;
    } cases[] = {
        {"s3cret pw\n", "s3cret pw"},
        {"s3cret\r\n", "s3cret"},
        {"no line end", "no line end"},
        {"first\nsecond\n", "first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TestFolder folder;
        const CliRun run = runCliProcess(folder, {"account", "set", "alice"}, c.input);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, kSaved + "The password is kept enciphered in settings.hive.\n");
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(folder.read("settings.hive").contains(c.password));
        // The setting is absent when the password is in the hive; it is written as "secret-store"
        // in the other case.
        EXPECT_EQ(setting("PasswordStore"), "<none>");
        const Account::LoadResult loaded = Account::loadAndWait(1000);
        EXPECT_EQ(loaded.account.userId, "alice");
        EXPECT_EQ(loaded.account.password, c.password);

        const CliRun show = runCliProcess(folder, {"account", "show"});
        EXPECT_EQ(show.exitCode, 0);
        EXPECT_EQ(show.out, "User ID: alice\nPassword: enciphered in settings.hive\n");
    }
}

TEST(AccountCommand, RefusalsStoreNothing)
{
    // An empty password and an empty user ID share one message, while a forbidden character is
    // named together with the field it was found in.
    const struct {
        QStringList args;
        const char* input;
        const char* err;
    } cases[] = {
        {{"alice"}, "", "You must enter a Username and Password!\n"},
        {{""}, "pw\n", "You must enter a Username and Password!\n"},
        {{"alice"}, "pass~word\n", "The character \"~\" cannot be used in a password.\n"},
        {{"al`ice"}, "pw\n", "The character \"`\" cannot be used in a user ID.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TestFolder folder;
        const CliRun run = runCliProcess(folder, QStringList{"account", "set"} + c.args, c.input);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(setting("username"), "<none>");
    }
    TestFolder folder;
    const CliRun show = runCliProcess(folder, {"account", "show"});
    EXPECT_EQ(show.out, "No eBay account is stored (bidlark-cli account set USER stores one).\n");
    // Wrong usage exits with 2, unlike the refusals above, which exit with 1.
    for (const QStringList& args : {QStringList{"set"}, QStringList{"set", "a", "b"}, QStringList{"delete"}}) {
        EXPECT_EQ(runCliHere(folder, QStringList{"account"} + args).exitCode, 2) << args.join(' ').toStdString();
    }
}

TEST(AccountCommand, AtATerminalThePasswordIsAskedTwiceWithoutEcho)
{
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "same twice" : "two different");
        TestFolder folder;
        Pty pty;
        ASSERT_TRUE(pty.isOpen());
        QProcess process;
        process.setProcessEnvironment(cliChildEnvironment());
        pty.becomeStdinOf(process);
        process.start(QStringLiteral(BIDLARK_CLI_PATH),
                      {QStringLiteral("--folder"), folder.path(), QStringLiteral("account"), QStringLiteral("set"),
                       QStringLiteral("bob")});
        QByteArray prompts;
        // Collects the error output across calls and waits until it ends with the prompt. Typing
        // earlier could reach the terminal while its echo is still on, and the password would then
        // be shown.
        const auto promptShown = [&](const char* prompt) {
            return waitUntil([&] {
                prompts += process.readAllStandardError();
                return prompts.endsWith(prompt);
            });
        };
        ASSERT_TRUE(promptShown("eBay Password: ")) << prompts.toStdString();
        pty.type("typed-secret\n");
        ASSERT_TRUE(promptShown("Verify Password: ")) << prompts.toStdString();
        pty.type(same ? "typed-secret\n" : "typed-other\n");
        ASSERT_TRUE(process.waitForFinished(20000));
        prompts += process.readAllStandardError();

        EXPECT_FALSE(pty.shown().contains("typed-")) << "echoed: " << pty.shown().toStdString();
        // One CR LF for each of the two lines typed, and nothing of the text before them.
        EXPECT_EQ(pty.shown(), "\r\n\r\n"); // the line ends still show
        EXPECT_TRUE(pty.echoes()) << "the terminal's echo is back on";
        if (same) {
            EXPECT_EQ(process.exitCode(), 0) << prompts.toStdString();
            EXPECT_EQ(process.readAllStandardOutput(), kSaved + "The password is kept enciphered in settings.hive.\n");
            EXPECT_EQ(Account::loadAndWait(1000).account.password, "typed-secret");
        } else {
            EXPECT_EQ(process.exitCode(), 1);
            // The prompts go to the error output, so standard output carries nothing but the
            // result.
            EXPECT_EQ(prompts, "eBay Password: Verify Password: The passwords do not match.\n");
            EXPECT_EQ(setting("username"), "<none>");
        }
    }
}

TEST(AccountCommand, WithASecretStoreTheHiveKeepsNoPassword)
{
    TestFolder folder;
    CliRun run;
    {
        ScopedCredentialStore secrets;
        {
            // The block limits the replaced standard input to this one command.
            StdinFrom input("kept-elsewhere\n");
            run = runCliHere(folder, {"account", "set", "carol"});
        }
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, kSaved + "The password is kept in the secret store (service Bidlark).\n");
        EXPECT_EQ(secrets.store().secret("Bidlark", "carol"), "kept-elsewhere");
        EXPECT_EQ(setting("password"), "");
        EXPECT_EQ(setting("PasswordStore"), "secret-store");
        EXPECT_FALSE(folder.read("settings.hive").contains("kept-elsewhere"));

        run = runCliHere(folder, {"account", "show"});
        EXPECT_EQ(run.out, "User ID: carol\nPassword: in the secret store (service Bidlark)\n");
    }
    // The store has gone away.
    run = runCliHere(folder, {"account", "show"});
    // Showing the account still succeeds without the store: the user ID comes from the settings,
    // and only the password is reported as out of reach.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        run.out,
        "User ID: carol\nPassword: in the secret store, which cannot give it now: no secret store is reachable\n");
}
