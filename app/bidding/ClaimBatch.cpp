#include "ClaimBatch.h"

#include "PlacementRecord.h"

#include <QTimer>

ClaimBatch::ClaimBatch(QObject* parent)
    : QObject(parent)
{
}

void ClaimBatch::claim(const QString& itemNumber, const QString& expectedBidTime, const QDateTime& time,
                       const QDateTime& now, QObject* context, Done done)
{
    m_pending.append({{itemNumber, expectedBidTime, now}, time, context, std::move(done)});
    if (!m_scheduled) {
        // After the events already waiting: other placements may reach this step with them.
        m_scheduled = true;
        QTimer::singleShot(0, this, &ClaimBatch::write);
    }
}

void ClaimBatch::cancel(QObject* context)
{
    m_pending.removeIf([context](const Pending& pending) { return pending.context == context; });
}

void ClaimBatch::write()
{
    m_scheduled = false;
    QList<Pending> batch = std::exchange(m_pending, {});
    // Nobody is left to send the bid of a claim whose placement has gone.
    batch.removeIf([](const Pending& pending) { return !pending.context; });
    if (batch.isEmpty()) {
        return;
    }
    QList<QPair<QString, QDateTime>> sending;
    QList<AuctionStore::ClaimRequest> requests;
    for (const Pending& pending : batch) {
        sending.append({pending.request.itemNumber, pending.time});
        requests.append(pending.request);
    }
    // The line first: a stop between the two leaves a line whose auction is
    // not marked, which the next start knows was never sent.
    PlacementRecord::appendSending(sending);
    const QList<AuctionStore::Claim> claims = AuctionStore::claimForBids(requests);
    for (qsizetype i = 0; i < batch.size(); ++i) {
        if (batch.at(i).context) {
            batch.at(i).done(claims.at(i));
        }
    }
}
