/*
 * Plays the desktop portal for global shortcuts on a D-Bus connection, with switches in behaviour
 * for faulty or refusing answers. Calls enter through handleMessage(), which replies to a create
 * or bind call with a request path and queues the real result as a Response signal on that path.
 * Sessions, bindings and closings are recorded for the test, and further methods send the signals
 * a desktop would send by itself. serveOn() has to come first, since it sets the connection the
 * signals go out on.
 */
#include "FakeGlobalShortcutsPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

namespace
{
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// Makes the sender's unique bus name fit for an object path: ":1.42" becomes "1_42".
QString senderElement(const QDBusMessage& message)
{
    QString sender = message.service().mid(1);
    return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}
} // namespace

// An empty result means either an unknown id or a shortcut without a preferred trigger.
QString FakeGlobalShortcutsPortal::Binding::triggerOf(const QString& id) const
{
    for (const PortalShortcut& s : shortcuts) {
        if (s.id == id) {
            return s.properties.value(QStringLiteral("preferred_trigger")).toString();
        }
    }
    return {};
}

FakeGlobalShortcutsPortal::FakeGlobalShortcutsPortal(QObject* parent)
    : QDBusVirtualObject(parent)
{
    // Qt D-Bus has to know the type before lists of PortalShortcut can go into a message or come
    // out of one.
    PortalShortcut::registerType();
}

bool FakeGlobalShortcutsPortal::serveOn(const QDBusConnection& bus)
{
    m_bus = bus;
    // The object goes up before the name, so a client that sees the service finds it ready.
    // SubPath also brings in calls on the session paths below kPortalPath, which Close needs.
    return m_bus.registerVirtualObject(kPortalPath, this, QDBusConnection::SubPath) && m_bus.registerService(kService);
}

QString FakeGlobalShortcutsPortal::requestPath(const QDBusMessage& message, const QVariantMap& options)
{
    // The caller can work out this path from its own bus name and token, and so subscribe to
    // Response before it calls.
    return QStringLiteral("%1/request/%2/%3")
        .arg(kPortalPath, senderElement(message), options.value(QStringLiteral("handle_token")).toString());
}

void FakeGlobalShortcutsPortal::respond(const QString& path, uint code, const QVariantMap& results)
{
    // After the method's reply, as a portal does.
    QTimer::singleShot(0, this, [this, path, code, results, bare = behaviour.responseWithoutResults] {
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        signal << code;
        // The switch was copied when the response was queued, so changing behaviour afterwards
        // does not affect it.
        if (!bare) {
            signal << results;
        }
        m_bus.send(signal);
    });
}

bool FakeGlobalShortcutsPortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QVariantList arguments = message.arguments();
    // Close comes on the session's own path, so it is handled before the check for kPortalPath. It
    // is answered and recorded even for a path that was never opened.
    if (message.interface() == kSession && message.member() == QLatin1String("Close")) {
        m_openSessions.removeAll(message.path());
        m_closedSessions.append(message.path());
        connection.send(message.createReply());
        Q_EMIT closed(message.path());
        return true;
    }
    if (message.interface() != kGlobalShortcuts || message.path() != kPortalPath) {
        // False leaves the message to Qt, which sends an error reply itself.
        return false;
    }
    if (!behaviour.hasGlobalShortcuts) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                                                 QStringLiteral("No such interface \"%1\"").arg(kGlobalShortcuts)));
        return true;
    }
    // The signature check makes the indexing of arguments below valid.
    if (message.member() == QLatin1String("CreateSession") && message.signature() == QLatin1String("a{sv}")) {
        const auto options = qdbus_cast<QVariantMap>(arguments[0]);
        const QString request = requestPath(message, options);
        const QString session = QStringLiteral("%1/session/%2/%3")
                                    .arg(kPortalPath, senderElement(message),
                                         options.value(QStringLiteral("session_handle_token")).toString());
        ++m_sessionsCreated;
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QVariantMap results;
        if (behaviour.sessionHandleAsNumber) {
            // The number stands where a session path belongs. The session counts as created but is
            // not recorded as open.
            results.insert(QStringLiteral("session_handle"), 42);
        } else {
            results.insert(QStringLiteral("session_handle"), session);
            m_openSessions.append(session);
        }
        respond(request, behaviour.createResponse, results);
        return true;
    }
    if (message.member() == QLatin1String("BindShortcuts")
        && message.signature() == QLatin1String("oa(sa{sv})sa{sv}")) {
        Binding binding;
        binding.session = arguments[0].value<QDBusObjectPath>().path();
        arguments[1].value<QDBusArgument>() >> binding.shortcuts;
        const QString request = requestPath(message, qdbus_cast<QVariantMap>(arguments[3]));
        m_bindings.append(binding);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QList<PortalShortcut> answer;
        for (const PortalShortcut& s : std::as_const(binding.shortcuts)) {
            // The trigger comes back in lower case, "CTRL+a" as "ctrl+a", so a test can tell the
            // portal's text from the one it asked for.
            answer.append(
                PortalShortcut{s.id,
                               {{QStringLiteral("description"), s.properties.value(QStringLiteral("description"))},
                                {QStringLiteral("trigger_description"),
                                 s.properties.value(QStringLiteral("preferred_trigger")).toString().toLower()}}});
        }
        if (behaviour.bindListsUnknownShortcut) {
            answer.append(PortalShortcut{QStringLiteral("stranger"), {}});
        }
        QVariantMap results;
        if (behaviour.bindListUnreadable) {
            results.insert(QStringLiteral("shortcuts"), QStringLiteral("capture"));
        } else {
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(answer));
        }
        // respond() only queues the signal, so slots on bound() are entered before the Response
        // goes out.
        respond(request, behaviour.bindResponse, results);
        Q_EMIT bound(binding);
        return true;
    }
    connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("not a call this portal takes")));
    return true;
}

// Without a session the signal names that of the latest binding, and false means there is none.
// Neither id nor session is checked against what was bound, so stray activations can be sent as
// well.
bool FakeGlobalShortcutsPortal::activate(const QString& id, QString session)
{
    if (session.isEmpty()) {
        if (m_bindings.isEmpty()) {
            return false;
        }
        session = m_bindings.constLast().session;
    }
    sendActivated({QVariant::fromValue(QDBusObjectPath(session)), id, quint64(0), QVariantMap()});
    return true;
}

// The arguments are sent as given, so a test can pass ones of the wrong number or type.
void FakeGlobalShortcutsPortal::sendActivated(const QVariantList& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kGlobalShortcuts, QStringLiteral("Activated"));
    signal.setArguments(arguments);
    m_bus.send(signal);
}

void FakeGlobalShortcutsPortal::closeFromDesktop(const QString& session)
{
    // m_closedSessions is left alone, so it holds the sessions closed by a Close call and not
    // those ended here.
    m_openSessions.removeAll(session);
    QDBusMessage signal = QDBusMessage::createSignal(session, kSession, QStringLiteral("Closed"));
    signal.setArguments({QVariantMap()});
    m_bus.send(signal);
}

void FakeGlobalShortcutsPortal::changeTriggers(const QString& session, const QList<QPair<QString, QString>>& triggers)
{
    QList<PortalShortcut> shortcuts;
    for (const auto& [id, trigger] : triggers) {
        shortcuts.append(PortalShortcut{id, {{QStringLiteral("trigger_description"), trigger}}});
    }
    sendShortcutsChanged({QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts)});
}

void FakeGlobalShortcutsPortal::sendShortcutsChanged(const QVariantList& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kGlobalShortcuts, QStringLiteral("ShortcutsChanged"));
    signal.setArguments(arguments);
    m_bus.send(signal);
}

QString FakeGlobalShortcutsPortal::introspect(const QString& path) const
{
    // With hasGlobalShortcuts off, introspection hides the interface just as handleMessage()
    // refuses its calls.
    if (path != kPortalPath || !behaviour.hasGlobalShortcuts) {
        return {};
    }
    return QStringLiteral(R"xml(<interface name="org.freedesktop.portal.GlobalShortcuts">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
    <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <signal name="Activated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
  <signal name="ShortcutsChanged"><arg type="o"/><arg type="a(sa{sv})"/></signal>
</interface>
)xml");
}
