/*
 * Checks application settings kept in registry form in a settings file, at two levels. The upper
 * functions take an application, a section and a key, and raise an AppError when something fails.
 * The basRegistry routines take a root and a full key path, do not raise, and leave a code in
 * LastResult, which has to be read before the next routine replaces it. Tests often write through
 * one level and read through the other, or look at the raw file. The last test covers the Run key,
 * whose entries become autostart files instead of hive content.
 */
#include "core/MRegistry.h"
#include "core/AppError.h"
#include "core/SettingsHive.h"
#include "core/basRegistry.h"
#include "registry/HiveFileRegistry.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScopedEnv.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Registry;

namespace
{
const QString kApp = QStringLiteral("Bidlark");
const QString kSection = QStringLiteral("Settings");
// The full path that application "Bidlark" and section "Settings" lead to, for the calls that go
// around the upper functions.
const QString kSettingsKey = QStringLiteral("SOFTWARE\\Bidlark\\Settings");
const QString kRun = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
constexpr qint32 kBase = AppError::ObjectErrorBase;

// Runs call and returns the error it raised; fails the test when it raised none.
AppError raisedBy(const std::function<void()>& call)
{
    // Results of the call are discarded, so reading functions can be tested as well. An exception
    // of another type is not caught here and fails the test by itself.
    try {
        call();
    } catch (const AppError& error) {
        return error;
    }
    ADD_FAILURE() << "no error raised";
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // error number 0 is returned; the caller's own comparisons then run and fail too.
    return AppError(0, QString());
}

// Writes past SaveSettingString, which stores strings only, to put numbers and binary data in
// place. Repeated calls are fine, as creating a key that exists succeeds.
void storeRaw(const QString& name, const RegistryValue& value)
{
    HiveFileRegistry hive(SettingsHive::path());
    ASSERT_EQ(hive.createKey(HKEY_LOCAL_MACHINE, kSettingsKey), ERROR_SUCCESS);
    ASSERT_EQ(hive.setValue(HKEY_LOCAL_MACHINE, kSettingsKey, name, value), ERROR_SUCCESS);
}
} // namespace

TEST(MRegistry, MissingSectionOrValueGivesTheDefault)
{
    TestFolder folder;
    EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral("KeyName"), QStringLiteral("dflt")), "dflt");
    // Reading must not create the settings file.
    EXPECT_FALSE(folder.exists(QStringLiteral("settings.hive")));
    SaveSettingString(kApp, kSection, QStringLiteral("KeyName"), QStringLiteral("E"));
    // The section now exists, so this is a missing value, and the next line is a missing section.
    // Both give the caller's default; a null QString compares equal to "".
    EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral("ModKey"), QStringLiteral("dflt")), "dflt");
    EXPECT_EQ(GetSettingString(kApp, QStringLiteral("Other"), QStringLiteral("KeyName"), QString()), "");
    EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral("KeyName"), QStringLiteral("dflt")), "E");
}

