/*
 * Runs whole captures against a fake browser server and follows them through the trace file, the
 * review windows, the calendar file and the history. A run is started on the main window and goes
 * on in the event loop, so a test learns of its end by polling the trace for a closing line.
 * Between runs the settings decide which browser is asked. The trace switch lives in the shared
 * application context and is therefore set and cleared around each test.
 */
#include "ShellFixture.h"

#include "calendar/IcsFileCalendar.h"
#include "capture/ReminderHistory.h"
#include "capture/gui/AppointmentWindow.h"
#include "core/ProgramFolder.h"
#include "support/CalendarWait.h"
#include "support/FakeDevToolsServer.h"
#include "support/ScopedTimeZone.h"
#include "support/WaitUntil.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace
{
FakeDevToolsTarget itemTarget(const QString& number, const QString& ends, const QString& title)
{
    FakeDevToolsTarget target;
    target.page.title = QStringLiteral("eBay item %1 (Ends %2) - %3").arg(number, ends, title);
    target.page.url = QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=") + number;
    target.page.links = {QStringLiteral("http://pics.ebaystatic.com/logo"), QStringLiteral("http://www.ebay.com/")};
    target.page.hasTableCell = true;
    return target;
}

// The desktop program's capture, run on the window as the hotkey runs it,
// with the trace switch on: the trace says how each run ended.
class CaptureRun : public ShellFixture
{
protected:
    // Set in the constructor, so tracing is on before a test loads the window. The context
    // outlives the test, which is why the destructor puts the switch back to "0".
    CaptureRun() { AppContext::instance().gDebug = QStringLiteral("1"); }
    ~CaptureRun() override { AppContext::instance().gDebug = QStringLiteral("0"); }

    static void storeService(const QString& name, const QString& value)
    {
        SaveSettingString(Startup::appName(), Startup::servicesSection(), name, value);
    }
    QByteArray trace() const { return folder.read(QStringLiteral("log.log")); }
    // A run closes with one of two lines, "stopped" or "ended", and both count. The file is read
    // anew on each call, so the number follows a run that is still going on.
    qsizetype runsEnded() const { return trace().count("capture stopped: ") + trace().count("capture ended: "); }
    // Starts a capture and waits until it has ended.
    void captureOnce()
    {
        // Counted before the start, so closing lines of earlier runs cannot satisfy the wait. A
        // timeout fails the test but returns only from this helper; the caller's next statements
        // still run.
        const qsizetype before = runsEnded();
        window->RememberAuction();
        ASSERT_TRUE(waitUntil([&] { return runsEnded() > before; }, 20000)) << trace().toStdString();
    }

    static QList<AppointmentWindow*> reviews()
    {
        QList<AppointmentWindow*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* review = qobject_cast<AppointmentWindow*>(widget); review && review->isVisible())
                shown.append(review);
        }
        return shown;
    }
    static void clickClose(AppointmentWindow* review)
    {
        QPushButton* close = review->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
        QTest::mouseClick(close, Qt::LeftButton);
    }

    // Opens the calendar file afresh on each call, so the result is what has been written so far.
    // The read must succeed even before the first appointment is saved, when the list is empty.
    QList<CalendarItem> savedItems() const
    {
        IcsFileCalendar calendar(ProgramFolder::file(QStringLiteral("calendar.ics")));
        const CalendarWait::Items read = CalendarWait::items(calendar, QDateTime());
        EXPECT_TRUE(read.result.ok()) << read.result.text.toStdString();
        return read.items;
    }

    // Holds for the whole test as a member. With zero bias, a page time in PST is expected eight
    // hours later: 10:45 becomes 18:45.
    const ScopedTimeZone utc{LocalTimeZone::Biases{}};
};
} // namespace

TEST_F(CaptureRun, ASettingThatIsNotTextEndsTheRunWithATraceLine)
{
    for (const char* name : {"DevToolsAddress", "EbayDomain"}) {
        SCOPED_TRACE(name);
        // Stores the setting as a number where the capture expects text. It is written before the
        // defaults and the window load, and the expected error shows that the defaults leave it in
        // place.
        folder.write(
            QStringLiteral("settings.hive"),
            QByteArray("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Services]\n"
                       "\"")
                + name + "\"=dword:00000001\n");
        storeDefaults();
        loadMainWindow();
        captureOnce();
        EXPECT_TRUE(trace().contains("capture stopped: the capture's settings cannot be read: error 0x800407D4: "
                                     "Registry data not a string"))
            << trace().toStdString();
        // Nothing is left half begun: the next press runs again.
        captureOnce();
        EXPECT_FALSE(trace().contains("a capture is under way"));
        window.reset();
        // Emptied so that the second name cannot pass on the trace line left by the first.
        folder.write(QStringLiteral("log.log"), QByteArray());
    }
}

