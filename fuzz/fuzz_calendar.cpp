// A calendar text as the calendar file or a CalDAV server gives it: any bytes
// are read as a calendar with its events, or refused with a reason; nothing
// nested too deep reaches libical, and what is read can be written again.
#include "calendar/IcalEvent.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const IcalEvent::Parsed parsed = IcalEvent::parse(text);
    if (!parsed.root) {
        const QByteArray rest = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
        if (parsed.error.isEmpty() && !rest.trimmed().isEmpty()) {
            __builtin_trap(); // a text that is not blank is read or refused with a reason
        }
        return 0;
    }
    for (icalcomponent* vevent : IcalEvent::vevents(parsed.root.get())) {
        const CalendarItem item = IcalEvent::fromVevent(vevent);
        (void)IcalEvent::toVevent(item, item.EntryID);
    }
    (void)IcalEvent::serialize(parsed.root.get());
    return 0;
}