TEST(MRegistry, ValuesLiveUnderTheMachineKeyOfTrimmedNames)
{
    TestFolder folder;
    // Blanks around the application and section names are dropped before the key path is built, so
    // the file shows the plain names.
    SaveSettingString(QStringLiteral(" Bidlark "), QStringLiteral("  Settings "), QStringLiteral("KeyName"),
                      QStringLiteral("E"));
    EXPECT_TRUE(folder.read(QStringLiteral("settings.hive"))
                    .contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Settings]\n\"KeyName\"=\"E\"\n"));

    // "-" is the default and marks the reads that must find nothing.
    const struct {
        const char* app;
        const char* section;
        const char* key;
        const char* expected;
    } reads[] = {
        {"Bidlark", "Settings", "KeyName", "E"},  {" Bidlark ", "Settings", "KeyName", "E"},
        {"Bidlark", "settings", "KeyName", "E"}, // the account is written under "settings"
        {"BIDLARK", "SETTINGS ", "keyname", "E"}, // names compare without case
        {"Bidlark", "Settings", " KeyName", "-"}, // the key is not trimmed
        {"Bidlark", "Settings", "KeyName ", "-"}, {"Bidlark", "\tSettings", "KeyName", "-"}, // only blanks are trimmed
    };
    for (const auto& r : reads) {
        EXPECT_EQ(GetSettingString(QString::fromLatin1(r.app), QString::fromLatin1(r.section),
                                   QString::fromLatin1(r.key), QStringLiteral("-")),
                  QString::fromLatin1(r.expected))
            << r.app << "/" << r.section << "/" << r.key;
    }

    SaveSettingString(kApp, QStringLiteral("settings"), QStringLiteral("username"), QStringLiteral("bidder"));
    EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral("USERNAME"), QString()), "bidder");
    // Since the key name is not trimmed, " x" and "x" are two separate values; saving the second
    // must not overwrite the first.
    SaveSettingString(kApp, kSection, QStringLiteral(" x"), QStringLiteral("blank first"));
    SaveSettingString(kApp, kSection, QStringLiteral("x"), QStringLiteral("plain"));
    EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral(" x"), QString()), "blank first");
    EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral("x"), QString()), "plain");
    // A section name no key can have.
    const AppError tab
        = raisedBy([] { SaveSettingString(kApp, QStringLiteral("\tSettings"), QStringLiteral("x"), {}); });
    // The tab survives trimming and reaches the store, which refuses it. The number is the base
    // plus 2000 plus the Windows code, a pattern the other store failures here share.
    EXPECT_EQ(tab.number(), kBase + 2000 + ERROR_INVALID_PARAMETER);
    EXPECT_EQ(tab.description(), "Could not open/create registry section");
    // One key for every spelling of the section.
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")).count("[HKEY_LOCAL_MACHINE"), 1);
}

TEST(MRegistry, EmptyArgumentsRaiseInOrder)
{
    // Arguments are checked in the order application, section, key, and the first empty one
    // decides: with all three empty the error is 1000, not 1001 or 1002. Names made of blanks
    // count as empty, even for the key, which is otherwise kept untrimmed.
    const struct {
        const char* app;
        const char* section;
        const char* key;
        qint32 number;
        const char* text;
    } cases[] = {
        {"  ", "Settings", "KeyName", kBase + 1000, "AppName may not be empty"},
        {"", "", "", kBase + 1000, "AppName may not be empty"},
        {"Bidlark", "", "KeyName", kBase + 1001, "Section may not be empty"},
        {"Bidlark", "   ", "", kBase + 1001, "Section may not be empty"},
        {"Bidlark", "Settings", " ", kBase + 1002, "Key may not be empty"},
        {"Bidlark", "Settings", "", kBase + 1002, "Key may not be empty"},
    };
    TestFolder folder;
    for (const auto& c : cases) {
        const QString app = QString::fromLatin1(c.app);
        const QString section = QString::fromLatin1(c.section);
        const QString key = QString::fromLatin1(c.key);
        const AppError onSave = raisedBy([&] { SaveSettingString(app, section, key, QStringLiteral("v")); });
        EXPECT_EQ(onSave.number(), c.number) << c.text;
        EXPECT_EQ(onSave.description(), QString::fromLatin1(c.text));
        const AppError onGet = raisedBy([&] { GetSettingString(app, section, key, QStringLiteral("d")); });
        EXPECT_EQ(onGet.number(), c.number) << c.text;
        EXPECT_EQ(onGet.description(), QString::fromLatin1(c.text));
    }
    // The refusals come before any storage is touched, so no file appears.
    EXPECT_FALSE(folder.exists(QStringLiteral("settings.hive")));
}

