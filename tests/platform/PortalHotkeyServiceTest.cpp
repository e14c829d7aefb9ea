// The hotkeys of a Wayland session: the desktop portal's GlobalShortcuts
// interface, stood in for on a private session bus, and portals that are
// missing or answer wrongly.

#include "hotkeys/PortalHotkeyService.h"
#include "hotkeys/PortalTrigger.h"
#include "support/FakeGlobalShortcutsPortal.h"
#include "support/PrivateSessionBus.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDBusObjectPath>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Handed in at registration and expected back with each press, so no real window is needed.
constexpr quintptr kWindow = 7;

class PortalHotkeys : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp also keeps the test body from running, so start() can count on a
        // running bus.
        if (!bus.isRunning()) {
            GTEST_SKIP() << bus.why().toStdString();
        }
    }

    // The service under test on its own connection; with servePortal the
    // stand-in portal on another.
    void start(bool servePortal = true)
    {
        // The portal is served before the service exists, so the service's first call already
        // finds it.
        if (servePortal) {
            ASSERT_TRUE(portal.serveOn(bus.connect()));
        }
        service = std::make_unique<PortalHotkeyService>(bus.connect());
        connectSpies();
    }

    // Separate from start() because the test with a table of portals makes a new service for each
    // case and has to connect it again.
    void connectSpies()
    {
        // The connections have no context object, so they last until the service that sends the
        // signals is destroyed.
        QObject::connect(service.get(), &HotkeyService::hotKeyPressed, [this](quintptr window, int id) {
            pressed.append({window, id});
        });
        QObject::connect(service.get(), &HotkeyService::notice, [this](const QString& m) { notices.append(m); });
        QObject::connect(service.get(), &HotkeyService::availabilityReported,
                         [this](bool available) { reports.append(available); });
    }

    // Ctrl+E named "capture" and Ctrl+P named "show-window", as the program
    // registers them.
    void registerProgramHotkeys(quint32 captureModifiers = HotkeyService::Control, quint16 captureKey = 'E')
    {
        // Each name follows its registration in a second call, yet the tests expect a single
        // binding that carries both names. The service therefore may not send the list before
        // these calls are done.
        ASSERT_TRUE(service->registerHotKey(kWindow, 1, captureModifiers, captureKey));
        service->nameHotKey(kWindow, 1, QStringLiteral("capture"), QStringLiteral("Capture"));
        ASSERT_TRUE(service->registerHotKey(kWindow, 2, HotkeyService::Control, 'P'));
        service->nameHotKey(kWindow, 2, QStringLiteral("show-window"), QStringLiteral("Show"));
    }

    // The count is the total since the list was last empty, not the number of new reports: a test
    // that has seen one report waits for 2 after its next change.
    bool waitForReports(qsizetype count)
    {
        return waitUntil([&] { return reports.size() >= count; });
    }
    // Searches all notices so far, with case counting, so a text from an earlier step of the same
    // test matches too.
    bool noticed(const QString& part) const
    {
        return std::any_of(notices.cbegin(), notices.cend(), [&](const QString& n) { return n.contains(part); });
    }

    // Declared first and so destroyed last, after the portal and the service that were given
    // connections to it.
    PrivateSessionBus bus;
    FakeGlobalShortcutsPortal portal;
    std::unique_ptr<PortalHotkeyService> service;
    // Window and identifier of each press, in order of arrival.
    QList<QPair<quintptr, int>> pressed;
    QStringList notices;
    // One entry for each availabilityReported signal, in order: {true, false} means that the
    // hotkeys worked and were then lost.
    QList<bool> reports;
};
} // namespace

