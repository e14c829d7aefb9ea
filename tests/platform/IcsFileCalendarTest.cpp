/*
 * Drives a calendar kept in an iCalendar file through saving, listing, looking up and probing, and
 * checks both the returned results and the bytes on disk. Each test starts with its own temporary
 * folder and a calendar bound to a path in it where no file exists yet. Requests answer through
 * continuations, so the tests mostly go through CalendarWait, which hands back the result together
 * with the items or the new id. Some tests let the calendar write the file and then examine it;
 * others first put foreign or damaged text there and check what is read from it and what a save
 * leaves behind.
 */
#include "calendar/IcsFileCalendar.h"
#include "calendar/IcalEvent.h"
#include "support/CalendarWait.h"
#include "support/QtPrinters.h"
#include "support/ReadOnlyFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// The calendar and the read() and write() helpers share one path, so a test can change the file
// behind the calendar's back between two requests.
class IcsFileCalendarTest : public testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("calendar.ics")); }

    // Gives an empty array when the file can't be opened, so a missing file and an empty one look
    // the same here; tests that care about the difference ask QFileInfo::exists().
    QByteArray read() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole file. The ASSERT ends this helper alone, not the calling test, though the
    // test is still marked as failed. The bytes are flushed when f goes out of scope, so the
    // calendar sees them as soon as this returns.
    void write(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    // Must stay below m_dir: members are built in the order of declaration, and path() needs the
    // folder to exist already.
    IcsFileCalendar m_calendar{path()};
};

// Fills in just the start and the subject; the other fields keep the defaults of CalendarItem.
CalendarItem at(const QDateTime& start, const QString& subject)
{
    CalendarItem item;
    item.Start = start;
    item.Subject = subject;
    return item;
}

// Keeps the order of the items, so comparing the result with a list checks the order as well as
// the content.
QStringList subjects(const QList<CalendarItem>& items)
{
    QStringList found;
    for (const CalendarItem& item : items) {
        found << item.Subject;
    }
    return found;
}

// The Python interpreter of the system, which has Debian's modules.
QString systemPython()
{
    // The full path comes first so that another python3 found earlier in PATH, such as one of a
    // virtual environment, isn't taken in its place. The bare name is looked up in PATH.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}
} // namespace

// Saves the samples one after another into the same file, reading each back by its id at once,
// then lists the whole file to see that later saves changed nothing in the earlier items.
TEST_F(IcsFileCalendarTest, EveryFieldReadsBackAsSaved)
{
    QStringList ids;
    for (CalendarItem item : sampleCalendarItems()) {
        // A preset id must not survive: the calendar hands out its own, different for each sample.
        item.EntryID = QStringLiteral("ignored");
        const CalendarWait::Saved saved = CalendarWait::save(m_calendar, item);
        ASSERT_TRUE(saved.result.ok()) << saved.result.text.toStdString();
        ASSERT_FALSE(saved.entryId.isEmpty());
        EXPECT_NE(saved.entryId, QStringLiteral("ignored"));
        EXPECT_FALSE(ids.contains(saved.entryId));
        ids << saved.entryId;

        // The item read back carries the new id, so the expected item has to take it before the
        // two are compared.
        item.EntryID = saved.entryId;
        const CalendarWait::Item read = CalendarWait::item(m_calendar, saved.entryId);
        ASSERT_TRUE(read.result.ok()) << read.result.text.toStdString();
        EXPECT_PRED2(sameCalendarItem, read.item, item);
        // QDateTime compares instants, so a start returned in UTC would still equal the expected
        // one; the kind of time needs a check of its own.
        EXPECT_EQ(read.item.Start.timeSpec(), Qt::LocalTime);
    }
    // Every save kept the items before it.
    const CalendarWait::Items all = CalendarWait::items(m_calendar, QDateTime());
    ASSERT_TRUE(all.result.ok());
    ASSERT_EQ(all.items.size(), sampleCalendarItems().size());
    for (qsizetype i = 0; i < all.items.size(); ++i) {
        // Relies on the listing being in the order of the saves: item i belongs to sample i and to
        // the id collected in round i.
        CalendarItem expected = sampleCalendarItems().at(i);
        expected.EntryID = ids.at(i);
        EXPECT_PRED2(sameCalendarItem, all.items.at(i), expected);
    }
}

