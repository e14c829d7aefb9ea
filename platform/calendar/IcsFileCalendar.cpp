/*
 * Reads and writes appointments in one iCalendar file, doing the file work before each call
 * returns and handing only the result to calendarLater. Nothing parsed is kept between calls:
 * every operation that needs the contents goes through load() again, so it sees what other
 * programs have written. Both kinds of save share saveNow, which holds the folder lock from before
 * its load until after the write. Reads take no lock.
 */
#include "IcsFileCalendar.h"

#include "CalendarLater.h"
#include "CalendarPlace.h"
#include "files/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <libical/ical.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// A new calendar file is the user's alone; an existing one keeps its mode.
constexpr int kNewFileMode = 0600;

// An errno without a Windows equivalent maps to 0, which would read as success, so it becomes 1.
qint32 fileCode(int errnoValue)
{
    const int code = SafeFile::windowsErrorCode(errnoValue);
    return code == 0 ? 1 : code;
}
} // namespace

IcsFileCalendar::IcsFileCalendar(QString path)
    : m_path(std::move(path))
{
}

QString IcsFileCalendar::describe() const
{
    return CalendarPlace::file(m_path);
}

IcsFileCalendar::Loaded IcsFileCalendar::load() const
{
    Loaded loaded;
    QFile file(m_path);
    // A missing file is a success with exists left false, which later tells saveNow to set the
    // mode of a new file.
    if (!file.exists()) {
        loaded.root = IcalEvent::newCalendar();
        return loaded;
    }
    loaded.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.result
            = CalendarResult::failure(file.error() == QFileDevice::PermissionsError ? 5 : 1,
                                      QStringLiteral("%1 cannot be read: %2").arg(describe(), file.errorString()));
        return loaded;
    }
    IcalEvent::Parsed parsed = IcalEvent::parse(file.readAll());
    // Returning without a root here is what keeps a damaged file from being overwritten, as
    // saveNow stops on any failed load.
    if (!parsed.error.isEmpty()) {
        loaded.result
            = CalendarResult::failure(ErrorDamaged,
                                      QStringLiteral("%1 is not a calendar that can be read (%2); it is left as it is")
                                          .arg(describe(), parsed.error));
        return loaded;
    }
    // Blank text parses without error to a null root; the substitute keeps root set whenever the
    // result is ok.
    loaded.root = parsed.root ? std::move(parsed.root) : IcalEvent::newCalendar();
    return loaded;
}

void IcsFileCalendar::probe(QObject* context, Done done)
{
    CalendarResult result;
    const QString target = SafeFile::resolvedTarget(m_path);
    const QString folder = target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
    if (m_path.isEmpty()) {
        result = CalendarResult::failure(2, QStringLiteral("no calendar file is set"));
    } else if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // The folder is tested, not just the file, because a first save has to create the file
        // there.
        result = CalendarResult::failure(3, QStringLiteral("the folder of %1 does not exist").arg(describe()));
    } else if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        // Adding an entry to a folder takes both write and search permission; AT_EACCESS tests the
        // effective user, as a real write would.
        result = CalendarResult::failure(fileCode(errno),
                                         QStringLiteral("the folder of %1 cannot be written to").arg(describe()));
    } else {
        result = load().result;
    }
    calendarLater(context, [result, done = std::move(done)] { done(result); });
}

void IcsFileCalendar::items(const QDateTime& from, QObject* context, ItemsDone done)
{
    const Loaded loaded = load();
    QList<CalendarItem> found;
    if (loaded.result.ok()) {
        for (icalcomponent* vevent : IcalEvent::vevents(loaded.root.get())) {
            CalendarItem item = IcalEvent::fromVevent(vevent);
            // An invalid from lets everything through, even items without a start. Otherwise only
            // starts count: with from at 10:00, an item at 10:00 is kept, but one from 9:30 to
            // 10:30 is left out.
            if (!from.isValid() || (item.Start.isValid() && item.Start >= from)) {
                found << std::move(item);
            }
        }
    }
    calendarLater(context, [result = loaded.result, found, done = std::move(done)] { done(result, found); });
}

