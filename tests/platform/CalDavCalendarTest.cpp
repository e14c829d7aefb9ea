/*
 * Checks the CalDAV client from two sides: a running Radicale shows what is stored and read back,
 * and small stub servers show what a request holds and how endless, too deeply nested or missing
 * answers end. The Radicale tests share one server, started before the first of them, while SetUp
 * gives each test a collection of its own, so nothing one test saves shows up in another.
 * CalendarWait hands the client's answers back as return values; the test of two saves at once
 * takes the callbacks itself, as both saves must be under way together.
 */
#include "calendar/CalDavCalendar.h"
#include "calendar/IcalEvent.h"
#include "support/CalendarWait.h"
#include "support/EndlessChunkedServer.h"
#include "support/QtPrinters.h"
#include "support/RadicaleServer.h"
#include "support/TestHttpServer.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>

#include <cstdio>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One Radicale for the whole suite; each test makes calendars of its own.
class CalDavCalendarTest : public testing::Test
{
protected:
    // Runs once, before the suite's first test. The outcome is only stored here; SetUp asserts on
    // it, so each test fails with the server's own error text.
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<RadicaleServer>();
        s_started = s_server->start();
    }
    // Ends the server with the suite; as a static it would otherwise live on until the program's
    // static objects are destroyed.
    static void TearDownTestSuite() { s_server.reset(); }

    // A failed ASSERT in here keeps the test body from running, so the bodies can rely on a
    // started server and a valid m_collection.
    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_server->error().toStdString();
        // Test names are unique within a suite, which keeps the collections apart. They are
        // lowercased, so two tests must not differ in case alone.
        const QString name = QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        m_collection = s_server->makeCalendar(name.toLower());
        ASSERT_TRUE(m_collection.isValid()) << s_server->error().toStdString();
    }

    // A new client on this test's collection; calling it twice stands for two programs on one
    // calendar. The default password is looked up at each call, when s_server already exists.
    std::unique_ptr<CalDavCalendar> calendar(const QString& password = s_server->password()) const
    {
        return std::make_unique<CalDavCalendar>(m_collection, s_server->user(), password);
    }

    // Static because googletest builds a new fixture object for each test, while the server has to
    // outlast them all.
    static std::unique_ptr<RadicaleServer> s_server;
    static bool s_started;
    QUrl m_collection;
};

std::unique_ptr<RadicaleServer> CalDavCalendarTest::s_server;
bool CalDavCalendarTest::s_started = false;

// Sorted, so that a comparison does not hang on the order the server lists events in. Expected
// lists must be written in sorted order too.
QStringList subjects(const QList<CalendarItem>& items)
{
    QStringList found;
    for (const CalendarItem& item : items) {
        found << item.Subject;
    }
    found.sort();
    return found;
}
} // namespace

TEST_F(CalDavCalendarTest, ProbeAcceptsTheCalendarAndTellsWhatIsWrong)
{
    EXPECT_TRUE(CalendarWait::probe(*calendar()).ok());

    // Same collection and user as the probe above, so the password alone accounts for the 401.
    const CalendarResult refused = CalendarWait::probe(*calendar(QStringLiteral("wrong")));
    EXPECT_EQ(refused.code, 401);
    EXPECT_EQ(refused.text, QStringLiteral("the calendar server refused the login"));

    // The user's home collection exists but is no calendar.
    CalDavCalendar home(QUrl(s_server->baseUrl() + QLatin1Char('/') + s_server->user()), s_server->user(),
                        s_server->password());
    const CalendarResult notCalendar = CalendarWait::probe(home);
    EXPECT_FALSE(notCalendar.ok());
    EXPECT_TRUE(notCalendar.text.contains(QStringLiteral("is not a calendar"))) << notCalendar.text.toStdString();

    // A path below the user's own home with the right login, so the answer is about a collection
    // that does not exist and not about access.
    CalDavCalendar missing(QUrl(s_server->baseUrl() + QStringLiteral("/%1/none/").arg(s_server->user())),
                           s_server->user(), s_server->password());
    const CalendarResult none = CalendarWait::probe(missing);
    EXPECT_EQ(none.code, 404);
    EXPECT_TRUE(none.text.contains(QStringLiteral("404"))) << none.text.toStdString();

    // Relies on nothing listening on port 1 of the loopback address: no HTTP answer comes, so the
    // code is the client's own ErrorNetwork and not a status.
    CalDavCalendar closed(QUrl(QStringLiteral("http://127.0.0.1:1/cal/")), s_server->user(), s_server->password());
    const CalendarResult unreachable = CalendarWait::probe(closed);
    EXPECT_EQ(unreachable.code, CalDavCalendar::ErrorNetwork);
    EXPECT_TRUE(unreachable.text.startsWith(QStringLiteral("the calendar server cannot be reached")));
}

