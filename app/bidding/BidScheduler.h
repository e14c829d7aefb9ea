#pragma once

#include "BidPlacement.h"
#include "ClaimBatch.h"
#include "GroupOutcomes.h"
#include "PlacementOutcome.h"
#include "SchedulerLock.h"
#include "SiteClock.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <memory>

class PlacementRecovery;

// Places the bids of the auction file when they are due, and the bids asked
// for at once. Times are read on the auction site's clock (SiteClock). A
// placement starts the setting PrepareSeconds (section Services, default 30)
// before its bid time, to do ahead what can be done ahead, and sends the bid
// at its time. An auction is due once that has come and its end has not
// passed (the end's own second still counts as running; a bid time missed
// while the machine slept or the program was not running is still placed
// while the auction runs); one already marked "BidPlaced", or already tried
// in this run for the same bid time, is not placed again. The site's clock is
// measured again when the last measurement is older than ten minutes and a
// bid is due within them. Auctions of a snipe group wait for the outcomes of
// their group (SnipeGroup, GroupOutcomes): one marked "group-won" is never
// placed, and the claim just before a bid goes out applies the group's rule.
// Placements of
// different auctions run at once; one auction is never placed twice at the
// same time. The check runs on every whole second of the clock, on a precise
// timer. It lives on the thread it is used from; BidEngine gives it one of
// its own.
class BidScheduler : public QObject
{
    Q_OBJECT
public:
    explicit BidScheduler(QObject* parent = nullptr);
    ~BidScheduler() override;

    // Starts the whole-second ticks; with placeDueBids false the scheduler
    // only ticks (another program places this folder's bids).
    void start(bool placeDueBids);
    void stop();
    bool isTicking() const { return m_ticking; }
    bool isPlacingDueBids() const;
    // One tick now, as the timer runs it: the due check when placing due
    // bids, then tick().
    void runTick();

    // Only the holder of the folder's scheduler lock places its due bids.
    // With held (a lock taken already) this program holds it from now on;
    // without, every tick asks for it until it is free. programName names
    // this program in the lock file.
    void useSchedulerLock(const QString& programName, std::unique_ptr<SchedulerLock> held = {});

    // One due check now (the ticks run it); returns how many placements it started.
    int checkDue();
    // Starts a placement of the item unless one for it runs; false then. A
    // scheduled placement names the bid time it was due for.
    bool place(const QString& itemNumber, BidPlacement::Kind kind, const QString& bidTime = {});
    bool isPlacing(const QString& itemNumber) const { return m_inFlight.contains(itemNumber); }
    int placementsRunning() const { return int(m_placements.size()); }

    // No placement starts any more; those whose bid request has not gone out
    // end at once, the others run to their answer or time limit. drained()
    // follows once none runs.
    void stopPlacing();

    // The time limit of each step of a placement.
    void setStepTimeoutMs(int ms)
    {
        m_stepTimeoutMs = ms;
        m_groupOutcomes.setStepTimeoutMs(ms);
    }
    // Reads the outcomes of the snipe groups' ended auctions that are due (the ticks run it).
    void checkGroupOutcomes();
    // The setting PrepareSeconds in ms (0 to an hour; 30 s when not a number).
    static qint64 prepareMs();
    SiteClock& siteClock() { return m_siteClock; }

Q_SIGNALS:
    // Every whole second while started, after the due check.
    void tick(const QDateTime& now);
    void placementStarted(const QString& itemNumber, bool instant);
    void placementFinished(const PlacementOutcome& outcome);
    // A bid asked for at once that was not started, and why.
    void placementRefused(const QString& itemNumber, const QString& reason);
    // Whether this program places the folder's due bids now; holder names
    // the program that does when it is another one.
    void placingDueBidsChanged(bool placing, const QString& holder);
    // A placement cut off by a stop of the program, looked up on its page.
    void interruptedPlacementFound(const QString& itemNumber, const QString& text);
    // Each measurement of the site's clock: what it gave, or why it gave nothing.
    void siteClockMeasured(qint64 offsetMs, qint64 lowMs, qint64 highMs, qint64 roundTripMs);
    void siteClockFailed(const QString& reason);
    // An outcome of a snipe group's auction, or why it is not known yet.
    void groupNotice(const QString& itemNumber, const QString& text);
    void drained();

private:
    void armTimer();
    void onTimer();
    void checkLock();
    void recoverOnce();
    void drainedOnce();

    QTimer m_timer;
    ClaimBatch m_claimBatch;
    SiteClock m_siteClock;
    GroupOutcomes m_groupOutcomes;
    bool m_placeDueBids = false;
    bool m_ticking = false;
    bool m_stopping = false;
    bool m_drained = false;
    int m_stepTimeoutMs = BidPlacement::DefaultStepTimeoutMs;
    QString m_programName;
    std::unique_ptr<SchedulerLock> m_lock;
    bool m_lockKnown = false;
    bool m_recovered = false;
    QSet<QString> m_inFlight;
    QSet<BidPlacement*> m_placements;
    QSet<QString> m_tried; // item + bid time placed (or tried) in this run
    QSet<QString> m_reported; // schedule problems already traced
};
