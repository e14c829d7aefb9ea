/*
 * Walks through the browser's open pages one at a time and turns auction pages into appointments,
 * history records and alerts. The run is a chain of callbacks: the calendar is probed, the pages
 * are listed, and each page then passes through a duplicate search, parsing, an optional review,
 * the save and the history before nextPage takes the following one. m_page, m_item and m_localEnd
 * hold the current page's state between callbacks. Every wait takes a number from awaitAnswer(),
 * and taking() lets only the awaited answer continue. The run ends through stop() or complete(),
 * whichever comes first.
 */
#include "AuctionCapture.h"

#include "AuctionEnd.h"
#include "ItemScrape.h"
#include "OutlookReminders.h"
#include "ReminderHistory.h"
#include "TextCut.h"
#include "browserpages/BrowserPages.h"
#include "calendar/Calendar.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "core/HotkeyPreferences.h"
#include "core/Startup.h"
#include "core/TraceLog.h"
#include "tray/AlertText.h"

namespace
{
// The item number: after the "m" of "Item" in the title's text before the
// blank that precedes its first "(".
QString itemNumberOf(const QString& title)
{
    // The position counts from 1, so 0 means there is no bracket, and 1 leaves no room for text
    // before it. For "Item 12 (x) Cup" it is 9, and left(7) gives "Item 12".
    const qsizetype open = title.indexOf(QLatin1Char('(')) + 1;
    if (open < 2) {
        TextCut::raiseInvalidCall();
    }
    return TextCut::Tail(title.left(open - 2), QStringLiteral("m"), 2);
}

// The item's title: what follows the first ")" and the blank after it.
QString itemTitleOf(const QString& title)
{
    return TextCut::Tail(title, QStringLiteral(")"), 3);
}
} // namespace

AuctionCapture::AuctionCapture(BrowserPages& pages, Calendar* calendar, const QString& ebayDomain, Hooks hooks,
                               QObject* parent)
    : QObject(parent)
    , m_pages(pages)
    , m_calendar(calendar)
    , m_ebayDomain(ebayDomain)
    , m_hooks(std::move(hooks))
{
}

void AuctionCapture::run()
{
    step([this] {
        traceLog(QStringLiteral("Remembering Auction"));
        // Without a calendar m_calendarAnswers stays false, which later takes each page past the
        // duplicate search and the save straight to finishPage.
        if (!m_calendar) {
            listPages();
            return;
        }
        // The calendar is asked once per run whether it answers; one that
        // does not ends the run before anything is done.
        const quint64 call = awaitAnswer();
        m_calendar->probe(this, [this, call](const CalendarResult& probed) {
            if (!taking(call)) {
                return;
            }
            // The callback may run after the surrounding step has returned, so it needs a step of
            // its own to turn an exception into a stop.
            step([this, probed] {
                if (!probed.ok()) {
                    stopForCalendar(probed);
                    return;
                }
                m_calendarAnswers = true;
                listPages();
            });
        });
    });
}

// Runs work before returning, which is why callers may capture a callback's parameters by
// reference. AppError is caught first so that its own text is used. Exceptions of types other than
// these two pass through.
void AuctionCapture::step(const std::function<void()>& work)
{
    try {
        work();
    } catch (const AppError& error) {
        stop(error.toString());
    } catch (const std::exception& error) {
        stop(QString::fromLocal8Bit(error.what()));
    }
}

// Example: awaitAnswer() returns 1, and the first taking(1) accepts it and moves m_awaited to 2. A
// second taking(1) is refused, and the next wait gets 3. Once the run is done, no number is
// accepted.
bool AuctionCapture::taking(quint64 call)
{
    if (m_done || call != m_awaited) {
        traceLog(QStringLiteral("capture: an answer that is not awaited is ignored"));
        return false;
    }
    // Taken: the same answer given again is not awaited any more.
    ++m_awaited;
    return true;
}

void AuctionCapture::listPages()
{
    const quint64 call = awaitAnswer();
    m_pages.list(this, [this, call](const BrowserPages::Result& result, const QList<OpenPage>& pages) {
        if (!taking(call)) {
            return;
        }
        step([this, &result, &pages] {
            if (!result.ok) {
                // Set before stop(), because stop() emits finished and a receiver may ask
                // browserUnreachable() right there.
                m_browserUnreachable = result.unreachable;
                stop(result.error);
                return;
            }
            m_pagesRead = true;
            pagesListed(pages);
        });
    });
}

