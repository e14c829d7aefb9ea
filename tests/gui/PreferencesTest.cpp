/*
 * Checks how the main window loads, shows and stores its preferences: the capture hotkey, the
 * reminder boxes and time, the start-up entry and the calendar label. Settings are put into a
 * temporary folder's files, the window is loaded on top of them, and clicks are followed from the
 * widget to the stored value and the values held in AppContext. Closing and showing the window
 * again makes it load afresh, which several tests use to read changed settings. Tests that swap in
 * their own hotkey service destroy the window before the service.
 */
#include "ShellFixture.h"

#include "core/MRegistry.h"
#include "core/StartupEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
using Registration = RecordingHotkeyService::Registration;

// Adds to the shell fixture the path of the autostart entry, a way to pick a hotkey in the two
// lists, and the registrations expected for a given capture hotkey.
class Preferences : public ShellFixture
{
protected:
    QString autostartFile() const
    {
        return folder.file(QStringLiteral("config/autostart/") + StartupEntry::valueName()
                           + QStringLiteral(".desktop"));
    }
    void choose(int modifierIndex, int keyCode)
    {
        // Modifiers are listed as 0 Alt, 1 Ctrl, 2 Shift. The key list starts at key code 1, so an
        // index is the code less one: 'E' is 69 and sits at 68, F5 is 116 and sits at 115.
        window->cmbModifier->setCurrentIndex(modifierIndex);
        window->cmbKeys->setCurrentIndex(keyCode - 1);
    }
    QList<Registration> registrations(quint32 captureModifiers, quint16 captureKey) const
    {
        // Read at the time of the call, so the window has to be loaded first. Id 1 is the capture
        // hotkey, which the user can change; id 2 is the fixed Ctrl+P, which brings up the window.
        const quintptr hwnd = AppContext::instance().gHwndMain;
        return {{hwnd, 1, captureModifiers, captureKey}, {hwnd, 2, HotkeyService::Control, 'P'}};
    }
};
} // namespace

TEST_F(Preferences, LoadShowsTheStoredPreferences)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    EXPECT_EQ(main.cmbModifier->count(), 3);
    EXPECT_EQ(main.cmbModifier->currentText(), "Ctrl");
    // One entry for each key code from 1 to 135, including codes without a name.
    EXPECT_EQ(main.cmbKeys->count(), 135);
    EXPECT_EQ(main.cmbKeys->currentIndex(), 68);
    EXPECT_EQ(main.cmbKeys->currentText(), "E");
    EXPECT_TRUE(main.chcDspAlert->isChecked());
    EXPECT_FALSE(main.chkDisplay->isChecked());
    EXPECT_FALSE(main.chkStartup->isChecked());
    EXPECT_EQ(main.txtMinExpire->text(), "720");
    EXPECT_EQ(AppContext::instance().gTimeExpire, 720);
    EXPECT_EQ(main.gDisplayPopup, "1");
    EXPECT_EQ(main.gDisplayAppt, "0");

    // A second load starts from unchecked boxes and fills the lists once.
    store("DisplayPopup", "0");
    store("DisplayAppt", "1");
    // Shown, closed and shown again, so that the flipped values above are read by a fresh load. If
    // that load filled the key list again, its count would be 270.
    main.showMainWindow();
    main.close();
    main.showMainWindow();
    EXPECT_FALSE(main.chcDspAlert->isChecked());
    EXPECT_TRUE(main.chkDisplay->isChecked());
    EXPECT_EQ(main.cmbKeys->count(), 135);
    // Setting a box while loading must not be taken for a click: the stored value stays what the
    // test wrote.
    EXPECT_EQ(stored("DisplayPopup"), "0");
}

// The "General" tab says where the reminders go, as the settings say when
// the window is shown.
TEST_F(Preferences, TheGeneralTabSaysWhereRemindersGo)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    main.showMainWindow();
    ASSERT_NE(main.lblCalendar, nullptr);
    EXPECT_EQ(main.lblCalendar->text(),
              QStringLiteral("Reminders go to the calendar file ") + folder.file(QStringLiteral("calendar.ics")) + ".");
    EXPECT_EQ(main.lblCalendar->parentWidget(), main.Frame3);

    SaveSettingString("Bidlark", "Services", "Calendar", "caldav");
    SaveSettingString("Bidlark", "Services", "CalDavAddress", "https://dav.example.org/alice/auctions/");
    // The label is worked out at load time, so the new service shows only after the window has
    // been closed and shown again.
    main.close();
    main.showMainWindow();
    EXPECT_EQ(main.lblCalendar->text(),
              QStringLiteral("Reminders go to the CalDAV calendar https://dav.example.org/alice/auctions/."));
}

