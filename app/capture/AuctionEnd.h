#pragma once

#include <QString>

// The local date value of an auction's end as the item page prints it: the
// date text (e.g. "Jul-17-04", month-day-year with English month names), the
// time text (e.g. " 10:00:00", H:MM:SS or H:MM, blanks around it allowed) and
// the zone abbreviation (e.g. "PDT"). The date and zone follow clsDateFormat
// and raise its errors; a time text that is not a time of day raises error 13
// "Type mismatch".
double auctionEndToLocal(const QString& dateText, const QString& timeText, const QString& zone);

// The time of day of a text H:MM:SS or H:MM (blanks around it allowed) as a
// fraction of a day; raises error 13 "Type mismatch" for anything else.
double timeOfDayValue(const QString& timeText);
