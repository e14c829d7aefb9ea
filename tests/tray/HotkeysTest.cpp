/*
 * Tests the program's two hotkeys from registration to callback, and the translation of tray codes
 * into events. ProgramHotkeys registers combinations with a recording service, a simulated key
 * press goes from there to WindowHook, and the hook's callbacks raise the fixture's counters. The
 * service pointer, the hotkey count, the hook and the application context are shared by the whole
 * process, so the fixture sets them up before each hotkey test. The tray event test needs none of
 * this and runs without the fixture.
 */
#include "core/AppContext.h"
#include "hotkeys/HotkeyService.h"
#include "tray/ProgramHotkeys.h"
#include "tray/TrayEvents.h"
#include "tray/WindowHook.h"
#include "tray/mHotKey.h"

#include <gtest/gtest.h>

namespace {
constexpr quintptr kMain = 0x1234;

// A recording hotkey service, a hooked main window and counters for the two
// commands; everything is put back afterwards.
class HotkeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppContext::instance().reset();
        HotkeyService::setCurrent(&service);
        // Identifiers are handed out from this count, so it has to start at zero for the first
        // hotkey to get identifier 1.
        mHotKey::instance().gHotKeyCount = 0;
        WindowHook::instance().clearBindings();
        WindowHook::instance().install(kMain);
        WindowHook::instance().onCapture = [this] { ++captures; };
        WindowHook::instance().onShowWindow = [this] { ++shows; };
    }
    // The callbacks capture this fixture and the service is one of its members, while the objects
    // that refer to them live on. Both links must be cut here, before the fixture is destroyed.
    void TearDown() override
    {
        WindowHook::instance().remove();
        WindowHook::instance().onCapture = nullptr;
        WindowHook::instance().onShowWindow = nullptr;
        HotkeyService::setCurrent(nullptr);
        AppContext::instance().reset();
    }

    RecordingHotkeyService service;
    int captures = 0;
    int shows = 0;
};
} // namespace

TEST_F(HotkeysTest, DefaultsCaptureWithCtrlEAndShowWithCtrlP)
{
    ProgramHotkeys::registerAll(kMain, QStringLiteral("1"), QStringLiteral("E"));
    using R = RecordingHotkeyService::Registration;
    // The order matters as well as the content: the capture hotkey is registered first and gets
    // identifier 1, the show hotkey gets 2.
    EXPECT_EQ(service.active(),
        (QList<R>{{kMain, 1, HotkeyService::Control, 'E'}, {kMain, 2, HotkeyService::Control, 'P'}}));
    EXPECT_TRUE(service.press(HotkeyService::Control, 'E'));
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(service.press(HotkeyService::Control, 'P'));
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(AppContext::instance().gSetupDone);
}

TEST_F(HotkeysTest, ModifierCodesAndKeyNames)
{
    const struct {
        const char* modKey;
        const char* keyName;
        quint32 modifiers; // 0: no capture hotkey
        quint16 key;
    } cases[] = {
        {"0", "R", HotkeyService::Alt, 'R'},
        {"2", "7", HotkeyService::Shift, '7'},
        {"1", "XY", HotkeyService::Control, 'X'}, // only the first character counts
        {"3", "E", 0, 0},
        {"", "E", 0, 0},
        {"1", "", 0, 0},
    };
    for (const auto& c : cases) {
        // Starts each row from a count of zero. Without it the identifiers would go on growing
        // from row to row and the checks for 1 and 2 would fail. In the first row there is nothing
        // to remove yet.
        ProgramHotkeys::unregisterAll(kMain);
        ProgramHotkeys::registerAll(kMain, QString::fromLatin1(c.modKey), QString::fromLatin1(c.keyName));
        const auto& active = service.active();
        if (c.modifiers) {
            ASSERT_EQ(active.size(), 2) << c.modKey << c.keyName;
            EXPECT_EQ(active[0].modifiers, c.modifiers);
            EXPECT_EQ(active[0].virtualKey, c.key);
            EXPECT_EQ(active[1].id, 2);
        } else {
            // Ctrl+P alone holds identifier 1 and still shows the window.
            ASSERT_EQ(active.size(), 1) << c.modKey << c.keyName;
            EXPECT_EQ(active[0].id, 1);
            EXPECT_EQ(active[0].virtualKey, 'P');
            const int before = shows;
            service.press(HotkeyService::Control, 'P');
            EXPECT_EQ(shows, before + 1);
            // Holds for the whole loop, because the rows with a capture hotkey only look at the
            // registrations and never press it.
            EXPECT_EQ(captures, 0);
        }
    }
}