CalendarResult IcsFileCalendar::saveNow(const CalendarItem& item, const DuplicateTest* isDuplicate,
                                        QString& entryId) const
{
    if (!item.Start.isValid()) {
        return CalendarResult::failure(ErrorNoStart, QStringLiteral("the appointment has no start"));
    }
    // Taken before the load and held until return, so the text written back is based on the file's
    // latest contents.
    SafeFile::FolderLock lock(m_path);
    if (!lock.isLocked()) {
        return CalendarResult::failure(
            fileCode(lock.error()),
            lock.error() == EWOULDBLOCK ? QStringLiteral("%1 is busy: another program holds its lock").arg(describe())
                                        : QStringLiteral("%1 cannot be locked: %2")
                                              .arg(describe(), QString::fromLocal8Bit(strerror(lock.error()))));
    }
    Loaded loaded = load();
    if (!loaded.result.ok()) {
        return loaded.result;
    }
    icalcomponent* calendar = loaded.root.get();
    // A file with several VCALENDARs has an XROOT on top, which cannot hold the event itself; it
    // goes into the first calendar.
    if (icalcomponent_isa(calendar) == ICAL_XROOT_COMPONENT) {
        calendar = icalcomponent_get_first_component(calendar, ICAL_VCALENDAR_COMPONENT);
    }
    QString uid;
    // A null pointer means a plain save with a random identity; a pointer to an empty function
    // still gets the UID check below.
    if (isDuplicate) {
        // Under the lock: no other save can come between this search and the write.
        uid = IcalEvent::uidOf(item);
        QList<CalendarItem> existing;
        for (icalcomponent* vevent : IcalEvent::vevents(loaded.root.get())) {
            existing << IcalEvent::fromVevent(vevent);
        }
        // The UID derives from subject and start, so saving the same appointment twice is caught
        // here even if the caller's test finds nothing.
        if (IcalEvent::findVevent(loaded.root.get(), uid) || (*isDuplicate && (*isDuplicate)(existing))) {
            return CalendarResult::failure(ErrorDuplicate,
                                           QStringLiteral("%1 already holds the appointment").arg(describe()));
        }
    } else {
        uid = IcalEvent::newUid();
    }
    // The calendar takes ownership of the event, hence release(); it is freed with loaded.root.
    icalcomponent_add_component(calendar, IcalEvent::toVevent(item, uid).release());
    // The whole root is written, so other calendars in the file survive; -1 leaves an existing
    // file's mode alone.
    const SafeFile::Result written
        = SafeFile::writeAtomically(m_path, IcalEvent::serialize(loaded.root.get()), loaded.exists ? -1 : kNewFileMode);
    if (!written) {
        return CalendarResult::failure(fileCode(written.errnoValue),
                                       QStringLiteral("%1 cannot be written: %2").arg(describe(), written.message));
    }
    // Set only once the write has succeeded, so a failed save hands back an empty identifier.
    entryId = uid;
    return {};
}

void IcsFileCalendar::save(const CalendarItem& item, QObject* context, SaveDone done)
{
    QString entryId;
    const CalendarResult result = saveNow(item, nullptr, entryId);
    calendarLater(context, [result, entryId, done = std::move(done)] { done(result, entryId); });
}

void IcsFileCalendar::saveUnlessDuplicate(const CalendarItem& item, DuplicateTest isDuplicate, QObject* context,
                                          SaveDone done)
{
    QString entryId;
    // The test runs inside this call, so passing the parameter's address is sound.
    const CalendarResult result = saveNow(item, &isDuplicate, entryId);
    calendarLater(context, [result, entryId, done = std::move(done)] { done(result, entryId); });
}

void IcsFileCalendar::item(const QString& entryId, QObject* context, ItemDone done)
{
    const Loaded loaded = load();
    CalendarResult result = loaded.result;
    CalendarItem found;
    if (result.ok()) {
        // An item never saved has an empty EntryID; it is reported as ErrorNoItem without a
        // search, while a failed load keeps its own code.
        icalcomponent* vevent = entryId.isEmpty() ? nullptr : IcalEvent::findVevent(loaded.root.get(), entryId);
        if (vevent) {
            found = IcalEvent::fromVevent(vevent);
        } else {
            result
                = CalendarResult::failure(ErrorNoItem, QStringLiteral("the appointment is no longer in the calendar"));
        }
    }
    calendarLater(context, [result, found, done = std::move(done)] { done(result, found); });
}
