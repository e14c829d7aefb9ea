// fake-portal: the desktop portal's GlobalShortcuts interface for end-to-end
// runs, on the session bus named by DBUS_SESSION_BUS_ADDRESS (a private one).
// Prints "ready" once it holds org.freedesktop.portal.Desktop, then one line
// per binding and per closed session:
//
//   bind /org/freedesktop/portal/desktop/session/1_5/bidlark_session_2 capture=CTRL+E show-window=CTRL+P
//   close /org/freedesktop/portal/desktop/session/1_5/bidlark_session_2
//
// A test sends an activation with
//   dbus-send --session --dest=org.freedesktop.portal.Desktop --type=method_call --print-reply
//       /control org.bidlark.test.PortalControl.Activate string:capture
// (to the session bound last; the reply is false when none was bound).
#include "support/FakeGlobalShortcutsPortal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <cstdio>

namespace
{
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class PortalControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bidlark.test.PortalControl")
public:
    explicit PortalControl(FakeGlobalShortcutsPortal& portal)
        : m_portal(portal)
    {
    }

public Q_SLOTS:
    bool Activate(const QString& id) { return m_portal.activate(id); }

private:
    FakeGlobalShortcutsPortal& m_portal;
};
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeGlobalShortcutsPortal portal;
    PortalControl control(portal);
    QObject::connect(&portal, &FakeGlobalShortcutsPortal::bound, [](const FakeGlobalShortcutsPortal::Binding& b) {
        QStringList shortcuts;
        for (const PortalShortcut& s : b.shortcuts) {
            shortcuts << s.id + QLatin1Char('=') + b.triggerOf(s.id);
        }
        say(QStringLiteral("bind %1 %2").arg(b.session, shortcuts.join(QLatin1Char(' '))));
    });
    QObject::connect(&portal, &FakeGlobalShortcutsPortal::closed,
                     [](const QString& session) { say(QStringLiteral("close ") + session); });
    if (!bus.isConnected() || !bus.registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots)
        || !portal.serveOn(bus)) {
        std::fprintf(stderr, "fake-portal: cannot serve on the session bus\n");
        return 1;
    }
    say(QStringLiteral("ready"));
    return app.exec();
}

#include "FakePortalMain.moc"
