/*
 * Drives the main window's link to the calendar: showing a stored appointment by its entry, and
 * disabling the history page's Open button when no calendar answers. Settings, and in the first
 * test the appointment, are stored before the calls that depend on them. Results arrive through
 * the event loop, so the tests poll for them and find the appointment among the application's
 * top-level widgets.
 */
#include "ShellFixture.h"

#include "calendar/IcsFileCalendar.h"
#include "capture/gui/AppointmentWindow.h"
#include "capture/gui/HistoryPage.h"
#include "core/ProgramFolder.h"
#include "support/CalendarWait.h"
#include "support/WaitUntil.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace
{
class CalendarWindow : public ShellFixture
{
protected:
    AppointmentWindow* shownAppointment() const
    {
        // topLevelWidgets also lists hidden windows, so the visibility test keeps a closed
        // appointment that still exists from being returned.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<AppointmentWindow*>(widget); shown && shown->isVisible())
                return shown;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(CalendarWindow, OpenShowsTheStoredAppointmentOrSaysWhyNot)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    IcsFileCalendar calendar(ProgramFolder::file(QStringLiteral("calendar.ics")));
    CalendarItem item;
    // A label that interprets rich text would turn the tags into bold type; the plain text format
    // checked below keeps them literal.
    item.Subject = QStringLiteral("eBay: eBay item 1 (Ends Dec-31-29 10:45:00 PST) - <b>Lamp</b>");
    item.Start = QDateTime(QDate(2029, 12, 31), QTime(18, 45));
    const CalendarWait::Saved saved = CalendarWait::save(calendar, item);
    ASSERT_TRUE(saved.result.ok()) << saved.result.text.toStdString();

    // The history keeps the EntryID with the line's closing quote.
    main.DisplayOutlookAppt(saved.entryId + QLatin1Char('"'));
    ASSERT_TRUE(waitUntil([&] { return shownAppointment() != nullptr; }, 5000));
    AppointmentWindow* appointment = shownAppointment();
    EXPECT_EQ(appointment->lblSubject->text(), item.Subject);
    EXPECT_EQ(appointment->lblSubject->textFormat(), Qt::PlainText);
    EXPECT_FALSE(appointment->isModal());
    appointment->close();

    main.DisplayOutlookAppt(QStringLiteral("no-such-entry\""));
    ASSERT_TRUE(waitUntil([&] { return !prompt.asked().isEmpty(); }, 5000));
    EXPECT_EQ(prompt.asked().at(0).text, QStringLiteral("the appointment is no longer in the calendar"));
    EXPECT_EQ(prompt.asked().at(0).icon, Prompt::Icon::Critical);
    EXPECT_EQ(prompt.asked().at(0).title, QStringLiteral("Bidlark"));
}

TEST_F(CalendarWindow, OpenIsDisabledWhenNoCalendarAnswers)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    main.checkCalendar();
    // The button has to stay enabled, which polling would confirm at once, so a fixed wait gives a
    // late answer time to disable it.
    QTest::qWait(200);
    EXPECT_TRUE(main.historyPage->cmdOpen->isEnabled());

    // A CalDAV calendar without an address is no calendar.
    SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("Calendar"),
                      QStringLiteral("caldav"));
    // Destroys the first window, so the reference main must not be used from here on.
    window.reset();
    frmBidlark& again = loadMainWindow();
    again.checkCalendar();
    EXPECT_TRUE(waitUntil([&] { return !again.historyPage->cmdOpen->isEnabled(); }, 5000));
}