TEST_F(CalDavCalendarTest, EveryFieldReadsBackAsSaved)
{
    const auto cal = calendar();
    QList<CalendarItem> saved;
    // Taken by value, because the item is given the id its save returned before it is compared
    // with what the server holds.
    for (CalendarItem item : sampleCalendarItems()) {
        const CalendarWait::Saved done = CalendarWait::save(*cal, item);
        ASSERT_TRUE(done.result.ok()) << done.result.text.toStdString();
        ASSERT_FALSE(done.entryId.isEmpty());
        item.EntryID = done.entryId;
        saved << item;

        const CalendarWait::Item read = CalendarWait::item(*cal, done.entryId);
        ASSERT_TRUE(read.result.ok()) << read.result.text.toStdString();
        EXPECT_PRED2(sameCalendarItem, read.item, item);
    }
    // A null instant sets no lower bound, so the list must hold every item saved above.
    const CalendarWait::Items all = CalendarWait::items(*cal, QDateTime());
    ASSERT_TRUE(all.result.ok()) << all.result.text.toStdString();
    ASSERT_EQ(all.items.size(), saved.size());
    for (const CalendarItem& item : saved) {
        // Looked up by id, since the list may come in another order than the saves. With the sizes
        // equal, finding each saved item also leaves no room for a stray one.
        const auto match = std::find_if(all.items.begin(), all.items.end(),
                                        [&](const CalendarItem& read) { return read.EntryID == item.EntryID; });
        ASSERT_NE(match, all.items.end());
        EXPECT_PRED2(sameCalendarItem, *match, item);
    }
}

TEST_F(CalDavCalendarTest, ItemsFromAnInstantLeaveOutEarlierStarts)
{
    const auto cal = calendar();
    const QDateTime now = QDateTime::currentDateTime();
    // Noon keeps the small offsets on the same date: -600 is 11:50 and 7200 is 14:00. Two days
    // ahead, even the item a day before starts in the future, so only the bound can leave it out.
    const QDateTime from(now.date().addDays(2), QTime(12, 0));
    for (const auto& [offset, subject, minutes] : QList<std::tuple<int, QString, int>>{
             {-86400, QStringLiteral("a day before"), 0},
             {-600, QStringLiteral("overlapping from"), 60}, // ends after from, starts before it
             {0, QStringLiteral("at"), 0},
             {7200, QStringLiteral("after"), 0}}) {
        CalendarItem item;
        item.Start = from.addSecs(offset);
        item.Subject = subject;
        item.Duration = minutes;
        ASSERT_TRUE(CalendarWait::save(*cal, item).result.ok());
    }
    const CalendarWait::Items later = CalendarWait::items(*cal, from);
    ASSERT_TRUE(later.result.ok()) << later.result.text.toStdString();
    // The bound includes its own instant, as "at" starts exactly on it. The start alone decides:
    // the item from 11:50 to 12:50 is still running at noon and is left out all the same.
    EXPECT_EQ(subjects(later.items), (QStringList{QStringLiteral("after"), QStringLiteral("at")}));
    // All four are there without a bound, so the two missing above were filtered out and not lost
    // in saving.
    EXPECT_EQ(CalendarWait::items(*cal, QDateTime()).items.size(), 4);
}

TEST_F(CalDavCalendarTest, AnUnknownEntryIdIsNoLongerInTheCalendar)
{
    const auto cal = calendar();
    // An empty id must end like an unknown one, with the same code and text.
    for (const QString& id : {QStringLiteral("no-such-id"), QString()}) {
        const CalendarWait::Item read = CalendarWait::item(*cal, id);
        EXPECT_EQ(read.result.code, 404);
        EXPECT_EQ(read.result.text, QStringLiteral("the appointment is no longer in the calendar"));
    }
}

// An event another client put on the server, in a zone of its own.
TEST_F(CalDavCalendarTest, ReadsEventsOfOtherClients)
{
    // The zone is given by name only, with no VTIMEZONE block to define it, so the reader has to
    // know America/New_York itself. The event also has neither DTEND nor DURATION.
    const QByteArray event = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Someone//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:their-event\r\nDTSTAMP:20240101T000000Z\r\n"
                             "DTSTART;TZID=America/New_York:20300105T090000\r\nSUMMARY:Theirs\r\n"
                             "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // Sent past the client under test, so the text reaches the server as written. The file name
    // equals the UID, so the entry id looked up below fits both.
    ASSERT_EQ(s_server->request("PUT", m_collection.resolved(QUrl(QStringLiteral("their-event.ics"))), event,
                                {{"Content-Type", "text/calendar"}}),
              201);
    const auto cal = calendar();
    const CalendarWait::Items all = CalendarWait::items(*cal, QDateTime());
    ASSERT_TRUE(all.result.ok());
    ASSERT_EQ(all.items.size(), 1);
    EXPECT_EQ(all.items.first().Subject, QStringLiteral("Theirs"));
    // New York is five hours behind UTC in January: 09:00 there is 14:00 UTC.
    EXPECT_EQ(all.items.first().Start, QDateTime(QDate(2030, 1, 5), QTime(14, 0), Qt::UTC));
    const CalendarWait::Item one = CalendarWait::item(*cal, QStringLiteral("their-event"));
    ASSERT_TRUE(one.result.ok()) << one.result.text.toStdString();
    EXPECT_EQ(one.item.EntryID, QStringLiteral("their-event"));
}

