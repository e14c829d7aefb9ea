/*
 * Keeps a list of hotkey registrations and mirrors it into a desktop portal session over D-Bus. A
 * change to the list only queues bindNow(), which drops the old session and starts a chain of
 * asynchronous requests: CreateSession, then BindShortcuts, each finished by its Response signal.
 * m_step allows one chain at a time, and changes made meanwhile set m_bindAgain so that another
 * round follows. Success ends in onShortcutsBound() and failure in fail(); both report
 * availability and return to Idle through finishStep(). Activated signals are matched back to
 * registrations by shortcut identifier.
 */
#include "PortalHotkeyService.h"

#include "hotkeys/PortalAnswer.h"
#include "hotkeys/PortalTrigger.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

#include <algorithm>

namespace
{
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// Code 0 means success and is handled by the callers before they ask for a meaning.
QString responseMeaning(uint code)
{
    switch (code) {
    case 1:
        return QStringLiteral("the user cancelled it");
    case 2:
        return QStringLiteral("it ended in an error");
    default:
        return QStringLiteral("response %1").arg(code);
    }
}

// Why a call to the portal failed, as the user reads it.
QString callFailure(const QDBusError& error, const QString& method)
{
    // A missing portal and a portal without this interface get messages of their own; other errors
    // carry the D-Bus name and text.
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
        return QStringLiteral("no desktop portal (%1) on the session bus").arg(kService);
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
        return QStringLiteral("the desktop portal has no GlobalShortcuts interface");
    default:
        return QStringLiteral("the desktop portal refused %1: %2 %3").arg(method, error.name(), error.message());
    }
}

} // namespace

PortalHotkeyService::PortalHotkeyService(QObject* parent)
    : PortalHotkeyService(QDBusConnection::sessionBus(), parent)
{
}

PortalHotkeyService::PortalHotkeyService(const QDBusConnection& bus, QObject* parent)
    : HotkeyService(parent)
    , m_bus(std::make_unique<QDBusConnection>(bus))
{
    // The shortcut types must be known to Qt D-Bus before bindShortcuts() can send a list of them.
    PortalShortcut::registerType();
    if (!m_bus->isConnected()) {
        m_reason = QStringLiteral("no D-Bus session bus for the desktop portal");
        return;
    }
    // Availability is assumed as soon as the bus is connected. Whether the portal really offers
    // shortcuts shows only when the first binding is answered.
    m_available = true;
    m_bus->connect(kService, kPortalPath, kGlobalShortcuts, QStringLiteral("Activated"), this,
                   SLOT(onActivated(QDBusMessage)));
    m_bus->connect(kService, kPortalPath, kGlobalShortcuts, QStringLiteral("ShortcutsChanged"), this,
                   SLOT(onShortcutsChanged(QDBusMessage)));
}

PortalHotkeyService::~PortalHotkeyService()
{
    closeSession();
}

bool PortalHotkeyService::registerHotKey(quintptr window, int id, quint32 modifiers, quint16 virtualKey)
{
    if (!m_bus->isConnected()) {
        return false;
    }
    // Keeps two rules for the list: a window and id pair occurs once, and so does a combination.
    // The second holds across windows, because a combination can press only one registration.
    for (const Registration& other : std::as_const(m_registrations)) {
        if (other.window == window && other.id == id) {
            m_reason = QStringLiteral("identifier already registered");
            return false;
        }
        if (other.modifiers == modifiers && other.virtualKey == virtualKey) {
            m_reason = QStringLiteral("the combination is already registered");
            return false;
        }
    }
    // The trigger is worked out here so that a key the portal cannot name fails at once, while the
    // caller can still be told, and not later in the binding.
    const QString trigger = PortalTrigger::of(modifiers, virtualKey);
    if (trigger.isEmpty()) {
        m_reason = QStringLiteral("virtual key %1 has no trigger name for the desktop portal").arg(virtualKey);
        return false;
    }
    // Name and description start empty; shortcutId() and wantedShortcuts() supply defaults until
    // nameHotKey() fills them in.
    m_registrations.append(Registration{window, id, modifiers, virtualKey, trigger, {}, {}});
    scheduleBind();
    return true;
}

bool PortalHotkeyService::unregisterHotKey(quintptr window, int id)
{
    for (qsizetype i = 0; i < m_registrations.size(); ++i) {
        if (m_registrations[i].window == window && m_registrations[i].id == id) {
            m_registrations.removeAt(i);
            scheduleBind();
            return true;
        }
    }
    m_reason = QStringLiteral("identifier not registered");
    return false;
}

void PortalHotkeyService::nameHotKey(quintptr window, int id, const QString& name, const QString& description)
{
    for (Registration& r : m_registrations) {
        if (r.window == window && r.id == id) {
            r.name = name;
            r.description = description;
            // The name is part of the shortcut sent to the portal, so a new one needs a new
            // binding. Naming right after registering costs nothing extra, since both share the
            // queued bindNow().
            scheduleBind();
        }
    }
}

