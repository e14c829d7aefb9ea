/*
 * Runs the calendar subcommands of bidlark-cli in this process and checks the exit code, both
 * output streams and what ends up in the secret store. Each test creates its TestFolder first,
 * because settings are saved without naming a folder and the later run on that folder has to find
 * them. Passwords come in through a replaced standard input and land in a ScopedCredentialStore,
 * which the tests also fill directly to bring a probe to a chosen stage. Exit code 1 stands for a
 * command that failed, 2 for a command line that was not understood.
 */
#include "CliRun.h"
#include "core/MRegistry.h"
#include "support/RadicaleServer.h"
#include "support/ScopedCredentialStore.h"
#include "support/StdinFrom.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
void setService(const QString& name, const QString& value)
{
    SaveSettingString("Bidlark", "Services", name, value);
}

const QString kService = "Bidlark CalDAV";
} // namespace

TEST(CalendarCommandTest, PasswordSetKeepsThePasswordInTheSecretStoreOnly)
{
    TestFolder folder;
    ScopedCredentialStore secrets;
    // With alice as the configured user, the first run prints just the confirmation; the hint
    // about CalDavUser belongs to the run for bob below.
    setService("CalDavUser", "alice");
    CliRun run;
    {
        // The replacement input has to live as long as the run that reads it, hence the block. The
        // line feed ends the password and is not part of it, while the inner spaces are kept.
        StdinFrom input("top secret pw\n");
        run = runCliHere(folder, {"calendar", "password", "set", "alice"});
    }
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "The CalDAV password of alice is kept in the secret store (service Bidlark CalDAV).\n");
    EXPECT_EQ(secrets.store().secret(kService, "alice"), QString("top secret pw"));
    EXPECT_FALSE(folder.read("settings.hive").contains("top secret"));

    // For another user than the calendar's, the output says how to use it.
    {
        StdinFrom input("other\n");
        run = runCliHere(folder, {"calendar", "password", "set", "bob"});
    }
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("bidlark-cli settings set CalDavUser bob --section Services"))
        << run.out.toStdString();
}

TEST(CalendarCommandTest, PasswordSetFailsWithoutAStoreOrAPassword)
{
    TestFolder folder;
    {
        ScopedCredentialStore unreachable(false);
        StdinFrom input("pw\n");
        const CliRun run = runCliHere(folder, {"calendar", "password", "set", "alice"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "bidlark-cli: no secret store is reachable; the password was not stored\n");
    }
    {
        ScopedCredentialStore secrets;
        // A bare line end is an empty password: the command fails and leaves no entry for alice,
        // not even an empty one.
        StdinFrom input("\n");
        const CliRun run = runCliHere(folder, {"calendar", "password", "set", "alice"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(secrets.store().secret(kService, "alice").has_value());
    }
    // In turn: a missing user, an unknown password action, a surplus argument to probe, and no
    // subcommand at all.
    for (const QStringList& args : {QStringList{"password", "set"}, QStringList{"password", "get", "alice"},
                                    QStringList{"probe", "x"}, QStringList{}}) {
        EXPECT_EQ(runCliHere(folder, QStringList{"calendar"} + args).exitCode, 2) << args.join(' ').toStdString();
    }
}

TEST(CalendarCommandTest, ProbeOfTheDefaultFile)
{
    TestFolder folder;
    // The test has written no calendar.ics yet, and the probe still succeeds: a missing default
    // file does not count as an error.
    CliRun run = runCliHere(folder, {"calendar", "probe"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "calendar ok: the calendar file " + folder.file("calendar.ics") + "\n");

    folder.write("calendar.ics", "not a calendar");
    run = runCliHere(folder, {"calendar", "probe"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("bidlark-cli: calendar: the calendar file " + folder.file("calendar.ics")))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// The three probes go one step further each time: no password stored, a password the server
// refuses, and the right one. The store is changed between runs while settings and server stay the
// same, so the password alone accounts for each result.
TEST(CalendarCommandTest, ProbeOfACalDavCalendar)
{
    RadicaleServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QUrl collection = server.makeCalendar("auctions");
    ASSERT_TRUE(collection.isValid()) << server.error().toStdString();

    TestFolder folder;
    ScopedCredentialStore secrets;
    setService("Calendar", "caldav");
    setService("CalDavAddress", collection.toString());
    setService("CalDavUser", server.user());

    CliRun run = runCliHere(folder, {"calendar", "probe"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "bidlark-cli: calendar: no CalDAV password is stored for alice "
              "(bidlark-cli calendar password set alice stores one)\n");

    secrets.store().setSecret(kService, server.user(), "wrong");
    run = runCliHere(folder, {"calendar", "probe"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.endsWith(": the calendar server refused the login\n")) << run.err.toStdString();

    // Replaces the wrong password kept under the same service and user.
    secrets.store().setSecret(kService, server.user(), server.password());
    run = runCliHere(folder, {"calendar", "probe"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "calendar ok: the CalDAV calendar " + collection.toString() + "\n");
}
