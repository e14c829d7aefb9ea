/*
 * Starts a dbus-daemon in the constructor and blocks until it has printed its address, which
 * connect() then uses. On failure the address stays empty and m_why holds the reason.
 */
#include "PrivateSessionBus.h"

#include <QStandardPaths>

PrivateSessionBus::PrivateSessionBus()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        m_why = QStringLiteral("dbus-daemon is missing (Debian package dbus-daemon)");
        return;
    }
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // The address is its first line of output, once the bus listens.
    while (m_daemon.waitForReadyRead(10000)) {
        // Output may arrive in pieces; a partial line is left for the next wait, which has 10
        // seconds of its own.
        if (m_daemon.canReadLine()) {
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
            return;
        }
    }
    m_why = QStringLiteral("dbus-daemon printed no address: ") + QString::fromUtf8(m_daemon.readAllStandardError());
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : std::as_const(m_connections)) {
        QDBusConnection::disconnectFromBus(name);
    }
    m_daemon.kill();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateSessionBus::connect()
{
    // Qt's connection names are shared by the whole process, and a known name would return the
    // existing connection, so the count runs across all objects.
    static int count = 0;
    const QString name = QStringLiteral("private-session-bus-%1").arg(++count);
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}
