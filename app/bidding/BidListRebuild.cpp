/*
 * Runs one rebuild at a time as a chain of steps on the event loop. start() resets the shared
 * state and reads the count, readAuctions() builds the rows from stored data, and fetchNext()
 * keeps a limited number of page fetches going. Each fetch ends in complete(), which hands out the
 * rows that are ready and then either fetches more or finishes. The row and done lists run in
 * parallel and are indexed alike, and a generation number ties each callback to the rebuild that
 * made it.
 */
#include "BidListRebuild.h"

#include "AuctionStore.h"
#include "SnipeGroup.h"
#include "capture/ItemFetch.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "core/NumberText.h"
#include "core/TraceLog.h"

#include <QHash>
#include <QSet>
#include <QTimer>

namespace
{
// Why a row's page data cannot be used, or nothing.
QString classify(BidListRow& row, const QString& userId)
{
    // All three values must be readable before the state is touched; otherwise the row keeps the
    // state it had, and the first unreadable value names the reason.
    const AuctionRecord& r = row.record;
    const std::optional<double> current = NumberText::parseAmount(r[AuctionRecord::CurrentBid]);
    const std::optional<double> maximum = NumberText::parseAmount(r[AuctionRecord::MaxBid]);
    const std::optional<QDateTime> close = GeneralDate::parse(r[AuctionRecord::Close]);
    if (!current) {
        return QStringLiteral("the current bid \"%1\" is not a number").arg(r[AuctionRecord::CurrentBid]);
    }
    if (!maximum) {
        return QStringLiteral("the maximum bid \"%1\" is not a number").arg(r[AuctionRecord::MaxBid]);
    }
    if (!close) {
        return QStringLiteral("the end \"%1\" is not a date").arg(r[AuctionRecord::Close]);
    }
    row.state = classifyBid(*current, *maximum, *close, r[AuctionRecord::Bidder], userId, Clock::now());
    return {};
}
} // namespace

BidListRebuild::BidListRebuild(QObject* parent)
    : QObject(parent)
{
}

void BidListRebuild::request()
{
    // However many requests arrive during a rebuild, the flag yields a single follow-up.
    if (m_running) {
        m_followUp = true;
        return;
    }
    start();
}

void BidListRebuild::start()
{
    // Set before any signal goes out, so a slot that calls request() from started() only queues a
    // follow-up. The new generation makes callbacks of earlier rebuilds return without effect.
    m_running = true;
    ++m_generation;
    m_rows.clear();
    m_done.clear();
    m_nextFetch = 0;
    m_nextEmit = 0;
    m_inFlight = 0;

    traceLog(QStringLiteral("Getting values to load bidLstView"));
    const AuctionStore::Count count = AuctionStore::readCount();
    Q_EMIT started(count.value);
    traceLog(QStringLiteral("AuctionCount = ") + QString::number(count.value));
    if (!count.valid) {
        const QString message = AuctionStore::badCountMessage(count);
        traceLog(message);
        Q_EMIT countUnreadable(message);
    }
    // With no auctions the rebuild still ends through finish(), so listeners get finished() with
    // an empty list and a queued follow-up runs.
    if (count.value <= 0) {
        finish();
        return;
    }
    // The auctions are read and their pages asked for on the next turn of the
    // event loop: a rebuild asked for by the window's load at start keeps a long
    // auction file off the way to the splash.
    QTimer::singleShot(0, this, [this, generation = m_generation, auctions = count.value] {
        if (generation == m_generation) {
            readAuctions(auctions);
        }
    });
}

void BidListRebuild::readAuctions(qint16 count)
{
    const QStringList items = AuctionStore::readIndex(count);
    traceLog(QStringLiteral("Loading Auctions into the array"));
    // Each auction's group and outcome, and the groups that have been won.
    QHash<QString, SnipeGroup::Member> members;
    // Gathered in a pass of its own, because the winning auction may come later in the index than
    // other rows of its group.
    QSet<QString> wonGroups;
    for (const SnipeGroup::Member& member : SnipeGroup::readMembers()) {
        members.insert(member.item, member);
        if (!member.group.isEmpty() && member.outcome == SnipeGroup::won()) {
            wonGroups.insert(member.group);
        }
    }
    for (const QString& item : items) {
        BidListRow row;
        row.itemNumber = item;
        row.record = AuctionStore::readRecord(item);
        row.bidPlaced = AuctionStore::isBidPlaced(item);
        // An item without a member entry gets a default-built one.
        const SnipeGroup::Member member = members.value(item);
        row.group = member.group;
        row.outcome = member.outcome;
        row.groupWon = !row.group.isEmpty() && wonGroups.contains(row.group);
        // This state comes from stored data alone and stands if the page cannot be used.
        row.state = groupState(placedState(row.state, row.bidPlaced), row.outcome);
        m_rows.append(row);
        m_done.append(false);
    }
    fetchNext();
}

