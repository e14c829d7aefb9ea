#include "core/Startup.h"
#include "core/AppContext.h"
#include "core/MRegistry.h"
#include "core/RefreshTimer.h"
#include "core/SettingsHive.h"
#include "registry/HiveFileRegistry.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestFolder.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Registry;

namespace
{
QString stored(const char* name)
{
    return GetSettingString(Startup::appName(), Startup::settingsSection(), QString::fromLatin1(name), QString());
}

void store(const char* name, const char* value)
{
    Startup::saveSetting(QString::fromLatin1(name), QString::fromLatin1(value));
}
} // namespace

TEST(Startup, RefreshDelayIsTenSecondsPerStep)
{
    const struct {
        const char* refresh;
        int ms;
    } cases[] = {
        {"3", 30000},
        {"1", 10000},
        {" 2 ", 20000},
        {"214748", 2147480000},
        // Not a positive whole number, or too long for a 32-bit timer: the 10-second default.
        {"0", 10000},
        {"-1", 10000},
        {"x", 10000},
        {"", 10000},
        {"1.5", 10000},
        {"214749", 10000},
        {"300000", 10000},
        // Large enough that Refresh x 10000 leaves 64 bits (this one wraps to 18384).
        {"1844674407370957", 10000},
        {"9223372036854775807", 10000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Startup::refreshDelayMs(QString::fromLatin1(c.refresh)), c.ms) << c.refresh;
    }
}

TEST(Startup, GeneralSwitchesOfTheIniFile)
{
    const struct {
        const char* ini; // nullptr: no bidlark.ini
        const char* debug;
        const char* refresh;
    } cases[] = {
        {nullptr, "0", "1"},
        {"[General]\r\ndebug=1\r\nRefresh=3\r\n", "1", "3"},
        {"[general]\r\nDEBUG=True\r\n", "True", "1"},
        {"[Other]\r\ndebug=1\r\nRefresh=3\r\n", "0", "1"},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        if (c.ini) {
            folder.write(QStringLiteral("bidlark.ini"), c.ini);
        }
        EXPECT_EQ(Startup::readDebugSwitch(), QString::fromLatin1(c.debug)) << (c.ini ? c.ini : "no file");
        EXPECT_EQ(Startup::readRefreshSetting(), QString::fromLatin1(c.refresh)) << (c.ini ? c.ini : "no file");
    }
}

TEST(Startup, DefaultPreferencesAreWrittenWhenOneOfThreeIsMissing)
{
    struct Value {
        const char* name;
        const char* value;
    };
    const struct {
        const char* what;
        QList<Value> before;
        bool rewrite;
    } cases[] = {
        {"empty store", {}, true},
        {"all three present", {{"KeyName", "R"}, {"ModKey", "0"}, {"TimeExpire", "30"}, {"DisplayPopup", "0"}}, false},
        {"TimeExpire missing", {{"KeyName", "R"}, {"ModKey", "0"}, {"DisplayPopup", "0"}, {"DisplayAppt", "1"}}, true},
        {"KeyName stored empty", {{"KeyName", ""}, {"ModKey", "2"}, {"TimeExpire", "30"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        for (const Value& v : c.before) {
            store(v.name, v.value);
        }
        if (c.rewrite) {
            Startup::SaveDefaultSettings();
            EXPECT_EQ(stored("KeyName"), "E");
            EXPECT_EQ(stored("ModKey"), "1");
            EXPECT_EQ(stored("TimeExpire"), "720");
            EXPECT_EQ(stored("DisplayPopup"), "1");
            EXPECT_EQ(stored("DisplayAppt"), "0");
        } else {
            {
                // Any write would fail in a folder that cannot be written.
                ReadOnlyFolder readOnly(folder.path());
                ASSERT_TRUE(readOnly.isReady());
                EXPECT_NO_THROW(Startup::SaveDefaultSettings());
            }
            for (const Value& v : c.before) {
                EXPECT_EQ(stored(v.name), QString::fromLatin1(v.value)) << v.name;
            }
            EXPECT_EQ(stored("DisplayAppt"), "");
        }
    }
}

TEST(Startup, FirstSaveOfTheDefaultsIsTraced)
{
    TestFolder folder;
    AppContext::instance().gDebug = QStringLiteral("1");
    Startup::SaveDefaultSettings();
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).contains("Saved Regestry Settings for the first time"));
    folder.write(QStringLiteral("log.log"), {});
    Startup::SaveDefaultSettings();
    EXPECT_EQ(folder.read(QStringLiteral("log.log")), "");
}

TEST(Startup, AnApplicationIsInstalledWhenItsPathIsRegistered)
{
    const QString appPaths = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");
    const struct {
        const char* exe; // registered application, nullptr for none
        const char* valueName;
        RegistryValue value;
        bool installed;
    } cases[] = {
        {nullptr, "", {}, false},
        {"OUTLOOK.EXE", "Path", RegistryValue::string(QStringLiteral("C:\\Office")), true},
        {"outlook.exe", "path", RegistryValue::string(QStringLiteral("C:\\Office")), true},
        {"OUTLOOK.EXE", "Path", RegistryValue::string(QString()), false},
        {"OUTLOOK.EXE", "", RegistryValue::string(QStringLiteral("C:\\Office\\OUTLOOK.EXE")), false},
        {"WINWORD.EXE", "Path", RegistryValue::string(QStringLiteral("C:\\Office")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe ? c.exe : "nothing registered");
        TestFolder folder;
        if (c.exe) {
            HiveFileRegistry hive(SettingsHive::path());
            const QString key = appPaths + QString::fromLatin1(c.exe);
            ASSERT_EQ(hive.createKey(HKEY_LOCAL_MACHINE, key), ERROR_SUCCESS);
            ASSERT_EQ(hive.setValue(HKEY_LOCAL_MACHINE, key, QString::fromLatin1(c.valueName), c.value), ERROR_SUCCESS);
        }
        AppContext::instance().gDebug = QStringLiteral("1");
        EXPECT_EQ(Startup::IsAppInstalled(QStringLiteral("OUTLOOK.EXE")), c.installed);
        EXPECT_TRUE(folder.read(QStringLiteral("log.log")).contains("Checkign if aplication OUTLOOK.EXE si isntalled"));
    }
}

TEST(Startup, ReminderMinutesFallBackTo720)
{
    const struct {
        const char* stored;
        int minutes;
    } cases[] = {{"720", 720}, {"30", 30}, {"32767", 32767}, {"", 720}, {"0", 720}, {"40000", 720}, {"abc", 720}};
    for (const auto& c : cases) {
        EXPECT_EQ(Startup::timeExpireFrom(QString::fromLatin1(c.stored)), c.minutes) << c.stored;
    }
}

TEST(RefreshTimer, FiresOnceAndAStartReplacesThePendingOne)
{
    AppContext::instance().reset();
    RefreshTimer& timer = RefreshTimer::instance();
    int due = 0;
    const QMetaObject::Connection counting = QObject::connect(&timer, &RefreshTimer::refreshDue, [&due] { ++due; });
    timer.StartRefreshTimer(5000);
    timer.StartRefreshTimer(20);
    EXPECT_TRUE(timer.isActive());
    EXPECT_NE(AppContext::instance().gRefreshTimer, 0);

    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);

    EXPECT_EQ(due, 1);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(AppContext::instance().gRefreshTimer, 0);
}
