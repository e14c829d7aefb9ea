/*
 * Converts between CalendarItem values and libical component trees, and between those trees and
 * iCalendar text. Reading runs from parse, which checks the text both before and after libical
 * handles it, through vevents or findVevent to fromVevent. Writing runs from newCalendar and
 * toVevent to serialize. The component pointers that the lookups return belong to the tree, so its
 * root must outlive them. Where CLASS or TRANSP is too coarse, an extra X- property holds the
 * exact number, and the reader lets it override the standard property.
 */
#include "IcalEvent.h"

#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <libical/ical.h>

#include <cctype>
#include <cstdlib>
#include <optional>

namespace
{
const char kSensitivityName[] = "X-BIDLARK-SENSITIVITY";
const char kBusyStatusName[] = "X-BIDLARK-BUSYSTATUS";

constexpr int kSensitivityPersonal = 1;
constexpr int kSensitivityPrivate = 2;
constexpr int kSensitivityConfidential = 3;
constexpr int kBusyFree = 0;
constexpr int kBusyTentative = 1;
constexpr int kBusyBusy = 2;
constexpr int kBusyOutOfOffice = 3;

// libical returns null for a property that is absent; that becomes an empty string here, so
// callers need no check of their own.
QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// Keeps whole seconds only. An invalid instant has no meaningful epoch value, so an item needs a
// valid Start before it gets here.
icaltimetype utcTime(const QDateTime& instant)
{
    return icaltime_from_timet_with_zone(time_t(instant.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
}

// A DATE-TIME or DATE value as local time. UTC and zoned times are converted;
// a time in a zone that neither the calendar nor libical knows is read in the
// system's zone of that name, else (like a floating time) as local time.
QDateTime localTime(icalproperty* property, icaltimetype time)
{
    // The invalid QDateTime is the signal for "no usable time"; callers test it with isValid.
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time)) {
        return {};
    }
    const QDate date(time.year, time.month, time.day);
    // A DATE has no clock or zone, so an all-day event starts at local midnight.
    if (time.is_date) {
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    }
    // iCalendar allows second 60 for a leap second but QTime does not, so 23:59:60 is read as
    // 23:59:59.
    const QTime clock(time.hour, time.minute, qMin(time.second, 59));
    if (icaltime_is_utc(time)) {
        return QDateTime(date, clock, Qt::UTC).toLocalTime();
    }
    // The zone was already resolved, so its own rules give the instant.
    if (time.zone) {
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(time, time.zone)));
    }
    // A TZID that is still unresolved is tried by name, first with the system's zones and then
    // with libical's built-in ones.
    if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        const QTimeZone zone(QByteArray(icalparameter_get_tzid(tzid)));
        if (zone.isValid()) {
            return QDateTime(date, clock, zone).toLocalTime();
        }
        if (icaltimezone* builtin = icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid))) {
            return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(time, builtin)));
        }
    }
    return QDateTime(date, clock, Qt::LocalTime);
}

// Needs the property as well as the time, because localTime looks up the TZID parameter on it when
// the time carries no zone. Any kind other than DTSTART is read as DTEND.
QDateTime propertyTime(icalcomponent* vevent, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(vevent, kind);
    if (!property) {
        return {};
    }
    // The component getters resolve TZID against the calendar's VTIMEZONEs.
    const icaltimetype time
        = kind == ICAL_DTSTART_PROPERTY ? icalcomponent_get_dtstart(vevent) : icalcomponent_get_dtend(vevent);
    return localTime(property, time);
}

// The value of our X- property name as a number in [0, 3], or fallback.
int xNumber(icalcomponent* vevent, const char* name, int fallback)
{
    for (icalproperty* p = icalcomponent_get_first_property(vevent, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(vevent, ICAL_X_PROPERTY)) {
        // Names match in any case, and the first match decides: a value such as 7 or "x" gives
        // fallback without a look at later properties of the same name.
        if (qstricmp(icalproperty_get_x_name(p), name) == 0) {
            bool ok = false;
            const int value = text(icalproperty_get_x(p)).trimmed().toInt(&ok);
            return ok && value >= 0 && value <= 3 ? value : fallback;
        }
    }
    return fallback;
}

// The event takes ownership of the new property, so nothing is freed here.
void addX(icalcomponent* vevent, const char* name, int value)
{
    icalproperty* p = icalproperty_new_x(QByteArray::number(value).constData());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(vevent, p);
}

// Blank parts are dropped: "Work, , Home," gives Work and Home. Order and repeated names are kept.
QStringList splitCategories(const QString& categories)
{
    QStringList result;
    for (const QString& part : categories.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) {
            result << name;
        }
    }
    return result;
}

