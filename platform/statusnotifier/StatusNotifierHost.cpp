/*
 * Answers whether a tray host is present by asking the session bus two questions in turn: whether
 * the watcher's name has an owner, then whether the watcher reports a host. An error, a timeout or
 * an empty reply counts as no. A value set through setFixed is returned before the bus is touched.
 */
#include "StatusNotifierHost.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace
{
std::optional<bool> g_fixed;

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
// The bus daemon and the watcher answer at once or not at all.
constexpr int kQuestionMs = 2000;

// The first argument of a reply, or an invalid value for an error or no reply.
QVariant answerTo(const QDBusConnection& bus, const QDBusMessage& question)
{
    const QDBusMessage reply = bus.call(question, QDBus::Block, kQuestionMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().first();
}

bool watcherIsRegistered(const QDBusConnection& bus)
{
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    question << kWatcherService;
    return answerTo(bus, question).toBool();
}

bool hostIsRegistered(const QDBusConnection& bus)
{
    QDBusMessage question
        = QDBusMessage::createMethodCall(kWatcherService, QStringLiteral("/StatusNotifierWatcher"),
                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    question << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // Get wraps the property in a D-Bus variant, so it is unwrapped before the conversion; an
    // invalid answer ends up as false.
    return answerTo(bus, question).value<QDBusVariant>().variant().toBool();
}
} // namespace

bool StatusNotifierHost::isAvailable()
{
    if (g_fixed) {
        return *g_fixed;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The watcher is asked only once its name is known to have an owner. Both calls block, for
    // about 2 + 2 seconds at worst.
    return bus.isConnected() && watcherIsRegistered(bus) && hostIsRegistered(bus);
}

void StatusNotifierHost::setFixed(std::optional<bool> available)
{
    g_fixed = available;
}
