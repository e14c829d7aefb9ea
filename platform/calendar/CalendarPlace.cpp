/*
 * Builds the phrases that name a calendar, leaving user name and password out of URLs.
 */
#include "CalendarPlace.h"

QString CalendarPlace::file(const QString& path)
{
    return QStringLiteral("the calendar file ") + path;
}

QString CalendarPlace::calDav(const QUrl& collection)
{
    return QStringLiteral("the CalDAV calendar ") + collection.toString(QUrl::RemoveUserInfo);
}