// Minutes before the start of the first alarm with a trigger; nothing when
// the event has none.
std::optional<qint32> reminderMinutes(icalcomponent* vevent, const QDateTime& start, qint32 durationMinutes)
{
    // The alarm's action is not looked at. An alarm without a trigger, or with an absolute one
    // that cannot be compared with the start, is passed over for the next.
    for (icalcomponent* alarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(vevent, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger) {
            continue;
        }
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        // A trigger holds either an absolute time or a duration; a null time means the duration
        // counts.
        if (!icaltime_is_null_time(value.time)) {
            const QDateTime at = localTime(trigger, value.time);
            if (!at.isValid() || !start.isValid()) {
                continue;
            }
            // Division drops part minutes: an alarm at 09:45:30 for a 10:00:00 start is 870
            // seconds ahead and gives 14. An alarm after the start gives a negative number.
            return qint32(at.secsTo(start) / 60);
        }
        // Durations compare by value: a server may write -PT720M as -PT12H.
        const qint64 offsetSeconds = icaldurationtype_as_int(value.duration);
        // A trigger may count from the event's end, so the length is taken off. With a 60 minute
        // event and -PT75M from the end, 4500 - 3600 = 900 seconds, which is 15 minutes before the
        // start.
        icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        const bool fromEnd = related && icalparameter_get_related(related) == ICAL_RELATED_END;
        const qint64 beforeStart = -offsetSeconds - (fromEnd ? qint64(durationMinutes) * 60 : 0);
        return qint32(beforeStart / 60);
    }
    return std::nullopt;
}

// The deepest nesting of components in an iCalendar text, as libical would
// read it: lines unfolded, BEGIN and END named before the first ':' or ';',
// in any case. Counting stops once it passes limit.
int nestingDepth(const QByteArray& text, int limit)
{
    int depth = 0;
    int deepest = 0;
    QByteArray name; // the line's name so far, upper case, at most 6 characters
    bool named = false; // the line's name has ended
    const auto lineEnded = [&] {
        // An END with nothing open is ignored; otherwise stray ENDs would push the depth below
        // zero and hide later nesting.
        if (name == "BEGIN") {
            deepest = qMax(deepest, ++depth);
        } else if (name == "END" && depth > 0) {
            --depth;
        }
        name.clear();
        named = false;
    };
    const qsizetype size = text.size();
    // The walk ends as soon as deepest is limit + 1, so a larger result only means "too deep", not
    // the true depth.
    for (qsizetype i = 0; i < size && deepest <= limit; ++i) {
        const char c = text.at(i);
        if (c == '\n') {
            if (i + 1 < size && (text.at(i + 1) == ' ' || text.at(i + 1) == '\t')) {
                // The name collected so far is kept, so "BEG", a line end and " IN:VEVENT" still
                // count as BEGIN.
                ++i; // a folded line goes on after the line end and one blank
            } else {
                lineEnded();
            }
        } else if (c == '\r' || named) {
            // Skipping carriage returns makes CRLF and LF texts count alike; once the name has
            // ended, the rest of the line does not matter.
            continue;
        } else if (c == ':' || c == ';') {
            named = true;
        } else if (name.size() < 6) {
            // Six characters are enough to tell BEGIN from a longer name that starts with it, such
            // as BEGINS.
            name += char(std::toupper(static_cast<unsigned char>(c)));
        } else {
            named = true; // longer than any name counted here
        }
    }
    // The last line may have no line end, so it is counted here.
    lineEnded();
    return deepest;
}

// The first X-LIC-ERROR libical put into component or below it.
QString firstError(icalcomponent* component)
{
    // Searches depth first, a component's own error before those of its children. The recursion
    // relies on parse having limited the nesting beforehand.
    if (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY)) {
        return text(icalproperty_get_xlicerror(error));
    }
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        const QString found = firstError(child);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