// The identifier the portal knows a registration by, used both when binding and when matching an
// activation. An unnamed registration with id 7 becomes "hotkey-7".
QString PortalHotkeyService::shortcutId(const Registration& registration) const
{
    return registration.name.isEmpty() ? QStringLiteral("hotkey-%1").arg(registration.id) : registration.name;
}

// Builds the list the portal should hold from the current registrations, in their order. bindNow()
// compares this list with m_bound, so a changed name, description or trigger counts as a change.
QList<PortalShortcut> PortalHotkeyService::wantedShortcuts() const
{
    QList<PortalShortcut> shortcuts;
    for (const Registration& r : m_registrations) {
        const QString description = r.description.isEmpty() ? QStringLiteral("Hotkey %1").arg(r.id) : r.description;
        shortcuts.append(PortalShortcut{
            shortcutId(r),
            {{QStringLiteral("description"), description}, {QStringLiteral("preferred_trigger"), r.trigger}}});
    }
    return shortcuts;
}

// Collapses a burst of changes into one binding: the first call queues bindNow() and later ones
// return until it has run. Registering five hotkeys in a row leads to one request with five
// shortcuts.
void PortalHotkeyService::scheduleBind()
{
    if (m_bindQueued) {
        return;
    }
    m_bindQueued = true;
    QMetaObject::invokeMethod(this, &PortalHotkeyService::bindNow, Qt::QueuedConnection);
}

void PortalHotkeyService::bindNow()
{
    // Cleared first, so that a change made from here on can queue another run.
    m_bindQueued = false;
    // A chain is under way and its answers belong to the state it started with. It is left to
    // finish, and finishStep() then queues this method again.
    if (m_step != Step::Idle) {
        m_bindAgain = true;
        return;
    }
    const QList<PortalShortcut> wanted = wantedShortcuts();
    // Nothing to do when the changes cancel out, such as a hotkey removed and added back as the
    // last entry. Without a session the lists are not compared, so a change after a failure tries
    // again.
    if (!m_session.isEmpty() && wanted == m_bound) {
        return;
    }
    // A portal may bind a session's shortcuts only once: a change gets a new
    // session, and the old one goes with its shortcuts.
    closeSession();
    // With no shortcuts left, closing the old session was all there was to do.
    if (!wanted.isEmpty()) {
        createSession();
    }
}

// Works out the path in advance from the connection's unique name, without its leading colon and
// with dots turned into underscores. For ":1.42", kind "request" and token "t1" it gives
// "/org/freedesktop/portal/desktop/request/1_42/t1".
QString PortalHotkeyService::handlePath(const QString& kind, const QString& token) const
{
    QString sender = m_bus->baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("%1/%2/%3/%4").arg(kPortalPath, kind, sender, token);
}

// The counter is shared by request and session tokens and never reset, so no two tokens of this
// object are equal. The first chain uses 1 for its request, 2 for its session and 3 for the
// binding.
QString PortalHotkeyService::nextToken(const char* what)
{
    return QStringLiteral("bidlark_%1_%2").arg(QLatin1String(what)).arg(++m_tokenCount);
}

void PortalHotkeyService::request(const QString& method, const QVariantList& arguments, const QString& token,
                                  const char* responseSlot)
{
    // Listen before asking: the Response may follow the reply at once.
    m_requestPath = handlePath(QStringLiteral("request"), token);
    m_bus->connect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this, responseSlot);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPortalPath, kGlobalShortcuts, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    // The path is captured by value because m_requestPath may name a later request by the time the
    // reply arrives. The slot name is a string literal from SLOT(), so its pointer stays valid.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method, responseSlot, path = m_requestPath](QDBusPendingCallWatcher* w) {
                onCallAnswered(w, method, responseSlot, path);
            });
}

// Handles the direct reply to a portal call, which carries only the request's handle or an error;
// the result itself comes with the Response signal. A good reply with the expected handle
// therefore changes nothing here.
void PortalHotkeyService::onCallAnswered(QDBusPendingCallWatcher* watcher, const QString& method,
                                         const char* responseSlot, const QString& requestPath)
{
    watcher->deleteLater();
    if (m_requestPath != requestPath) {
        return; // its Response came first and the work has moved on
    }
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        stopListening(responseSlot);
        fail(callFailure(watcher->error(), method));
        return;
    }
    const QVariantList arguments = reply.arguments();
    const QString handle = arguments.isEmpty() ? QString() : PortalAnswer::objectPathFrom(arguments.constFirst());
    if (handle.isEmpty()) {
        stopListening(responseSlot);
        fail(QStringLiteral("the desktop portal answered %1 without a request handle").arg(method));
        return;
    }
    // Portals older than the handle tokens choose the Request's path themselves.
    if (handle != m_requestPath) {
        // The old path must be disconnected before m_requestPath is overwritten, as
        // stopListening() reads the path from there.
        stopListening(responseSlot);
        m_requestPath = handle;
        m_bus->connect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this, responseSlot);
    }
}

