#include "capture/AuctionCapture.h"
#include "browserpages/BrowserPages.h"
#include "calendar/CalDavCalendar.h"
#include "calendar/IcsFileCalendar.h"
#include "calendar/MemoryCalendar.h"
#include "capture/OutlookReminders.h"
#include "capture/ReminderHistory.h"
#include "core/AppContext.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/Startup.h"
#include "support/CalendarWait.h"
#include "support/RadicaleServer.h"
#include "support/ScopedTimeZone.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"
#include "tray/AlertText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <optional>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

namespace
{
// Pages given by the test, answered later as the real layer does.
class ListedPages : public BrowserPages
{
public:
    void list(QObject* context, Done done) override
    {
        QMetaObject::invokeMethod(
            context, [this, done] { done(result, pages); }, Qt::QueuedConnection);
    }

    QList<OpenPage> pages;
    Result result;
};

OpenPage itemPage(const QString& number, const QString& ends, const QString& title)
{
    OpenPage page;
    page.title = QStringLiteral("eBay item %1 (Ends %2) - %3").arg(number, ends, title);
    page.url = QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=") + number;
    page.links = {QStringLiteral("http://pics.ebaystatic.com/logo"), QStringLiteral("http://www.ebay.com/"),
                  QStringLiteral("http://cgi.ebay.com/other")};
    page.hasTableCell = true;
    return page;
}

OpenPage otherPage()
{
    OpenPage page;
    page.title = QStringLiteral("Weather (Ends never) - forecast");
    page.url = QStringLiteral("http://weather.example/");
    page.links = {QStringLiteral("http://weather.example/a"), QStringLiteral("http://weather.example/b")};
    page.hasTableCell = true;
    return page;
}

// A program folder with the capture's settings, UTC, and the clock at 2029-12-30 12:00.
class AuctionCaptureTest : public ::testing::Test
{
protected:
    AuctionCaptureTest()
    {
        Clock::setFixed(QDateTime(QDate(2029, 12, 30), QTime(12, 0)));
        Startup::saveSetting(QStringLiteral("TimeExpire"), QStringLiteral("720"));
        Startup::saveSetting(QStringLiteral("DisplayAppt"), QStringLiteral("0"));
        Startup::saveSetting(QStringLiteral("DisplayPopup"), QStringLiteral("1"));
        pages.pages = {itemPage(QStringLiteral("3712349999"), QStringLiteral("Dec-31-29 10:45:00 PST"),
                                QStringLiteral("Pocket Barometer, Brass Case")),
                       otherPage(),
                       itemPage(QStringLiteral("3712340000"), QStringLiteral("Dec-30-29 04:30:15 PST"),
                                QStringLiteral("Ship Lantern, Red Glass"))};
    }
    ~AuctionCaptureTest() override { Clock::setFixed(QDateTime()); }

    // Runs one capture to its end; returns whether it completed.
    bool capture(Calendar* with)
    {
        AuctionCapture run(pages, with, QStringLiteral("ebay.com"), hooks());
        bool ended = false;
        bool completed = false;
        QObject::connect(&run, &AuctionCapture::finished, [&](bool ok, const QString& why) {
            ended = true;
            completed = ok;
            stoppedBecause = why;
        });
        run.run();
        EXPECT_TRUE(waitUntil([&] { return ended; }, 30000));
        pagesRead = run.pagesRead();
        browserUnreachable = run.browserUnreachable();
        return completed;
    }

    // Runs two captures of the same pages at once, each with its calendar;
    // returns whether each completed.
    std::pair<bool, bool> captureAtOnce(Calendar* one, Calendar* other)
    {
        AuctionCapture first(pages, one, QStringLiteral("ebay.com"), hooks());
        AuctionCapture second(pages, other, QStringLiteral("ebay.com"), hooks());
        std::optional<bool> firstDone;
        std::optional<bool> secondDone;
        QObject::connect(&first, &AuctionCapture::finished, [&](bool ok, const QString&) { firstDone = ok; });
        QObject::connect(&second, &AuctionCapture::finished, [&](bool ok, const QString&) { secondDone = ok; });
        first.run();
        second.run();
        EXPECT_TRUE(waitUntil([&] { return firstDone && secondDone; }, 30000));
        return {firstDone.value_or(false), secondDone.value_or(false)};
    }

