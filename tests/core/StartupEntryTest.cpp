#include "core/StartupEntry.h"
#include "registry/HiveFileRegistry.h"
#include "registry/RunCommandLine.h"
#include "support/ScopedEnv.h"
#include "support/TestFolder.h"

#include <QDir>

#include <gtest/gtest.h>

// A program path with every character that a quoting layer can lose: the Run
// value, the autostart entry's Exec line and the value read back all give the
// same path.
TEST(StartupEntry, ProgramPathsSurviveTheAutostartEntry)
{
    TestFolder folder;
    ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(folder.file(QStringLiteral("config"))));
    HiveFileRegistry registry(folder.file(QStringLiteral("settings.hive")));
    const QStringList paths = {
        QStringLiteral("/opt/Bidlark/Bidlark"),
        QStringLiteral("/home/a \"b\"/Bid$HOME/`id`/back\\slash\\/Bidlark"),
        QStringLiteral("/tmp/ends in backslash\\"),
        QStringLiteral("/tmp/100%/%f/Bidlark"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString command = StartupEntry::commandFor(path);
        EXPECT_EQ(RunCommandLine::splitWindows(command), QStringList{path});
        ASSERT_EQ(registry.setValue(Registry::HKEY_CURRENT_USER, StartupEntry::runKey(), QStringLiteral("Bidlark"),
                                    RegistryValue::string(command)),
                  Registry::ERROR_SUCCESS);

        // The Exec line as a desktop reads it.
        const QString text = QString::fromUtf8(folder.read(QStringLiteral("config/autostart/Bidlark.desktop")));
        const qsizetype at = text.indexOf(QStringLiteral("\nExec="));
        ASSERT_GE(at, 0);
        const QString execLine = text.mid(at + 6, text.indexOf(QLatin1Char('\n'), at + 1) - at - 6);
        QString exec = execLine;
        exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\")); // the desktop file's string escape
        EXPECT_EQ(RunCommandLine::fromDesktopExec(exec), std::optional<QStringList>(QStringList{path}))
            << execLine.toStdString();

        RegistryValue back;
        ASSERT_EQ(
            registry.queryValue(Registry::HKEY_CURRENT_USER, StartupEntry::runKey(), QStringLiteral("Bidlark"), back),
            Registry::ERROR_SUCCESS);
        EXPECT_EQ(RunCommandLine::splitWindows(back.text), QStringList{path});
    }
}
