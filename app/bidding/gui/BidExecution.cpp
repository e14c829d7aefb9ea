#include "BidExecution.h"

#include "bidding/AuctionStore.h"
#include "bidding/BidEngine.h"
#include "bidding/PlacementMessages.h"
#include "core/AppContext.h"
#include "core/TraceLog.h"
#include "prompt/Prompt.h"

namespace
{
Prompt::Answer ask(const QString& text, Prompt::Buttons buttons, Prompt::Icon icon)
{
    return Prompt::current().ask(text, buttons, icon, Prompt::applicationTitle());
}
} // namespace

BidExecution::BidExecution(QObject* parent)
    : QObject(parent)
{
}

BidExecution::~BidExecution() = default;

void BidExecution::attach(BidEngine& engine)
{
    if (m_engine == &engine) {
        return;
    }
    m_engine = &engine;
    // The engine's signals arrive queued from its thread: an outcome is
    // presented from the event loop, never inside the click that asked for it.
    connect(&engine, &BidEngine::placementStarted, this, &BidExecution::placementStarted);
    connect(&engine, &BidEngine::placementFinished, this, &BidExecution::placementFinished);
    connect(&engine, &BidEngine::placementRefused, this, &BidExecution::placementRefused);
    connect(&engine, &BidEngine::placingDueBidsChanged, this, &BidExecution::placingDueBidsChanged);
    connect(&engine, &BidEngine::interruptedPlacementFound, this, &BidExecution::interruptedPlacementFound);
    connect(&engine, &BidEngine::groupNotice, this, &BidExecution::groupNotice);
    connect(&engine, &BidEngine::siteClockMeasured, this, &BidExecution::siteClockMeasured);
}

void BidExecution::siteClockMeasured(qint64 offsetMs)
{
    if (qAbs(offsetMs) <= PlacementMessages::ClockOffMs || m_clockOffTold) {
        return;
    }
    m_clockOffTold = true;
    const QString text = PlacementMessages::clockOffText(offsetMs);
    traceLog(text);
    Q_EMIT noticeRequested(text);
}

bool BidExecution::executeBid(const QString& itemNumber)
{
    if (!m_engine) {
        return false;
    }
    m_placingNow.insert(itemNumber);
    updateBusy();
    m_engine->placeNow(itemNumber);
    return true;
}

void BidExecution::bidNow(const Row& row)
{
    if (row.itemNumber.isEmpty()) {
        return;
    }
    if (m_placingNow.contains(row.itemNumber)) {
        ask(PlacementMessages::alreadyPlacingText(row.itemNumber), Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
        return;
    }
    const QString question = QStringLiteral("Are you sure you want to place the bid on item ") + row.title
        + QStringLiteral(" at this time?");
    if (ask(question, Prompt::Buttons::OkCancel, Prompt::Icon::None) != Prompt::Answer::Ok) {
        return;
    }
    // While the question was open the list may have been rebuilt and the
    // auction changed or removed: the file says what is to be bid on now.
    if (!AuctionStore::readIndex(AuctionStore::readCount().value).contains(row.itemNumber)) {
        ask(QStringLiteral("Item %1 is no longer among the stored auctions; no bid was placed.").arg(row.itemNumber),
            Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
        return;
    }
    // Without an account nobody is the high bidder: the placement says what is missing.
    const QString userId = m_userId ? m_userId() : QString();
    if (!userId.isEmpty() && userId == row.bidder) {
        ask(QStringLiteral("Sorry, You are the current high bidder!"), Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
        return;
    }
    AppContext::instance().gInstantBid = true;
    executeBid(row.itemNumber);
}

void BidExecution::placementStarted(const QString& itemNumber, bool)
{
    m_running.insert(itemNumber);
    updateBusy();
}

void BidExecution::placementRefused(const QString& itemNumber, const QString& reason)
{
    if (!m_placingNow.remove(itemNumber)) {
        return;
    }
    updateBusy();
    ask(reason, Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
}

void BidExecution::placementFinished(const PlacementOutcome& outcome)
{
    m_running.remove(outcome.itemNumber);
    if (outcome.instant) {
        m_placingNow.remove(outcome.itemNumber);
    }
    updateBusy();
    if (outcome.groupWon && !outcome.instant) {
        // Its group's win has been told, with the auctions it cancels.
        Q_EMIT statusChanged(QStringLiteral("Item %1: not bid on: %2").arg(outcome.itemNumber, outcome.error));
        Q_EMIT bidListChanged();
        return;
    }
    const QString summary = PlacementMessages::summaryText(outcome);
    Q_EMIT statusChanged(
        QStringLiteral("%1  %2").arg(outcome.requestTime.time().toString(QStringLiteral("HH:mm:ss")), summary));
    Q_EMIT alertRequested(summary);
    Q_EMIT bidListChanged();
    present(outcome);
}

void BidExecution::present(const PlacementOutcome& outcome)
{
    const QString& item = outcome.itemNumber;
    const QString page = outcome.savedPage.isEmpty() ? QString() : QStringLiteral(" (page: %1)").arg(outcome.savedPage);
    traceLog(QStringLiteral("Bid on item ") + item + QStringLiteral(": ") + outcome.resultText() + page);
    using Result = PlacementOutcome::Result;
    if (outcome.result == Result::Error) {
        const QString text = PlacementMessages::errorText(outcome);
        traceLog(text);
        ask(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
        return;
    }
    if (outcome.result == Result::Unknown) {
        const QString text = PlacementMessages::unknownText(outcome);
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
        Q_EMIT reBidRequested(item);
    }
}

void BidExecution::placingDueBidsChanged(bool placing, const QString& holder)
{
    const bool tookOver = placing && !m_placingDueBids && m_lockReported;
    m_placingDueBids = placing;
    m_lockReported = true;
    if (!placing) {
        Q_EMIT noticeRequested(PlacementMessages::notPlacingText(holder));
    } else if (tookOver) {
        Q_EMIT noticeRequested(PlacementMessages::nowPlacingText());
    }
}

void BidExecution::interruptedPlacementFound(const QString&, const QString& text)
{
    Q_EMIT statusChanged(text);
    ask(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
}

void BidExecution::groupNotice(const QString&, const QString& text)
{
    // A snipe group's outcome changes what the list shows and what will be bid on.
    Q_EMIT statusChanged(text);
    Q_EMIT alertRequested(text);
    Q_EMIT bidListChanged();
    ask(text, Prompt::Buttons::Ok, Prompt::Icon::Information);
}

void BidExecution::updateBusy()
{
    Q_EMIT bidNowBusyChanged(!m_placingNow.isEmpty());
    // Busy while a bid asked for at once runs (scheduled bids prepare in the
    // background, long before their moment); the window still takes clicks.
    Q_EMIT busyChanged(!m_placingNow.isEmpty());
}