void BidListRebuild::fetchNext()
{
    // With ten rows and a limit of six, rows 0 to 5 start at once and each completion then lets
    // one more start.
    while (m_inFlight < m_concurrency && m_nextFetch < m_rows.size()) {
        const int index = m_nextFetch++;
        const QString item = m_rows.at(index).itemNumber;
        traceLog(QStringLiteral("Getting info from website for item") + item);
        ++m_inFlight;
        const int generation = m_generation;
        ItemFetch::Options options;
        options.serviceBase = m_serviceBase;
        const bool started = ItemFetch::fetch(
            item, this,
            [this, generation, index](const ItemFetchResult& result) {
                // A stale answer must not lower the in-flight count either, since start() has set
                // it back to zero for the new rebuild.
                if (generation != m_generation) {
                    return;
                }
                BidListRow& row = m_rows[index];
                if (result.ok()) {
                    // Kept without the sign, as the list adds its own "$" when it shows the
                    // amount.
                    row.record[AuctionRecord::CurrentBid] = QString(result.item->currentBid).remove(QLatin1Char('$'));
                    row.record[AuctionRecord::Bidder] = result.item->bidder;
                    row.error = classify(row, m_userId ? m_userId() : QString());
                    // classify() judges by amounts, end and bidder only, so the placed mark and
                    // the group outcome are applied again on top of its result.
                    row.state = groupState(placedState(row.state, row.bidPlaced), row.outcome);
                } else {
                    // Cleared so that an old amount does not pass for a current one; the state
                    // from readAuctions() stays.
                    row.record[AuctionRecord::CurrentBid].clear();
                    row.error = !result.downloadFailure.isEmpty()
                        ? QStringLiteral("the item page could not be fetched: ") + result.downloadFailure
                        : QStringLiteral("the item page could not be read: ")
                            + (result.error ? result.error->description() : QString());
                }
                complete(index);
            },
            options);
        // No fetch is running, so the row is completed here to give back the slot taken above.
        // complete() can call fetchNext() again inside this loop, which works because the counters
        // are members and were advanced beforehand.
        if (!started) {
            m_rows[index].error = QStringLiteral("the auction has no item number");
            complete(index);
        }
    }
}

void BidListRebuild::complete(int index)
{
    m_done[index] = true;
    --m_inFlight;
    emitReadyRows();
    // All rows have been handed out, which also means that none is still being fetched.
    if (m_nextEmit == m_rows.size()) {
        finish();
        return;
    }
    fetchNext();
}

void BidListRebuild::emitReadyRows()
{
    // Stops at the first unfinished row: if row 2 is done first it waits, row 0 then goes out
    // alone, and row 1 releases both itself and row 2.
    while (m_nextEmit < m_rows.size() && m_done.at(m_nextEmit)) {
        const BidListRow& row = m_rows.at(m_nextEmit++);
        if (!row.error.isEmpty()) {
            traceLog(QStringLiteral("Item ") + row.itemNumber + QStringLiteral(" keeps its stored data: ") + row.error);
        }
        Q_EMIT rowReady(row);
        traceLog(QStringLiteral("Added item ") + row.itemNumber + QStringLiteral(" to the bidlstview"));
    }
}

void BidListRebuild::finish()
{
    // Cleared before the signal, so a slot of finished() that calls request() starts a rebuild
    // directly. The saved follow-up is started only if no such rebuild is running by then.
    m_running = false;
    const bool followUp = m_followUp;
    m_followUp = false;
    Q_EMIT finished(m_rows);
    if (followUp && !m_running) {
        start();
    }
}
