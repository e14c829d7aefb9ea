/*
 * Turns D-Bus messages from the desktop portal into plain structs. Each reader compares the
 * message's signature with the one it expects before touching the arguments, and on a mismatch
 * returns early with unreadable filled in. Session handles pass through objectPathFrom(), which
 * yields an empty string for an unusable value, so callers must test the session as well as
 * unreadable.
 */
#include "PortalAnswer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QRegularExpression>

namespace
{
// The D-Bus object path syntax: "/", or "/" elements of [A-Za-z0-9_]
// separated by single slashes, no trailing one.
bool isObjectPath(const QString& text)
{
    // "/" and "/a/b" match; "a/b", "/a/" and "/a//b" do not.
    static const QRegularExpression syntax(QStringLiteral("^/([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)?$"));
    return syntax.match(text).hasMatch();
}
} // namespace

QString PortalAnswer::objectPathFrom(const QVariant& value)
{
    // The exact type is compared, so a number or another value that QVariant could convert to text
    // is not taken for a path.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    if (value.metaType() == QMetaType::fromType<QString>() && isObjectPath(value.toString())) {
        return value.toString();
    }
    return {};
}

PortalAnswer::Response PortalAnswer::readResponse(const QDBusMessage& message)
{
    Response response;
    const QVariantList arguments = message.arguments();
    if (message.signature() != QLatin1String("ua{sv}") || arguments.size() != 2) {
        response.unreadable
            = QStringLiteral("the desktop portal answered with arguments of type \"%1\"").arg(message.signature());
        return response;
    }
    response.code = arguments[0].toUInt();
    // A nested a{sv} arrives as a QDBusArgument still to be demarshalled, which qdbus_cast does.
    response.results = qdbus_cast<QVariantMap>(arguments[1]);
    return response;
}

PortalAnswer::Activation PortalAnswer::readActivation(const QDBusMessage& message)
{
    Activation activation;
    const QVariantList arguments = message.arguments();
    // Only the leading "os" is required, so "os" and "osta{sv}" are both accepted.
    if (!message.signature().startsWith(QLatin1String("os")) || arguments.size() < 2) {
        activation.unreadable = QStringLiteral("the desktop portal sent an activation that cannot be read (arguments "
                                               "\"%1\")")
                                    .arg(message.signature());
        return activation;
    }
    activation.session = objectPathFrom(arguments[0]);
    activation.shortcut = arguments[1].toString();
    return activation;
}

PortalAnswer::ShortcutsChange PortalAnswer::readShortcutsChanged(const QDBusMessage& message)
{
    ShortcutsChange change;
    const QVariantList arguments = message.arguments();
    // The order matters: the size test guards arguments[1], and readList() runs only once the
    // signature fits.
    if (arguments.size() != 2 || message.signature() != QLatin1String("o") + PortalShortcut::listSignature()
        || !PortalShortcut::readList(arguments[1], change.shortcuts)) {
        change.shortcuts.clear();
        change.unreadable = QStringLiteral("the desktop portal sent a change of shortcuts that cannot be read "
                                           "(arguments \"%1\")")
                                .arg(message.signature());
        return change;
    }
    change.session = objectPathFrom(arguments[0]);
    return change;
}
