/*
 * Makes asynchronous calendar calls usable from straight-line test code, and supplies sample
 * entries with the means to compare and print them. The public functions differ in the call they
 * start and in how they pack the continuation's arguments into one result. The shared template
 * starts the call, runs the event loop until an answer or the timeout, and checks when and how
 * often the continuation ran. These checks are non-fatal, so after a timeout the caller still gets
 * a default result.
 */
#include "CalendarWait.h"

#include "WaitUntil.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Runs call(context, finish) and waits for finish; reports a continuation that
// ran inside the call or more than once.
template <typename Result>
Result waitFor(int timeoutMs, const std::function<void(QObject*, std::function<void(Result)>)>& call)
{
    QObject context;
    // Shared ownership lets a continuation that comes after a timeout write to live memory, since
    // the lambda holds its own references once this function has returned.
    auto returned = std::make_shared<bool>(false);
    auto runs = std::make_shared<int>(0);
    auto outcome = std::make_shared<Result>();
    call(&context, [returned, runs, outcome](Result r) {
        // *returned turns true right after call() comes back, so a continuation run from inside it
        // still sees false.
        EXPECT_TRUE(*returned) << "the continuation ran inside the call";
        ++*runs;
        *outcome = std::move(r);
    });
    *returned = true;
    EXPECT_TRUE(waitUntil([&] { return *runs > 0; }, timeoutMs)) << "no answer within " << timeoutMs << " ms";
    EXPECT_LE(*runs, 1);
    // After a timeout this is still the default Result, which for Saved, Items and Item carries
    // the -999 "no answer" failure.
    return *outcome;
}
} // namespace

CalendarResult CalendarWait::probe(Calendar& calendar, int timeoutMs)
{
    return waitFor<CalendarResult>(timeoutMs, [&](QObject* context, std::function<void(CalendarResult)> finish) {
        // finish is captured by copy because the continuation may run after this lambda and its
        // parameters are gone.
        calendar.probe(context, [finish](const CalendarResult& r) { finish(r); });
    });
}

CalendarWait::Saved CalendarWait::save(Calendar& calendar, const CalendarItem& item, int timeoutMs)
{
    return waitFor<Saved>(timeoutMs, [&](QObject* context, std::function<void(Saved)> finish) {
        calendar.save(item, context, [finish](const CalendarResult& r, const QString& id) { finish({r, id}); });
    });
}

CalendarWait::Saved CalendarWait::saveUnlessDuplicate(Calendar& calendar, const CalendarItem& item,
                                                      const Calendar::DuplicateTest& isDuplicate, int timeoutMs)
{
    return waitFor<Saved>(timeoutMs, [&](QObject* context, std::function<void(Saved)> finish) {
        calendar.saveUnlessDuplicate(item, isDuplicate, context, [finish](const CalendarResult& r, const QString& id) {
            finish({r, id});
        });
    });
}

CalendarWait::Items CalendarWait::items(Calendar& calendar, const QDateTime& from, int timeoutMs)
{
    return waitFor<Items>(timeoutMs, [&](QObject* context, std::function<void(Items)> finish) {
        calendar.items(from, context, [finish](const CalendarResult& r, const QList<CalendarItem>& list) {
            finish({r, list});
        });
    });
}

CalendarWait::Item CalendarWait::item(Calendar& calendar, const QString& entryId, int timeoutMs)
{
    return waitFor<Item>(timeoutMs, [&](QObject* context, std::function<void(Item)> finish) {
        calendar.item(entryId, context, [finish](const CalendarResult& r, const CalendarItem& i) { finish({r, i}); });
    });
}

QList<CalendarItem> sampleCalendarItems()
{
    const QDateTime base = QDateTime::currentDateTime().addDays(3);
    // Seconds are fixed at 17 and milliseconds drop to 0, so a start stored in whole minutes is
    // noticed while one stored in whole seconds still matches.
    const QDateTime start(base.date(), QTime(base.time().hour(), base.time().minute(), 17));

    CalendarItem reminder; // as a capture writes it
    reminder.Subject = QStringLiteral("eBay: Nikon F3 body, boxed; mint");
    reminder.Body = QStringLiteral("https://www.ebay.com/itm/1234567890?hash=item1c&var=2");
    reminder.Start = start;
    reminder.Duration = 0;
    reminder.ReminderSet = true;
    reminder.ReminderMinutesBeforeStart = 720;
    reminder.Sensitivity = 2;
    reminder.BusyStatus = 0;
    reminder.Categories = QStringLiteral("Auctions");

    CalendarItem other;
    // The backslash, comma, semicolon and line break in these two texts are characters that
    // iCalendar text must escape; the umlauts bring out encoding errors.
    other.Subject = QStringLiteral("Räder & Züge \\ 50%: «Ü»");
    other.Body = QStringLiteral("line one\nline two, with a comma; and a semicolon");
    other.Start = start.addSecs(3600 * 30 + 60 * 7);
    other.Duration = 90;
    other.ReminderSet = false;
    other.Sensitivity = 1;
    other.BusyStatus = 1;
    other.Categories = QStringLiteral("Auctions, Cameras");

    CalendarItem third;
    third.Subject = QStringLiteral("x");
    third.Start = start.addDays(40); // across a daylight saving change in many zones
    third.Duration = 15;
    third.ReminderSet = true;
    third.ReminderMinutesBeforeStart = 5;
    third.Sensitivity = 3;
    third.BusyStatus = 3;

    CalendarItem fourth;
    fourth.Subject = QStringLiteral("plain");
    fourth.Start = start.addDays(-400);
    fourth.ReminderSet = true;
    // A reminder at the start itself must stay distinct from having no reminder.
    fourth.ReminderMinutesBeforeStart = 0;
    fourth.Sensitivity = 0;
    fourth.BusyStatus = 2;
    return {reminder, other, third, fourth};
}

bool sameCalendarItem(const CalendarItem& a, const CalendarItem& b)
{
    // Validity is compared before the seconds so that an unset start cannot equal a real one. The
    // reminder minutes count only when a reminder is set. EntryID counts too, so a sample without
    // an id differs from a stored copy that has one until the id is copied over.
    return a.EntryID == b.EntryID && a.Subject == b.Subject && a.Body == b.Body
        && a.Start.isValid() == b.Start.isValid() && a.Start.toSecsSinceEpoch() == b.Start.toSecsSinceEpoch()
        && a.Duration == b.Duration && a.ReminderSet == b.ReminderSet
        && (!a.ReminderSet || a.ReminderMinutesBeforeStart == b.ReminderMinutesBeforeStart)
        && a.Sensitivity == b.Sensitivity && a.BusyStatus == b.BusyStatus && a.Categories == b.Categories;
}

// googletest finds this overload by argument-dependent lookup and prints the fields in failure
// messages instead of raw bytes.
void PrintTo(const CalendarItem& item, std::ostream* os)
{
    *os << "{EntryID=" << item.EntryID.toStdString() << " Subject=" << item.Subject.toStdString()
        << " Body=" << item.Body.toStdString() << " Start=" << item.Start.toString(Qt::ISODate).toStdString()
        << " Duration=" << item.Duration << " ReminderSet=" << item.ReminderSet
        << " ReminderMinutesBeforeStart=" << item.ReminderMinutesBeforeStart << " Sensitivity=" << item.Sensitivity
        << " BusyStatus=" << item.BusyStatus << " Categories=" << item.Categories.toStdString() << '}';
}

void PrintTo(const CalendarResult& result, std::ostream* os)
{
    *os << "{code=" << result.code << " text=" << result.text.toStdString() << '}';
}