    AuctionCapture::Hooks hooks()
    {
        AuctionCapture::Hooks hooks;
        hooks.alert = [this](const QString& message) {
            alerts.append(message);
        };
        hooks.displayAppointment = [this](const CalendarItem& item, std::function<void()> done) {
            shown.append(item.Subject);
            savedWhenShown = calendar.stored().size();
            if (review) {
                review(item, std::move(done));
            } else {
                done();
            }
        };
        return hooks;
    }

    TestFolder folder;
    const ScopedTimeZone utc{LocalTimeZone::Biases{}};
    ListedPages pages;
    MemoryCalendar calendar;
    QStringList alerts;
    QStringList shown;
    qsizetype savedWhenShown = -1;
    // When set, the review of an appointment: it calls done when it is over.
    std::function<void(const CalendarItem& item, std::function<void()> done)> review;
    QString stoppedBecause;
    bool pagesRead = false;
    bool browserUnreachable = false;
};
} // namespace

TEST_F(AuctionCaptureTest, EveryItemPageBecomesAnAppointmentAHistoryLineAndAnAlert)
{
    AppContext::instance().gDebug = QStringLiteral("1");
    ASSERT_TRUE(capture(&calendar)) << stoppedBecause.toStdString();
    ASSERT_EQ(calendar.stored().size(), 2);
    const CalendarItem& first = calendar.stored().at(0);
    EXPECT_EQ(first.Subject, QStringLiteral("eBay: ") + pages.pages.at(0).title);
    EXPECT_EQ(first.Body, pages.pages.at(0).url);
    EXPECT_EQ(first.Start, QDateTime(QDate(2029, 12, 31), QTime(18, 45)));
    EXPECT_EQ(first.Duration, 0);
    EXPECT_TRUE(first.ReminderSet);
    EXPECT_EQ(first.ReminderMinutesBeforeStart, 720);
    EXPECT_EQ(first.Sensitivity, 2);
    EXPECT_EQ(first.BusyStatus, 0);
    EXPECT_EQ(first.Categories, QStringLiteral("Auctions"));

    const QList<ReminderRecord> lines = ReminderHistory::readAll();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).ItemName, QStringLiteral("Pocket Barometer, Brass Case"));
    EXPECT_EQ(lines.at(0).ItemNumber, QStringLiteral("3712349999"));
    EXPECT_EQ(lines.at(0).Expire, first.Start);
    EXPECT_EQ(lines.at(0).URL, first.Body);
    EXPECT_EQ(lines.at(0).EntryID, QStringLiteral("mem-1\""));
    EXPECT_EQ(lines.at(1).ItemNumber, QStringLiteral("3712340000"));

    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(0),
              QStringLiteral("Bidlark has set Item: 3712349999 in your Outlook\r\n"
                             "Description:  Pocket Barometer, Brass Case\r\n"
                             "Expires: 2029-12-31 18:45:00"));
    const QByteArray trace = folder.read(QStringLiteral("log.log"));
    EXPECT_TRUE(trace.contains("Remembering Auction"));
    EXPECT_TRUE(trace.contains("No Auction Page"));
    EXPECT_TRUE(trace.contains("Loaded to dat file"));
    EXPECT_TRUE(trace.contains("Show popup message"));
    AppContext::instance().gDebug = QStringLiteral("0");
}

// A title of bars (each a line break in an alert) or of thousands of
// characters is cut in the alert, and the alert keeps its last line.
TEST_F(AuctionCaptureTest, AHugeTitleLeavesTheAlertItsEnd)
{
    pages.pages = {itemPage(QStringLiteral("3712349999"), QStringLiteral("Dec-31-29 10:45:00 PST"),
                            QStringLiteral("Lamp ") + QString(600, QLatin1Char('|'))),
                   itemPage(QStringLiteral("3712340000"), QStringLiteral("Dec-30-29 04:30:15 PST"),
                            QString(120000, QLatin1Char('x')))};
    ASSERT_TRUE(capture(&calendar)) << stoppedBecause.toStdString();
    ASSERT_EQ(alerts.size(), 2);
    for (const QString& alert : alerts) {
        EXPECT_TRUE(alert.endsWith(QStringLiteral("\r\nExpires: 2029-12-31 18:45:00"))
                    || alert.endsWith(QStringLiteral("\r\nExpires: 2029-12-30 12:30:15")))
            << alert.left(200).toStdString();
        EXPECT_EQ(AlertText::bounded(alert), alert) << "within an alert's bounds";
    }
}

