/*
 * Tests the settings command in two ways. Most cases call runCli in this process with --folder
 * pointing at a fresh folder, then compare exit code and output or read the store directly. The
 * last two tests start the real program, one to see errors arrive on its standard error, the other
 * to let two processes write to one store at the same time. Store errors exit with 1 and print an
 * error number, usage errors exit with 2 and print the usage text.
 */
#include "CliCommand.h"
#include "core/MRegistry.h"
#include "support/TestFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace
{
struct Result {
    int code;
    QString out;
    QString err;
};

Result cli(const TestFolder& folder, QStringList args)
{
    // Prepending works backwards: the path goes in first and the option before it, which gives
    // "--folder PATH settings ...".
    args.prepend(folder.path());
    args.prepend(QStringLiteral("--folder"));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = runCli(args, outStream, errStream);
    // The buffered text must reach the strings before they are copied into the result.
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

// Splits at every blank, so an argument that holds a blank, such as "720 minutes", cannot be
// written this way; those lists are built by hand.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '));
}
} // namespace

TEST(SettingsCommand, SetGetListDelete)
{
    TestFolder folder;
    Result r = cli(folder, words("settings get KeyName"));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "\n"); // not stored: an empty line, as the store returns ""

    // One set call takes several name and value pairs.
    r = cli(folder,
            {QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("KeyName"), QStringLiteral("E"),
             QStringLiteral("TimeExpire"), QStringLiteral("720 minutes")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // Reads the value through the library call, so the check does not depend on the command's own
    // get.
    EXPECT_EQ(GetSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QStringLiteral("TimeExpire"), {}),
              "720 minutes");
    EXPECT_EQ(cli(folder, words("settings get keyname")).out, "E\n");
    // Names match without regard to case, and an overwrite keeps the first spelling: the list
    // below shows KeyName=R, not KEYNAME=R.
    EXPECT_EQ(cli(folder, words("settings set KEYNAME R")).code, 0);
    EXPECT_EQ(cli(folder, words("settings list")).out, "KeyName=R\nTimeExpire=720 minutes\n");

    // Another section, named before or after the words; "settings" is "Settings".
    EXPECT_EQ(cli(folder, words("settings set --section Other username bidder")).code, 0);
    // The option works as two words or with "=", and section names ignore case as well.
    EXPECT_EQ(cli(folder, words("settings get username --section=other")).out, "bidder\n");
    // The name exists only in Other, so the default section Settings prints an empty line.
    EXPECT_EQ(cli(folder, words("settings get username")).out, "\n");
    EXPECT_EQ(cli(folder, words("settings list --section settings")).out, "KeyName=R\nTimeExpire=720 minutes\n");

    r = cli(folder, words("settings delete keyName"));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(cli(folder, words("settings list")).out, "TimeExpire=720 minutes\n");
    // The key is already gone; deleting it again still succeeds.
    EXPECT_EQ(cli(folder, words("settings delete keyName")).code, 0);
    EXPECT_EQ(cli(folder, words("settings list --section Nowhere")).out, "");

    // Words starting with "--" after "--".
    EXPECT_EQ(cli(folder, words("settings set -- --odd --value")).code, 0);
    EXPECT_EQ(cli(folder, words("settings get -- --odd")).out, "--value\n");
}

