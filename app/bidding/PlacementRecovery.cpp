/*
 * Settles the bid requests that a stopped program left open, one after another. start() sorts the
 * open log lines: those whose auction carries no bid mark are closed at once, the rest are queued.
 * Once the account is loaded, lookUpNext() takes one line, compares the page's bidder with the
 * account, closes the line and calls itself until the queue is empty. The object then emits
 * finished() and deletes itself, so it must be created with new.
 */
#include "PlacementRecovery.h"

#include "AuctionStore.h"
#include "PlacementMessages.h"
#include "capture/ItemFetch.h"
#include "core/Account.h"
#include "core/TraceLog.h"

#include <QTimer>

PlacementRecovery::PlacementRecovery(QObject* parent)
    : QObject(parent)
{
}

void PlacementRecovery::start()
{
    for (const PlacementRecord::Interrupted& line : PlacementRecord::interrupted()) {
        if (AuctionStore::isBidPlaced(line.itemNumber)) {
            m_pending.append(line);
        } else {
            PlacementRecord::completeInterrupted(line, QStringLiteral("not sent"));
            traceLog(QStringLiteral("The bid on item %1 was not sent before the program stopped; it is placed as "
                                    "usual")
                         .arg(line.itemNumber));
        }
    }
    if (m_pending.isEmpty()) {
        // The timer makes finished() come after start() has returned, not inside it.
        QTimer::singleShot(0, this, &PlacementRecovery::done);
        return;
    }
    try {
        Account::load(this, [this](const Account::LoadResult& loaded) {
            m_userId = loaded.account.userId;
            lookUpNext();
        });
    } catch (const AppError& error) {
        traceLog(QStringLiteral("Error Occured: ") + error.description());
        // Without the account no page can prove a placement: m_userId stays empty, and each bid
        // looked up is told as one that may not have been placed.
        QTimer::singleShot(0, this, &PlacementRecovery::lookUpNext);
    }
}

void PlacementRecovery::lookUpNext()
{
    if (m_pending.isEmpty()) {
        done();
        return;
    }
    const PlacementRecord::Interrupted line = m_pending.takeFirst();
    ItemFetch::Options options;
    options.limits.totalTimeoutMs = m_stepTimeoutMs;
    options.limits.connectTimeoutMs = qMin(options.limits.connectTimeoutMs, m_stepTimeoutMs);
    const bool started = ItemFetch::fetch(
        line.itemNumber, this,
        [this, line](const ItemFetchResult& result) {
            QString text;
            // The check for an empty m_userId keeps a page without a bidder from matching an
            // account that is not known.
            if (result.ok() && !m_userId.isEmpty() && result.item->bidder == m_userId) {
                PlacementRecord::completeInterrupted(line, QStringLiteral("placed"));
                text = PlacementMessages::interruptedPlacedText(line.itemNumber);
            } else {
                PlacementRecord::completeInterrupted(line, QStringLiteral("may not have been placed"));
                const QString why = result.ok()         ? QString()
                    : !result.downloadFailure.isEmpty() ? result.downloadFailure
                                                        : (result.error ? result.error->description() : QString());
                text = PlacementMessages::interruptedUnknownText(line.itemNumber, why);
            }
            traceLog(text);
            Q_EMIT found(line.itemNumber, text);
            lookUpNext();
        },
        options);
    // The queue must move on here too, or finished() would not follow.
    if (!started) {
        QTimer::singleShot(0, this, &PlacementRecovery::lookUpNext);
    }
}

void PlacementRecovery::done()
{
    Q_EMIT finished();
    deleteLater();
}