// Two programs saving the same reminder at once: the server keeps one, the
// other save is told it is a duplicate. The event has no end (one equal to
// its start is not allowed), and the server takes it so.
TEST_F(CalDavCalendarTest, TwoSavesOfTheSameReminderAtOnceKeepOne)
{
    const auto one = calendar();
    const auto other = calendar();
    const CalendarItem item = sampleCalendarItems().first();
    QObject context;
    QList<CalendarResult> results;
    QStringList ids;
    // Both saves are started before the wait begins, so that they overlap. The callbacks fill the
    // lists by reference, in whichever order the answers come.
    for (CalDavCalendar* cal : {one.get(), other.get()}) {
        cal->saveUnlessDuplicate(item, {}, &context, [&](const CalendarResult& result, const QString& id) {
            results << result;
            ids << id;
        });
    }
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }, 20000));
    // Either client may win, so the successes are counted and not tied to one of the two.
    const int saved
        = int(std::count_if(results.begin(), results.end(), [](const CalendarResult& r) { return r.ok(); }));
    EXPECT_EQ(saved, 1) << results.first().text.toStdString() << " / " << results.last().text.toStdString();
    EXPECT_TRUE(std::any_of(results.begin(), results.end(),
                            [](const CalendarResult& r) { return r.code == Calendar::ErrorDuplicate; }));
    // The refused save hands over an empty id. The one left must be what uidOf computes from the
    // item alone, whichever client got through.
    ids.removeAll(QString());
    ASSERT_EQ(ids, QStringList{IcalEvent::uidOf(item)});

    const CalendarWait::Items all = CalendarWait::items(*one, QDateTime());
    ASSERT_EQ(all.items.size(), 1);
    CalendarItem expected = item;
    expected.EntryID = ids.first();
    EXPECT_PRED2(sameCalendarItem, all.items.first(), expected);
    QByteArray stored;
    // Reads the stored text itself, because a parsed item would not show whether a DTEND line was
    // written.
    ASSERT_EQ(s_server->request("GET", one->itemUrl(ids.first()), {}, {}, &stored), 200);
    EXPECT_TRUE(stored.contains("DTSTART:")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("DTEND")) << stored.toStdString();

    // A plain save of the same item is another appointment.
    EXPECT_TRUE(CalendarWait::save(*one, item).result.ok());
}

// An answer that never ends is read up to the cap and refused there, not held whole.
TEST(CalDavCalendarRequestTest, AnAnswerLongerThanTheCapIsRefused)
{
    EndlessChunkedServer server;
    ASSERT_TRUE(server.isListening());
    // Two minutes for the request, and the same for the wait below, leave the size cap to end the
    // read well before the clock does.
    CalDavCalendar cal(QUrl(server.baseUrl() + QStringLiteral("/cal/")), QStringLiteral("bob"), QStringLiteral("pw"),
                       120000);
    const CalendarWait::Items listed = CalendarWait::items(cal, QDateTime(), 120000);
    EXPECT_EQ(listed.result.code, CalDavCalendar::ErrorTooLarge);
    EXPECT_EQ(listed.result.text, QStringLiteral("the calendar server's answer is longer than 16 MiB"));
    // Without the cap the stream would run on to the time limit (and the
    // memory with it); what the server got out before the stop is the cap
    // plus what the buffers on the way hold.
    EXPECT_GE(server.bytesSent(), CalDavCalendar::MaxAnswerBytes);
    // The exact count varies with the buffers on the way, so it is printed for the log and only
    // its lower bound is checked.
    std::printf("endless calendar answer stopped at the cap after %lld bytes sent\n",
                static_cast<long long>(server.bytesSent()));
}

