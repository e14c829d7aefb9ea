#pragma once

#include "PortalShortcut.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class QDBusMessage;

// Reading what the desktop portal sends: the Response signal of a request,
// the Activated signal of a shortcut and the ShortcutsChanged signal. Whatever arrives, the reader returns a
// value; one it cannot use says why in unreadable.
namespace PortalAnswer
{

struct Response {
    uint code = 0; // 0 success, 1 cancelled by the user, 2 other error
    QVariantMap results;
    QString unreadable;
};

struct Activation {
    QString session; // object path of the portal session
    QString shortcut; // the shortcut's identifier
    QString unreadable;
};

struct ShortcutsChange {
    QString session; // object path of the portal session
    QList<PortalShortcut> shortcuts; // as the desktop holds them now
    QString unreadable;
};

// A Response(u response, a{sv} results) signal.
Response readResponse(const QDBusMessage& message);
// An Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
// signal; the timestamp and options are not needed and may be missing.
Activation readActivation(const QDBusMessage& message);
// A ShortcutsChanged(o session_handle, a(sa{sv}) shortcuts) signal: the user
// gave a shortcut another trigger in the desktop's settings.
ShortcutsChange readShortcutsChanged(const QDBusMessage& message);
// An object path from a value sent as a string (as the session handle is) or
// as an object path; empty for anything else, a malformed path included.
QString objectPathFrom(const QVariant& value);

} // namespace PortalAnswer