// The _r functions of libical hand over malloc'ed memory, so the bytes are copied and the original
// released with free.
QByteArray ownedText(char* text)
{
    const QByteArray bytes(text);
    std::free(text);
    return bytes;
}

// libical keeps the position of such a walk inside parent itself. Collecting the pointers first
// lets callers search parent again without disturbing their own loop.
QList<icalcomponent*> children(icalcomponent* parent, icalcomponent_kind kind)
{
    QList<icalcomponent*> found;
    for (icalcomponent* c = icalcomponent_get_first_component(parent, kind); c;
         c = icalcomponent_get_next_component(parent, kind)) {
        found << c;
    }
    return found;
}
} // namespace

void IcalComponentFree::operator()(icalcomponent* component) const
{
    icalcomponent_free(component);
}

QString IcalEvent::productId()
{
    return QStringLiteral("-//Bidlark//Bidlark %1.%2//EN").arg(BIDLARK_VERSION_MAJOR).arg(BIDLARK_VERSION_MINOR);
}

IcalComponentPtr IcalEvent::newCalendar()
{
    IcalComponentPtr calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(productId().toUtf8().constData()));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    return calendar;
}

// The caller owns the event until a calendar takes it over, and must release the pointer at that
// point. Properties and alarms added here belong to the event.
IcalComponentPtr IcalEvent::toVevent(const CalendarItem& item, const QString& uid)
{
    IcalComponentPtr vevent(icalcomponent_new_vevent());
    icalcomponent* e = vevent.get();
    icalcomponent_add_property(e, icalproperty_new_uid(uid.toUtf8().constData()));
    // DTSTAMP is the moment of writing, so the same item gives different text at different times.
    icalcomponent_add_property(e, icalproperty_new_dtstamp(utcTime(QDateTime::currentDateTimeUtc())));
    icalcomponent_add_property(e, icalproperty_new_summary(item.Subject.toUtf8().constData()));
    if (!item.Body.isEmpty()) {
        icalcomponent_add_property(e, icalproperty_new_description(item.Body.toUtf8().constData()));
    }
    // UTC: every calendar program shows it at the right hour in its own zone,
    // with no zone definition of ours to get wrong.
    icalcomponent_add_property(e, icalproperty_new_dtstart(utcTime(item.Start)));
    // An end equal to the start is not allowed; without one the event ends
    // as it starts.
    const qint32 minutes = qMax(item.Duration, 0);
    // A negative Duration was raised to 0 and so also gets no DTEND. The 64-bit product keeps long
    // durations from overflowing.
    if (minutes > 0) {
        icalcomponent_add_property(e, icalproperty_new_dtend(utcTime(item.Start.addSecs(qint64(minutes) * 60))));
    }

    // CLASS has no word for personal, so it is written as PRIVATE plus the number 1 in the X-
    // property. Numbers outside 1 to 3 are written as PUBLIC.
    switch (item.Sensitivity) {
    case kSensitivityPersonal:
        icalcomponent_add_property(e, icalproperty_new_class(ICAL_CLASS_PRIVATE));
        addX(e, kSensitivityName, item.Sensitivity);
        break;
    case kSensitivityPrivate:
        icalcomponent_add_property(e, icalproperty_new_class(ICAL_CLASS_PRIVATE));
        break;
    case kSensitivityConfidential:
        icalcomponent_add_property(e, icalproperty_new_class(ICAL_CLASS_CONFIDENTIAL));
        break;
    default:
        icalcomponent_add_property(e, icalproperty_new_class(ICAL_CLASS_PUBLIC));
        break;
    }
    icalcomponent_add_property(
        e, icalproperty_new_transp(item.BusyStatus == kBusyFree ? ICAL_TRANSP_TRANSPARENT : ICAL_TRANSP_OPAQUE));
    // Both states are OPAQUE in TRANSP and would read back as plain busy without this number.
    if (item.BusyStatus == kBusyTentative || item.BusyStatus == kBusyOutOfOffice) {
        addX(e, kBusyStatusName, item.BusyStatus);
    }
    for (const QString& category : splitCategories(item.Categories)) {
        icalcomponent_add_property(e, icalproperty_new_categories(category.toUtf8().constData()));
    }

    if (item.ReminderSet) {
        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger;
        // The null time marks the trigger as relative. 15 minutes before the start become a
        // duration of -900 seconds.
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(-item.ReminderMinutesBeforeStart * 60);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        // A display alarm must say something; the subject is what it reminds of.
        const QString said = item.Subject.isEmpty() ? QStringLiteral("Reminder") : item.Subject;
        icalcomponent_add_property(alarm, icalproperty_new_description(said.toUtf8().constData()));
        icalcomponent_add_component(e, alarm);
    }
    return vevent;
}

