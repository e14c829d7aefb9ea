#include "OutlookReminders.h"

#include "core/TraceLog.h"

namespace OutlookReminders
{

QString category()
{
    return QStringLiteral("Auctions");
}

qint32 reminderMinutes(qint16 timeExpire, const QDateTime& start, const QDateTime& now)
{
    if (timeExpire == 720) {
        return 720;
    }
    if (start < now.addSecs(3600)) {
        return 5;
    }
    if (start < now.addDays(1)) {
        return 60;
    }
    return timeExpire;
}

bool FindDuplicateAppointment(const QList<CalendarItem>& items, const QString& title, const QDateTime& now)
{
    for (const CalendarItem& item : items) {
        if (!item.Start.isValid() || item.Start < now || item.Subject.size() < 6) {
            continue;
        }
        if (item.Subject.mid(6) == title) {
            WriteLog(QStringLiteral("Found Duplicate appointment: ") + title);
            return true;
        }
    }
    return false;
}

} // namespace OutlookReminders