// The review window holds the run: the next page waits until it has closed,
// and the appointment reviewed is the one saved, as itself.
TEST_F(CaptureRun, TheNextPageWaitsForTheReviewAndEachAppointmentIsSavedAsItself)
{
    FakeDevToolsServer browser;
    const FakeDevToolsTarget first = itemTarget(QStringLiteral("3712349999"), QStringLiteral("Dec-31-29 10:45:00 PST"),
                                                QStringLiteral("Barometer"));
    const FakeDevToolsTarget second
        = itemTarget(QStringLiteral("3712340000"), QStringLiteral("Nov-30-29 12:00:00 PST"), QStringLiteral("Lantern"));
    browser.addTarget(first);
    browser.addTarget(second);
    storeDefaults();
    store("DisplayAppt", "1");
    storeService(QStringLiteral("DevToolsAddress"), browser.address());
    loadMainWindow();
    // Called directly because captureOnce would wait for the end of the run, which cannot come
    // until this test has closed both reviews.
    window->RememberAuction();

    ASSERT_TRUE(waitUntil([&] { return reviews().size() == 1; }, 20000)) << trace().toStdString();
    AppointmentWindow* review = reviews().at(0);
    EXPECT_EQ(review->lblSubject->text(), QStringLiteral("eBay: ") + first.page.title);
    EXPECT_TRUE(review->isModal());
    // Held open well beyond the time the rest of the run takes: nothing more happens.
    QTest::qWait(2000);
    ASSERT_EQ(reviews().size(), 1);
    EXPECT_EQ(reviews().at(0), review);
    EXPECT_TRUE(savedItems().isEmpty());
    EXPECT_FALSE(folder.exists(QStringLiteral("listings.dat")));

    clickClose(review);
    // The count alone would already hold while the first review is still open; the subject proves
    // that the second page's review has taken its place.
    ASSERT_TRUE(waitUntil(
        [&] {
            return reviews().size() == 1 && reviews().at(0)->lblSubject->text().contains(QStringLiteral("Lantern"));
        },
        20000))
        << trace().toStdString();
    // Time for a premature save of the second appointment to show. Only the first, whose review
    // has been closed, may be in the calendar and the history.
    QTest::qWait(500);
    EXPECT_EQ(savedItems().size(), 1);
    EXPECT_EQ(ReminderHistory::readAll().size(), 1);
    clickClose(reviews().at(0));
    ASSERT_TRUE(waitUntil([&] { return trace().contains("capture ended: "); }, 20000)) << trace().toStdString();

    QList<CalendarItem> saved = savedItems();
    ASSERT_EQ(saved.size(), 2);
    // Sorting by subject puts 3712340000 before 3712349999, so saved.at(0) is the page captured
    // second. The history keeps the order of capture, which is why the indexes are crossed in the
    // comparisons below.
    std::sort(saved.begin(), saved.end(),
              [](const CalendarItem& a, const CalendarItem& b) { return a.Subject < b.Subject; });
    EXPECT_EQ(saved.at(0).Subject, QStringLiteral("eBay: ") + second.page.title);
    // 12:00 PST plus eight hours is 20:00.
    EXPECT_EQ(saved.at(0).Start, QDateTime(QDate(2029, 11, 30), QTime(20, 0)));
    EXPECT_EQ(saved.at(1).Subject, QStringLiteral("eBay: ") + first.page.title);
    EXPECT_EQ(saved.at(1).Start, QDateTime(QDate(2029, 12, 31), QTime(18, 45)));
    const QList<ReminderRecord> lines = ReminderHistory::readAll();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).ItemNumber, QStringLiteral("3712349999"));
    EXPECT_EQ(lines.at(0).Expire, saved.at(1).Start);
    EXPECT_EQ(lines.at(1).ItemNumber, QStringLiteral("3712340000"));
    EXPECT_EQ(lines.at(1).Expire, saved.at(0).Start);
    EXPECT_EQ(trace().count("Show popup message"), 2);
}

// No browser answering is said once from the notification area, naming where
// it was looked for; once a browser has answered, it is said again.
TEST_F(CaptureRun, NoBrowserIsToldOnceUntilABrowserAnswers)
{
    // Listening without a port lets the system pick a free one; closing the server then leaves an
    // address at which nothing listens.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    storeDefaults();
    storeService(QStringLiteral("DevToolsAddress"), nowhere);
    loadMainWindow();
    QSignalSpy told(window.get(), &frmBidlark::captureNoticeGiven);

    captureOnce();
    // The repeated failure adds a second trace line but no second notice.
    captureOnce();
    ASSERT_EQ(told.count(), 1);
    const QString text = told.at(0).at(0).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("no browser answered"))) << text.toStdString();
    EXPECT_TRUE(text.contains(nowhere)) << text.toStdString();
    EXPECT_EQ(trace().count("capture stopped: The browser cannot be reached at " + nowhere.toUtf8()), 2);

    FakeDevToolsServer browser;
    // Changed while the window stays loaded: the next run already uses it, so the address is read
    // for each capture and not kept from the load. The server has no pages, hence a run that ends
    // normally with nothing saved.
    storeService(QStringLiteral("DevToolsAddress"), browser.address());
    captureOnce();
    EXPECT_TRUE(trace().contains("capture ended: 0 reminder(s) saved, 0 alert(s)"));
    EXPECT_EQ(told.count(), 1);

    storeService(QStringLiteral("DevToolsAddress"), nowhere);
    captureOnce();
    // The run that reached a browser has cleared the memory of the first notice, so the same
    // failure is announced again.
    EXPECT_EQ(told.count(), 2);
}
