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
#include "core/TraceLog.h"
#include "prompt/Prompt.h"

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
    const PageSource::Chosen source = PageSource::choose([](const QString& url, const QString& reason) {
        traceLog(QStringLiteral("page left out: ") + url + QStringLiteral(": ") + reason);
    });
    if (!source.pages) {
        traceLog(source.refusal);
        Prompt::current().ask(source.refusal, Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
                              Prompt::applicationTitle());
        return;
    }
    traceLog(QStringLiteral("pages from the ") + source.name);
    auto* run = new QObject(this);
    m_capture = run;
    std::shared_ptr<BrowserPages> pages = source.pages;
    CalendarSettings::open(run, [this, run, pages](std::unique_ptr<Calendar> calendar, const QString& error) {
        if (!calendar) {
            traceLog(QStringLiteral("no calendar: ") + error);
        }
        std::shared_ptr<Calendar> kept(std::move(calendar));
        AuctionCapture::Hooks hooks;
        hooks.alert = [this](const QString& message) {
            AlertPop(message);
        };
        hooks.displayAppointment = [this](const CalendarItem& item, std::function<void()> done) {
            auto* window = new AppointmentWindow(item, this);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowModality(Qt::ApplicationModal);
            connect(window, &QDialog::finished, this, [done] { done(); });
            window->open();
        };
        auto* capture = new AuctionCapture(*pages, kept.get(), EbayDomain::domain(), hooks, run);
        connect(capture, &AuctionCapture::finished, this, [this, run, pages, kept](bool completed, const QString&) {
            if (completed && historyPage) {
                historyPage->cmdRefresh_Click();
            }
            run->deleteLater();
        });
        capture->run();
    });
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

void frmBidlark::checkCalendar()
{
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