// Looks at the raw text instead of reading it back through the calendar, since a mistake made
// alike in writing and in reading would cancel out in a round trip.
TEST_F(IcsFileCalendarTest, WritesOneCalendarInUtcWithTheAlarmAndFlags)
{
    const CalendarItem item = sampleCalendarItems().first();
    const CalendarWait::Saved saved = CalendarWait::save(m_calendar, item);
    ASSERT_TRUE(saved.result.ok());
    const QString text = QString::fromUtf8(read());
    // The quotes in the format make T and Z literal characters. Z marks UTC in iCalendar, hence
    // the conversion before formatting.
    const QString start = item.Start.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    EXPECT_EQ(text.count(QStringLiteral("BEGIN:VCALENDAR")), 1);
    for (const QString& line :
         {QStringLiteral("VERSION:2.0"), QStringLiteral("PRODID:-//Bidlark//"), QStringLiteral("UID:") + saved.entryId,
          QStringLiteral("DTSTART:") + start, QStringLiteral("ACTION:DISPLAY"), QStringLiteral("TRIGGER:-PT12H"),
          QStringLiteral("CLASS:PRIVATE"), QStringLiteral("TRANSP:TRANSPARENT"),
          QStringLiteral("CATEGORIES:Auctions")}) {
        // A plain substring search, so an entry may be just the beginning of a line, as with
        // PRODID. The trigger of 12 hours is the sample's reminder of 720 minutes.
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << " missing in\n" << text.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n")));
    // An event of no length has no end (one equal to its start is not allowed).
    EXPECT_FALSE(text.contains(QStringLiteral("DTEND"))) << text.toStdString();
    // A new file is its owner's alone.
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The file as another iCalendar reader sees it: Python's icalendar module.
TEST_F(IcsFileCalendarTest, PythonIcalendarReadsTheWrittenFile)
{
    const CalendarItem item = sampleCalendarItems().at(1);
    CalendarItem reminder = sampleCalendarItems().first();
    // Saved before the other item, which makes it events[0] in the script's output below and the
    // other one events[1].
    ASSERT_TRUE(CalendarWait::save(m_calendar, reminder).result.ok());
    const CalendarWait::Saved saved = CalendarWait::save(m_calendar, item);
    ASSERT_TRUE(saved.result.ok());

    // Prints one JSON object for the file. A missing DTEND becomes null, and a trigger becomes
    // seconds relative to the start, negative when before it. The module gives a single CATEGORIES
    // property as one object and several as a list, so both forms are flattened into one list of
    // names.
    const char* script = R"PY(
import json, sys
from icalendar import Calendar
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = []
for e in cal.walk('VEVENT'):
    alarms = [{'action': str(a.get('action')), 'trigger': a.get('trigger').dt.total_seconds()} for a in e.walk('VALARM')]
    cats = e.get('categories')
    cats = cats if isinstance(cats, list) else ([cats] if cats is not None else [])
    names = [str(n) for c in cats for n in c.cats]
    events.append({'uid': str(e.get('uid')), 'summary': str(e.get('summary')),
                   'description': str(e.get('description', '')),
                   'start': e.get('dtstart').dt.timestamp(),
                   'end': e.get('dtend').dt.timestamp() if 'dtend' in e else None,
                   'class': str(e.get('class')), 'transp': str(e.get('transp')),
                   'categories': names, 'alarms': alarms})
print(json.dumps({'prodid': str(cal.get('prodid')), 'version': str(cal.get('version')), 'events': events}))
)PY";
    QProcess python;
    // The script and the path go as separate arguments with no shell between, so nothing in them
    // needs quoting.
    python.start(systemPython(), {QStringLiteral("-c"), QString::fromUtf8(script), path()});
    ASSERT_TRUE(python.waitForFinished(30000)) << python.errorString().toStdString();
    // A failed import also ends up here with a nonzero exit code, which is why the message names
    // the package to install.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString()
                                    << " (python3-icalendar is a test package: scripts/install-deps --test)";
    const QJsonObject top = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(top.value(QStringLiteral("version")).toString(), QStringLiteral("2.0"));
    EXPECT_TRUE(top.value(QStringLiteral("prodid")).toString().contains(QStringLiteral("Bidlark")));
    const QJsonArray events = top.value(QStringLiteral("events")).toArray();
    ASSERT_EQ(events.size(), 2);

    const QJsonObject first = events.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("summary")).toString(), reminder.Subject);
    EXPECT_EQ(first.value(QStringLiteral("description")).toString(), reminder.Body);
    EXPECT_EQ(qint64(first.value(QStringLiteral("start")).toDouble()), reminder.Start.toSecsSinceEpoch());
    // True for a JSON null but not for an absent key, so this also shows that the script did
    // report the field.
    EXPECT_TRUE(first.value(QStringLiteral("end")).isNull());
    EXPECT_EQ(first.value(QStringLiteral("class")).toString(), QStringLiteral("PRIVATE"));
    EXPECT_EQ(first.value(QStringLiteral("transp")).toString(), QStringLiteral("TRANSPARENT"));
    EXPECT_EQ(first.value(QStringLiteral("categories")).toArray(), QJsonArray({QStringLiteral("Auctions")}));
    const QJsonArray alarms = first.value(QStringLiteral("alarms")).toArray();
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_EQ(alarms.at(0).toObject().value(QStringLiteral("action")).toString(), QStringLiteral("DISPLAY"));
    // The 720 minutes as seconds before the start: -43200.
    EXPECT_EQ(alarms.at(0).toObject().value(QStringLiteral("trigger")).toDouble(), -720 * 60.0);

    const QJsonObject second = events.at(1).toObject();
    EXPECT_EQ(second.value(QStringLiteral("uid")).toString(), saved.entryId);
    EXPECT_EQ(second.value(QStringLiteral("summary")).toString(), item.Subject);
    EXPECT_EQ(second.value(QStringLiteral("description")).toString(), item.Body);
    // Compares the length, 5400 seconds, instead of two absolute times, so the check doesn't
    // depend on the sample's date.
    EXPECT_EQ(qint64(second.value(QStringLiteral("end")).toDouble())
                  - qint64(second.value(QStringLiteral("start")).toDouble()),
              90 * 60);
    EXPECT_EQ(second.value(QStringLiteral("transp")).toString(), QStringLiteral("OPAQUE"));
    EXPECT_EQ(second.value(QStringLiteral("categories")).toArray(),
              QJsonArray({QStringLiteral("Auctions"), QStringLiteral("Cameras")}));
    EXPECT_TRUE(second.value(QStringLiteral("alarms")).toArray().isEmpty());
}

