/*
 * Drives the ini command, mostly inside the test process: literal words become an argument list,
 * runCli writes to string-backed streams, and exit code, both outputs and the bytes on disk are
 * compared. FILE arguments are relative, so these tests first move the whole process into a fresh
 * folder and move back at the end. Exit code 0 also covers missing keys and needless deletes, 1
 * stands for a failed write and 2 for wrong usage. The last test starts the real program with its
 * own working directory to check how it resolves FILE.
 */
#include "CliCommand.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

CliRun cli(const QStringList& args)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = runCli(args, out, err);
    // QTextStream buffers its output, so without the flushes the strings could still lack text
    // when a test compares them.
    out.flush();
    err.flush();
    return run;
}

// Runs the test inside the folder, so FILE arguments are relative to it.
class InFolder
{
public:
    // The current directory belongs to the whole process, so the old path is saved before the
    // change. Declared after its TestFolder, this object is destroyed first, and the process has
    // left the folder by the time the TestFolder goes.
    explicit InFolder(const QString& folder)
        : m_previous(QDir::currentPath())
    {
        // ASSERT_ macros return from the function and cannot be used in a constructor, hence
        // EXPECT_.
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    ~InFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// Puts "ini" in front, so ini({}) is the bare command. Each word stays one argument, even with
// blanks or line breaks in it.
QStringList ini(std::initializer_list<const char*> words)
{
    QStringList args = {QStringLiteral("ini")};
    for (const char* word : words) {
        args.append(QString::fromUtf8(word));
    }
    return args;
}
} // namespace

TEST(IniCommand, SetGetAndDeleteWithTheEngineRules)
{
    TestFolder folder;
    InFolder inside(folder.path());

    CliRun run = cli(ini({"my.ini", "set", "General", "Refresh", "2"}));
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // The lower-case section name finds the existing [General] instead of adding a second one, and
    // the value is stored with its blanks and quotes.
    EXPECT_EQ(cli(ini({"my.ini", "set", "general", "debug", "  \"1\"  "})).code, 0);
    EXPECT_EQ(folder.read(QStringLiteral("my.ini")), "[General]\r\nRefresh=2\r\ndebug=  \"1\"  \r\n");

    EXPECT_EQ(cli(ini({"my.ini", "get", "GENERAL", "refresh"})).out, "2\n");
    // Reading strips the outer blanks and then the quotes, so the stored "  \"1\"  " comes back as
    // 1; the default 0 goes unused because the key exists.
    EXPECT_EQ(cli(ini({"my.ini", "get", "General", "debug", "0"})).out, "1\n");
    // A missing key prints the default, or an empty line.
    EXPECT_EQ(cli(ini({"my.ini", "get", "General", "missing", "dflt"})).out, "dflt\n");
    run = cli(ini({"my.ini", "get", "Nowhere", "missing"}));
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "\n");
    EXPECT_EQ(cli(ini({"other.ini", "get", "S", "k", "no file"})).out, "no file\n");
    // A read must not create the file it looks for.
    EXPECT_FALSE(folder.exists(QStringLiteral("other.ini")));

    // The read limit applies.
    const QByteArray longValue(300, 'x');
    EXPECT_EQ(cli(ini({"my.ini", "set", "111", "Title", longValue.constData()})).code, 0);
    // Setting 300 characters succeeds, but get prints 254 of them and the line end.
    EXPECT_EQ(cli(ini({"my.ini", "get", "111", "Title"})).out, QString(254, QLatin1Char('x')) + "\n");

    EXPECT_EQ(cli(ini({"my.ini", "keys", "general"})).out, "Refresh\ndebug\n");
    EXPECT_EQ(cli(ini({"my.ini", "keys", "missing"})).out, "");
    // Sections and keys come in file order with the spelling of their first write.
    EXPECT_EQ(cli(ini({"my.ini", "sections"})).out, "General\n111\n");

