// Deciding whether the tray icon sits on a StatusNotifierItem host, against a
// private session bus (dbus-run-session) with a watcher of our own.

#include "statusnotifier/StatusNotifierHost.h"
#include "support/SelfRun.h"

#include <QDBusConnection>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A StatusNotifierWatcher as far as the question goes: the service name, the
// object and the one property.
class FakeWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
public:
    bool hostRegistered() const { return m_hostRegistered; }
    // Public so that the test can change the answer between two questions. It starts as false to
    // play a watcher that has no host yet.
    bool m_hostRegistered = false;
};

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// An exit code of 0 is not enough, since a run whose filter matches no test, or whose test skips
// itself, also ends with 0. The summary must therefore name one passed test and no skipped one.
void expectChildPassed(const SelfRun::Result& child)
{
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    EXPECT_TRUE(child.output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << child.output.toStdString() << child.errors.toStdString();
    EXPECT_FALSE(child.output.contains(QStringLiteral("SKIPPED"))) << child.output.toStdString();
}

// A macro because GTEST_SKIP() returns from the function it stands in; inside a helper it would
// leave only the helper and the test would go on. The parent must be a string literal, as it is
// joined to the text before it.
#define SKIP_UNLESS_CHILD(parent)                                                                                      \
    if (!SelfRun::isChild()) {                                                                                         \
        GTEST_SKIP() << "run in a child process by " parent;                                                           \
    }
} // namespace

TEST(StatusNotifierHostChild, OnAPrivateBus)
{
    SKIP_UNLESS_CHILD("StatusNotifierHost.AWatcherWithAHostMakesIt")
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a connection the first expectation below would hold for the wrong reason.
    ASSERT_TRUE(bus.isConnected());
    EXPECT_FALSE(StatusNotifierHost::isAvailable()) << "no watcher yet";

    FakeWatcher watcher;
    // The object is registered before the service name, so whoever sees the name can already read
    // the property.
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(kWatcherService));
    EXPECT_FALSE(StatusNotifierHost::isAvailable()) << "a watcher without a host";
    watcher.m_hostRegistered = true;
    // No signal announces the change, so the earlier false must not have been remembered.
    EXPECT_TRUE(StatusNotifierHost::isAvailable());

    // The test seam answers in place of the bus until it is reset.
    StatusNotifierHost::setFixed(false);
    // The watcher still reports a host, so this false can only come from the fixed answer.
    EXPECT_FALSE(StatusNotifierHost::isAvailable());
    StatusNotifierHost::setFixed(std::nullopt);
    EXPECT_TRUE(StatusNotifierHost::isAvailable());

    ASSERT_TRUE(bus.unregisterService(kWatcherService));
    EXPECT_FALSE(StatusNotifierHost::isAvailable()) << "the watcher has gone";
}

TEST(StatusNotifierHost, AWatcherWithAHostMakesIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()) {
        GTEST_SKIP() << "dbus-run-session is missing (Debian package dbus-daemon)";
    }
    // dbus-run-session starts a bus for the child's lifetime and passes its address on in the
    // environment; the "--" ends its own options.
    const auto child = SelfRun::run(QStringLiteral("StatusNotifierHostChild.OnAPrivateBus"), QProcessEnvironment(),
                                    {QStringLiteral("dbus-run-session"), QStringLiteral("--")});
    expectChildPassed(child);
}

TEST(StatusNotifierHostChild, WithoutABus)
{
    SKIP_UNLESS_CHILD("StatusNotifierHost.WithoutASessionBusItIsXEmbed")
    EXPECT_FALSE(StatusNotifierHost::isAvailable());
}

TEST(StatusNotifierHost, WithoutASessionBusItIsXEmbed)
{
    QTemporaryDir dir;
    QProcessEnvironment env;
    // The address names a socket in a new, empty folder, so connecting fails even on a desktop
    // with a running session bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + dir.filePath("no-bus"));
    // D-Bus can also look for a bus by way of the X display; removing DISPLAY closes that route.
    const auto child = SelfRun::run(QStringLiteral("StatusNotifierHostChild.WithoutABus"), env,
                                    {QStringLiteral("env"), QStringLiteral("-u"), QStringLiteral("DISPLAY")});
    expectChildPassed(child);
}

#include "StatusNotifierHostTest.moc"