TEST(MRegistry, ValuesThatAreNotStrings)
{
    TestFolder folder;
    storeRaw(QStringLiteral("TimeExpire"), RegistryValue::dword(720));
    storeRaw(QStringLiteral("Blob"), RegistryValue::binary(REG_BINARY, "\x01"));
    storeRaw(QStringLiteral("Number"), RegistryValue::dword(0xffffffffu));

    const AppError dword = raisedBy([] { GetSettingString(kApp, kSection, QStringLiteral("timeexpire"), {}); });
    // For data of the wrong type, the type number takes the place of the Windows error code: 4 is
    // REG_DWORD, and 3 below is REG_BINARY.
    EXPECT_EQ(dword.number(), kBase + 2000 + 4);
    EXPECT_EQ(dword.description(), "Registry data not a string");
    const AppError binary = raisedBy([] { GetSettingString(kApp, kSection, QStringLiteral("Blob"), {}); });
    EXPECT_EQ(binary.number(), kBase + 2000 + 3);
    EXPECT_EQ(binary.description(), "Registry data not a string");

    // The low-level read gives the number, as a signed 32-bit value.
    const QVariant number = basRegistry::GetValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("TimeExpire"));
    EXPECT_EQ(number.typeId(), QMetaType::Int);
    EXPECT_EQ(number.toInt(), 720);
    // 0xffffffff does not fit a signed 32-bit int as a positive number and comes back as -1.
    EXPECT_EQ(basRegistry::GetValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("Number")).toInt(), -1);
    // Binary data is not handed out by the low-level read; it gives the same empty string as a
    // missing value.
    EXPECT_EQ(basRegistry::GetValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("Blob")), QVariant(QString()));

    // Saving a string over the number makes it a string again.
    SaveSettingString(kApp, kSection, QStringLiteral("TimeExpire"), QStringLiteral("720"));
    EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral("TimeExpire"), {}), "720");
}

TEST(MRegistry, StoredTextComesBackExactly)
{
    TestFolder folder;
    // The text with the NUL has to stay last: every pass overwrites the same value, and the
    // low-level read after the loop expects to find that text.
    const QString texts[] = {
        QString(),
        QStringLiteral("  spaced  "),
        QStringLiteral("quote \" backslash \\ newline \n end"),
        QStringLiteral("Grüße 漢字 😀"),
        QStringLiteral("before") + QChar(0) + QStringLiteral("after"),
    };
    for (const QString& text : texts) {
        SaveSettingString(kApp, kSection, QStringLiteral("password"), text);
        // A stored empty text is "", not the default.
        EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral("password"), QStringLiteral("dflt")), text);
    }
    // The low-level read stops at the first NUL, as the store's readers of C strings do.
    EXPECT_EQ(basRegistry::GetValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("password")),
              QVariant(QStringLiteral("before")));
}

TEST(MRegistry, DamagedHiveRaisesAndIsKept)
{
    TestFolder folder;
    // The last line lacks its closing quote, which makes the whole file unreadable, not just this
    // one value.
    const QByteArray damaged
        = "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Settings]\n"
          "\"KeyName\"=\"E\n";
    folder.write(QStringLiteral("settings.hive"), damaged);
    const AppError onGet = raisedBy([] { GetSettingString(kApp, kSection, QStringLiteral("KeyName"), {}); });
    EXPECT_EQ(onGet.number(), kBase + 2000 + ERROR_BADDB);
    // Reading only opens the section, while saving opens or creates it, hence the two different
    // messages for the same damage.
    EXPECT_EQ(onGet.description(), "Could not open registry section");
    const AppError onSave = raisedBy([] { SaveSettingString(kApp, kSection, QStringLiteral("KeyName"), {}); });
    EXPECT_EQ(onSave.number(), kBase + 2000 + ERROR_BADDB);
    EXPECT_EQ(onSave.description(), "Could not open/create registry section");
    // Saving must not start a fresh file over the damaged one, as that would lose whatever could
    // still be recovered by hand.
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damaged);

    // The low-level routines never raise; they keep the code.
    EXPECT_EQ(basRegistry::GetValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("KeyName")), QVariant(QString()));
    // An empty result alone does not tell damage from a missing value; only the code does.
    EXPECT_EQ(basRegistry::LastResult(), ERROR_BADDB);
    basRegistry::DeleteValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("KeyName"));
    EXPECT_EQ(basRegistry::LastResult(), ERROR_BADDB);
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damaged);
}