    run = cli(ini({"my.ini", "delete-key", "General", "REFRESH"}));
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(cli(ini({"my.ini", "delete-section", "111"})).code, 0);
    EXPECT_EQ(folder.read(QStringLiteral("my.ini")), "[General]\r\ndebug=  \"1\"  \r\n");
    // Deleting what is not there succeeds.
    EXPECT_EQ(cli(ini({"my.ini", "delete-key", "General", "REFRESH"})).code, 0);
    EXPECT_EQ(cli(ini({"my.ini", "delete-section", "111"})).code, 0);
}

TEST(IniCommand, UsageErrorsExitWithTwo)
{
    TestFolder folder;
    InFolder inside(folder.path());
    // Each entry has a word too few, a word too many or an unknown verb. For example, get takes a
    // section, a key and an optional default, so "S" alone is too short and "S K D extra" too
    // long.
    const QList<QStringList> wrong = {
        ini({}),
        ini({"my.ini"}),
        ini({"my.ini", "bogus"}),
        ini({"my.ini", "get", "S"}),
        ini({"my.ini", "get", "S", "K", "D", "extra"}),
        ini({"my.ini", "set", "S", "K"}),
        ini({"my.ini", "delete-key", "S"}),
        ini({"my.ini", "delete-section"}),
        ini({"my.ini", "keys"}),
        ini({"my.ini", "sections", "S"}),
    };
    for (const QStringList& args : wrong) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.code, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("bidlark-cli: usage:\n  bidlark-cli ini FILE get")));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(folder.exists(QStringLiteral("my.ini")));
}

TEST(IniCommand, FailedWritesPrintTheErrorAndExitWithOne)
{
    TestFolder folder;
    InFolder inside(folder.path());
    // A directory under the file's name makes the write fail for root as well, unlike the
    // permission case at the end.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dir.ini")));
    const struct {
        QStringList args;
        // The number in the text depends on the cause: 5 for a directory or denied access, 2 for a
        // missing parent folder, 1 for text that an INI line cannot hold. The exit code is 1 for
        // all of them.
        const char* error;
    } cases[] = {
        {ini({"dir.ini", "set", "S", "K", "V"}), "error 5: Could not write dir.ini: Is a directory\n"},
        {ini({"dir.ini", "delete-section", "S"}), "error 5: Could not write dir.ini: Is a directory\n"},
        {ini({"missing/my.ini", "set", "S", "K", "V"}),
         "error 2: Could not write missing/my.ini: No such file or directory\n"},
        {ini({"my.ini", "set", "S", "a=b", "V"}), "error 1: Could not write my.ini: a key name cannot hold \"=\"\n"},
        {ini({"my.ini", "set", "S", "K", "two\nlines"}),
         "error 1: Could not write my.ini: a value cannot hold a line break\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.code, 1) << c.error;
        EXPECT_EQ(run.err, QString::fromUtf8(c.error));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(folder.exists(QStringLiteral("my.ini")));

    // Root is not held back by permission bits, so the write would succeed and the case is
    // skipped.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("locked")));
        ASSERT_TRUE(QFile::setPermissions(folder.file(QStringLiteral("locked")),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const CliRun run = cli(ini({"locked/my.ini", "set", "S", "K", "V"}));
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "error 5: Could not write locked/my.ini: Permission denied\n");
    }
}

TEST(IniCommand, TheProgramResolvesFileInItsWorkingFolder)
{
    TestFolder folder;
    QProcess program;
    // This changes the directory of the child only, so no InFolder is needed, and it stays set for
    // the second start.
    program.setWorkingDirectory(folder.path());
    program.start(QStringLiteral(BIDLARK_CLI_PATH),
                  {QStringLiteral("ini"), QStringLiteral("bidlark.ini"), QStringLiteral("set"),
                   QStringLiteral("Auctions"), QStringLiteral("0"), QStringLiteral("111")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), "[Auctions]\r\n0=111\r\n");

    program.start(QStringLiteral(BIDLARK_CLI_PATH),
                  {QStringLiteral("ini"), QStringLiteral("bidlark.ini"), QStringLiteral("get"),
                   QStringLiteral("auctions"), QStringLiteral("0")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardOutput(), "111\n");
}
