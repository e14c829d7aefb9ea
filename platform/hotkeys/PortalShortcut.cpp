/*
 * Carries portal shortcuts, an identifier with a property map, to and from D-Bus. The two stream
 * operators define the wire form, and registerType() makes it known to Qt so that lists can travel
 * inside a QVariant.
 */
#include "PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusMetaType>

void PortalShortcut::registerType()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

QString PortalShortcut::listSignature()
{
    return QStringLiteral("a(sa{sv})");
}

bool PortalShortcut::readList(const QVariant& value, QList<PortalShortcut>& list)
{
    // Both tests come before demarshalling, so a false return leaves list untouched.
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return false;
    }
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != listSignature()) {
        return false;
    }
    registerType();
    argument >> list;
    return true;
}

// Field order must match the (sa{sv}) in listSignature() and the reading operator.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}
