#pragma once

#include "hotkeys/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QObject>
#include <QString>

// The desktop portal's GlobalShortcuts interface as far as the hotkeys use
// it, on /org/freedesktop/portal/desktop of a (private) session bus:
// CreateSession and BindShortcuts answer at once and then send their
// Request's Response signal; Session.Close ends a session. It records every
// binding and sends Activated when a test asks. Its answers can be made wrong
// in the ways a portal can be wrong (see Behaviour).
class FakeGlobalShortcutsPortal : public QDBusVirtualObject
{
    Q_OBJECT
public:
    struct Behaviour {
        bool hasGlobalShortcuts = true; // false: the interface is unknown (older portals)
        uint createResponse = 0; // the Response code of CreateSession
        uint bindResponse = 0; // the Response code of BindShortcuts
        bool sessionHandleAsNumber = false; // session_handle of the wrong type
        bool responseWithoutResults = false; // a Response of signature "u"
        bool bindListsUnknownShortcut = false; // the bound list names a shortcut never asked for
        bool bindListUnreadable = false; // "shortcuts" of the wrong type in the bound list
    };

    struct Binding {
        QString session;
        QList<PortalShortcut> shortcuts;
        // The preferred trigger asked for the shortcut id, empty when absent.
        QString triggerOf(const QString& id) const;
    };

    explicit FakeGlobalShortcutsPortal(QObject* parent = nullptr);

    // Registers the object and the service name on bus; false when either fails.
    bool serveOn(const QDBusConnection& bus);

    Behaviour behaviour;

    int sessionsCreated() const { return m_sessionsCreated; }
    const QList<Binding>& bindings() const { return m_bindings; }
    const QStringList& openSessions() const { return m_openSessions; }
    const QStringList& closedSessions() const { return m_closedSessions; }

    // Sends Activated for the shortcut id in session (the last bound one when
    // empty); false when no session was bound.
    bool activate(const QString& id, QString session = QString());
    // Sends a signal named Activated of the interface with these arguments as
    // they are, however wrong.
    void sendActivated(const QVariantList& arguments);
    // The desktop ends a session on its own: Session.Closed on its path.
    void closeFromDesktop(const QString& session);
    // The user gave the shortcuts of session other triggers: ShortcutsChanged
    // with (id, trigger description) pairs.
    void changeTriggers(const QString& session, const QList<QPair<QString, QString>>& triggers);
    // A signal named ShortcutsChanged with these arguments as they are.
    void sendShortcutsChanged(const QVariantList& arguments);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

Q_SIGNALS:
    void bound(const FakeGlobalShortcutsPortal::Binding& binding);
    void closed(const QString& session);

private:
    void respond(const QString& path, uint code, const QVariantMap& results);
    static QString requestPath(const QDBusMessage& message, const QVariantMap& options);

    QDBusConnection m_bus = QDBusConnection(QString());
    int m_sessionsCreated = 0;
    int m_requests = 0;
    QList<Binding> m_bindings;
    QStringList m_openSessions;
    QStringList m_closedSessions;
};