TEST(MRegistry, UnwritableFolderRaisesWithTheWindowsCode)
{
    TestFolder folder;
    SaveSettingString(kApp, kSection, QStringLiteral("KeyName"), QStringLiteral("E"));
    ReadOnlyFolder readOnly(folder.path());
    ASSERT_TRUE(readOnly.isReady());
    // The new section fails while its key is being created. The second save finds its section,
    // because reading still works, and fails only when the value is stored, so the message differs
    // while the code is the same.
    const AppError newSection
        = raisedBy([] { SaveSettingString(kApp, QStringLiteral("Other"), QStringLiteral("x"), {}); });
    EXPECT_EQ(newSection.number(), kBase + 2000 + ERROR_ACCESS_DENIED);
    EXPECT_EQ(newSection.description(), "Could not open/create registry section");
    const AppError newValue = raisedBy([] { SaveSettingString(kApp, kSection, QStringLiteral("KeyName"), {}); });
    EXPECT_EQ(newValue.number(), kBase + 2000 + ERROR_ACCESS_DENIED);
    EXPECT_EQ(newValue.description(), "Could not set key value");
    // 2000 plus 5 for access denied is 2005, or 0x7D5, added to the base 0x80040000.
    EXPECT_EQ(AppError::formatNumber(newValue.number()), "0x800407D5");
    // The failed save has left the old value in place.
    EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral("KeyName"), {}), "E");
}

TEST(MRegistry, ListAndDelete)
{
    TestFolder folder;
    // A missing section is not an error here: the list is empty, and deleting reports false.
    EXPECT_TRUE(GetAllSettings(kApp, kSection).isEmpty());
    EXPECT_FALSE(DeleteSetting(kApp, kSection, QStringLiteral("KeyName")));
    SaveSettingString(kApp, kSection, QStringLiteral("KeyName"), QStringLiteral("E"));
    SaveSettingString(kApp, kSection, QStringLiteral("ModKey"), QStringLiteral("1"));
    // Same value in another spelling: the text is replaced, while the first spelling and the place
    // in the list stay.
    SaveSettingString(kApp, kSection, QStringLiteral("KEYNAME"), QStringLiteral("R"));
    const QList<RegistryNamedValue> expected = {
        {QStringLiteral("KeyName"), RegistryValue::string(QStringLiteral("R"))},
        {QStringLiteral("ModKey"), RegistryValue::string(QStringLiteral("1"))},
    };
    EXPECT_EQ(GetAllSettings(QStringLiteral(" bidlark"), QStringLiteral("settings")), expected);
    EXPECT_TRUE(DeleteSetting(kApp, kSection, QStringLiteral("keyname")));
    // The value is already gone, so the second delete reports false.
    EXPECT_FALSE(DeleteSetting(kApp, kSection, QStringLiteral("keyname")));
    EXPECT_EQ(GetAllSettings(kApp, kSection).size(), 1);
    // Listing and deleting check their arguments in the same way and with the same numbers as
    // saving and reading.
    EXPECT_EQ(raisedBy([] { GetAllSettings(kApp, QStringLiteral(" ")); }).number(), kBase + 1001);
    EXPECT_EQ(raisedBy([] { DeleteSetting(kApp, kSection, QString()); }).number(), kBase + 1002);
}