CalendarItem IcalEvent::fromVevent(icalcomponent* vevent)
{
    CalendarItem item;
    item.EntryID = text(icalcomponent_get_uid(vevent));
    item.Subject = text(icalcomponent_get_summary(vevent));
    item.Body = text(icalcomponent_get_description(vevent));
    item.Start = propertyTime(vevent, ICAL_DTSTART_PROPERTY);

    // DURATION takes precedence over DTEND, and an event with neither gets 0. PT1H30M is 5400
    // seconds, so 90 minutes.
    if (icalproperty* duration = icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY)) {
        item.Duration = qint32(icaldurationtype_as_int(icalproperty_get_duration(duration)) / 60);
    } else {
        const QDateTime end = propertyTime(vevent, ICAL_DTEND_PROPERTY);
        item.Duration = end.isValid() && item.Start.isValid() ? qint32(item.Start.secsTo(end) / 60) : 0;
    }

    // Must come after Start and Duration are set: absolute triggers are measured against the
    // first, end-related ones need the second.
    if (const std::optional<qint32> minutes = reminderMinutes(vevent, item.Start, item.Duration)) {
        item.ReminderSet = true;
        item.ReminderMinutesBeforeStart = *minutes;
    }

    item.Sensitivity = 0;
    if (icalproperty* cls = icalcomponent_get_first_property(vevent, ICAL_CLASS_PROPERTY)) {
        const icalproperty_class value = icalproperty_get_class(cls);
        item.Sensitivity = value == ICAL_CLASS_PRIVATE ? kSensitivityPrivate
            : value == ICAL_CLASS_CONFIDENTIAL         ? kSensitivityConfidential
                                                       : 0;
    }
    // The standard property is only the fallback. A personal item reads as 2 from CLASS, then as 1
    // from its X- property.
    item.Sensitivity = xNumber(vevent, kSensitivityName, item.Sensitivity);

    // An event without TRANSP counts as busy, which matches the iCalendar default of OPAQUE.
    item.BusyStatus = kBusyBusy;
    if (icalproperty* transp = icalcomponent_get_first_property(vevent, ICAL_TRANSP_PROPERTY)) {
        if (icalproperty_get_transp(transp) == ICAL_TRANSP_TRANSPARENT) {
            item.BusyStatus = kBusyFree;
        }
    }
    item.BusyStatus = xNumber(vevent, kBusyStatusName, item.BusyStatus);

    // A property may hold one name or several: "Work" and "Home,Trip" together become "Work, Home,
    // Trip".
    QStringList categories;
    for (icalproperty* p = icalcomponent_get_first_property(vevent, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(vevent, ICAL_CATEGORIES_PROPERTY)) {
        categories << splitCategories(text(icalproperty_get_categories(p)));
    }
    item.Categories = categories.join(QStringLiteral(", "));
    return item;
}

