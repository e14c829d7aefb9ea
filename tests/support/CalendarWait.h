#pragma once

#include "calendar/Calendar.h"

#include <QList>
#include <QString>

#include <ostream>

// Calls of a Calendar waited for (the event loop runs meanwhile, at most
// timeoutMs), each also checking that its continuation ran after the call had
// returned, exactly once.
namespace CalendarWait
{
struct Saved {
    CalendarResult result = CalendarResult::failure(-999, QStringLiteral("no answer"));
    QString entryId;
};
struct Items {
    CalendarResult result = CalendarResult::failure(-999, QStringLiteral("no answer"));
    QList<CalendarItem> items;
};
struct Item {
    CalendarResult result = CalendarResult::failure(-999, QStringLiteral("no answer"));
    CalendarItem item;
};

CalendarResult probe(Calendar& calendar, int timeoutMs = 20000);
Saved save(Calendar& calendar, const CalendarItem& item, int timeoutMs = 20000);
Saved saveUnlessDuplicate(Calendar& calendar, const CalendarItem& item, const Calendar::DuplicateTest& isDuplicate,
                          int timeoutMs = 20000);
Items items(Calendar& calendar, const QDateTime& from, int timeoutMs = 20000);
Item item(Calendar& calendar, const QString& entryId, int timeoutMs = 20000);
} // namespace CalendarWait

// Items that use every field and the values of each, for round trips.
QList<CalendarItem> sampleCalendarItems();

// Every field of a and b equal (Start as the same instant to the second).
bool sameCalendarItem(const CalendarItem& a, const CalendarItem& b);

void PrintTo(const CalendarItem& item, std::ostream* os);
void PrintTo(const CalendarResult& result, std::ostream* os);
