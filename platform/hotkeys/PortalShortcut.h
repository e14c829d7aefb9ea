#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One shortcut as the desktop portal's GlobalShortcuts interface passes it,
// the D-Bus structure (sa{sv}): an identifier and its properties
// ("description", "preferred_trigger" going out; "description",
// "trigger_description" coming back).
class QDBusArgument;

struct PortalShortcut {
    QString id;
    QVariantMap properties;

    bool operator==(const PortalShortcut&) const = default;

    // Makes the structure and lists of it known to Qt D-Bus; safe to call
    // more than once.
    static void registerType();
    // The D-Bus signature of a list of shortcuts, "a(sa{sv})".
    static QString listSignature();
    // A list read from an argument whose signature is listSignature(); false
    // (and nothing read) for any other.
    static bool readList(const QVariant& value, QList<PortalShortcut>& list);
};

Q_DECLARE_METATYPE(PortalShortcut)

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);