TEST_F(AuctionCaptureTest, ASecondRunFindsTheDuplicatesAndCapturesNothing)
{
    ASSERT_TRUE(capture(&calendar));
    alerts.clear();
    ASSERT_TRUE(capture(&calendar));
    EXPECT_EQ(calendar.stored().size(), 2);
    EXPECT_EQ(ReminderHistory::readAll().size(), 2);
    EXPECT_TRUE(alerts.isEmpty());
    // Written with the trace switch off.
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).contains("Found Duplicate appointment: eBay item 3712349999"));
}

TEST_F(AuctionCaptureTest, WithoutPopupsOnlyTheAppointmentsAreWritten)
{
    Startup::saveSetting(QStringLiteral("DisplayPopup"), QStringLiteral("0"));
    ASSERT_TRUE(capture(&calendar));
    EXPECT_EQ(calendar.stored().size(), 2);
    EXPECT_TRUE(ReminderHistory::readAll().isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
}

// A calendar that is set but does not answer ends the run before any page:
// nothing is reported as set that was not saved.
TEST_F(AuctionCaptureTest, ACalendarThatDoesNotAnswerEndsTheRun)
{
    calendar.setAnswers(false);
    EXPECT_FALSE(capture(&calendar));
    EXPECT_EQ(stoppedBecause, QStringLiteral("the calendar in memory: the calendar is off"));
    EXPECT_TRUE(calendar.stored().isEmpty());
    EXPECT_TRUE(ReminderHistory::readAll().isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
}

// A damaged calendar file (or a CalDAV server that refuses) is said with the
// calendar's name and the reason.
TEST_F(AuctionCaptureTest, ADamagedCalendarFileEndsTheRunAndIsNamed)
{
    const QString path = folder.file(QStringLiteral("calendar.ics"));
    folder.write(QStringLiteral("calendar.ics"), "this is not a calendar\n");
    IcsFileCalendar file(path);
    EXPECT_FALSE(capture(&file));
    EXPECT_TRUE(stoppedBecause.startsWith(QStringLiteral("the calendar file ") + path)) << stoppedBecause.toStdString();
    EXPECT_TRUE(stoppedBecause.contains(QStringLiteral("BEGIN:VCALENDAR"))) << stoppedBecause.toStdString();
    EXPECT_TRUE(ReminderHistory::readAll().isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("calendar.ics")), "this is not a calendar\n");
}

TEST_F(AuctionCaptureTest, WithoutACalendarTheHistoryAndAlertsStillCome)
{
    ASSERT_TRUE(capture(nullptr));
    const QList<ReminderRecord> lines = ReminderHistory::readAll();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).EntryID, QStringLiteral("\""));
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.at(0).contains(QStringLiteral(" in your Outlook")));
}

// Two captures of the same pages at once in one folder (the desktop program
// and bidlark-cli, or two runs of it): both search the calendar before either
// saves, as the runs' steps take turns on the event loop; the search made
// again with the save keeps each page to one appointment, line and alert.
TEST_F(AuctionCaptureTest, TwoCapturesAtOnceSaveEachPageOnce)
{
    const QString path = folder.file(QStringLiteral("calendar.ics"));
    IcsFileCalendar first(path);
    IcsFileCalendar second(path);
    EXPECT_EQ(captureAtOnce(&first, &second), (std::pair{true, true}));
    const CalendarWait::Items saved = CalendarWait::items(first, QDateTime());
    ASSERT_TRUE(saved.result.ok()) << saved.result.text.toStdString();
    EXPECT_EQ(saved.items.size(), 2);
    EXPECT_EQ(ReminderHistory::readAll().size(), 2);
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).contains("Found Duplicate appointment: eBay item 3712349999"));
}

// The same on a CalDAV server, where the search and the save cannot be one
// step: the reminder's UID comes from its subject and start, and the server
// refuses the second one.
TEST_F(AuctionCaptureTest, TwoCapturesAtOnceOnACalDavServerSaveEachPageOnce)
{
    RadicaleServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QUrl collection = server.makeCalendar(QStringLiteral("auctions"));
    ASSERT_TRUE(collection.isValid()) << server.error().toStdString();
    CalDavCalendar first(collection, server.user(), server.password());
    CalDavCalendar second(collection, server.user(), server.password());
    EXPECT_EQ(captureAtOnce(&first, &second), (std::pair{true, true}));
    const CalendarWait::Items saved = CalendarWait::items(first, QDateTime());
    ASSERT_TRUE(saved.result.ok()) << saved.result.text.toStdString();
    EXPECT_EQ(saved.items.size(), 2);
    EXPECT_EQ(ReminderHistory::readAll().size(), 2);
    EXPECT_EQ(alerts.size(), 2);
}

