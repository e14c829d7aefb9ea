#include "BidExecution.h"

#include "BidsPage.h"
#include "MyBidPage.h"
#include "bidding/BidListColumns.h"
#include "bidding/BidScheduler.h"
#include "bidding/PlacementMessages.h"
#include "bidding/SchedulerLock.h"
#include "core/AppContext.h"
#include "core/TraceLog.h"
#include "core/gui/frmBidlark.h"
#include "core/gui/frmEbay.h"
#include "prompt/Prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace
{
Prompt::Answer ask(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon)
{
    return Prompt::current().ask(text, buttons, icon, Prompt::applicationTitle());
}
} // namespace

BidExecution::BidExecution(frmBidlark& main)
    : QObject(&main)
    , m_main(main)
{
}

BidExecution::~BidExecution() = default;

bool BidExecution::takeSchedulerLock()
{
    if (!m_lock) {
        m_lock = std::make_unique<SchedulerLock>(QStringLiteral("Bidlark"));
        if (!m_lock->acquire()) {
            traceLog(PlacementMessages::notPlacingText(m_lock->holder()));
        }
    }
    if (!m_lock->isHeld()) {
        m_main.showNotice(PlacementMessages::notPlacingText(m_lock->holder()));
    }
    return m_lock->isHeld();
}

bool BidExecution::holdsSchedulerLock() const
{
    return m_lock && m_lock->isHeld();
}

void BidExecution::attach(BidScheduler& scheduler)
{
    if (m_scheduler == &scheduler) {
        return;
    }
    m_scheduler = &scheduler;
    connect(&scheduler, &BidScheduler::placementStarted, this, &BidExecution::placementStarted);
    // An outcome is presented from the event loop, never inside the due
    // check or the click that started the placement.
    connect(&scheduler, &BidScheduler::placementFinished, this, &BidExecution::placementFinished, Qt::QueuedConnection);
}

bool BidExecution::executeBid(const QString& itemNumber, const QString& maxBid)
{
    if (!m_scheduler) {
        return false;
    }
    if (m_scheduler->isPlacing(itemNumber)) {
        ask(PlacementMessages::alreadyPlacingText(itemNumber), Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
        return false;
    }
    return m_scheduler->place(itemNumber, maxBid);
}

void BidExecution::bidNow(const QTreeWidgetItem* row)
{
    if (!row || row->text(BidListColumns::ItemNumber).isEmpty()) {
        return;
    }
    const QString item = row->text(BidListColumns::ItemNumber);
    const QString question = QStringLiteral("Are you sure you want to place the bid on item ")
        + row->text(BidListColumns::Title) + QStringLiteral(" at this time?");
    if (ask(question, Prompt::Buttons::OkCancel, Prompt::Icon::None) != Prompt::Answer::Ok) {
        return;
    }
    // Without an account nobody is the high bidder: the placement says what is missing.
    const frmEbay* account = m_main.accountWindow();
    const QString userId = account ? account->txteBayUID->text() : QString();
    if (!userId.isEmpty() && userId == row->text(BidListColumns::Bidder)) {
        ask(QStringLiteral("Sorry, You are the current high bidder!"), Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
        return;
    }
    AppContext::instance().gInstantBid = true;
    // The list shows the amount with a "$"; the bid goes out as a number.
    const QString maxBid = BidListColumns::amountOf(row->text(BidListColumns::MaxBid));
    if (executeBid(item, maxBid)) {
        m_placingNow.insert(item);
        updateBusy();
    }
}

void BidExecution::placementStarted(const QString&)
{
    updateBusy();
}

void BidExecution::placementFinished(const PlacementOutcome& outcome)
{
    m_placingNow.remove(outcome.itemNumber);
    updateBusy();
    present(outcome);
    m_main.bidsPage->loadlstBids();
}

void BidExecution::present(const PlacementOutcome& outcome)
{
    const QString& item = outcome.itemNumber;
    const QString page = outcome.savedPage.isEmpty() ? QString() : QStringLiteral(" (page: %1)").arg(outcome.savedPage);
    traceLog(QStringLiteral("Bid on item ") + item + QStringLiteral(": ") + outcome.resultText() + page);
    if (outcome.result == PlacementOutcome::Result::Error) {
        const QString text = PlacementMessages::errorText(outcome);
        traceLog(text);
        ask(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
        return;
    }
    // The page's texts do not exclude each other: each one found is told in turn.
    bool reBidding = false;
    if (outcome.outbid) {
        const QString question = PlacementMessages::outbidQuestion(item);
        traceLog(question);
        reBidding = ask(question, Prompt::Buttons::OkCancel, Prompt::Icon::Critical) == Prompt::Answer::Ok;
    }
    if (AppContext::instance().gInstantBid) {
        if (outcome.corrected
            && ask(PlacementMessages::correctedQuestion(item), Prompt::Buttons::OkCancel, Prompt::Icon::Critical)
                == Prompt::Answer::Ok) {
            traceLog(PlacementMessages::correctedText(item));
            reBidding = true;
        }
        if (outcome.cookies) {
            const QString text = PlacementMessages::cookiesText(item);
            ask(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
            traceLog(text);
        }
    }
    if (reBidding) {
        reBid(item);
    }
}

void BidExecution::reBid(const QString& itemNumber)
{
    // The window opens on the item: a window loaded now starts on its first page.
    m_main.showMainWindow();
    m_main.bidsPage->RemoveAuction(itemNumber);
    m_main.myBidPage->txtItemNumber->setText(itemNumber);
    m_main.myBidPage->cmdGetInfo_Click();
    m_main.selectPage(6);
}

void BidExecution::updateBusy()
{
    m_main.bidsPage->cmdbidNow->setEnabled(m_placingNow.isEmpty());
    // Busy while a placement runs; the window still takes clicks.
    if (m_scheduler && m_scheduler->placementsRunning() > 0) {
        m_main.setCursor(Qt::BusyCursor);
    } else {
        m_main.unsetCursor();
    }
}
