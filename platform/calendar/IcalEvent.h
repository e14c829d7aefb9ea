#pragma once

#include "CalendarItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// libical's component type, without its header.
typedef struct icalcomponent_impl icalcomponent;

// Frees a libical component (and everything inside it).
struct IcalComponentFree {
    void operator()(icalcomponent* component) const;
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;

// The mapping between a CalendarItem and an iCalendar VEVENT, and the
// calendar text around it, shared by the calendar backends.
//
// Written: UID = EntryID, SUMMARY = Subject, DESCRIPTION = Body, DTSTART in
// UTC, DTEND = DTSTART + Duration (none for an item of no duration), a VALARM (ACTION:DISPLAY, TRIGGER before the
// start) when ReminderSet, CLASS from Sensitivity, TRANSP from BusyStatus and
// one CATEGORIES per category. Values that iCalendar has no word for (a
// personal item, tentative and out-of-office time) also go into X-BIDLARK-
// properties so that they read back the same.
//
// Read: any VEVENT, also one written by another program; what it lacks keeps
// the CalendarItem defaults. Times in a zone or floating come back as local time.
namespace IcalEvent
{
// Our PRODID.
QString productId();

// An empty VCALENDAR with our PRODID and VERSION 2.0.
IcalComponentPtr newCalendar();
// A VEVENT for item, with uid as its UID.
IcalComponentPtr toVevent(const CalendarItem& item, const QString& uid);
// The item a VEVENT describes; the VEVENT's calendar (its parent) supplies the
// VTIMEZONEs its times refer to.
CalendarItem fromVevent(icalcomponent* vevent);

struct Parsed {
    IcalComponentPtr root; // a VCALENDAR, or an XROOT holding several; null for an empty text
    QString error; // why the text is not an iCalendar text; empty when it is
};
// Components nested deeper than this are refused before libical reads them.
constexpr int MaxDepth = 32;

// Parses a whole iCalendar text. Only blank text is empty; text that does not
// start with BEGIN:VCALENDAR, does not end with END:VCALENDAR, nests its
// components deeper than MaxDepth, or holds anything libical could not read is
// refused with the reason.
Parsed parse(const QByteArray& text);

// Every VEVENT of root (a VCALENDAR, or an XROOT of VCALENDARs), in order.
QList<icalcomponent*> vevents(icalcomponent* root);
// The VEVENT of root whose UID is uid; nullptr when there is none.
icalcomponent* findVevent(icalcomponent* root, const QString& uid);
// The text of root; an XROOT is written as its VCALENDARs one after the other.
QByteArray serialize(icalcomponent* root);

// A new UID for an item.
QString newUid();
// The UID of an item with item's subject and start, the same at every call.
QString uidOf(const CalendarItem& item);
} // namespace IcalEvent
