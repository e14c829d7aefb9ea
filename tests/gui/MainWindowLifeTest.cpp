#include "ShellFixture.h"

#include "bidding/DueBidTimer.h"
#include "bidding/gui/BidExecution.h"
#include "bidding/gui/BidsPage.h"
#include "core/Version.h"
#include "core/gui/frmEbay.h"
#include "tray/gui/frmSysTray.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace
{
using Registration = RecordingHotkeyService::Registration;

class MainWindowLife : public ShellFixture
{
protected:
    // The user closes the window with its close box.
    void closeWindow()
    {
        // Sent straight to the window, so the close handling has finished when this helper
        // returns.
        QCloseEvent close;
        QApplication::sendEvent(window.get(), &close);
    }
    QStringList menuCaptions() const
    {
        QStringList captions;
        for (QAction* item : window->m_frmSysTray->items()) {
            // Separators become "-", so that one comparison covers captions, order and grouping.
            captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        return captions;
    }
};
} // namespace

TEST_F(MainWindowLife, FirstLoadBuildsTheTrayMenuAndRegistersTheHotkeys)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(menuCaptions(),
              (QStringList{QStringLiteral("Add Gavelnote"), QStringLiteral("-"), QStringLiteral("&Bidlark Website"),
                           QStringLiteral("-"), QStringLiteral("&Open Bidlark"), QStringLiteral("E&xit")}));
    EXPECT_EQ(main.m_frmSysTray->toolTip(), QStringLiteral("Bidlark v") + Version::text());
    // The tooltip is cut to 127 characters; 200 go in here and the first 127 come back.
    main.m_frmSysTray->setToolTip(QString(200, QLatin1Char('x')));
    EXPECT_EQ(main.m_frmSysTray->toolTip(), QString(127, QLatin1Char('x')));
    EXPECT_TRUE(main.m_frmSysTray->isLoaded());
    // Read after the load, because the hotkeys are registered for the main window's handle.
    // Identifier 1 is the capture key and 2 the key that shows the window.
    const quintptr hwnd = AppContext::instance().gHwndMain;
    EXPECT_EQ(hotkeys.active(),
              (QList<Registration>{{hwnd, 1, HotkeyService::Control, 'E'}, {hwnd, 2, HotkeyService::Control, 'P'}}));
    EXPECT_TRUE(AppContext::instance().gSetupDone);
    EXPECT_EQ(visiblePages(), QList<int>{1});
}

TEST_F(MainWindowLife, CaptureHotkeyFollowsTheStoredModifier)
{
    // ModKey 0 gives Alt and 2 gives Shift, while 3 registers no capture key at all. Of a longer
    // KeyName only the first letter counts, so "ZX" registers Z.
    const struct {
        const char* modKey;
        const char* keyName;
        QList<QPair<quint32, quint16>> registered; // in identifier order
    } cases[] = {
        {"0", "R", {{HotkeyService::Alt, 'R'}, {HotkeyService::Control, 'P'}}},
        {"2", "ZX", {{HotkeyService::Shift, 'Z'}, {HotkeyService::Control, 'P'}}},
        {"3", "E", {{HotkeyService::Control, 'P'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modKey);
        // The window goes first, then the hotkey state and the shared context, so that each case
        // starts like a fresh program and loads with its own stored keys.
        window.reset();
        resetHotkeyState();
        AppContext::instance().reset();
        // Lives for one pass only. The window is destroyed and the fixture's service made current
        // again at the end of the pass, before this object goes out of scope.
        RecordingHotkeyService service;
        HotkeyService::setCurrent(&service);
        store("KeyName", c.keyName);
        store("ModKey", c.modKey);
        store("TimeExpire", "720");
        frmBidlark& main = loadMainWindow();
        QList<QPair<quint32, quint16>> registered;
        for (const Registration& r : service.active()) {
            // Identifiers run from 1 without gaps. In the third case no capture key exists, so
            // Ctrl+P holds identifier 1 instead of 2.
            EXPECT_EQ(r.id, registered.size() + 1);
            registered.append({r.modifiers, r.virtualKey});
        }
        EXPECT_EQ(registered, c.registered);
        // Ctrl+P shows the window whatever identifier it holds.
        EXPECT_TRUE(service.press(HotkeyService::Control, 'P'));
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(main.captureRequests(), 0);
        window.reset();
        resetHotkeyState();
        HotkeyService::setCurrent(&hotkeys);
    }
}

TEST_F(MainWindowLife, ClosingOnlyHidesAndReopeningSetsUpNothingTwice)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    main.showMainWindow();
    main.selectPage(5);
    closeWindow();
    EXPECT_FALSE(main.isVisible());
    // Closing unloads the form although the window object, its tray icon and its hotkeys live on.
    // That is why the next opening starts on page 1 and not on page 5.
    EXPECT_FALSE(main.isFormLoaded());
    EXPECT_TRUE(main.m_frmSysTray->isLoaded());

    // Back through the tray's "open": loaded afresh on the first page.
    main.m_frmSysTray_MenuClick(4, QStringLiteral("open"));
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.currentPage(), 1);
    EXPECT_EQ(visiblePages(), QList<int>{1});
    EXPECT_EQ(main.m_frmSysTray->items().size(), 6);
    // The two calls are those of the first load; reopening neither registers again nor releases
    // and renews.
    EXPECT_EQ(hotkeys.calls().size(), 2);
    EXPECT_EQ(hotkeys.active().size(), 2);

    // Again, this time with the show-window hotkey after leaving page 4.
    main.selectPage(4);
    closeWindow();
    EXPECT_TRUE(hotkeys.press(HotkeyService::Control, 'P'));
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.currentPage(), 1);
    EXPECT_EQ(visiblePages(), QList<int>{1});
    EXPECT_EQ(main.m_frmSysTray->items().size(), 6);
    EXPECT_EQ(hotkeys.calls().size(), 2);

    // Ok hides without a new load.
    main.selectPage(2);
    main.cmdOk->click();
    EXPECT_FALSE(main.isVisible());
    // Unlike the close box, Ok leaves the form loaded.
    EXPECT_TRUE(main.isFormLoaded());
}

