// A CalDAV server's multistatus answer: any bytes give the resource type and
// the calendar texts in it (or the XML reader's reason), and each calendar
// text is read or refused as one from the server would be.
#include "calendar/CalDavAnswer.h"
#include "calendar/IcalEvent.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    (void)CalDavAnswer::isCalendar(xml, error);
    error.clear();
    for (const QByteArray& text : CalDavAnswer::calendarData(xml, error)) {
        const IcalEvent::Parsed parsed = IcalEvent::parse(text);
        for (icalcomponent* vevent : IcalEvent::vevents(parsed.root.get())) {
            (void)IcalEvent::fromVevent(vevent);
        }
    }
    return 0;
}