// Follows the normal path: two registrations become one session with one binding, and an
// activation by name comes back as the window and identifier that were registered under that name.
TEST_F(PortalHotkeys, BindsTheNamedShortcutsOnceAndActivationsPressThem)
{
    start();
    registerProgramHotkeys();
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports, QList<bool>{true});
    EXPECT_TRUE(service->isAvailable());
    ASSERT_EQ(portal.sessionsCreated(), 1) << "the registrations go in one session";
    ASSERT_EQ(portal.bindings().size(), 1);
    const auto& binding = portal.bindings().constFirst();
    ASSERT_EQ(binding.shortcuts.size(), 2);
    EXPECT_EQ(binding.shortcuts[0].id, QStringLiteral("capture"));
    EXPECT_EQ(binding.shortcuts[0].properties.value(QStringLiteral("description")).toString(),
              QStringLiteral("Capture"));
    EXPECT_EQ(binding.triggerOf(QStringLiteral("capture")), QStringLiteral("CTRL+E"));
    EXPECT_EQ(binding.triggerOf(QStringLiteral("show-window")), QStringLiteral("CTRL+P"));
    EXPECT_TRUE(noticed(QStringLiteral("capture on ctrl+e"))) << notices.join(u'\n').toStdString();

    // Activated in the reverse of the registration order, so the expected identifiers 2, 1 show
    // that the name decides and not the position.
    ASSERT_TRUE(portal.activate(QStringLiteral("show-window")));
    ASSERT_TRUE(portal.activate(QStringLiteral("capture")));
    ASSERT_TRUE(waitUntil([&] { return pressed.size() == 2; }));
    EXPECT_EQ(pressed, (QList<QPair<quintptr, int>>{{kWindow, 2}, {kWindow, 1}}));

    // Activations the program cannot act on: each is told and none presses.
    portal.activate(QStringLiteral("stranger"));
    // The name is a known one here; only the session path is wrong.
    portal.activate(QStringLiteral("capture"), QStringLiteral("/org/freedesktop/portal/desktop/session/x/other"));
    // D-Bus writes the argument types as a signature: an int and a string give "is", and no
    // arguments give an empty one. The notices checked below quote it.
    portal.sendActivated({42, QStringLiteral("capture")});
    portal.sendActivated({});
    // One notice of the binding and one for each of the four bad activations make 5. Waiting for
    // them also means that all four have been handled before the presses are counted again.
    ASSERT_TRUE(waitUntil([&] { return notices.size() >= 5; })) << notices.join(u'\n').toStdString();
    EXPECT_TRUE(noticed(QStringLiteral("unknown shortcut \"stranger\"")));
    EXPECT_TRUE(noticed(QStringLiteral("of a session that is not ours")));
    EXPECT_TRUE(noticed(QStringLiteral("activation that cannot be read (arguments \"is\")")));
    EXPECT_TRUE(noticed(QStringLiteral("activation that cannot be read (arguments \"\")")));
    EXPECT_EQ(pressed.size(), 2);
    EXPECT_EQ(portal.bindings().size(), 1);
}

