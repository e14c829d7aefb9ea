#pragma once

#include "hotkeys/HotkeyService.h"
#include "hotkeys/PortalShortcut.h"

#include <QList>

#include <memory>

class QDBusConnection;
class QDBusMessage;
class QDBusPendingCallWatcher;

// Global hotkeys on a Wayland session, through the desktop portal's
// GlobalShortcuts interface (org.freedesktop.portal.Desktop on the session
// bus): one portal session holds the program's shortcuts, each registration
// one shortcut named by nameHotKey() with its combination as the preferred
// trigger, and the portal's Activated signal presses the registration.
//
// The portal answers later than the calls: a registration is accepted at once
// and the shortcuts are bound together once the event loop runs (every change
// in one go, in a new session that replaces the old one). When the portal is
// missing, lacks the interface or refuses, isAvailable() turns false and
// availabilityReported(false) says so; a later change tries again.
// Answers the service cannot read (wrong types, shortcuts it never asked for,
// another session's activations) change nothing and come out as notice().
class PortalHotkeyService : public HotkeyService
{
    Q_OBJECT
    Q_MOC_INCLUDE(<QDBusMessage>)
public:
    // On the session bus.
    explicit PortalHotkeyService(QObject* parent = nullptr);
    explicit PortalHotkeyService(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalHotkeyService() override;

    bool registerHotKey(quintptr window, int id, quint32 modifiers, quint16 virtualKey) override;
    bool unregisterHotKey(quintptr window, int id) override;
    bool isAvailable() const override { return m_available; }
    QString reason() const override { return m_reason; }
    void nameHotKey(quintptr window, int id, const QString& name, const QString& description) override;

private Q_SLOTS:
    void onSessionCreated(const QDBusMessage& response);
    void onShortcutsBound(const QDBusMessage& response);
    void onActivated(const QDBusMessage& signal);
    void onShortcutsChanged(const QDBusMessage& signal);
    void onSessionClosed(const QDBusMessage& signal);

private:
    struct Registration {
        quintptr window;
        int id;
        quint32 modifiers;
        quint16 virtualKey;
        QString trigger;
        QString name;
        QString description;
    };
    enum class Step { Idle, CreatingSession, Binding };

    QString shortcutId(const Registration& registration) const;
    QList<PortalShortcut> wantedShortcuts() const;
    void scheduleBind();
    void bindNow();
    void createSession();
    void bindShortcuts();
    void closeSession();
    // No session any more: its end is no longer listened for.
    void forgetSession();
    // Sends a portal request whose answer comes as the Response signal of its
    // Request object, to the slot named by responseSlot.
    void request(const QString& method, const QVariantList& arguments, const QString& token, const char* responseSlot);
    void onCallAnswered(QDBusPendingCallWatcher* watcher, const QString& method, const char* responseSlot,
                        const QString& requestPath);
    void stopListening(const char* responseSlot);
    void finishStep();
    void fail(const QString& reason);
    QString nextToken(const char* what);
    // The object path the portal gives a request or session ("request",
    // "session") made with token by this connection.
    QString handlePath(const QString& kind, const QString& token) const;

    std::unique_ptr<QDBusConnection> m_bus;
    QList<Registration> m_registrations;
    QList<PortalShortcut> m_bound; // what the current session holds
    QList<PortalShortcut> m_binding; // what the running BindShortcuts asked for
    QString m_session; // object path of the portal session, empty without one
    QString m_pendingSession; // where the session being created will be
    QString m_requestPath; // the Request object whose Response is awaited
    Step m_step = Step::Idle;
    bool m_bindQueued = false;
    bool m_bindAgain = false;
    bool m_available = false;
    QString m_reason;
    int m_tokenCount = 0;
};