// For each kind of damage, saving, listing and probing all report it, and the file keeps its
// bytes. Writing a fresh calendar over it would destroy whatever could still be rescued by hand.
TEST_F(IcsFileCalendarTest, ADamagedFileIsNeverReplaced)
{
    // Stops inside the event, with both END lines missing. As it stands it is a file cut short;
    // with the END lines added it is a complete calendar, which the third case needs so that the
    // text after it is the one thing wrong.
    const QByteArray good = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:u1\r\n"
                            "DTSTART:20300101T100000Z\r\nSUMMARY:kept\r\n";
    // The last two cases are whole in their nesting up to a point: one has letters in the month of
    // its start, the other an event with no calendar around it.
    const QList<QByteArray> damaged = {
        "this is not a calendar\n",
        good, // cut short
        good + "END:VEVENT\r\nEND:VCALENDAR\r\nsomething after the calendar\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:2030XX01T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        "BEGIN:VEVENT\r\nDTSTART:20300101T100000Z\r\nEND:VEVENT\r\n",
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        write(bytes);
        const CalendarWait::Saved saved = CalendarWait::save(m_calendar, sampleCalendarItems().first());
        EXPECT_FALSE(saved.result.ok());
        EXPECT_EQ(saved.result.code, IcsFileCalendar::ErrorDamaged);
        // The message has to name the file, so that the user knows which one to repair.
        EXPECT_TRUE(saved.result.text.contains(path())) << saved.result.text.toStdString();
        EXPECT_TRUE(saved.entryId.isEmpty());
        // Compared byte for byte: even a rewrite with the same meaning but other line ends would
        // fail here.
        EXPECT_EQ(read(), bytes);
        EXPECT_EQ(CalendarWait::items(m_calendar, QDateTime()).result.code, IcsFileCalendar::ErrorDamaged);
        EXPECT_EQ(CalendarWait::probe(m_calendar).code, IcsFileCalendar::ErrorDamaged);
    }
    // No temporary or backup file may be left beside the calendar after the refused saves. Hidden
    // files aren't part of this listing.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("calendar.ics")});
}