// A minimised window is brought back by every way of opening it.
TEST_F(MainWindowLife, OpeningRestoresAMinimisedWindow)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    // The four ways are a menu command, a double click on the icon, the hotkey and the direct
    // call. They are stored as functions so that one loop can minimise the window before each.
    const std::function<void()> ways[] = {
        [&] { main.m_frmSysTray_MenuClick(4, QStringLiteral("open")); },
        [&] { main.m_frmSysTray_SysTrayDoubleClick(1); },
        [&] { EXPECT_TRUE(hotkeys.press(HotkeyService::Control, 'P')); },
        [&] { main.showMainWindow(); },
    };
    for (const auto& open : ways) {
        main.showMainWindow();
        // Adds the minimised flag to the current state and keeps the other flags.
        main.setWindowState(main.windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(main.isMinimized());
        open();
        EXPECT_FALSE(main.isMinimized());
        EXPECT_TRUE(main.isVisible());
    }
}

TEST_F(MainWindowLife, TabsSwitchPages)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    // The window starts on page 1, so counting down from 7 makes each step a real change of page.
    // Comparing the whole list also proves that the previous page was hidden.
    for (int n = 7; n >= 1; --n) {
        main.selectPage(n);
        EXPECT_EQ(visiblePages(), QList<int>{n});
    }
}

TEST_F(MainWindowLife, TrayMouseEvents)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    frmSysTray& tray = *main.m_frmSysTray;

    // A left click (press, release) does nothing.
    tray.handleActivityCode(513);
    tray.handleActivityCode(514);
    EXPECT_FALSE(tray.menu()->isVisible());
    EXPECT_FALSE(main.isVisible());

    // The right button opens the menu with "&Open Bidlark" as its bold default.
    tray.handleActivityCode(516);
    EXPECT_TRUE(tray.menu()->isVisible());
    ASSERT_NE(tray.menu()->defaultAction(), nullptr);
    EXPECT_EQ(tray.menu()->defaultAction()->text(), "&Open Bidlark");
    EXPECT_TRUE(tray.menu()->defaultAction()->font().bold());
    // Index 4 counts from zero and includes the two separators: add, separator, website,
    // separator, open, exit.
    EXPECT_EQ(tray.DefaultMenuIndex(), 4);
    tray.handleActivityCode(517);
    tray.menu()->hide();
    EXPECT_FALSE(main.isVisible());

    // A double click with either button opens the window on its first page.
    for (const int code : {515, 518}) {
        main.showMainWindow();
        // Leaves the first page beforehand, so that finding page 1 afterwards shows the double
        // click has reset it.
        main.selectPage(6);
        tray.handleActivityCode(code);
        EXPECT_TRUE(main.isVisible()) << code;
        EXPECT_EQ(main.currentPage(), 1) << code;
        EXPECT_EQ(visiblePages(), QList<int>{1}) << code;
        main.hide();
    }
}