TEST_F(AuctionCaptureTest, AnUnreadablePageEndsTheRunAndKeepsWhatWasDone)
{
    OpenPage broken
        = itemPage(QStringLiteral("3712341111"), QStringLiteral("Dec-31-29 10:45:00 PST"), QStringLiteral("Broken"));
    broken.title = QStringLiteral("eBay item 3712341111 Ends Dec-31-29 without a parenthesis");
    pages.pages.insert(1, broken);
    EXPECT_FALSE(capture(&calendar));
    EXPECT_FALSE(stoppedBecause.isEmpty());
    // The first page was done; the page after the broken one was not looked at.
    EXPECT_EQ(calendar.stored().size(), 1);
    EXPECT_EQ(alerts.size(), 1);

    // A stored reminder time that is not a number ends the run as well.
    Startup::saveSetting(QStringLiteral("TimeExpire"), QStringLiteral("soon"));
    pages.pages = {pages.pages.constLast()};
    EXPECT_FALSE(capture(&calendar));
    EXPECT_EQ(calendar.stored().size(), 1);

    // A browser that does not answer: nothing at all, and the run says it was that.
    EXPECT_TRUE(pagesRead);
    EXPECT_FALSE(browserUnreachable);
    pages.result = {false, QStringLiteral("no browser at http://127.0.0.1:9222"), true};
    EXPECT_FALSE(capture(&calendar));
    EXPECT_EQ(stoppedBecause, QStringLiteral("no browser at http://127.0.0.1:9222"));
    EXPECT_FALSE(pagesRead);
    EXPECT_TRUE(browserUnreachable);
}

