#pragma once

#include "AuctionStore.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// The last step before bid requests go out, for several placements at once:
// their "sending" lines in bids/placements.log and their claims in the
// auction file (read again and marked "BidPlaced"), each written and flushed
// once for all the placements that reached it meanwhile. A flush is among
// the slowest steps of a bid: fifty of them one after another would hold the
// fiftieth bid half a second. Claims asked for while one batch is written go
// into the next.
class ClaimBatch : public QObject
{
    Q_OBJECT
public:
    explicit ClaimBatch(QObject* parent = nullptr);

    using Done = std::function<void(const AuctionStore::Claim&)>;
    // Writes "TIME ITEM sending" (time: when the request is to go out), then
    // claims the auction (expectedBidTime and now as AuctionStore::claimForBid);
    // done runs later on this thread with the claim, unless context is gone.
    void claim(const QString& itemNumber, const QString& expectedBidTime, const QDateTime& time, const QDateTime& now,
               QObject* context, Done done);
    // Forgets the claims of context not written yet (a placement that stops).
    void cancel(QObject* context);

private:
    struct Pending {
        AuctionStore::ClaimRequest request;
        QDateTime time;
        QPointer<QObject> context;
        Done done;
    };
    void write();

    QList<Pending> m_pending;
    bool m_scheduled = false;
};
