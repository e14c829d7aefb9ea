/*
 * Checks the values the program starts with: the refresh delay, the switches from bidlark.ini, the
 * stored preferences with their defaults, and the one-shot refresh timer. Tests that touch files
 * create a TestFolder first, and the Startup calls then work on bidlark.ini, settings.hive and
 * log.log in it without being given a path. Preferences are prepared and read back through the
 * registry file, so the tests see what was really stored. AppContext and RefreshTimer are single
 * shared instances whose state outlives a test.
 */
#include "core/Startup.h"
#include "core/AppContext.h"
#include "core/MRegistry.h"
#include "core/RefreshTimer.h"
#include "core/SettingsHive.h"
#include "registry/HiveFileRegistry.h"
#include "support/RaisedError.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestFolder.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Registry;

namespace
{
// Goes through the program's own save path, so it must run before a test makes its folder
// read-only.
void store(const char* name, const char* value)
{
    Startup::saveSetting(QString::fromLatin1(name), QString::fromLatin1(value));
}

// Stored values in tables: "#3" is the number 3 (REG_DWORD), anything else a
// text, nullptr a value that is not stored.
RegistryValue tableValue(const char* value)
{
    // The null test must come before the look at the first character. Callers skip nullptr
    // themselves, since here it would become an empty text and not a missing value.
    if (value && value[0] == '#') {
        return RegistryValue::dword(quint32(QByteArray(value + 1).toUInt()));
    }
    return RegistryValue::string(QString::fromLatin1(value));
}
} // namespace

TEST(Startup, RefreshDelayIsTenSecondsPerStep)
{
    // The delay is Refresh x 10000 and must fit a signed 32-bit number: 214748 gives 2147480000,
    // just below 2147483647, while 214749 would give 2147490000 and falls back.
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
    // Looking at the product alone would not do: the wrapped 18384 looks like a valid delay, so
    // the limit has to hold for Refresh itself.
    for (const auto& c : cases) {
        EXPECT_EQ(Startup::refreshDelayMs(QString::fromLatin1(c.refresh)), c.ms) << c.refresh;
    }
}

TEST(Startup, GeneralSwitchesOfTheIniFile)
{
    // Section and key names match in any case, but the value comes back as written: "True" is not
    // turned into "1". Without the file, or with the keys in another section, the results are "0"
    // and "1".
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
        // Each case gets its own folder, so the case without a file cannot pick up an earlier
        // bidlark.ini.
        TestFolder folder;
        if (c.ini) {
            folder.write(QStringLiteral("bidlark.ini"), c.ini);
        }
        EXPECT_EQ(Startup::readDebugSwitch(), QString::fromLatin1(c.debug)) << (c.ini ? c.ini : "no file");
        EXPECT_EQ(Startup::readRefreshSetting(), QString::fromLatin1(c.refresh)) << (c.ini ? c.ini : "no file");
    }
}

