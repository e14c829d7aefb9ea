/*
 * Checks that writes to the INI file and to the settings file behave when the path is a symbolic
 * link or the folder is locked by someone else. Both kinds of file go through the same two
 * situations, but they report failure differently: the INI engine returns a result, while the
 * settings functions raise an AppError.
 */
#include "core/AppError.h"
#include "core/IniEngine.h"
#include "core/MRegistry.h"
#include "core/SettingsHive.h"
#include "files/SafeFile.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
const QString kApp = QStringLiteral("Bidlark");
const QString kSettings = QStringLiteral("Settings");

// Holds the program folder's lock as another program would, and shortens the wait for it.
class ForeignLock
{
public:
    // flock locks belong to the open file description, so a descriptor opened here blocks the code
    // under test even within one process. O_CLOEXEC keeps child processes from inheriting the
    // descriptor and with it the lock.
    explicit ForeignLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_EX);
        }
        // This default applies to the whole process, so the destructor has to put the old one
        // back.
        SafeFile::FolderLock::setDefaultTimeoutMs(200);
    }
    ~ForeignLock()
    {
        // Closing the only descriptor releases the lock.
        SafeFile::FolderLock::setDefaultTimeoutMs(m_savedTimeout);
        ::close(m_fd);
    }
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
    // Member initializers run before the constructor body, so this reads the timeout before it is
    // shortened to 200 ms.
    int m_savedTimeout = SafeFile::FolderLock::defaultTimeoutMs();
};
} // namespace

// The auction file and the settings file may live elsewhere (a dotfiles or
// synced folder) behind links in the program folder: writes go to the real
// files and the links stay.
TEST(LinkedFiles, WritesReachTheFilesBehindLinks)
{
    TestFolder folder;
    QTemporaryDir elsewhere;
    const QString realIni = elsewhere.filePath(QStringLiteral("auctions.ini"));
    const QString realHive = elsewhere.filePath(QStringLiteral("settings.hive"));
    // The targets do not exist yet, so the first pass has to create the real files through
    // dangling links; the second pass updates existing ones.
    ASSERT_TRUE(QFile::link(realIni, folder.file(QStringLiteral("bidlark.ini"))));
    ASSERT_TRUE(QFile::link(realHive, SettingsHive::path()));

    for (const QString& value : {QStringLiteral("1"), QStringLiteral("2")}) {
        ASSERT_TRUE(IniEngine::setValue(folder.file(QStringLiteral("bidlark.ini")), QStringLiteral("General"),
                                        QStringLiteral("Refresh"), value));
        SaveSettingString(kApp, kSettings, QStringLiteral("KeyName"), value);
        // Moving a finished file over the path itself would replace the link with a plain file,
        // and the real one would go stale.
        EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("bidlark.ini"))).isSymLink());
        EXPECT_TRUE(QFileInfo(SettingsHive::path()).isSymLink());
        // Reading by the real path shows that the text arrived there; the settings value is read
        // back through its link.
        EXPECT_EQ(IniEngine::value(realIni, QStringLiteral("General"), QStringLiteral("Refresh"), {}), value);
        EXPECT_EQ(GetSettingString(kApp, kSettings, QStringLiteral("KeyName"), {}), value);
    }
    // Neither the group nor others may read the settings file.
    EXPECT_EQ(QFileInfo(realHive).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

// Another program that keeps the folder locked makes a write fail with a
// clear reason after a few seconds instead of freezing the program.
TEST(LockedFiles, AHeldLockFailsTheWriteWithABusyError)
{
    TestFolder folder;
    const QString ini = folder.file(QStringLiteral("bidlark.ini"));
    // Both files get a known value before the lock is taken, so the checks below can tell that the
    // refused writes changed nothing.
    ASSERT_TRUE(IniEngine::setValue(ini, QStringLiteral("General"), QStringLiteral("debug"), QStringLiteral("0")));
    SaveSettingString(kApp, kSettings, QStringLiteral("KeyName"), QStringLiteral("E"));
    ForeignLock lock(folder.path());
    ASSERT_TRUE(lock.held());

    const IniEngine::WriteResult written
        = IniEngine::setValue(ini, QStringLiteral("General"), QStringLiteral("debug"), QStringLiteral("1"));
    EXPECT_FALSE(written);
    // 32 is the Windows code for a sharing violation.
    EXPECT_EQ(SafeFile::windowsErrorCode(written.errnoValue), 32);
    EXPECT_EQ(written.reason, QStringLiteral("the file is busy: another program holds its lock"));
    // The lock is still held here: reading does not wait for it and gives the old value.
    EXPECT_EQ(IniEngine::value(ini, QStringLiteral("General"), QStringLiteral("debug"), {}), QStringLiteral("0"));

    try {
        SaveSettingString(kApp, kSettings, QStringLiteral("KeyName"), QStringLiteral("R"));
        // Reached only if the call raised nothing.
        ADD_FAILURE() << "a locked settings file was written";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), AppError::ObjectErrorBase + 2000 + 32);
        EXPECT_TRUE(
            error.description().contains(QStringLiteral("the settings file is busy: another program holds its lock")))
            << error.description().toStdString();
    }
    EXPECT_EQ(GetSettingString(kApp, kSettings, QStringLiteral("KeyName"), {}), QStringLiteral("E"));
}