// Must be given the slot that request() connected, or the disconnect finds no match. Clearing the
// path also marks the request as done, which is how onCallAnswered() recognizes a late reply.
void PortalHotkeyService::stopListening(const char* responseSlot)
{
    if (!m_requestPath.isEmpty()) {
        m_bus->disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this, responseSlot);
        m_requestPath.clear();
    }
}

void PortalHotkeyService::createSession()
{
    m_step = Step::CreatingSession;
    const QString token = nextToken("request");
    const QString sessionToken = nextToken("session");
    // Where the session will be: a creation that fails after the portal made
    // it still closes it there.
    m_pendingSession = handlePath(QStringLiteral("session"), sessionToken);
    const QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("session_handle_token"), sessionToken},
    };
    request(QStringLiteral("CreateSession"), {options}, token, SLOT(onSessionCreated(QDBusMessage)));
}

void PortalHotkeyService::onSessionCreated(const QDBusMessage& message)
{
    // A Response that arrives when no creation is awaited is ignored.
    if (m_step != Step::CreatingSession) {
        return;
    }
    stopListening(SLOT(onSessionCreated(QDBusMessage)));
    const PortalAnswer::Response response = PortalAnswer::readResponse(message);
    if (!response.unreadable.isEmpty()) {
        fail(response.unreadable + QStringLiteral(" to CreateSession"));
        return;
    }
    if (response.code != 0) {
        fail(QStringLiteral("the desktop portal did not open a shortcut session: %1")
                 .arg(responseMeaning(response.code)));
        return;
    }
    // The handle reported by the portal is used, not the path predicted in m_pendingSession, since
    // the two may differ.
    m_session = PortalAnswer::objectPathFrom(response.results.value(QStringLiteral("session_handle")));
    if (m_session.isEmpty()) {
        fail(QStringLiteral("the desktop portal opened a shortcut session without a usable session handle"));
        return;
    }
    // The desktop may end the session itself (the portal restarted, the
    // user withdrew the shortcuts).
    m_bus->connect(kService, m_session, kSession, QStringLiteral("Closed"), this, SLOT(onSessionClosed(QDBusMessage)));
    bindShortcuts();
}

void PortalHotkeyService::bindShortcuts()
{
    m_step = Step::Binding;
    // Keeps a copy of what is asked for, because registrations may change before the answer comes.
    m_binding = wantedShortcuts();
    const QString token = nextToken("request");
    // The arguments are the session, the shortcuts, an empty parent window and the options. The
    // session has to be wrapped as an object path, as a plain string would be sent with the wrong
    // D-Bus type.
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(m_binding), QString(),
             QVariantMap{{QStringLiteral("handle_token"), token}}},
            token, SLOT(onShortcutsBound(QDBusMessage)));
}

void PortalHotkeyService::onShortcutsBound(const QDBusMessage& message)
{
    if (m_step != Step::Binding) {
        return;
    }
    stopListening(SLOT(onShortcutsBound(QDBusMessage)));
    const PortalAnswer::Response response = PortalAnswer::readResponse(message);
    if (!response.unreadable.isEmpty()) {
        fail(response.unreadable + QStringLiteral(" to BindShortcuts"));
        return;
    }
    if (response.code != 0) {
        fail(QStringLiteral("the desktop portal did not bind the shortcuts: %1").arg(responseMeaning(response.code)));
        return;
    }
    // Takes the list that was requested, not the current registrations. If those changed
    // meanwhile, the next bindNow() sees the difference and binds again.
    m_bound = m_binding;
    QStringList triggers;
    const QVariant answered = response.results.value(QStringLiteral("shortcuts"));
    QList<PortalShortcut> shortcuts;
    // The list in the answer serves only for messages. When it cannot be read it stays empty, and
    // the binding still counts as successful.
    if (answered.isValid() && !PortalShortcut::readList(answered, shortcuts)) {
        Q_EMIT notice(QStringLiteral("the desktop portal listed the bound shortcuts in a form that cannot be read"));
    }
    for (const PortalShortcut& s : std::as_const(shortcuts)) {
        const bool asked
            = std::any_of(m_bound.cbegin(), m_bound.cend(), [&s](const PortalShortcut& b) { return b.id == s.id; });
        if (!asked) {
            Q_EMIT notice(QStringLiteral("the desktop portal bound a shortcut it was not asked for: \"%1\"").arg(s.id));
            continue;
        }
        const QVariant trigger = s.properties.value(QStringLiteral("trigger_description"));
        if (trigger.metaType() == QMetaType::fromType<QString>()) {
            triggers << QStringLiteral("%1 on %2").arg(s.id, trigger.toString());
        }
    }
    // State is updated before the signals go out, so that a slot calling isAvailable() or reason()
    // sees the new result.
    m_reason.clear();
    m_available = true;
    Q_EMIT notice(QStringLiteral("hot keys bound through the desktop portal")
                  + (triggers.isEmpty() ? QString() : QStringLiteral(": ") + triggers.join(QStringLiteral(", "))));
    Q_EMIT availabilityReported(true);
    finishStep();
}

