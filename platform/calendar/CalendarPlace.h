#pragma once

#include <QString>
#include <QUrl>

// How messages name a calendar, whether or not its backend could be made.
namespace CalendarPlace
{
QString file(const QString& path); // "the calendar file /home/…/calendar.ics"
QString calDav(const QUrl& collection); // "the CalDAV calendar https://…/", without the user
} // namespace CalendarPlace
