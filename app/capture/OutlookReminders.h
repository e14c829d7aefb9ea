#pragma once

#include "calendar/CalendarItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The rules of the reminder appointments written for captured auctions.
namespace OutlookReminders
{

// The appointments' category.
QString category();

// The reminder's lead time in minutes for an auction ending at start, seen
// at now, with the stored reminder time timeExpire: 720 stays 720; otherwise
// 5 for an end within the hour, 60 within the day, else timeExpire. A lead
// that would put the reminder before now becomes 5 for an end within the
// hour, else 60.
qint32 reminderMinutes(qint16 timeExpire, const QDateTime& start, const QDateTime& now);

// True when an item starting not earlier than now carries the title after
// its first six characters (the length of "eBay: ").
bool isDuplicate(const QList<CalendarItem>& items, const QString& title, const QDateTime& now);

// True when an item starting not earlier than now carries the title after
// its first six characters (the length of "eBay: "); the first match writes
// "Found Duplicate appointment: " + title to the trace log whatever the
// trace switch says.
bool FindDuplicateAppointment(const QList<CalendarItem>& items, const QString& title, const QDateTime& now);

} // namespace OutlookReminders
