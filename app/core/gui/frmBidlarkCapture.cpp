// The main window's part of the browser capture and of the calendar: running
// a capture, and opening a reminder kept in the calendar.
#include "frmBidlark.h"

#include "browserpages/BrowserPages.h"
#include "calendar/Calendar.h"
#include "capture/AuctionCapture.h"
#include "capture/CalendarSettings.h"
#include "capture/EbayDomain.h"
#include "capture/PageSource.h"
#include "capture/gui/AppointmentWindow.h"
#include "capture/gui/HistoryPage.h"
#include "core/AppError.h"
#include "core/TraceLog.h"
#include "prompt/Prompt.h"
#include "tray/gui/frmSysTray.h"

#include <QLabel>
#include <QPushButton>

void frmBidlark::RememberAuction()
{
    ++m_captureRequests;
    traceLog(QStringLiteral("capture requested"));
    // One capture at a time: a press during a run is dropped (the run takes
    // every page open at its start).
    if (m_capture) {
        traceLog(QStringLiteral("a capture is under way"));
        return;
    }
    // Any error ends the run: it is traced, and the program goes on.
    PageSource::Chosen source;
    QString domain;
    try {
        source = PageSource::choose([](const QString& url, const QString& reason) {
            traceLog(QStringLiteral("page left out: ") + url + QStringLiteral(": ") + reason);
        });
        domain = EbayDomain::domain();
    } catch (const AppError& error) {
        traceLog(QStringLiteral("capture stopped: the capture's settings cannot be read: ") + error.toString());
        return;
    }
    if (!source.pages) {
        traceLog(QStringLiteral("capture stopped: ") + source.refusal);
        Prompt::current().ask(source.refusal, Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
                              Prompt::applicationTitle());
        return;
    }
    traceLog(QStringLiteral("pages from the ") + source.name);
    auto* run = new QObject(this);
    m_capture = run;
    std::shared_ptr<BrowserPages> pages = source.pages;
    CalendarSettings::open(run, [this, run, pages, domain](std::unique_ptr<Calendar> calendar, const QString& error) {
        try {
            if (!calendar) {
                captureStoppedByCalendar(CalendarSettings::describe() + QStringLiteral(": ") + error);
                run->deleteLater();
                return;
            }
            std::shared_ptr<Calendar> kept(std::move(calendar));
            AuctionCapture::Hooks hooks;
            hooks.alert = [this](const QString& message) {
                AlertPop(message);
            };
            hooks.displayAppointment = [this](const CalendarItem& item, std::function<void()> done) {
                // Modal to the whole program: the run waits for this window
                // (it is told once, when the window has closed).
                auto* window = new AppointmentWindow(item, this);
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->setWindowModality(Qt::ApplicationModal);
                connect(window, &QDialog::finished, this, [done] { done(); });
                window->show();
            };
            auto* capture = new AuctionCapture(*pages, kept.get(), domain, hooks, run);
            connect(capture, &AuctionCapture::finished, this,
                    [this, run, pages, kept, capture](bool completed, const QString& why) {
                        captureFinished(*capture, completed, why);
                        run->deleteLater();
                    });
            capture->run();
        } catch (const std::exception& failure) {
            traceLog(QStringLiteral("capture stopped: ") + QString::fromLocal8Bit(failure.what()));
            run->deleteLater();
        }
    });
}

void frmBidlark::captureFinished(const AuctionCapture& capture, bool completed, const QString& why)
{
    if (completed && historyPage) {
        historyPage->historyChanged();
    }
    if (!completed && capture.calendarFailed()) {
        captureStoppedByCalendar(why);
    }
    // A browser that answered ends the silence about one that did not.
    if (capture.pagesRead()) {
        m_noBrowserTold = false;
    }
    if (!capture.browserUnreachable() || m_noBrowserTold) {
        return;
    }
    // Said once, until a browser answers again: without it a broken set-up
    // looks like a hotkey that does nothing.
    m_noBrowserTold = true;
    const QString text = QStringLiteral("Nothing was captured: no browser answered. ") + why;
    traceLog(QStringLiteral("told the user: ") + text);
    if (m_frmSysTray && m_frmSysTray->balloonsSupported()) {
        m_frmSysTray->ShowBalloonTip(text, QStringLiteral("Bidlark"), 2);
    } else {
        notifyAlert(text);
    }
    Q_EMIT captureNoticeGiven(text);
}

void frmBidlark::captureStoppedByCalendar(const QString& why)
{
    // A set-up fault the user must see: nothing was saved, and the next
    // capture will fail the same way until the calendar is put right.
    const QString text = QStringLiteral("The capture stopped: ") + why;
    traceLog(text);
    showNotice(text);
    if (m_frmSysTray) {
        m_frmSysTray->ShowBalloonTip(text, Prompt::applicationTitle(), 2, 0);
    }
}

void frmBidlark::DisplayOutlookAppt(const QString& entryText)
{
    const QString entryId = entryText.left(entryText.size() - 1);
    const auto failed = [this](const QString& text) {
        Prompt::current().ask(text, Prompt::Buttons::Ok, Prompt::Icon::Critical, Prompt::applicationTitle());
    };
    auto* call = new QObject(this);
    CalendarSettings::open(
        call, [this, call, entryId, failed](std::unique_ptr<Calendar> calendar, const QString& error) {
            if (!calendar) {
                failed(error);
                call->deleteLater();
                return;
            }
            std::shared_ptr<Calendar> kept(std::move(calendar));
            kept->item(entryId, call,
                       [this, call, kept, failed](const CalendarResult& result, const CalendarItem& item) {
                           if (!result.ok()) {
                               failed(result.text);
                           } else {
                               auto* window = new AppointmentWindow(item, this);
                               window->setAttribute(Qt::WA_DeleteOnClose);
                               window->show();
                               traceLog(QStringLiteral("Display Outlook Appt."));
                           }
                           call->deleteLater();
                       });
        });
}

void frmBidlark::showCalendarPlace()
{
    if (lblCalendar) {
        lblCalendar->setText(QStringLiteral("Reminders go to ") + CalendarSettings::describe() + QLatin1Char('.'));
    }
}

void frmBidlark::checkCalendar()
{
    showCalendarPlace();
    const auto missing = [this](const QString& why) {
        traceLog(QStringLiteral("no calendar: ") + why);
        if (historyPage && historyPage->cmdOpen) {
            historyPage->cmdOpen->setEnabled(false);
        }
    };
    auto* call = new QObject(this);
    CalendarSettings::open(call, [call, missing](std::unique_ptr<Calendar> calendar, const QString& error) {
        if (!calendar) {
            missing(error);
            call->deleteLater();
            return;
        }
        std::shared_ptr<Calendar> kept(std::move(calendar));
        kept->probe(call, [call, kept, missing](const CalendarResult& result) {
            if (!result.ok()) {
                missing(result.text);
            }
            call->deleteLater();
        });
    });
}