// Covers replacing a live session: the new binding gets its own session, the old one is closed
// once, and late activations of the old one press nothing.
TEST_F(PortalHotkeys, AChangeBindsAgainInANewSessionAndTheOldOneCloses)
{
    start();
    registerProgramHotkeys();
    ASSERT_TRUE(waitForReports(1));
    // A copy, because the second binding is added to the same list and may move its elements.
    const QString firstSession = portal.bindings().constFirst().session;

    // The HotKey tab's change: everything goes, then comes back with Alt+Z.
    EXPECT_TRUE(service->unregisterHotKey(kWindow, 1));
    EXPECT_TRUE(service->unregisterHotKey(kWindow, 2));
    // Two removals and two registrations without a return to the event loop count as one change,
    // hence one more binding and not four.
    registerProgramHotkeys(HotkeyService::Alt, 'Z');
    ASSERT_TRUE(waitForReports(2));
    ASSERT_EQ(portal.bindings().size(), 2) << "one binding for the whole change";
    const auto& second = portal.bindings().constLast();
    EXPECT_NE(second.session, firstSession);
    EXPECT_EQ(second.triggerOf(QStringLiteral("capture")), QStringLiteral("ALT+Z"));
    EXPECT_EQ(portal.closedSessions(), QStringList{firstSession});

    // The old session's activation goes first. D-Bus keeps the order of one sender's messages, so
    // once the new session's press has arrived, the old one has been handled as well.
    portal.activate(QStringLiteral("capture"), firstSession);
    portal.activate(QStringLiteral("capture"));
    ASSERT_TRUE(waitUntil([&] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed, (QList<QPair<quintptr, int>>{{kWindow, 1}})) << "only the new session's activation";

    // The same hotkeys again bind nothing; none at all close the session.
    service->unregisterHotKey(kWindow, 1);
    service->unregisterHotKey(kWindow, 2);
    registerProgramHotkeys(HotkeyService::Alt, 'Z');
    // Lets any work put off by the service run now. Without this step the removals below would
    // merge with the registrations above, and registering the same hotkeys again would not be
    // tested by itself.
    QCoreApplication::processEvents();
    service->unregisterHotKey(kWindow, 1);
    service->unregisterHotKey(kWindow, 2);
    ASSERT_TRUE(waitUntil([&] { return portal.closedSessions().size() == 2; }));
    EXPECT_EQ(portal.bindings().size(), 2);
    EXPECT_EQ(portal.sessionsCreated(), 2);
}

// A refused registration returns false at once, without asking the portal, and leaves the accepted
// one in place to be bound.
TEST_F(PortalHotkeys, RefusesCombinationsItCannotNameOrHoldsAlready)
{
    start();
    EXPECT_FALSE(service->registerHotKey(kWindow, 1, HotkeyService::Control, 0xBA)); // a key with no trigger name
    EXPECT_TRUE(service->reason().contains(QStringLiteral("no trigger name")));
    EXPECT_TRUE(service->registerHotKey(kWindow, 1, HotkeyService::Control, 'E'));
    // Identifier 1 is already in use for this window, even though Alt+R itself is free.
    EXPECT_FALSE(service->registerHotKey(kWindow, 1, HotkeyService::Alt, 'R'));
    // The reverse case: identifier 2 is free, but Ctrl+E is held by identifier 1.
    EXPECT_FALSE(service->registerHotKey(kWindow, 2, HotkeyService::Control, 'E'));
    EXPECT_FALSE(service->unregisterHotKey(kWindow, 9));
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(portal.bindings().constFirst().triggerOf(QStringLiteral("hotkey-1")), QStringLiteral("CTRL+E"))
        << "a registration without a name gets one from its identifier";
}

// Runs each failure twice over: first the service has to report false with a reason that fits,
// then the same service has to recover once the portal behaves and a hotkey changes.
TEST_F(PortalHotkeys, APortalThatCannotBindSaysWhyAndATryLaterMayWork)
{
    using Behaviour = FakeGlobalShortcutsPortal::Behaviour;
    // serve tells whether a portal is on the bus from the start, and reason is a part of the
    // expected text. Behaviour fields that a row does not set keep their defaults, so each row has
    // one fault. In a portal Response, 1 means cancelled by the user and 2 means ended in another
    // way.
    const struct {
        const char* what;
        bool serve;
        Behaviour behaviour;
        const char* reason;
    } cases[] = {
        {"no portal on the bus", false, {}, "no desktop portal (org.freedesktop.portal.Desktop) on the session bus"},
        {"a portal without GlobalShortcuts",
         true,
         {.hasGlobalShortcuts = false},
         "the desktop portal has no GlobalShortcuts interface"},
        {"the session refused",
         true,
         {.createResponse = 2},
         "the desktop portal did not open a shortcut session: it ended in an error"},
        {"a session handle that is a number", true, {.sessionHandleAsNumber = true}, "without a usable session handle"},
        {"a Response without results",
         true,
         {.responseWithoutResults = true},
         "the desktop portal answered with arguments of type \"u\" to CreateSession"},
        {"the binding cancelled by the user",
         true,
         {.bindResponse = 1},
         "the desktop portal did not bind the shortcuts: the user cancelled it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bus and portal for each case, so that no session or setting of the previous row
        // carries over.
        PrivateSessionBus caseBus;
        FakeGlobalShortcutsPortal casePortal;
        casePortal.behaviour = c.behaviour;
        if (c.serve) {
            ASSERT_TRUE(casePortal.serveOn(caseBus.connect()));
        }
        service = std::make_unique<PortalHotkeyService>(caseBus.connect());
        // waitForReports counts from the start of the list, so entries of the previous case would
        // satisfy the wait too early.
        reports.clear();
        connectSpies();
        // Availability is assumed at first, because whether the portal can bind is known only
        // after registrations have been sent to it.
        EXPECT_TRUE(service->isAvailable()) << "until the portal has answered";
        registerProgramHotkeys();
        ASSERT_TRUE(waitForReports(1));
        EXPECT_EQ(reports, QList<bool>{false});
        EXPECT_FALSE(service->isAvailable());
        EXPECT_TRUE(service->reason().contains(QLatin1String(c.reason))) << service->reason().toStdString();
        // A failure after the session was opened, such as a cancelled binding, can leave that
        // session on the portal; the service has to close it.
        if (c.serve && !casePortal.openSessions().isEmpty()) {
            EXPECT_TRUE(waitUntil([&] { return casePortal.openSessions().isEmpty(); })) << "a session left is closed";
        }

        // A later change tries again, and a portal that now binds makes the hotkeys available.
        casePortal.behaviour = {};
        // In the first case the portal appears on the bus only now, and the service that missed it
        // before has to find it.
        if (!c.serve) {
            ASSERT_TRUE(casePortal.serveOn(caseBus.connect()));
        }
        // Only a change of the hotkeys starts another attempt, so one is replaced here; identifier
        // 2 stays registered and is bound along with it.
        service->unregisterHotKey(kWindow, 1);
        ASSERT_TRUE(service->registerHotKey(kWindow, 1, HotkeyService::Shift, 'Q'));
        ASSERT_TRUE(waitForReports(2));
        EXPECT_EQ(reports.constLast(), true);
        EXPECT_TRUE(service->isAvailable());
        // Destroys the service before this round's portal and bus go out of scope.
        service.reset();
    }
}

// The portal's list of bound shortcuts serves for notices only: when it is odd or unreadable, the
// binding still counts as made.
TEST_F(PortalHotkeys, BoundListsItCannotUseAreToldButTheHotkeysWork)
{
    start();
    portal.behaviour.bindListsUnknownShortcut = true;
    registerProgramHotkeys();
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports, QList<bool>{true});
    EXPECT_TRUE(noticed(QStringLiteral("a shortcut it was not asked for: \"stranger\"")));

    // Clears the first fault, so that the second binding meets the unreadable list alone.
    portal.behaviour = {};
    portal.behaviour.bindListUnreadable = true;
    service->unregisterHotKey(kWindow, 1);
    ASSERT_TRUE(service->registerHotKey(kWindow, 1, HotkeyService::Alt, 'R'));
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports.constLast(), true);
    EXPECT_TRUE(noticed(QStringLiteral("in a form that cannot be read")));
    // This hotkey was not registered again, and its binding was confirmed only by the unreadable
    // list, yet it has to press.
    portal.activate(QStringLiteral("show-window"));
    EXPECT_TRUE(waitUntil([&] { return pressed.size() == 1; }));
}