// The lower bound is inclusive: an item starting exactly at the given instant is listed, one
// starting a second earlier is not.
TEST_F(IcsFileCalendarTest, ItemsFromAnInstantLeaveOutEarlierStarts)
{
    const QDateTime from = QDateTime::currentDateTime().addDays(1);
    // Drops the milliseconds, because the file stores whole seconds. A start of 10:00:00.400 would
    // come back as 10:00:00, before the instant asked for, and the item "at" would be left out.
    const QDateTime start(from.date(), QTime(from.time().hour(), from.time().minute(), from.time().second()));
    for (const auto& [offset, subject] : QList<QPair<int, QString>>{{-86400, QStringLiteral("day before")},
                                                                    {-1, QStringLiteral("second before")},
                                                                    {0, QStringLiteral("at")},
                                                                    {3600, QStringLiteral("hour after")}}) {
        ASSERT_TRUE(CalendarWait::save(m_calendar, at(start.addSecs(offset), subject)).result.ok());
    }
    const CalendarWait::Items later = CalendarWait::items(m_calendar, start);
    ASSERT_TRUE(later.result.ok());
    EXPECT_EQ(subjects(later.items), (QStringList{QStringLiteral("at"), QStringLiteral("hour after")}));
    // An invalid QDateTime sets no lower bound, so all four items come back.
    EXPECT_EQ(CalendarWait::items(m_calendar, QDateTime()).items.size(), 4);
    // The same instant given in UTC.
    EXPECT_EQ(CalendarWait::items(m_calendar, start.toUTC()).items.size(), 2);
}

// The file holds one item, so the failure comes from the id and not from an empty calendar. A null
// id gets the same answer as an unknown one.
TEST_F(IcsFileCalendarTest, AnUnknownEntryIdFails)
{
    ASSERT_TRUE(CalendarWait::save(m_calendar, sampleCalendarItems().first()).result.ok());
    for (const QString& id : {QStringLiteral("no-such-id"), QString()}) {
        const CalendarWait::Item read = CalendarWait::item(m_calendar, id);
        EXPECT_FALSE(read.result.ok());
        EXPECT_EQ(read.result.code, IcsFileCalendar::ErrorNoItem);
        EXPECT_EQ(read.result.text, QStringLiteral("the appointment is no longer in the calendar"));
    }
}

// Before the first save, probing and listing succeed without creating the file, and a lookup fails
// for want of the item, not of the file.
TEST_F(IcsFileCalendarTest, AMissingFileIsAnEmptyCalendarCreatedByTheFirstSave)
{
    EXPECT_TRUE(CalendarWait::probe(m_calendar).ok());
    const CalendarWait::Items none = CalendarWait::items(m_calendar, QDateTime());
    EXPECT_TRUE(none.result.ok());
    EXPECT_TRUE(none.items.isEmpty());
    // Checked after both the probe and the listing, since either might have created the file as a
    // side effect.
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_EQ(CalendarWait::item(m_calendar, QStringLiteral("x")).result.code, IcsFileCalendar::ErrorNoItem);

    const CalendarWait::Saved saved = CalendarWait::save(m_calendar, sampleCalendarItems().first());
    ASSERT_TRUE(saved.result.ok());
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_TRUE(CalendarWait::item(m_calendar, saved.entryId).result.ok());
}

