#include "CliRun.h"
#include "files/DataFolder.h"
#include "support/ScopedEnv.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A program's own folder serves when it can be written and holds the
// program's files; any other program keeps its files in the user's data
// folder, made readable by the user only.
TEST(DataFolder, TheProgramsOwnFolderOrTheUsersDataFolder)
{
    QTemporaryDir data;
    const ScopedEnv xdg("XDG_DATA_HOME", data.path().toUtf8());
    QTemporaryDir program;
    EXPECT_FALSE(DataFolder::holdsProgramFiles(program.path()));
    EXPECT_EQ(DataFolder::forProgramIn(program.path()), data.path() + QStringLiteral("/bidlark"));
    EXPECT_TRUE(QFileInfo(data.path() + QStringLiteral("/bidlark")).isDir());
    EXPECT_EQ(QFileInfo(data.path() + QStringLiteral("/bidlark")).permissions() & 0x0077, QFile::Permissions())
        << "the group and others have no access";
    for (const char* name : {"settings.hive", "bidlark.ini", "dead.ico", "type.wav"}) {
        SCOPED_TRACE(name);
        QTemporaryDir copy;
        QFile file(copy.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        EXPECT_EQ(DataFolder::forProgramIn(copy.path()), QDir(copy.path()).absolutePath());
    }
    // A relative XDG_DATA_HOME is ignored, as the base directory specification says.
    const ScopedEnv relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(DataFolder::userFolder(false), QDir::homePath() + QStringLiteral("/.local/share/bidlark"));
}

// bidlark-cli decides the folder by the same rules, and says which it uses.
TEST(DataFolder, TheCommandLineProgramFindsAndNamesItsFolder)
{
    QTemporaryDir data;
    QTemporaryDir installed;
    const QString copy = installed.filePath(QStringLiteral("bidlark-cli"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BIDLARK_CLI_PATH), copy));
    QProcess process;
    QProcessEnvironment environment = cliChildEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    process.setProcessEnvironment(environment);
    process.start(copy, {QStringLiteral("folder")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.readAllStandardOutput(), (data.path() + QStringLiteral("/bidlark\n")).toUtf8());

    TestFolder folder;
    process.start(copy, {QStringLiteral("--folder"), folder.path(), QStringLiteral("folder")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.readAllStandardOutput(), (folder.path() + QStringLiteral("\n")).toUtf8());
}
