#include "capture/AuctionCapture.h"
#include "browserpages/BrowserPages.h"
#include "calendar/MemoryCalendar.h"
#include "capture/OutlookReminders.h"
#include "capture/ReminderHistory.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Startup.h"
#include "support/ScopedTimeZone.h"
#include "support/TestFolder.h"
#include "tray/AlertText.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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
        AuctionCapture::Hooks hooks;
        hooks.alert = [this](const QString& message) {
            alerts.append(message);
        };
        hooks.displayAppointment = [this](const CalendarItem& item, std::function<void()> done) {
            shown.append(item.Subject);
            savedWhenShown = calendar.stored().size();
            done();
        };
        AuctionCapture run(pages, with, QStringLiteral("ebay.com"), hooks);
        bool ended = false;
        bool completed = false;
        QObject::connect(&run, &AuctionCapture::finished, [&](bool ok, const QString& why) {
            ended = true;
            completed = ok;
            stoppedBecause = why;
        });
        run.run();
        QElapsedTimer timer;
        timer.start();
        while (!ended && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_TRUE(ended);
        return completed;
    }

    TestFolder folder;
    const ScopedTimeZone utc{LocalTimeZone::Biases{}};
    ListedPages pages;
    MemoryCalendar calendar;
    QStringList alerts;
    QStringList shown;
    qsizetype savedWhenShown = -1;
    QString stoppedBecause;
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

TEST_F(AuctionCaptureTest, WithoutACalendarTheHistoryAndAlertsStillCome)
{
    calendar.setAnswers(false);
    ASSERT_TRUE(capture(&calendar));
    EXPECT_TRUE(calendar.stored().isEmpty());
    const QList<ReminderRecord> lines = ReminderHistory::readAll();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).EntryID, QStringLiteral("\""));
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.at(0).contains(QStringLiteral(" in your Outlook")));

    alerts.clear();
    ASSERT_TRUE(capture(nullptr));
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

    // A browser that does not answer: nothing at all.
    pages.result = {false, QStringLiteral("no browser at http://127.0.0.1:9222")};
    EXPECT_FALSE(capture(&calendar));
    EXPECT_EQ(stoppedBecause, QStringLiteral("no browser at http://127.0.0.1:9222"));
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
    } cases[] = {{720, 30 * 60, 720},     {720, 3 * 86400, 720}, {1440, 30 * 60, 5},  {1440, 20 * 3600, 60},
                 {1440, 3 * 86400, 1440}, {1440, 3600, 60},      {1440, 86400, 1440}, {30, -600, 5}};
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