void AuctionCapture::pagesListed(const QList<OpenPage>& pages)
{
    m_list = pages;
    m_next = 0;
    nextPage();
}

void AuctionCapture::nextPage()
{
    if (m_done) {
        return;
    }
    // An empty list comes here at once and counts as a completed run.
    if (m_next >= m_list.size()) {
        complete();
        return;
    }
    m_page = m_list.at(m_next++);
    // The item and end time belong to one page and are cleared so that nothing from the page
    // before carries over.
    m_item = CalendarItem();
    m_localEnd = QDateTime();
    if (m_calendarAnswers) {
        m_item.Subject = m_page.title;
        m_item.Body = m_page.url;
        const quint64 call = awaitAnswer();
        m_calendar->items(Clock::now(), this,
                          [this, call](const CalendarResult& result, const QList<CalendarItem>& items) {
                              if (!taking(call)) {
                                  return;
                              }
                              step([this, &result, &items] {
                                  if (!result.ok()) {
                                      stopForCalendar(result);
                                      return;
                                  }
                                  duplicatesChecked(items);
                              });
                          });
        return;
    }
    capturePage();
}

void AuctionCapture::duplicatesChecked(const QList<CalendarItem>& items)
{
    // This first search spares the user a review of a page that already has an appointment. Such a
    // page gets no history record and no alert.
    if (OutlookReminders::FindDuplicateAppointment(items, m_page.title, Clock::now())) {
        nextPage();
        return;
    }
    capturePage();
}

void AuctionCapture::capturePage()
{
    // A reference into m_page, which nextPage() replaces, so it must not be used after that call.
    const QString& title = m_page.title;
    // The size is tested first because at(1) needs two links. A page that fails is skipped and
    // does not end the run.
    if (m_page.links.size() < 2 || !m_page.links.at(1).contains(m_ebayDomain)) {
        traceLog(QStringLiteral("No Auction Page"));
        nextPage();
        return;
    }
    if (m_calendarAnswers) {
        m_item.Subject = QStringLiteral("eBay: ") + title;
    }
    // Stricter than the test above: with the domain "ebay.com", a link to "ebay.com.example/x"
    // passes the first test but fails here, as no slash follows the domain.
    if (!m_page.hasTableCell || !m_page.links.at(1).contains(m_ebayDomain + QLatin1Char('/'))) {
        nextPage();
        return;
    }
    bool showFirst = false;
    try {
        const EndTextCut end = cutEndText(title);
        m_localEnd = GeneralDate::fromValue(auctionEndToLocal(end.dateText, end.timeText, end.zone));
        const std::optional<qint16> timeExpire
            = HotkeyPreferences::parseReminderMinutes(Startup::setting(QStringLiteral("TimeExpire")));
        // Checked before the calendar branch, so an unusable TimeExpire ends the run even when no
        // appointment is to be made.
        if (!timeExpire) {
            throw AppError(13, QStringLiteral("Type mismatch"));
        }
        if (!m_calendarAnswers) {
            finishPage(QString());
            return;
        }
        m_item.Start = m_localEnd;
        m_item.Duration = 0;
        m_item.ReminderSet = true;
        m_item.ReminderMinutesBeforeStart = OutlookReminders::reminderMinutes(*timeExpire, m_localEnd, Clock::now());
        m_item.Sensitivity = 2;
        m_item.BusyStatus = 0;
        m_item.Categories = OutlookReminders::category();
        // Read inside the try but acted on after it, so that an error from the review or the save
        // is not reported as an unreadable page.
        showFirst = Startup::setting(QStringLiteral("DisplayAppt")) == QLatin1String("1");
    } catch (const AppError& error) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside a page title
        // stays plain text.
        stop(QStringLiteral("the page \"%1\" could not be read: %2").arg(title, error.description()));
        return;
    }
    if (showFirst && m_hooks.displayAppointment) {
        // The run waits here until the review is over; it then saves the
        // appointment that was shown.
        QPointer<AuctionCapture> self = this;
        // The number is taken before the hook runs, so the hook may call done before it returns.
        const quint64 call = awaitAnswer();
        traceLog(QStringLiteral("capture: the appointment is shown for review"));
        m_hooks.displayAppointment(m_item, [self, call] {
            if (self) {
                self->reviewed(call);
            }
        });
        return;
    }
    saveAppointment();
}