// An error raised by any step, a hook's included, ends the run: traced, the
// run finished, the program going on.
TEST_F(AuctionCaptureTest, AnErrorInAnyStepEndsTheRunAndIsTraced)
{
    AppContext::instance().gDebug = QStringLiteral("1");
    Startup::saveSetting(QStringLiteral("DisplayAppt"), QStringLiteral("1"));
    review = [](const CalendarItem&, std::function<void()>) {
        throw AppError(13, QStringLiteral("Type mismatch"));
    };
    EXPECT_FALSE(capture(&calendar));
    EXPECT_TRUE(stoppedBecause.contains(QStringLiteral("Type mismatch"))) << stoppedBecause.toStdString();
    EXPECT_TRUE(calendar.stored().isEmpty());

    // An error after the save: what was saved stays, nothing more is done.
    review = nullptr;
    Startup::saveSetting(QStringLiteral("DisplayAppt"), QStringLiteral("0"));
    pages.pages = {pages.pages.constFirst(), pages.pages.constLast()};
    int alertsAsked = 0;
    alerts.clear();
    AuctionCapture::Hooks failing;
    failing.alert = [&alertsAsked](const QString&) {
        ++alertsAsked;
        throw std::runtime_error("the alert window could not be made");
    };
    AuctionCapture run(pages, &calendar, QStringLiteral("ebay.com"), failing);
    bool ended = false;
    QString why;
    QObject::connect(&run, &AuctionCapture::finished, [&](bool ok, const QString& reason) {
        ended = true;
        EXPECT_FALSE(ok);
        why = reason;
    });
    run.run();
    QElapsedTimer timer;
    timer.start();
    while (!ended && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(why, QStringLiteral("the alert window could not be made"));
    EXPECT_EQ(alertsAsked, 1);
    EXPECT_EQ(calendar.stored().size(), 1);
    const QByteArray trace = folder.read(QStringLiteral("log.log"));
    EXPECT_TRUE(trace.contains("capture stopped: the alert window could not be made")) << trace.toStdString();
    AppContext::instance().gDebug = QStringLiteral("0");
}

// The review holds the run: the next page waits until it is over, the
// appointment shown is the one saved, and an answer given twice or late
// moves nothing.
TEST_F(AuctionCaptureTest, AReviewHoldsTheRunAndEachPageIsSavedAsItself)
{
    Startup::saveSetting(QStringLiteral("DisplayAppt"), QStringLiteral("1"));
    QList<std::function<void()>> open;
    review = [&open](const CalendarItem&, std::function<void()> done) {
        open.append(std::move(done));
    };
    std::optional<bool> completed;
    AuctionCapture::Hooks hooks;
    hooks.alert = [this](const QString& message) {
        alerts.append(message);
    };
    hooks.displayAppointment = [this](const CalendarItem& item, std::function<void()> done) {
        shown.append(item.Subject);
        review(item, std::move(done));
    };
    AuctionCapture run(pages, &calendar, QStringLiteral("ebay.com"), hooks);
    QObject::connect(&run, &AuctionCapture::finished, [&](bool ok, const QString&) { completed = ok; });
    run.run();
    const auto settle = [](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    };
    const auto waitFor = [](const std::function<bool()>& condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return condition();
    };
    ASSERT_TRUE(waitFor([&] { return open.size() == 1; }));
    // Held open: nothing is saved, written or shown, and the next page waits.
    settle(300);
    EXPECT_EQ(open.size(), 1);
    EXPECT_TRUE(calendar.stored().isEmpty());
    EXPECT_TRUE(ReminderHistory::readAll().isEmpty());
    EXPECT_TRUE(alerts.isEmpty());

    // The window says twice that it closed: one save.
    open.at(0)();
    open.at(0)();
    ASSERT_TRUE(waitFor([&] { return open.size() == 2; }));
    settle(200);
    EXPECT_EQ(calendar.stored().size(), 1);
    // A late word from the first review does not end the second.
    open.at(0)();
    settle(200);
    EXPECT_EQ(calendar.stored().size(), 1);
    EXPECT_FALSE(completed);
    open.at(1)();
    ASSERT_TRUE(waitFor([&] { return completed.has_value(); }));
    EXPECT_TRUE(*completed);

    ASSERT_EQ(shown.size(), 2);
    ASSERT_EQ(calendar.stored().size(), 2);
    EXPECT_EQ(calendar.stored().at(0).Subject, QStringLiteral("eBay: ") + pages.pages.at(0).title);
    EXPECT_EQ(calendar.stored().at(0).Start, QDateTime(QDate(2029, 12, 31), QTime(18, 45)));
    EXPECT_EQ(calendar.stored().at(1).Subject, QStringLiteral("eBay: ") + pages.pages.at(2).title);
    EXPECT_EQ(calendar.stored().at(1).Start, QDateTime(QDate(2029, 12, 30), QTime(12, 30, 15)));
    const QList<ReminderRecord> lines = ReminderHistory::readAll();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).ItemNumber, QStringLiteral("3712349999"));
    EXPECT_EQ(lines.at(0).Expire, calendar.stored().at(0).Start);
    EXPECT_EQ(lines.at(1).ItemNumber, QStringLiteral("3712340000"));
    EXPECT_EQ(lines.at(1).Expire, calendar.stored().at(1).Start);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.at(1).endsWith(QStringLiteral("Expires: 2029-12-30 12:30:15")));
}

// Pages that are no auction pages are skipped and the run goes on: a second
// link on a lookalike host (it holds "ebay.com", but not "ebay.com/"), and a
// page with a single link.
TEST_F(AuctionCaptureTest, LookalikesAndPagesWithOneLinkAreSkippedAndTheRunGoesOn)
{
    AppContext::instance().gDebug = QStringLiteral("1");
    OpenPage lookalike
        = itemPage(QStringLiteral("3712341111"), QStringLiteral("Dec-31-29 10:45:00 PST"), QStringLiteral("Lookalike"));
    lookalike.links[1] = QStringLiteral("http://www.ebay.com.example.net/item");
    OpenPage oneLink
        = itemPage(QStringLiteral("3712342222"), QStringLiteral("Dec-31-29 10:45:00 PST"), QStringLiteral("One link"));
    oneLink.links = {QStringLiteral("http://www.ebay.com/")};
    const OpenPage item = pages.pages.constFirst();
    pages.pages = {lookalike, oneLink, item};
    ASSERT_TRUE(capture(&calendar)) << stoppedBecause.toStdString();
    ASSERT_EQ(calendar.stored().size(), 1);
    EXPECT_EQ(calendar.stored().at(0).Subject, QStringLiteral("eBay: ") + item.title);
    const QList<ReminderRecord> lines = ReminderHistory::readAll();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).ItemNumber, QStringLiteral("3712349999"));
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(folder.read(QStringLiteral("log.log")).count("No Auction Page"), 1);
    AppContext::instance().gDebug = QStringLiteral("0");
}