TEST_F(Preferences, UnusableStoredHotkeyShowsCtrlEWithoutStoring)
{
    const struct {
        const char* modKey;
        const char* keyName;
    } cases[] = {{"", "E"}, {"5", "R"}, {"x", "R"}, {"0", ""}, {"0", "e"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.modKey) + "/" + c.keyName);
        // The old window goes before its hotkey service is replaced. The one made below lives for
        // one pass of the loop, so the same order is kept at the end, before the fixture's service
        // is put back.
        window.reset();
        resetHotkeyState();
        RecordingHotkeyService service;
        HotkeyService::setCurrent(&service);
        store("KeyName", c.keyName);
        store("ModKey", c.modKey);
        store("TimeExpire", "720");
        frmBidlark& main = loadMainWindow();
        EXPECT_EQ(main.cmbModifier->currentText(), "Ctrl");
        EXPECT_EQ(main.cmbKeys->currentText(), "E");
        // Ctrl+E is only a fallback for display. The stored pair is left as it was found, even
        // when it cannot be used.
        EXPECT_EQ(stored("KeyName"), QString::fromLatin1(c.keyName));
        EXPECT_EQ(stored("ModKey"), QString::fromLatin1(c.modKey));
        window.reset();
        resetHotkeyState();
        HotkeyService::setCurrent(&hotkeys);
    }
}

TEST_F(Preferences, ChangingTheCaptureHotkey)
{
    const struct {
        const char* what;
        int modifier;
        int keyCode;
        Prompt::Answer answer;
        const char* question; // nullptr: nothing asked
        bool changed; // Alt+R stored and registered
    } cases[] = {
        {"Alt+R, Yes", 0, 'R', Prompt::Answer::Yes, "Are you Sure you want to change your scheduling hotkey to Alt+R",
         true},
        {"Alt+R, No", 0, 'R', Prompt::Answer::No, "Are you Sure you want to change your scheduling hotkey to Alt+R",
         false},
        {"Ctrl+F5, Yes", 1, 116, Prompt::Answer::Yes,
         "Are you Sure you want to change your scheduling hotkey to Ctrl+F5", false},
        {"Shift and an unnamed key, Yes", 2, 1, Prompt::Answer::Yes,
         "Are you Sure you want to change your scheduling hotkey to Shift+", false},
        {"Ctrl+E again", 1, 'E', Prompt::Answer::Yes, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        resetHotkeyState();
        AppContext::instance().reset();
        RecordingHotkeyService service;
        HotkeyService::setCurrent(&service);
        ScriptedPrompt asked;
        Prompt::setCurrent(&asked);
        // The settings of the case before are removed while no window exists, so that each case
        // starts from the stored default Ctrl+E.
        QFile::remove(folder.file(QStringLiteral("settings.hive")));
        storeDefaults();
        frmBidlark& main = loadMainWindow();
        const int capturesBefore = main.captureRequests();

        choose(c.modifier, c.keyCode);
        // Set before the click, which asks its question and acts on the answer before it returns.
        asked.setNextAnswer(c.answer);
        main.cmdChangeHK->click();

        if (c.question) {
            ASSERT_EQ(asked.asked().size(), 1);
            EXPECT_EQ(asked.asked()[0].text, QString::fromLatin1(c.question));
            EXPECT_EQ(asked.asked()[0].buttons, Prompt::Buttons::YesNo);
            EXPECT_EQ(asked.asked()[0].title, "Bidlark");
        } else {
            EXPECT_TRUE(asked.asked().isEmpty());
        }
        if (c.changed) {
            EXPECT_EQ(stored("KeyName"), "R");
            EXPECT_EQ(stored("ModKey"), "0");
            EXPECT_EQ(service.active(), registrations(HotkeyService::Alt, 'R'));
            // The old combination has to be given up: pressing it reaches nobody, while the new
            // one raises the count of capture requests by exactly one.
            EXPECT_FALSE(service.press(HotkeyService::Control, 'E'));
            EXPECT_TRUE(service.press(HotkeyService::Alt, 'R'));
            EXPECT_EQ(main.captureRequests(), capturesBefore + 1);
            EXPECT_TRUE(service.press(HotkeyService::Control, 'P'));
            EXPECT_TRUE(main.isVisible());
            // The next load selects the new combination.
            main.close();
            main.showMainWindow();
            EXPECT_EQ(main.cmbModifier->currentText(), "Alt");
            EXPECT_EQ(main.cmbKeys->currentText(), "R");
        } else {
            EXPECT_EQ(stored("KeyName"), "E");
            EXPECT_EQ(stored("ModKey"), "1");
            EXPECT_EQ(service.active(), registrations(HotkeyService::Control, 'E'));
            // The two calls are the registrations made by the load. A change that does not go
            // through must not even release and register the old hotkey again, as it could be lost
            // on the way.
            EXPECT_EQ(service.calls().size(), 2);
            EXPECT_EQ(AppContext::instance().gKeyName, "E");
        }
        // The window is destroyed while its service and prompt still exist; both are locals that
        // end with this pass, so the fixture's own are put back afterwards.
        window.reset();
        resetHotkeyState();
        HotkeyService::setCurrent(&hotkeys);
        Prompt::setCurrent(&prompt);
    }
}

TEST_F(Preferences, RunOnStartupCheckBoxOwnsTheAutostartEntry)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    EXPECT_FALSE(QFile::exists(autostartFile()));

    main.chkStartup->click();
    EXPECT_EQ(StartupEntry::current(), StartupEntry::quotedProgram());
    EXPECT_TRUE(QFile::exists(autostartFile()));
    main.chkStartup->click();
    EXPECT_EQ(StartupEntry::current(), "");
    EXPECT_FALSE(QFile::exists(autostartFile()));

    // An entry from an older place of the program: the load checks the box
    // and points the entry at the running program.
    QDir().mkpath(QFileInfo(autostartFile()).path());
    {
        QFile entry(autostartFile());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=old\nExec=/old/place/Bidlark\n");
    }
    main.close();
    main.showMainWindow();
    EXPECT_TRUE(main.chkStartup->isChecked());
    // The old path /old/place/Bidlark counts as "run on startup is wanted", and the command is
    // replaced by that of the running program.
    EXPECT_EQ(StartupEntry::current(), StartupEntry::quotedProgram());
}