void AuctionCapture::reviewed(quint64 call)
{
    if (!taking(call)) {
        return;
    }
    step([this] { saveAppointment(); });
}

void AuctionCapture::saveAppointment()
{
    // The search is made again as part of the save: another capture (another
    // program) may have saved this page since the search above.
    const QString title = m_page.title;
    // The title and the time are copied into the test, so it does not depend on m_page and
    // compares all items against one moment.
    const Calendar::DuplicateTest isDuplicate = [title, now = Clock::now()](const QList<CalendarItem>& items) {
        return OutlookReminders::isDuplicate(items, title, now);
    };
    const quint64 call = awaitAnswer();
    m_calendar->saveUnlessDuplicate(
        m_item, isDuplicate, this, [this, call](const CalendarResult& result, const QString& entryId) {
            if (!taking(call)) {
                return;
            }
            step([this, &result, &entryId] {
                // Tested before ok() because a duplicate only skips this page, while other
                // failures end the run.
                if (result.code == Calendar::ErrorDuplicate) {
                    WriteLog(QStringLiteral("Found Duplicate appointment: ") + m_page.title);
                    nextPage();
                    return;
                }
                if (!result.ok()) {
                    stopForCalendar(result);
                    return;
                }
                // Counted before the history is written: if that fails, the run stops but the
                // appointment remains saved and is reported.
                ++m_saved;
                finishPage(entryId);
            });
        });
}

void AuctionCapture::finishPage(const QString& entryId)
{
    try {
        // Any value other than "1" leaves out the history record as well as the alert.
        if (Startup::setting(QStringLiteral("DisplayPopup")) != QLatin1String("1")) {
            nextPage();
            return;
        }
        const QString itemNumber = itemNumberOf(m_page.title);
        const QString itemTitle = itemTitleOf(m_page.title);
        ReminderRecord record;
        record.ItemName = TextCut::trimBlanks(itemTitle);
        record.ItemNumber = itemNumber;
        record.Expire = m_localEnd;
        record.URL = m_page.url;
        record.EntryID = entryId;
        if (!ReminderHistory::append(record)) {
            stop(QStringLiteral("the reminder history could not be written"));
            return;
        }
        traceLog(QStringLiteral("Loaded to dat file"));
        // The page's title is cut so that the alert keeps its last line.
        const QString message = QStringLiteral("Bidlark has set Item: ") + itemNumber
            + QStringLiteral(" in your Outlook") + QStringLiteral("\r\nDescription: ")
            + AlertText::bounded(itemTitle, 6, 300) + QStringLiteral("\r\nExpires: ") + GeneralDate::format(m_localEnd);
        traceLog(QStringLiteral("Show popup message"));
        ++m_alerts;
        if (m_hooks.alert) {
            m_hooks.alert(message);
        }
    } catch (const AppError& error) {
        stop(QStringLiteral("the page \"%1\" could not be read: %2").arg(m_page.title, error.description()));
        return;
    }
    nextPage();
}

void AuctionCapture::stopForCalendar(const CalendarResult& result)
{
    // Set before stop(), whose signal may lead a receiver to ask calendarFailed(). The calendar's
    // description is put in front only when the error text does not contain it already.
    m_calendarFailed = true;
    const QString calendar = m_calendar->describe();
    stop(result.text.contains(calendar) ? result.text : calendar + QStringLiteral(": ") + result.text);
}

void AuctionCapture::stop(const QString& why)
{
    if (m_done) {
        return;
    }
    // Set before the signal, so that nothing a receiver triggers can end the run a second time.
    m_done = true;
    traceLog(QStringLiteral("capture stopped: ") + why);
    Q_EMIT finished(false, why);
}

void AuctionCapture::complete()
{
    if (m_done) {
        return;
    }
    m_done = true;
    traceLog(QStringLiteral("capture ended: %1 reminder(s) saved, %2 alert(s)").arg(m_saved).arg(m_alerts));
    Q_EMIT finished(true, QString());
}