TEST(Startup, MissingPreferencesGetTheirDefaults)
{
    const QString settingsKey = QStringLiteral("SOFTWARE\\Bidlark\\Settings");
    const char* const names[] = {"KeyName", "ModKey", "TimeExpire", "DisplayPopup", "DisplayAppt"};
    // KeyName, ModKey and TimeExpire decide whether anything is filled in. With all three present,
    // a missing DisplayAppt stays missing; with one of them missing or KeyName empty, each absent
    // value of the five gets its default and the present ones are kept.
    const struct {
        const char* what;
        const char* before[5]; // in the order of names
        const char* after[5];
    } cases[] = {
        {"empty store", {}, {"E", "1", "720", "1", "0"}},
        {"all three present", {"R", "0", "30", "0", nullptr}, {"R", "0", "30", "0", nullptr}},
        {"TimeExpire missing: the others keep the user's choices",
         {"R", "0", nullptr, "0", "1"},
         {"R", "0", "720", "0", "1"}},
        {"KeyName stored empty", {"", "2", "30", nullptr, nullptr}, {"E", "2", "30", "1", "0"}},
        // A value stored as a number cannot be read as text, but it is there.
        {"ModKey stored as a number", {"R", "#3", "30", "0", nullptr}, {"R", "#3", "30", "0", nullptr}},
        {"ModKey stored as a number, TimeExpire missing",
         {"R", "#3", nullptr, nullptr, "#0"},
         {"R", "#3", "720", "1", "#0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder;
        HiveFileRegistry hive(SettingsHive::path());
        // The key is created even for the empty store, so that case tests missing values and not a
        // missing key.
        ASSERT_EQ(hive.createKey(HKEY_LOCAL_MACHINE, settingsKey), ERROR_SUCCESS);
        for (int i = 0; i < 5; ++i) {
            if (c.before[i]) {
                const QString name = QString::fromLatin1(names[i]);
                ASSERT_EQ(hive.setValue(HKEY_LOCAL_MACHINE, settingsKey, name, tableValue(c.before[i])), ERROR_SUCCESS);
            }
        }
        // The queries below use the hive object made before this call, so it has to see what
        // SaveDefaultSettings stored by its own route.
        EXPECT_NO_THROW(Startup::SaveDefaultSettings());
        for (int i = 0; i < 5; ++i) {
            RegistryValue found;
            const qint32 code = hive.queryValue(HKEY_LOCAL_MACHINE, settingsKey, QString::fromLatin1(names[i]), found);
            // A nullptr in the table means the value must be absent, which is not the same as
            // stored empty.
            if (c.after[i]) {
                EXPECT_EQ(code, ERROR_SUCCESS) << names[i];
                EXPECT_EQ(found, tableValue(c.after[i])) << names[i];
            } else {
                EXPECT_EQ(code, ERROR_FILE_NOT_FOUND) << names[i];
            }
        }
    }
}

TEST(Startup, NothingIsWrittenWhenAllThreeArePresent)
{
    TestFolder folder;
    store("KeyName", "R");
    store("ModKey", "0");
    store("TimeExpire", "30");
    // Any write would fail in a folder that cannot be written.
    ReadOnlyFolder readOnly(folder.path());
    // If the folder could still be written, the absence of an error would prove nothing.
    ASSERT_TRUE(readOnly.isReady());
    EXPECT_NO_THROW(Startup::SaveDefaultSettings());
}

TEST(Startup, ADamagedSettingsFileRaisesAndIsLeftAsItIs)
{
    TestFolder folder;
    // The text of KeyName lacks its closing quote, so the file cannot be read as a whole.
    const QByteArray damaged
        = "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Settings]\n"
          "\"KeyName\"=\"E\n";
    folder.write(QStringLiteral("settings.hive"), damaged);
    EXPECT_EQ(errorRaisedBy([] { Startup::SaveDefaultSettings(); }),
              "error 0x80040BC1: Could not open registry section");
    // Writing defaults over an unreadable file would lose the settings still in it, so the bytes
    // must be unchanged.
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damaged);
}

TEST(Startup, FirstSaveOfTheDefaultsIsTraced)
{
    TestFolder folder;
    // The trace is written only while this switch is on, so it is set before the save.
    AppContext::instance().gDebug = QStringLiteral("1");
    Startup::SaveDefaultSettings();
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).contains("Saved Regestry Settings for the first time"));
    // Emptying the log shows whether the second call adds to it. It finds the values stored by the
    // first and must stay silent.
    folder.write(QStringLiteral("log.log"), {});
    Startup::SaveDefaultSettings();
    EXPECT_EQ(folder.read(QStringLiteral("log.log")), "");
}

TEST(Startup, ReminderMinutesFallBackTo720)
{
    // A stored 0 is a valid choice and stays 0. Empty text, text that is no number and 40000 give
    // 720, while 32767 is still taken.
    const struct {
        const char* stored;
        int minutes;
    } cases[] = {{"720", 720}, {"30", 30}, {"32767", 32767}, {"", 720}, {"0", 0}, {"40000", 720}, {"abc", 720}};
    for (const auto& c : cases) {
        EXPECT_EQ(Startup::timeExpireFrom(QString::fromLatin1(c.stored)), c.minutes) << c.stored;
    }
}

TEST(RefreshTimer, FiresOnceAndAStartReplacesThePendingOne)
{
    AppContext::instance().reset();
    RefreshTimer& timer = RefreshTimer::instance();
    int due = 0;
    // The connection is kept so that it can be cut: the lambda refers to a local variable, while
    // the timer lives on after the test.
    const QMetaObject::Connection counting = QObject::connect(&timer, &RefreshTimer::refreshDue, [&due] { ++due; });
    timer.StartRefreshTimer(5000);
    timer.StartRefreshTimer(20);
    EXPECT_TRUE(timer.isActive());
    EXPECT_NE(AppContext::instance().gRefreshTimer, 0);

    // The timer needs a running event loop to fire. 300 ms leaves room for the 20 ms start, and
    // for repeats that would raise the count above one.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);

    EXPECT_EQ(due, 1);
    // A 5000 ms start that had not been replaced would still be pending here.
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(AppContext::instance().gRefreshTimer, 0);
}
