#pragma once

#include "bidding/PlacementOutcome.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class BidScheduler;
class QTreeWidgetItem;
class SchedulerLock;
class frmBidlark;

// The desktop side of bid placement: who places this folder's due bids,
// "Bid Now", and what the user is told when a placement ends (the re-bid
// questions, the messages, the bid list rebuilt). The placement itself runs
// in the scheduler, without blocking the window.
class BidExecution : public QObject
{
    Q_OBJECT
public:
    explicit BidExecution(frmBidlark& main);
    ~BidExecution() override;

    // Takes the folder's scheduler lock at the first call; true while this
    // program holds it. Without it the window says who places the bids.
    bool takeSchedulerLock();
    bool holdsSchedulerLock() const;
    // Follows the placements of the account window's scheduler.
    void attach(BidScheduler& scheduler);

    // executeBid: places the bid on the item at once with maxBid, unless a
    // placement of that item is under way (then says so); true when started.
    bool executeBid(const QString& itemNumber, const QString& maxBid);
    // "Bid Now" on a row of the bid list.
    void bidNow(const QTreeWidgetItem* row);

private:
    void placementStarted(const QString& itemNumber);
    void placementFinished(const PlacementOutcome& outcome);
    void present(const PlacementOutcome& outcome);
    void reBid(const QString& itemNumber);
    void updateBusy();

    frmBidlark& m_main;
    BidScheduler* m_scheduler = nullptr;
    std::unique_ptr<SchedulerLock> m_lock;
    QSet<QString> m_placingNow; // placements started by Bid Now
};