// A default CalendarItem has an invalid start. The refusal must come before anything is written,
// so not even an empty calendar appears.
TEST_F(IcsFileCalendarTest, AnItemWithoutStartIsRefused)
{
    CalendarItem item;
    item.Subject = QStringLiteral("no start");
    const CalendarWait::Saved saved = CalendarWait::save(m_calendar, item);
    EXPECT_EQ(saved.result.code, IcsFileCalendar::ErrorNoStart);
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// Covers two reasons why a later save would fail: the folder isn't there, or it can't be written
// to. In both, the probe tells in advance what the save then confirms.
TEST_F(IcsFileCalendarTest, ProbeFailsWithoutAWritableFolder)
{
    // The folder "missing" is never created; the calendar is expected to report that instead of
    // making it.
    IcsFileCalendar nowhere(m_dir.filePath(QStringLiteral("missing/calendar.ics")));
    const CalendarResult missing = CalendarWait::probe(nowhere);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.text.contains(QStringLiteral("does not exist"))) << missing.text.toStdString();
    EXPECT_FALSE(CalendarWait::save(nowhere, sampleCalendarItems().first()).result.ok());

    QTemporaryDir folder;
    IcsFileCalendar locked(folder.filePath(QStringLiteral("calendar.ics")));
    // Declared after folder, so it is destroyed first, while the temporary folder still exists.
    ReadOnlyFolder readOnly(folder.path());
    // Without a folder that truly refuses writing, the checks below would say nothing about the
    // calendar, so the test stops here.
    ASSERT_TRUE(readOnly.isReady());
    const CalendarResult refused = CalendarWait::probe(locked);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.code, 5);
    EXPECT_FALSE(CalendarWait::save(locked, sampleCalendarItems().first()).result.ok());
}

// Events written by calendar programs: a zone of their own, floating times,
// all-day events, none of our fields. Their times come back as local time,
// and a save keeps them as they were.
TEST_F(IcsFileCalendarTest, ReadsAndKeepsEventsOfOtherPrograms)
{
    write("BEGIN:VCALENDAR\r\n"
          "VERSION:2.0\r\n"
          "PRODID:-//Someone//Other Calendar//EN\r\n"
          "BEGIN:VTIMEZONE\r\n"
          "TZID:Europe/Berlin\r\n"
          "BEGIN:DAYLIGHT\r\n"
          "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
          "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
          "END:DAYLIGHT\r\n"
          "BEGIN:STANDARD\r\n"
          "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
          "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
          "END:STANDARD\r\n"
          "END:VTIMEZONE\r\n"
          "BEGIN:VEVENT\r\n"
          "UID:zoned@other\r\n"
          "DTSTAMP:20240101T000000Z\r\n"
          "DTSTART;TZID=Europe/Berlin:20300715T183000\r\n"
          "DTEND;TZID=Europe/Berlin:20300715T193000\r\n"
          "SUMMARY:Dentist\r\n"
          "X-OTHER-FLAG:keep me\r\n"
          "END:VEVENT\r\n"
          "BEGIN:VEVENT\r\n"
          "UID:floating@other\r\n"
          "DTSTART:20300716T090000\r\n"
          "SUMMARY:Floating\r\n"
          "END:VEVENT\r\n"
          "BEGIN:VEVENT\r\n"
          "UID:allday@other\r\n"
          "DTSTART;VALUE=DATE:20300717\r\n"
          "SUMMARY:Holiday\r\n"
          "END:VEVENT\r\n"
          "END:VCALENDAR\r\n");
    const CalendarWait::Items listed = CalendarWait::items(m_calendar, QDateTime());
    ASSERT_TRUE(listed.result.ok()) << listed.result.text.toStdString();
    ASSERT_EQ(listed.items.size(), 3);
    EXPECT_EQ(listed.items.at(0).Subject, QStringLiteral("Dentist"));
    EXPECT_EQ(listed.items.at(0).EntryID, QStringLiteral("zoned@other"));
    // 18:30 in Berlin in July is summer time, two hours ahead of UTC, hence 16:30 UTC. The
    // comparison is between instants, so it holds in whatever zone the test runs.
    EXPECT_EQ(listed.items.at(0).Start, QDateTime(QDate(2030, 7, 15), QTime(16, 30), Qt::UTC));
    EXPECT_EQ(listed.items.at(0).Duration, 60);
    EXPECT_FALSE(listed.items.at(0).ReminderSet);
    // The event has no TRANSP line, which in iCalendar means OPAQUE; that is read as 2.
    EXPECT_EQ(listed.items.at(0).BusyStatus, 2);
    // A floating time has no zone, so 09:00 stays 09:00 on the local clock of the machine running
    // the test.
    EXPECT_EQ(listed.items.at(1).Start, QDateTime(QDate(2030, 7, 16), QTime(9, 0), Qt::LocalTime));
    EXPECT_EQ(listed.items.at(2).Subject, QStringLiteral("Holiday"));
    // An all-day event has a date and no time; it is read as starting at local midnight.
    EXPECT_EQ(listed.items.at(2).Start, QDateTime(QDate(2030, 7, 17), QTime(0, 0), Qt::LocalTime));

    // This save writes the file again with the foreign events in it, which is where unknown
    // properties or zones could get lost.
    ASSERT_TRUE(CalendarWait::save(m_calendar, sampleCalendarItems().first()).result.ok());
    const QByteArray after = read();
    EXPECT_TRUE(after.contains("PRODID:-//Someone//Other Calendar//EN"));
    EXPECT_TRUE(after.contains("X-OTHER-FLAG:keep me"));
    EXPECT_TRUE(after.contains("DTSTART;TZID=Europe/Berlin:20300715T183000"));
    // The three foreign events and the one just saved.
    EXPECT_EQ(CalendarWait::items(m_calendar, QDateTime()).items.size(), 4);
}

