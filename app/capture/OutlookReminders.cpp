/*
 * Works out a reminder's lead time and looks for an appointment that already carries a title. Both
 * take the current time as a parameter, so the result depends on the arguments alone.
 */
#include "OutlookReminders.h"

#include "core/TraceLog.h"

#include <algorithm>

namespace OutlookReminders
{

QString category()
{
    return QStringLiteral("Auctions");
}

qint32 reminderMinutes(qint16 timeExpire, const QDateTime& start, const QDateTime& now)
{
    const qint32 soon = start < now.addSecs(3600) ? 5 : 60;
    if (timeExpire == 720) {
        // A reminder that would already be past never reminds.
        return start.addSecs(-720 * 60) < now ? soon : 720;
    }
    if (start < now.addDays(1)) {
        return soon;
    }
    // The end is at least a day off here, so soon is 60. For an end 30 hours away, 1440 stays, but
    // 2880 would lie in the past and becomes 60.
    return start.addSecs(-qint64(timeExpire) * 60) < now ? soon : timeExpire;
}

bool isDuplicate(const QList<CalendarItem>& items, const QString& title, const QDateTime& now)
{
    return std::any_of(items.cbegin(), items.cend(), [&](const CalendarItem& item) {
        return item.Start.isValid() && item.Start >= now && item.Subject.size() >= 6 && item.Subject.mid(6) == title;
    });
}

bool FindDuplicateAppointment(const QList<CalendarItem>& items, const QString& title, const QDateTime& now)
{
    if (isDuplicate(items, title, now)) {
        WriteLog(QStringLiteral("Found Duplicate appointment: ") + title);
        return true;
    }
    return false;
}

} // namespace OutlookReminders