TEST(basRegistry, RoutinesKeepTheirLastResult)
{
    TestFolder folder;
    EXPECT_FALSE(basRegistry::KeyExists(HKEY_LOCAL_MACHINE, kSettingsKey));
    // The code belongs to the KeyExists call just before; a missing settings file counts as a
    // missing key.
    EXPECT_EQ(basRegistry::LastResult(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(basRegistry::GetValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("KeyName")), QVariant(QString()));
    EXPECT_EQ(basRegistry::LastResult(), ERROR_FILE_NOT_FOUND);
    // Setting needs an existing key.
    basRegistry::SetStringValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("KeyName"), QStringLiteral("E"));
    EXPECT_EQ(basRegistry::LastResult(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(folder.exists(QStringLiteral("settings.hive")));

    SaveSettingString(kApp, kSection, QStringLiteral("ModKey"), QStringLiteral("1"));
    // Saving one setting has created the parent key as well, and paths compare without case.
    EXPECT_TRUE(basRegistry::KeyExists(HKEY_LOCAL_MACHINE, QStringLiteral("software\\bidlark")));
    EXPECT_EQ(basRegistry::LastResult(), ERROR_SUCCESS);
    basRegistry::SetStringValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("KeyName"), QStringLiteral("E"));
    EXPECT_EQ(basRegistry::LastResult(), ERROR_SUCCESS);
    EXPECT_EQ(basRegistry::GetValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("keyname")),
              QVariant(QStringLiteral("E")));
    EXPECT_EQ(basRegistry::GetValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("missing")), QVariant(QString()));
    // A missing value in an existing key gives the same code as a missing key, so the two cannot
    // be told apart by it.
    EXPECT_EQ(basRegistry::LastResult(), ERROR_FILE_NOT_FOUND);

    basRegistry::DeleteValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("KEYNAME"));
    EXPECT_EQ(basRegistry::LastResult(), ERROR_SUCCESS);
    EXPECT_EQ(GetSettingString(kApp, kSection, QStringLiteral("KeyName"), QStringLiteral("gone")), "gone");
    basRegistry::DeleteValue(HKEY_LOCAL_MACHINE, kSettingsKey, QStringLiteral("KeyName"));
    // Deleting the same value again reports that it was not found, and so does deleting from a key
    // that does not exist.
    EXPECT_EQ(basRegistry::LastResult(), ERROR_FILE_NOT_FOUND);
    basRegistry::DeleteValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Nowhere"), QStringLiteral("x"));
    EXPECT_EQ(basRegistry::LastResult(), ERROR_FILE_NOT_FOUND);

    // The first argument is not one of the HKEY_ roots. This gives its own code, even though the
    // key path itself exists under the machine root.
    EXPECT_FALSE(basRegistry::KeyExists(0x12345678u, kSettingsKey));
    EXPECT_EQ(basRegistry::LastResult(), ERROR_INVALID_HANDLE);
}

TEST(basRegistry, RunEntryForStartingWithTheSession)
{
    TestFolder folder;
    // Points the configuration folder into the test folder, so that no autostart entry of the real
    // user is written or deleted.
    ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(folder.file(QStringLiteral("config"))));
    // The quotes are part of the stored command and have to come back unchanged; they keep a path
    // with blanks together.
    const QString command = QStringLiteral("\"%1/Bidlark\"").arg(folder.path());

    // The Run key exists before anything is stored in it, so SetStringValue, which needs an
    // existing key, works at once.
    EXPECT_TRUE(basRegistry::KeyExists(HKEY_CURRENT_USER, kRun));
    EXPECT_EQ(basRegistry::GetValue(HKEY_CURRENT_USER, kRun, QStringLiteral("Bidlark")), QVariant(QString()));
    basRegistry::SetStringValue(HKEY_CURRENT_USER, kRun, QStringLiteral("Bidlark"), command);
    EXPECT_EQ(basRegistry::LastResult(), ERROR_SUCCESS);
    // The value name becomes the file name: "Bidlark" is stored as Bidlark.desktop.
    EXPECT_TRUE(folder.exists(QStringLiteral("config/autostart/Bidlark.desktop")));
    EXPECT_EQ(basRegistry::GetValue(HKEY_CURRENT_USER, kRun, QStringLiteral("Bidlark")), QVariant(command));

    basRegistry::DeleteValue(HKEY_CURRENT_USER, kRun, QStringLiteral("Bidlark"));
    EXPECT_EQ(basRegistry::LastResult(), ERROR_SUCCESS);
    // Deleting the value removes its file, so the program is no longer started with the session.
    EXPECT_FALSE(folder.exists(QStringLiteral("config/autostart/Bidlark.desktop")));
    EXPECT_EQ(basRegistry::GetValue(HKEY_CURRENT_USER, kRun, QStringLiteral("Bidlark")), QVariant(QString()));
    // Neither writing nor deleting the entry went through the settings file.
    EXPECT_FALSE(folder.exists(QStringLiteral("settings.hive")));
}