TEST(SettingsCommand, ListShowsNumbersInDecimal)
{
    TestFolder folder;
    // The hive is written by hand to get dword values into the store. They are hexadecimal: 2d0 is
    // 2*256 + 13*16 = 720, and ffffffff must print as the unsigned 4294967295, not as -1.
    folder.write(QStringLiteral("settings.hive"),
                 "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Settings]\n"
                 "\"TimeExpire\"=dword:000002d0\n\"Big\"=dword:ffffffff\n\"KeyName\"=\"E\"\n");
    EXPECT_EQ(cli(folder, words("settings list")).out, "TimeExpire=720\nBig=4294967295\nKeyName=E\n");
    // Unlike list, get accepts only strings and fails on a number.
    const Result r = cli(folder, words("settings get TimeExpire"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error 0x800407D4: Registry data not a string\n");
}

TEST(SettingsCommand, StoreErrorsAndUsageErrors)
{
    TestFolder folder;
    const struct {
        QStringList args;
        int code;
        // The full error text, or null for a usage error, where only one line of the usage text is
        // looked for.
        const char* err;
    } cases[] = {
        {{QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral(" ")},
         1,
         "error 0x800403EA: Key may not be empty\n"},
        {{QStringLiteral("settings"), QStringLiteral("set"), QString(), QStringLiteral("v")},
         1,
         "error 0x800403EA: Key may not be empty\n"},
        {{QStringLiteral("settings"), QStringLiteral("list"), QStringLiteral("--section"), QStringLiteral("  ")},
         1,
         "error 0x800403E9: Section may not be empty\n"},
        {{QStringLiteral("settings"), QStringLiteral("delete"), QStringLiteral("")},
         1,
         "error 0x800403EA: Key may not be empty\n"},
        {words("settings set KeyName"), 2, nullptr},
        {words("settings set a 1 b"), 2, nullptr},
        {words("settings get"), 2, nullptr},
        {words("settings get a b"), 2, nullptr},
        {words("settings list extra"), 2, nullptr},
        {words("settings rename a b"), 2, nullptr},
        {words("settings"), 2, nullptr},
        {words("settings get a --section"), 2, nullptr},
        {words("settings get a --verbose"), 2, nullptr},
    };
    // Names and sections made only of blanks count as empty, as the cases with " " and "  " show.
    for (const auto& c : cases) {
        const Result r = cli(folder, c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.out, "");
        if (c.err) {
            EXPECT_EQ(r.err, QString::fromUtf8(c.err));
        } else {
            EXPECT_TRUE(r.err.contains(QLatin1String("bidlark-cli settings get NAME [--section S]")))
                << r.err.toStdString();
        }
    }
    // No failed call, not even a refused set, may leave a store file behind.
    EXPECT_FALSE(folder.exists(QStringLiteral("settings.hive")));

    const Result help = cli(folder, words("settings --help"));
    // Asking for help is no error: the text goes to standard output and the exit code is 0.
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("empty line"))) << help.out.toStdString();
}

TEST(SettingsCommand, ProgramReportsStoreErrorsOnStderr)
{
    TestFolder folder;
    QProcess process;
    // The empty QString reaches the program as a real, empty argument and not as a missing one, so
    // this is a store error with code 1 and not a usage error.
    process.start(
        QStringLiteral(BIDLARK_CLI_PATH),
        {QStringLiteral("--folder"), folder.path(), QStringLiteral("settings"), QStringLiteral("get"), QString()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardOutput(), "");
    EXPECT_EQ(process.readAllStandardError(), "error 0x800403EA: Key may not be empty\n");
}

// Both programs change the same store with names of their own, a0 to a99 and b0 to b99. If one
// wrote back an outdated copy, entries of the other would be missing afterwards.
TEST(SettingsCommand, TwoProcessesWritingAtOnceLoseNothing)
{
    TestFolder folder;
    constexpr int kPerProcess = 100;
    QList<QStringList> arguments;
    for (const char* prefix : {"a", "b"}) {
        QStringList args
            = {QStringLiteral("--folder"), folder.path(), QStringLiteral("settings"), QStringLiteral("set")};
        // All 100 pairs of a process go into one command line; for prefix a and i = 7 the pair is
        // "a7" and "value a 7".
        for (int i = 0; i < kPerProcess; ++i) {
            args << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i)
                 << QStringLiteral("value %1 %2").arg(QLatin1String(prefix)).arg(i);
        }
        arguments.append(args);
    }
    QProcess first;
    QProcess second;
    // Both are started before either is waited for, so that their runs can overlap.
    first.start(QStringLiteral(BIDLARK_CLI_PATH), arguments[0]);
    second.start(QStringLiteral(BIDLARK_CLI_PATH), arguments[1]);
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    const QList<RegistryNamedValue> values = GetAllSettings(QStringLiteral("Bidlark"), QStringLiteral("Settings"));
    EXPECT_EQ(values.size(), 2 * kPerProcess);
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < kPerProcess; ++i) {
            const QString name = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
            // The default "lost" makes a failure show which name has vanished.
            EXPECT_EQ(
                GetSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), name, QStringLiteral("lost")),
                QStringLiteral("value %1 %2").arg(QLatin1String(prefix)).arg(i));
        }
    }
}
