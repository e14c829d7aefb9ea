#pragma once

#include "browserpages/OpenPage.h"
#include "calendar/CalendarItem.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class BrowserPages;
class Calendar;
struct CalendarResult;

// One run of the browser capture: every eBay item page open in the browser
// that has no reminder yet becomes a calendar appointment, a line of the
// reminder history and an alert, page by page in the browser's order. The
// run asks nothing; it ends early and quietly (a trace line says why) on the
// first error of any kind, keeping what it had done. A calendar that does
// not answer ends the run before any page is looked at; without a calendar
// (null) pages still give history lines and alerts. Its steps follow one
// another: a page is taken up only once the one before it is done (its review
// closed, its appointment saved), and an answer that comes late or twice
// moves nothing.
class AuctionCapture : public QObject
{
    Q_OBJECT

public:
    struct Hooks {
        // Shows a new appointment before it is saved (the "show the
        // appointment" preference); the run waits until done is called, and
        // then saves the appointment it showed. Calls of done after the
        // first are ignored.
        std::function<void(const CalendarItem& item, std::function<void()> done)> displayAppointment;
        // Shows an alert's text.
        std::function<void(const QString& message)> alert;
    };

    // pages and calendar are not owned and must outlive the run.
    AuctionCapture(BrowserPages& pages, Calendar* calendar, const QString& ebayDomain, Hooks hooks,
                   QObject* parent = nullptr);

    // Starts the run; finished follows once.
    void run();

    // What was done, for callers that report it.
    int appointmentsSaved() const { return m_saved; }
    int alertsShown() const { return m_alerts; }
    // Whether the browser gave its list of pages, and whether the run ended
    // because nothing answered where the pages were looked for.
    bool pagesRead() const { return m_pagesRead; }
    bool browserUnreachable() const { return m_browserUnreachable; }
    // Whether the calendar's failure ended the run.
    bool calendarFailed() const { return m_calendarFailed; }

Q_SIGNALS:
    // completed is false when an error ended the run (the history list is
    // then not reloaded); why says what ended it.
    void finished(bool completed, const QString& why);

private:
    // Runs one step; an error it raises ends the run (traced, finished).
    void step(const std::function<void()>& work);
    // The number of the answer the run waits for next; an answer is taken
    // (once) by taking(call) only while it is the one awaited.
    quint64 awaitAnswer() { return ++m_awaited; }
    bool taking(quint64 call);
    void listPages();
    void pagesListed(const QList<OpenPage>& pages);
    void nextPage();
    void duplicatesChecked(const QList<CalendarItem>& items);
    void capturePage();
    void reviewed(quint64 call);
    void saveAppointment();
    void saved(const QString& entryId);
    void finishPage(const QString& entryId);
    // Ends the run on a calendar's failure, with a reason that names the calendar.
    void stopForCalendar(const CalendarResult& result);
    void stop(const QString& why);
    void complete();

    BrowserPages& m_pages;
    Calendar* m_calendar;
    bool m_calendarAnswers = false;
    bool m_calendarFailed = false;
    QString m_ebayDomain;
    Hooks m_hooks;

    QList<OpenPage> m_list;
    qsizetype m_next = 0;
    OpenPage m_page;
    CalendarItem m_item;
    QDateTime m_localEnd;
    bool m_done = false;
    quint64 m_awaited = 0;
    bool m_pagesRead = false;
    bool m_browserUnreachable = false;
    int m_saved = 0;
    int m_alerts = 0;
};