TEST_F(MainWindowLife, TrayMenuCommands)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    frmSysTray& tray = *main.m_frmSysTray;
    int exits = 0;
    QObject::connect(&main, &frmBidlark::exitRequested, [&exits] { ++exits; });

    // Keys compare exactly; anything unknown does nothing.
    for (const char* key : {"Add", "WEB", "", "unknown"}) {
        // Index 0 belongs to the capture command, yet nothing happens: the key decides, not the
        // index. "Add" and "WEB" fail on their capitals alone.
        main.m_frmSysTray_MenuClick(0, QString::fromLatin1(key));
    }
    EXPECT_EQ(main.captureRequests(), 0);
    EXPECT_TRUE(shell.opened().isEmpty());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(exits, 0);

    // A click on a menu item raises MenuClick with its key.
    tray.items().at(0)->trigger();
    EXPECT_EQ(main.captureRequests(), 1);
    tray.items().at(2)->trigger();
    EXPECT_EQ(shell.opened(), QStringList{QStringLiteral("https://www.bidlark.com")});
    // The address is a setting of section "Services".
    store("ProductWebsite", "http://127.0.0.1:9/wrong-section");
    SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("ProductWebsite"),
                      QStringLiteral("http://127.0.0.1:9/site"));
    // The changed address takes effect without a reload, so it is looked up at each click.
    main.m_frmSysTray_MenuClick(2, QStringLiteral("web"));
    EXPECT_EQ(shell.opened().last(), "http://127.0.0.1:9/site");

    // Exit with the window open: hotkeys released, hook gone, icon removed,
    // then the program is asked to end.
    main.showMainWindow();
    tray.items().at(5)->trigger();
    EXPECT_TRUE(hotkeys.active().isEmpty());
    EXPECT_FALSE(WindowHook::instance().isInstalled());
    EXPECT_FALSE(tray.isLoaded());
    EXPECT_EQ(exits, 1);
    // Once released, the key combination no longer reaches the program.
    EXPECT_FALSE(hotkeys.press(HotkeyService::Control, 'P'));
}

TEST_F(MainWindowLife, WebsiteOpensWithADamagedSettingsFile)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    // Damaged only after the load, so it is the click that meets the unreadable file. The built-in
    // address is used, and the file must stay byte for byte as it was, not be replaced by fresh
    // settings.
    folder.write(QStringLiteral("settings.hive"), damagedHive());
    main.m_frmSysTray->items().at(2)->trigger();
    EXPECT_EQ(shell.opened(), QStringList{QStringLiteral("https://www.bidlark.com")});
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damagedHive());
}

TEST_F(MainWindowLife, TrayIndexesOutsideTheMenuAreIgnored)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    frmSysTray& tray = *main.m_frmSysTray;
    // One index past the end and one below zero; neither may touch an existing item.
    tray.EnableMenuItem(99, false);
    tray.EnableMenuItem(-1, false);
    for (QAction* item : tray.items()) {
        EXPECT_TRUE(item->isEnabled());
    }
    tray.EnableMenuItem(0, false);
    EXPECT_FALSE(tray.items().at(0)->isEnabled());
    // An index outside the menu does not keep the old default but falls back to 0, so the bold
    // type moves from item 4 to item 0.
    tray.setDefaultMenuIndex(99);
    EXPECT_EQ(tray.DefaultMenuIndex(), 0);
    EXPECT_TRUE(tray.items().at(0)->font().bold());
    EXPECT_FALSE(tray.items().at(4)->font().bold());

    // Without balloon support a balloon tip does nothing.
    ASSERT_FALSE(tray.balloonsSupported());
    int shown = 0;
    QObject::connect(&tray, &frmSysTray::BalloonShow, [&shown] { ++shown; });
    tray.ShowBalloonTip(QStringLiteral("text"), QStringLiteral("title"), 1, 100);
    EXPECT_EQ(shown, 0);
}

TEST_F(MainWindowLife, AtRestTheWindowBuildsNoPageAndShowsWhatCameMeanwhileWhenOpened)
{
    storeDefaults();
    // The start's load, as Main runs it: the window rests in the notification area.
    window = std::make_unique<frmBidlark>();
    window->Form_Load();
    EXPECT_FALSE(window->isWindowBuilt());
    EXPECT_EQ(window->xpNotchTab1, nullptr);
    EXPECT_EQ(window->bidsPage, nullptr);
    EXPECT_EQ(menuCaptions().size(), 6);
    EXPECT_EQ(hotkeys.active().size(), 2);
    ASSERT_NE(window->accountWindow(), nullptr);
    EXPECT_TRUE(window->accountWindow()->Timer1->isActive());
    EXPECT_FALSE(window->accountWindow()->isFormBuilt());

    // What the window is to show, told while it has no pages.
    window->showNotice(QStringLiteral("withdrawn before the opening"));
    window->withdrawNotice(QStringLiteral("withdrawn before the opening"));
    window->showNotice(QStringLiteral("Global hotkeys are not available on this desktop"));
    Q_EMIT window->bidExecution->statusChanged(QStringLiteral("Bid placed on item 4001"));

    window->showMainWindow();
    EXPECT_TRUE(window->isWindowBuilt());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(visiblePages(), QList<int>{1});
    EXPECT_GT(window->cmbKeys->count(), 0);
    EXPECT_TRUE(window->lblNotice->isVisibleTo(window.get()));
    EXPECT_EQ(window->lblNotice->text(), "Global hotkeys are not available on this desktop");
    EXPECT_EQ(window->bidsPage->lblBidStatus->text(), "Bid placed on item 4001");

    // Opened again after a close: the pages are kept, and loaded afresh.
    closeWindow();
    const void* strip = window->xpNotchTab1;
    window->showMainWindow();
    EXPECT_EQ(static_cast<const void*>(window->xpNotchTab1), strip);
    EXPECT_TRUE(window->isFormLoaded());
}