// A calendar in an answer nested deeper than libical can walk is refused unread.
TEST(CalDavCalendarRequestTest, AnAnswerNestedTooDeepIsRefused)
{
    QByteArray calendar = "BEGIN:VCALENDAR\r\n";
    // Each BEGIN opens inside the one before, far past the limit of 32. At 14 and 12 bytes a pair
    // of lines, the text comes to about 7.8 MB, under the 16 MiB cap, so the depth is what gets
    // refused and not the length.
    for (int i = 0; i < 300000; ++i) {
        calendar += "BEGIN:VEVENT\r\n";
    }
    for (int i = 0; i < 300000; ++i) {
        calendar += "END:VEVENT\r\n";
    }
    calendar += "END:VCALENDAR\r\n";
    // The calendar text goes in unescaped, which works because it holds no "<" or "&".
    const QByteArray multistatus = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
                                   "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:response><d:href>/cal/a.ics</d:href>"
                                   "<d:propstat><d:prop><c:calendar-data>"
        + calendar + "</c:calendar-data></d:prop></d:propstat></d:response></d:multistatus>";
    TestHttpServer server;
    // Listing reads by REPORT and a single item by GET; both are served the same text, so the
    // depth limit is checked on either way in.
    server.route("REPORT", QStringLiteral("/cal/"),
                 [&](const TestHttpRequest&) { return TestHttpResponse::html(multistatus, 207); });
    server.route("GET", QStringLiteral("/cal/a.ics"),
                 [&](const TestHttpRequest&) { return TestHttpResponse::html(calendar, 200); });
    CalDavCalendar cal(QUrl(server.baseUrl() + QStringLiteral("/cal/")), QStringLiteral("bob"), QStringLiteral("pw"));
    const CalendarWait::Items listed = CalendarWait::items(cal, QDateTime());
    EXPECT_EQ(listed.result.code, CalDavCalendar::ErrorBadAnswer);
    EXPECT_TRUE(listed.result.text.contains(QStringLiteral("nested deeper than 32 components")))
        << listed.result.text.toStdString();
    const CalendarWait::Item one = CalendarWait::item(cal, QStringLiteral("a"));
    EXPECT_EQ(one.result.code, CalDavCalendar::ErrorBadAnswer);
    EXPECT_TRUE(one.result.text.contains(QStringLiteral("nested deeper"))) << one.result.text.toStdString();
}

// What a save sends, seen by a plain HTTP server: a new resource only, with the login.
TEST(CalDavCalendarRequestTest, SaveNeverOverwritesAndSendsTheLogin)
{
    TestHttpServer server;
    QList<TestHttpRequest> seen;
    server.setRequestObserver([&](const TestHttpRequest& request) { seen << request; });
    server.route("PUT", QStringLiteral("/x"), [](const TestHttpRequest&) { return TestHttpResponse::html("", 412); });
    // The collection address has no slash at its end on purpose. Plain URL resolution would then
    // replace "cal" by the file name, giving /dav/ plus the name; the path check below wants
    // /dav/cal/ kept.
    CalDavCalendar cal(QUrl(server.baseUrl() + QStringLiteral("/dav/cal")), QStringLiteral("bob"),
                       QStringLiteral("pw"));
    const CalendarWait::Saved saved = CalendarWait::save(cal, sampleCalendarItems().first());
    EXPECT_FALSE(saved.result.ok());
    EXPECT_TRUE(saved.entryId.isEmpty());
    // A single request: the login goes out with the first one, without waiting for a 401 to ask
    // for it.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().method, "PUT");
    EXPECT_TRUE(seen.first().path.startsWith(QStringLiteral("/dav/cal/")));
    EXPECT_TRUE(seen.first().path.endsWith(QStringLiteral(".ics")));
    // With "*" a server must refuse the PUT if anything already exists at that address, so an
    // existing event is not replaced.
    EXPECT_EQ(seen.first().header("If-None-Match"), "*");
    EXPECT_EQ(seen.first().header("Authorization"), "Basic " + QByteArray("bob:pw").toBase64());
    EXPECT_TRUE(seen.first().body.contains("BEGIN:VEVENT"));
}

TEST(CalDavCalendarRequestTest, ARequestWithoutAnswerEndsAtTheTimeLimit)
{
    TestHttpServer server;
    // The answer is held back for 60 s, far beyond the client's 300 ms, so only the client's own
    // limit can end the calls.
    server.setLatency(60000);
    CalDavCalendar cal(QUrl(server.baseUrl() + QStringLiteral("/cal/")), QStringLiteral("bob"), QStringLiteral("pw"),
                       300);
    QElapsedTimer clock;
    clock.start();
    const CalendarResult probed = CalendarWait::probe(cal);
    EXPECT_EQ(probed.code, CalDavCalendar::ErrorNoAnswer);
    EXPECT_EQ(probed.text, QStringLiteral("the calendar server did not answer within 0.3 s"));
    const CalendarWait::Items listed = CalendarWait::items(cal, QDateTime());
    EXPECT_EQ(listed.result.code, CalDavCalendar::ErrorNoAnswer);
    // Two calls of 0.3 s each take about 0.6 s. Five seconds leave room for a slow machine, yet
    // stay far below the server's 60.
    EXPECT_LT(clock.elapsed(), 5000);
}
