#pragma once

#include "PlacementOutcome.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

// Places the bids of the auction file when they are due, and the bids asked
// for at once. An auction is due once its bid time has come and its end has
// not passed (a bid time missed while the machine slept or the program was
// not running is still placed while the auction runs); one already marked
// "BidPlaced", or already tried in this run for the same bid time, is not
// placed again. Placements of different auctions run at once; one auction is
// never placed twice at the same time. The check runs on every whole second
// of the clock, on a precise timer.
class BidScheduler : public QObject
{
    Q_OBJECT
public:
    explicit BidScheduler(QObject* parent = nullptr);

    // Starts the whole-second ticks; with placeDueBids false the scheduler
    // only ticks (another program places this folder's bids).
    void start(bool placeDueBids);
    void stop();
    bool isTicking() const { return m_ticking; }
    bool isPlacingDueBids() const { return m_placeDueBids; }
    // One tick now, as the timer runs it: the due check when placing due
    // bids, then tick().
    void runTick();

    // One due check now (the ticks run it); returns how many placements it started.
    int checkDue();
    // Starts a placement of item with maxBid unless one for it runs; false then.
    bool place(const QString& itemNumber, const QString& maxBid);
    bool isPlacing(const QString& itemNumber) const { return m_inFlight.contains(itemNumber); }
    int placementsRunning() const { return int(m_inFlight.size()); }

    // The time limit of each step of a placement.
    void setStepTimeoutMs(int ms) { m_stepTimeoutMs = ms; }

Q_SIGNALS:
    // Every whole second while started, after the due check.
    void tick(const QDateTime& now);
    void placementStarted(const QString& itemNumber);
    void placementFinished(const PlacementOutcome& outcome);

private:
    void armTimer();
    void onTimer();

    QTimer m_timer;
    bool m_placeDueBids = false;
    bool m_ticking = false;
    int m_stepTimeoutMs = 60000;
    QSet<QString> m_inFlight;
    QSet<QString> m_tried; // item + bid time placed (or tried) in this run
    QSet<QString> m_reported; // schedule problems already traced
};