// The history line comes before the alert: a history file that cannot be
// written ends the run there, with the appointment saved and no alert.
TEST_F(AuctionCaptureTest, AHistoryFileThatCannotBeWrittenStopsTheRunBeforeItsAlert)
{
    ASSERT_TRUE(QDir().mkpath(ReminderHistory::path())); // a folder where the file goes
    EXPECT_FALSE(capture(&calendar));
    EXPECT_EQ(stoppedBecause, QStringLiteral("the reminder history could not be written"));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(calendar.stored().size(), 1);
}

// The stored reminder time through a whole capture: the first page ends in
// 30 h 45 min, the last in 30 min.
TEST_F(AuctionCaptureTest, TheReminderTimeFollowsTheStoredMinutes)
{
    const struct {
        const char* stored;
        qint32 dayAhead;
        qint32 withinTheHour;
    } cases[] = {{"720", 720, 5}, {"1440", 1440, 5}, {"0", 0, 5}, {"2000", 60, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Startup::saveSetting(QStringLiteral("TimeExpire"), QString::fromLatin1(c.stored));
        calendar.stored().clear();
        ASSERT_TRUE(capture(&calendar)) << stoppedBecause.toStdString();
        ASSERT_EQ(calendar.stored().size(), 2);
        EXPECT_EQ(calendar.stored().at(0).ReminderMinutesBeforeStart, c.dayAhead);
        EXPECT_EQ(calendar.stored().at(1).ReminderMinutesBeforeStart, c.withinTheHour);
    }
}

TEST_F(AuctionCaptureTest, TheAppointmentIsShownBeforeItIsSavedWhenAsked)
{
    Startup::saveSetting(QStringLiteral("DisplayAppt"), QStringLiteral("1"));
    pages.pages = {pages.pages.constFirst()};
    ASSERT_TRUE(capture(&calendar));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(savedWhenShown, 0);
    EXPECT_EQ(calendar.stored().size(), 1);
}

TEST(OutlookReminders, LeadTimes)
{
    const QDateTime now(QDate(2029, 12, 30), QTime(12, 0));
    const struct {
        qint16 stored;
        qint64 secondsToEnd;
        qint32 minutes;
    } cases[] = {
        {720, 3 * 86400, 720},
        {720, 720 * 60, 720},
        {1440, 30 * 60, 5},
        {1440, 20 * 3600, 60},
        {1440, 3 * 86400, 1440},
        {1440, 3600, 60},
        {1440, 86400, 1440},
        {30, -600, 5},
        // A reminder that would be past already gets the lead of an end within the hour or the day.
        {720, 30 * 60, 5},
        {720, 5 * 3600, 60},
        {720, 720 * 60 - 1, 60},
        {2000, 30 * 3600, 60},
        // 0: at the end, once the end is over a day away.
        {0, 30 * 60, 5},
        {0, 20 * 3600, 60},
        {0, 3 * 86400, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutlookReminders::reminderMinutes(c.stored, now.addSecs(c.secondsToEnd), now), c.minutes)
            << c.stored << " " << c.secondsToEnd;
    }
}

TEST(OutlookReminders, DuplicatesAreFutureItemsWithTheSameTitle)
{
    TestFolder folder;
    const QDateTime now(QDate(2029, 12, 30), QTime(12, 0));
    const QString title = QStringLiteral("eBay item 1 (Ends x) - y");
    const auto item = [](const QString& subject, const QDateTime& start) {
        CalendarItem made;
        made.Subject = subject;
        made.Start = start;
        return made;
    };
    EXPECT_FALSE(OutlookReminders::FindDuplicateAppointment({item(QStringLiteral("eBay: ") + title, now.addSecs(-1))},
                                                            title, now));
    EXPECT_FALSE(
        OutlookReminders::FindDuplicateAppointment({item(QStringLiteral("eBay"), now.addDays(1))}, QString(), now));
    EXPECT_FALSE(OutlookReminders::FindDuplicateAppointment({item(QStringLiteral("eBay: ") + title.toUpper(), now)},
                                                            title, now));
    EXPECT_TRUE(OutlookReminders::FindDuplicateAppointment({item(QStringLiteral("Other: ") + title, now)},
                                                           QStringLiteral(" ") + title, now));
    EXPECT_TRUE(OutlookReminders::FindDuplicateAppointment({item(QStringLiteral("eBay: ") + title, now)}, title, now));
}
