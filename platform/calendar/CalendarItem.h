#pragma once

#include <QDateTime>
#include <QString>

// One calendar appointment as the program writes and reads it. Start is local
// time; the other fields keep the meanings and numbers of the classic
// calendar object model.
struct CalendarItem {
    // Stable identifier given by the calendar when the item is saved; empty before.
    QString EntryID;
    QString Subject;
    QString Body;
    QDateTime Start;
    qint32 Duration = 0; // minutes
    bool ReminderSet = false;
    qint32 ReminderMinutesBeforeStart = 0;
    qint32 Sensitivity = 0; // 0 normal, 1 personal, 2 private, 3 confidential
    qint32 BusyStatus = 2;  // 0 free, 1 tentative, 2 busy, 3 out of office
    QString Categories;
};