TEST_F(Preferences, DisplayCheckBoxesStoreOneValuePerClick)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    main.chcDspAlert->click();
    EXPECT_EQ(stored("DisplayPopup"), "0");
    main.chkDisplay->click();
    EXPECT_EQ(stored("DisplayAppt"), "1");
    main.chkDisplay->click();
    EXPECT_EQ(stored("DisplayAppt"), "0");
    EXPECT_TRUE(prompt.asked().isEmpty());

    // With a settings file that cannot be written every store attempt shows
    // one error: one click, one attempt.
    folder.write(QStringLiteral("settings.hive"), damagedHive());
    main.chcDspAlert->click();
    EXPECT_EQ(prompt.asked().size(), 1);
    main.chkDisplay->click();
    EXPECT_EQ(prompt.asked().size(), 2);
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damagedHive());
}

TEST_F(Preferences, ApplyStoresAWholeNumberOfMinutes)
{
    const struct {
        const char* typed;
        const char* stored; // nullptr: refused with a message
    } cases[] = {
        {"60", "60"},       {" 45 ", "45"},  {"1", "1"},       {"32767", "32767"}, {"0", "0"},
        {"32768", nullptr}, {"-3", nullptr}, {"abc", nullptr}, {"", nullptr},      {"1.5", nullptr},
    };
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    main.showMainWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both the stored and the held value go back to 720, which is none of the typed values. A
        // refused input so has to show 720, and an accepted one cannot pass on what the case
        // before left.
        store("TimeExpire", "720");
        AppContext::instance().gTimeExpire = 720;
        prompt.clear();
        main.selectPage(1);
        main.txtMinExpire->setText(QString::fromLatin1(c.typed));
        main.Command1->click();
        if (c.stored) {
            EXPECT_TRUE(prompt.asked().isEmpty());
            EXPECT_EQ(stored("TimeExpire"), QString::fromLatin1(c.stored));
            EXPECT_EQ(AppContext::instance().gTimeExpire, QString::fromLatin1(c.stored).toInt());
        } else {
            ASSERT_EQ(prompt.asked().size(), 1);
            EXPECT_EQ(prompt.asked()[0].text,
                      "Please enter the reminder time as a whole number of minutes from 0 to 32767.");
            EXPECT_EQ(stored("TimeExpire"), "720");
            EXPECT_EQ(AppContext::instance().gTimeExpire, 720);
        }
        // Apply leaves the user on the page, whether the value was taken or refused.
        EXPECT_EQ(main.currentPage(), 1);
        EXPECT_EQ(visiblePages(), QList<int>{1});
    }
}