IcalEvent::Parsed IcalEvent::parse(const QByteArray& text)
{
    QByteArray bytes = text;
    // A UTF-8 byte order mark is not white space, so trimmed would leave it and the BEGIN check
    // below would fail.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    bytes = bytes.trimmed();
    if (bytes.isEmpty()) {
        // Blank text gives a null root and no error, which sets it apart from refused text.
        return {};
    }
    Parsed parsed;
    if (!bytes.left(15).toUpper().startsWith("BEGIN:VCALENDAR")) {
        parsed.error = QStringLiteral("it does not start with BEGIN:VCALENDAR");
        return parsed;
    }
    // Catches text that was cut off. Without any line end lastIndexOf gives -1, so the whole text
    // is taken as the last line.
    const qsizetype lastLine = bytes.lastIndexOf('\n');
    if (bytes.mid(lastLine + 1).trimmed().toUpper() != "END:VCALENDAR") {
        parsed.error = QStringLiteral("it does not end with END:VCALENDAR");
        return parsed;
    }
    // Deep nesting would exhaust the stack of libical's recursive walks.
    if (nestingDepth(bytes, MaxDepth) > MaxDepth) {
        parsed.error = QStringLiteral("it is nested deeper than %1 components").arg(MaxDepth);
        return parsed;
    }
    parsed.root.reset(icalparser_parse_string(bytes.constData()));
    if (!parsed.root) {
        parsed.error = QStringLiteral("it is not an iCalendar text");
        return parsed;
    }
    // libical wraps several top-level components in an XROOT. It is accepted only if all its
    // children are calendars: two calendars and a loose VEVENT count 3 against 2 and are refused.
    const icalcomponent_kind kind = icalcomponent_isa(parsed.root.get());
    const bool calendars = kind == ICAL_VCALENDAR_COMPONENT
        || (kind == ICAL_XROOT_COMPONENT
            && icalcomponent_count_components(parsed.root.get(), ICAL_ANY_COMPONENT)
                == icalcomponent_count_components(parsed.root.get(), ICAL_VCALENDAR_COMPONENT));
    if (!calendars) {
        parsed.error = QStringLiteral("it holds something other than calendars");
    } else if (icalcomponent_count_errors(parsed.root.get()) > 0) {
        // libical records lines it cannot read as error properties in the tree instead of failing.
        // The root stays set in this case, so callers must check error and not just root.
        parsed.error = firstError(parsed.root.get());
        if (parsed.error.isEmpty()) {
            parsed.error = QStringLiteral("libical found errors in it");
        }
    }
    return parsed;
}

QList<icalcomponent*> IcalEvent::vevents(icalcomponent* root)
{
    if (!root) {
        return {};
    }
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        return children(root, ICAL_VEVENT_COMPONENT);
    }
    QList<icalcomponent*> found;
    for (icalcomponent* calendar : children(root, ICAL_VCALENDAR_COMPONENT)) {
        found << children(calendar, ICAL_VEVENT_COMPONENT);
    }
    return found;
}

// UIDs are compared byte for byte, case included. Changed occurrences of a recurring event share
// its UID, in which case the first in order is returned.
icalcomponent* IcalEvent::findVevent(icalcomponent* root, const QString& uid)
{
    const QByteArray wanted = uid.toUtf8();
    for (icalcomponent* vevent : vevents(root)) {
        const char* own = icalcomponent_get_uid(vevent);
        if (own && wanted == own) {
            return vevent;
        }
    }
    return nullptr;
}

QByteArray IcalEvent::serialize(icalcomponent* root)
{
    // The XROOT is only libical's container and not valid iCalendar, so its calendars are written
    // without it.
    if (icalcomponent_isa(root) != ICAL_XROOT_COMPONENT) {
        return ownedText(icalcomponent_as_ical_string_r(root));
    }
    QByteArray bytes;
    for (icalcomponent* calendar : children(root, ICAL_VCALENDAR_COMPONENT)) {
        bytes += ownedText(icalcomponent_as_ical_string_r(calendar));
    }
    return bytes;
}

// Random at each call, unlike uidOf.
QString IcalEvent::newUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString IcalEvent::uidOf(const CalendarItem& item)
{
    // This namespace and the name format below must stay as they are: changing either gives known
    // items new UIDs, and a repeated save would no longer be recognized by its UID.
    static const QUuid space(QStringLiteral("{6d1f4c52-3b0e-4a7c-9a51-2f8e0c7d9b14}"));
    // Start is taken in UTC, so the same instant given in two zones yields one UID. Body, Duration
    // and the other fields do not count, while a change of case in Subject does.
    const QByteArray name
        = item.Subject.toUtf8() + '\n' + item.Start.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    return QUuid::createUuidV5(space, name).toString(QUuid::WithoutBraces);
}