void PortalHotkeyService::onActivated(const QDBusMessage& message)
{
    const PortalAnswer::Activation activation = PortalAnswer::readActivation(message);
    if (!activation.unreadable.isEmpty()) {
        Q_EMIT notice(activation.unreadable);
        return;
    }
    const QString& session = activation.session;
    const QString& id = activation.shortcut;
    // Activations are accepted for the current session only; one still on its way from a replaced
    // session ends here as a notice.
    if (session.isEmpty() || session != m_session) {
        Q_EMIT notice(QStringLiteral("the desktop portal activated \"%1\" of a session that is not ours").arg(id));
        return;
    }
    for (const Registration& r : std::as_const(m_registrations)) {
        if (shortcutId(r) == id) {
            Q_EMIT hotKeyPressed(r.window, r.id);
            return;
        }
    }
    Q_EMIT notice(QStringLiteral("the desktop portal activated an unknown shortcut \"%1\"").arg(id));
}

// Only reports the new triggers. m_bound keeps what the program asked for, so a trigger chosen by
// the user does not make bindNow() see a difference and replace the session.
void PortalHotkeyService::onShortcutsChanged(const QDBusMessage& message)
{
    const PortalAnswer::ShortcutsChange change = PortalAnswer::readShortcutsChanged(message);
    if (!change.unreadable.isEmpty()) {
        Q_EMIT notice(change.unreadable);
        return;
    }
    if (change.session.isEmpty() || change.session != m_session) {
        return;
    }
    QStringList triggers;
    for (const PortalShortcut& s : change.shortcuts) {
        const QVariant trigger = s.properties.value(QStringLiteral("trigger_description"));
        triggers << QStringLiteral("%1 on %2")
                        .arg(s.id,
                             trigger.metaType() == QMetaType::fromType<QString>() ? trigger.toString()
                                                                                  : QStringLiteral("(none)"));
    }
    Q_EMIT notice(QStringLiteral("the desktop changed the hot keys: ") + triggers.join(QStringLiteral(", ")));
}

void PortalHotkeyService::onSessionClosed(const QDBusMessage& message)
{
    if (m_session.isEmpty() || message.path() != m_session) {
        return;
    }
    // The session is gone: nothing to close; its shortcuts no longer fire,
    // and a binding under way in it ends with it.
    forgetSession();
    // The awaited Response belongs to the ended session; left connected, it could still reach
    // onShortcutsBound().
    if (m_step == Step::Binding) {
        stopListening(SLOT(onShortcutsBound(QDBusMessage)));
    }
    fail(QStringLiteral("the desktop ended the hot keys' session; they are bound again when changed on the HotKey tab "
                        "or at the next start"));
}

void PortalHotkeyService::closeSession()
{
    if (m_session.isEmpty()) {
        return;
    }
    // Sent without waiting for a reply, which also lets the destructor use it.
    m_bus->send(QDBusMessage::createMethodCall(kService, m_session, kSession, QStringLiteral("Close")));
    forgetSession();
}

void PortalHotkeyService::forgetSession()
{
    // Uses m_session as the path to disconnect, so it must run before the clear.
    m_bus->disconnect(kService, m_session, kSession, QStringLiteral("Closed"), this,
                      SLOT(onSessionClosed(QDBusMessage)));
    m_session.clear();
    m_bound.clear();
}

// Ends a chain, whether it worked or not. The follow-up round is queued, not called directly, so
// the current slot returns first.
void PortalHotkeyService::finishStep()
{
    m_step = Step::Idle;
    if (m_bindAgain) {
        m_bindAgain = false;
        scheduleBind();
    }
}

// The common end of the failures in a chain and of a session closed by the desktop. Registrations
// stay in the list, so the next change binds them again.
void PortalHotkeyService::fail(const QString& reason)
{
    // The step is tested because m_pendingSession keeps its value after a creation has finished;
    // in another step it would name an old session.
    if (m_step == Step::CreatingSession && !m_pendingSession.isEmpty()) {
        m_session = m_pendingSession;
    }
    closeSession();
    m_reason = reason;
    m_available = false;
    Q_EMIT availabilityReported(false);
    finishStep();
}