TEST_F(HotkeysTest, FailedRegistrationStillUsesUpItsIdentifier)
{
    // Makes the registration of Ctrl+E fail. The count still reaches 2, so Ctrl+P keeps identifier
    // 2 and is not mistaken for the capture hotkey.
    service.holdElsewhere(HotkeyService::Control, 'E');
    ProgramHotkeys::registerAll(kMain, QStringLiteral("1"), QStringLiteral("E"));
    ASSERT_EQ(service.active().size(), 1);
    EXPECT_EQ(service.active()[0].id, 2);
    EXPECT_EQ(mHotKey::instance().gHotKeyCount, 2);
    EXPECT_FALSE(service.press(HotkeyService::Control, 'E'));
    service.press(HotkeyService::Control, 'P');
    EXPECT_EQ(shows, 1);
}

TEST_F(HotkeysTest, RemoveHotKeysFreesEverythingAndRestartsAtOne)
{
    ProgramHotkeys::registerAll(kMain, QStringLiteral("1"), QStringLiteral("E"));
    ProgramHotkeys::unregisterAll(kMain);
    EXPECT_TRUE(service.active().isEmpty());
    EXPECT_EQ(mHotKey::instance().gHotKeyCount, 0);
    EXPECT_FALSE(service.press(HotkeyService::Control, 'E'));
    ProgramHotkeys::registerAll(kMain, QStringLiteral("0"), QStringLiteral("R"));
    EXPECT_EQ(service.active()[0].id, 1);
    EXPECT_EQ(service.active()[0].modifiers, quint32(HotkeyService::Alt));
    // The old capture combination is free again and does nothing.
    EXPECT_FALSE(service.press(HotkeyService::Control, 'E'));
    EXPECT_TRUE(service.press(HotkeyService::Alt, 'R'));
    // One capture in all: it comes from Alt+R, as both presses of Ctrl+E found nothing registered.
    EXPECT_EQ(captures, 1);
}

TEST_F(HotkeysTest, RemovedHookIgnoresHotkeysAndOtherWindowsAreNotOurs)
{
    ProgramHotkeys::registerAll(kMain, QStringLiteral("1"), QStringLiteral("E"));
    // Identifier 1 is registered at this point, so the foreign window handle is the only reason
    // for the refusal.
    EXPECT_FALSE(WindowHook::instance().WindowProc(0x9999, 1));
    WindowHook::instance().remove();
    // The combination is still registered with the service here; it is the removed hook that keeps
    // the press from reaching the callback.
    service.press(HotkeyService::Control, 'E');
    EXPECT_EQ(captures, 0);
}

TEST(TrayEvents, CodeTable)
{
    using E = TrayEvents::Event;
    // The two buttons are not treated alike, so don't derive one from the other: 514 gives
    // MouseDown for button 1 and 513 gives nothing, while button 2 has a MouseDown at 516 and a
    // MouseUp at 517.
    const struct {
        int code;
        TrayEvents::Raised raised;
    } cases[] = {
        {512, {E::MouseMove, 0}}, {513, {E::None, 0}}, {514, {E::MouseDown, 1}}, {515, {E::DoubleClick, 1}},
        {516, {E::MouseDown, 2}}, {517, {E::MouseUp, 2}}, {518, {E::DoubleClick, 2}}, {519, {E::None, 0}},
        {1026, {E::BalloonShow, 0}}, {1027, {E::BalloonHide, 0}}, {1028, {E::BalloonTimeOut, 0}},
        {1029, {E::BalloonClicked, 0}}, {0, {E::None, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrayEvents::eventForCode(c.code), c.raised) << c.code;
    }
    // A text over the limit is cut to 127 characters; the 14 characters of the next one come back
    // unchanged.
    EXPECT_EQ(TrayEvents::cutTooltip(QString(200, QLatin1Char('x'))).size(), 127);
    EXPECT_EQ(TrayEvents::cutTooltip(QStringLiteral("Bidlark v1.0.0")), QStringLiteral("Bidlark v1.0.0"));
}