// Calls the calendar directly, because CalendarWait would wait for the very answers that must not
// come.
TEST_F(IcsFileCalendarTest, NoContinuationOnceTheContextIsGone)
{
    bool ran = false;
    auto* context = new QObject;
    m_calendar.save(sampleCalendarItems().first(), context, [&](const CalendarResult&, const QString&) { ran = true; });
    m_calendar.items(QDateTime(), context, [&](const CalendarResult&, const QList<CalendarItem>&) { ran = true; });
    // Deleted before the event loop gets a turn, so whatever answers are pending find their
    // context gone.
    delete context;
    // Two rounds, so that a call queued while the first one runs would also get its chance to set
    // ran.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    // The save itself was done.
    EXPECT_EQ(CalendarWait::items(m_calendar, QDateTime()).items.size(), 1);
}

// Another program's alarms, each read as minutes before the start (negative:
// after it), whatever the trigger is counted from.
TEST_F(IcsFileCalendarTest, AlarmsOfOtherProgramsAreReadFromTheStart)
{
    // Worked for the event from 10:00 to 11:00: 15 minutes before the end is 10:45, which is 45
    // after the start, so -45; 10 minutes after the end is 11:10, so -70. With a length of 30
    // minutes the end is 10:30, two hours before that is 08:30, so 90. The absolute trigger at
    // 08:00 gives 120.
    const struct {
        const char* times; // the event's start and length
        const char* trigger;
        qint32 minutesBeforeStart;
    } cases[] = {
        {"DTSTART:20300101T100000Z\r\nDTEND:20300101T110000Z", "TRIGGER:-PT15M", 15},
        {"DTSTART:20300101T100000Z\r\nDTEND:20300101T110000Z", "TRIGGER;RELATED=END:-PT15M", -45},
        {"DTSTART:20300101T100000Z\r\nDTEND:20300101T110000Z", "TRIGGER;RELATED=END:PT10M", -70},
        {"DTSTART:20300101T100000Z\r\nDURATION:PT30M", "TRIGGER;RELATED=END:-PT2H", 90},
        {"DTSTART:20300101T100000Z", "TRIGGER;RELATED=START:PT5M", -5},
        {"DTSTART:20300101T100000Z", "TRIGGER;VALUE=DATE-TIME:20300101T080000Z", 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        // Starting from a QByteArray makes each + join bytes; the values from the table are plain
        // char pointers, which can't be added to one another.
        write(QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n") + c.times
              + "\r\nSUMMARY:Theirs\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\n" + c.trigger
              + "\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        const CalendarWait::Items listed = CalendarWait::items(m_calendar, QDateTime());
        ASSERT_TRUE(listed.result.ok()) << listed.result.text.toStdString();
        ASSERT_EQ(listed.items.size(), 1);
        // Holds for the negative cases too: an alarm after the start still counts as a reminder.
        EXPECT_TRUE(listed.items.first().ReminderSet);
        EXPECT_EQ(listed.items.first().ReminderMinutesBeforeStart, c.minutesBeforeStart);
    }
}

// A calendar nested deeper than libical can walk is refused before it is
// read: the nesting is counted as libical would read the lines.
TEST_F(IcsFileCalendarTest, ACalendarNestedTooDeepIsRefusedUnread)
{
    // Builds a calendar whose deepest component is at the given depth. The VCALENDAR itself is
    // level 1, so the loops start at 2: depth 3 gives two boxes, one inside the other. The begin
    // line can be swapped for another spelling of the same thing, while the END lines stay the
    // same and match in number.
    const auto nested = [](int depth, const QByteArray& begin = "BEGIN:X-BOX\r\n") {
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n";
        for (int i = 2; i <= depth; ++i) {
            text += begin;
        }
        for (int i = 2; i <= depth; ++i) {
            text += "END:X-BOX\r\n";
        }
        return text + "END:VCALENDAR\r\n";
    };
    // The first two cases fix the limit from both sides. The last two are one level too deep but
    // spell BEGIN differently: in small letters with a parameter and a bare newline, or split by a
    // line break and a space, which unfolding removes to give BEGIN again. A count that searched
    // for the plain text would miss both.
    const struct {
        QByteArray text;
        bool refused;
    } cases[] = {
        {nested(IcalEvent::MaxDepth), false},
        {nested(IcalEvent::MaxDepth + 1), true},
        {nested(300000), true},
        {nested(IcalEvent::MaxDepth + 1, "begin;x-p=1:X-BOX\n"), true},
        {nested(IcalEvent::MaxDepth + 1, "BEG\r\n IN:X-BOX\r\n"), true}, // folded lines
    };
    for (const auto& c : cases) {
        // Shortened because the deepest case runs to about 7 million bytes: each level adds 13 for
        // its begin line and 11 for its end line.
        SCOPED_TRACE(c.text.left(200).toStdString());
        write(c.text);
        const CalendarWait::Items listed = CalendarWait::items(m_calendar, QDateTime());
        if (!c.refused) {
            EXPECT_TRUE(listed.result.ok()) << listed.result.text.toStdString();
            continue;
        }
        EXPECT_EQ(listed.result.code, IcsFileCalendar::ErrorDamaged);
        // The number is written out here, so a change of the limit in the message has to be made
        // in this line too.
        EXPECT_TRUE(listed.result.text.contains(QStringLiteral("nested deeper than 32 components")))
            << listed.result.text.toStdString();
        EXPECT_EQ(CalendarWait::save(m_calendar, sampleCalendarItems().first()).result.code,
                  IcsFileCalendar::ErrorDamaged);
        // As with other damage, the refused save must leave the file as it was.
        EXPECT_EQ(read(), c.text);
    }
}

// The duplicate test is a callback that receives the calendar's items and answers whether the new
// one is already there. A refusal gives ErrorDuplicate, an empty id and an unchanged file.
TEST_F(IcsFileCalendarTest, ASaveUnlessDuplicateSearchesUnderTheLockAndSavesOnce)
{
    const CalendarItem item = sampleCalendarItems().first();
    int searches = 0;
    // Finds no duplicate whatever it is given, and counts its calls, so one save can be shown to
    // search exactly once.
    const Calendar::DuplicateTest none = [&](const QList<CalendarItem>&) {
        ++searches;
        return false;
    };
    const CalendarWait::Saved first = CalendarWait::saveUnlessDuplicate(m_calendar, item, none);
    ASSERT_TRUE(first.result.ok()) << first.result.text.toStdString();
    EXPECT_EQ(searches, 1);
    // The same subject and start again: already there, whatever the test says.
    const CalendarWait::Saved again = CalendarWait::saveUnlessDuplicate(m_calendar, item, none);
    EXPECT_EQ(again.result.code, Calendar::ErrorDuplicate);
    EXPECT_TRUE(again.entryId.isEmpty());

    // The test sees the file's items as they are when the save runs.
    CalendarItem other = sampleCalendarItems().at(1);
    QStringList seen;
    const CalendarWait::Saved refused
        = CalendarWait::saveUnlessDuplicate(m_calendar, other, [&](const QList<CalendarItem>& items) {
              // Records what the callback was given, then claims a duplicate although the second
              // sample isn't in the file, so the refusal comes from the callback's answer alone.
              seen = subjects(items);
              return true;
          });
    EXPECT_EQ(refused.result.code, Calendar::ErrorDuplicate);
    // Just the first item: neither the repeated save nor the one being tested has got into the
    // list.
    EXPECT_EQ(seen, QStringList{item.Subject});
    EXPECT_EQ(CalendarWait::items(m_calendar, QDateTime()).items.size(), 1);
}
