#pragma once

#include "calendar/Calendar.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

// Which calendar the reminders go into, from section "Services" of the
// settings store: Calendar "file" (the default) or "caldav"; CalendarFile (the
// program folder's calendar.ics by default; a relative name is taken in the
// program folder); CalDavAddress (the calendar collection's address) and
// CalDavUser. The CalDAV password is never in the settings: it is kept in the
// credential store under service "Bidlark CalDAV" and the user as account.
namespace CalendarSettings
{
QString kind(); // "file" or "caldav" as stored (trimmed, lower case); "file" when unset
QString filePath();
QString calDavAddress();
QString calDavUser();

// Where the settings put the reminders, for the user ("the calendar file
// /home/…/calendar.ics", "the CalDAV calendar https://…"), also when that
// calendar cannot be opened.
QString describe();

QString defaultFileName(); // "calendar.ics"
QString passwordService(); // "Bidlark CalDAV"

// Gives the calendar the settings choose, or no calendar and why not. For a
// CalDAV calendar the password is read from the credential store first.
// done runs later on context's thread (never inside the call), and not at all
// once context is gone.
using Opened = std::function<void(std::unique_ptr<Calendar> calendar, const QString& error)>;
void open(QObject* context, Opened done);
} // namespace CalendarSettings
