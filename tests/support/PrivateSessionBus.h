#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A session bus of the test's own (dbus-daemon --session), ended with the
// object. Connections made by connect() are closed with it.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False when dbus-daemon is missing or did not start (why()).
    bool isRunning() const { return !m_address.isEmpty(); }
    QString why() const { return m_why; }
    QString address() const { return m_address; }

    // A new connection to the bus, with a unique name of its own.
    QDBusConnection connect();

private:
    QProcess m_daemon;
    QString m_address;
    QString m_why;
    QStringList m_connections;
};