// Covers a session closed from the portal's side: the service reports the loss, ignores the dead
// session, and binds anew at the next change.
TEST_F(PortalHotkeys, ASessionTheDesktopEndsIsToldAndAChangeBindsAgain)
{
    start();
    registerProgramHotkeys();
    ASSERT_TRUE(waitForReports(1));
    const QString first = portal.bindings().constFirst().session;

    // Another session's end is not ours.
    portal.closeFromDesktop(QStringLiteral("/org/freedesktop/portal/desktop/session/x/other"));
    // Sent after the other session's end, so by the second report both have been handled; the
    // exact {true, false} shows that the other one caused no report.
    portal.closeFromDesktop(first);
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    EXPECT_FALSE(service->isAvailable());
    EXPECT_TRUE(service->reason().contains(QStringLiteral("the desktop ended the hot keys' session")))
        << service->reason().toStdString();
    // Has to press nothing; this is checked at the end, where the list holds a single press.
    portal.activate(QStringLiteral("capture"), first);

    // The HotKey tab's change (even to the same keys) binds in a new session.
    service->unregisterHotKey(kWindow, 1);
    service->unregisterHotKey(kWindow, 2);
    // With a live session the same hotkeys would bind nothing. Here the session is gone, so they
    // have to be sent again.
    registerProgramHotkeys();
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(reports.constLast(), true);
    EXPECT_TRUE(service->isAvailable());
    ASSERT_EQ(portal.sessionsCreated(), 2);
    EXPECT_FALSE(portal.closedSessions().contains(first)) << "an ended session is not closed again";
    portal.activate(QStringLiteral("capture"));
    ASSERT_TRUE(waitUntil([&] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed, (QList<QPair<quintptr, int>>{{kWindow, 1}})) << "only the new session presses";
}

// Trigger changes made on the desktop are passed on as notices and affect neither the binding nor
// the availability.
TEST_F(PortalHotkeys, TriggersChangedOnTheDesktopAreTold)
{
    start();
    registerProgramHotkeys();
    ASSERT_TRUE(waitForReports(1));
    const QString session = portal.bindings().constFirst().session;
    portal.changeTriggers(QStringLiteral("/org/freedesktop/portal/desktop/session/x/other"),
                          {{QStringLiteral("capture"), QStringLiteral("Shift+F9")}});
    // An object path followed by an int where the list of shortcuts belongs, hence the signature
    // "oi" in the notice.
    portal.sendShortcutsChanged({QVariant::fromValue(QDBusObjectPath(session)), 42});
    portal.changeTriggers(session,
                          {{QStringLiteral("capture"), QStringLiteral("Shift+F9")},
                           {QStringLiteral("show-window"), QStringLiteral("Ctrl+P")}});
    // The usable change was sent last, so once it is told the other two have been handled and the
    // checks below need no wait.
    ASSERT_TRUE(waitUntil([&] { return noticed(QStringLiteral("the desktop changed")); }))
        << notices.join(u'\n').toStdString();
    EXPECT_TRUE(
        noticed(QStringLiteral("the desktop changed the hot keys: capture on Shift+F9, show-window on Ctrl+P")));
    EXPECT_TRUE(noticed(QStringLiteral("a change of shortcuts that cannot be read (arguments \"oi\")")));
    EXPECT_EQ(std::count_if(notices.cbegin(), notices.cend(),
                            [](const QString& n) { return n.contains(QStringLiteral("the desktop changed")); }),
              1)
        << "another session's change is not ours";
    // The hotkeys still work.
    portal.activate(QStringLiteral("capture"));
    EXPECT_TRUE(waitUntil([&] { return pressed.size() == 1; }));
    EXPECT_EQ(reports, QList<bool>{true});
}

// Uses no fixture because it needs no bus: the socket path does not exist, so the connection is
// never made and the service knows this from the start.
TEST(PortalHotkeysWithoutABus, AreNotAvailable)
{
    PortalHotkeyService service(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus")));
    EXPECT_FALSE(service.isAvailable());
    EXPECT_EQ(service.reason(), QStringLiteral("no D-Bus session bus for the desktop portal"));
    // Refused at once, whereas with a bus a registration is accepted before the portal has
    // answered.
    EXPECT_FALSE(service.registerHotKey(kWindow, 1, HotkeyService::Control, 'E'));
    // Qt keeps a named connection in a list for the whole process until it is dropped by name.
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

TEST(PortalTrigger, NamesModifiersAndKeysInThePortalsSyntax)
{
    // Function keys run from 112 for F1 to 112 + 23 = 135 for F24, so 136 has no name. Modifiers
    // come out as CTRL, ALT, SHIFT in whatever order they were combined, and an empty trigger
    // means that the key cannot be named.
    const struct {
        quint32 modifiers;
        quint16 key;
        const char* trigger;
    } cases[] = {
        {HotkeyService::Control, 'E', "CTRL+E"},
        {HotkeyService::Alt, 'R', "ALT+R"},
        {HotkeyService::Shift, '7', "SHIFT+7"},
        {HotkeyService::Shift | HotkeyService::Control | HotkeyService::Alt, 'Z', "CTRL+ALT+SHIFT+Z"},
        {HotkeyService::Control, 112, "CTRL+F1"},
        {0, 135, "F24"},
        {HotkeyService::Control, 'e', ""}, // virtual keys are capitals
        {HotkeyService::Control, 136, ""},
        {HotkeyService::Control, 0xBA, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortalTrigger::of(c.modifiers, c.key), QLatin1String(c.trigger)) << c.trigger;
    }
}
