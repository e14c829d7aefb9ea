#pragma once

#include "PlacementOutcome.h"
#include "SchedulerLock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class BidScheduler;
class QThread;

// The bidding engine on a thread of its own: the due check, the placements
// and their network run there, driven by that thread's event loop, so that
// nothing the window does (an alert rising, a modal dialog, a long paint) can
// delay a bid. The object itself lives on the thread that made it; it starts
// and stops the engine, passes requests in, and hands on everything the
// engine reports as queued signals. The two sides share no object: the
// auction file, under its lock, is their common ground.
class BidEngine : public QObject
{
    Q_OBJECT
public:
    explicit BidEngine(QObject* parent = nullptr);
    // Stops the engine: placements still running are dropped with it.
    ~BidEngine() override;

    // The time limit of each step of a placement; before start().
    void setStepTimeoutMs(int ms) { m_stepTimeoutMs = ms; }

    // Starts the thread and its whole-second ticks. programName names this
    // program in the folder's scheduler lock: with held (a lock taken
    // already) this program places the due bids from the first tick; without,
    // every tick asks for the lock until it is free.
    void start(const QString& programName, std::unique_ptr<SchedulerLock> held = {});
    bool isStarted() const { return m_thread != nullptr; }

    // The ticks (clock and due check) pause and resume; placements under way go on.
    void setTicking(bool ticking);
    bool isTicking() const { return m_ticking; }

    // "Bid Now": places the item's bid at once with its stored maximum,
    // unless its placement is under way (placementRefused then).
    void placeNow(const QString& itemNumber);

    // One tick (due check and clock) at once, as the timer runs it; for tests
    // that set the clock.
    void tickNow();

    // No placement starts any more; those that have not sent their bid
    // request end at once; drained() follows when none runs.
    void stopPlacing();

Q_SIGNALS:
    void tick(const QDateTime& now);
    void placementStarted(const QString& itemNumber, bool instant);
    void placementFinished(const PlacementOutcome& outcome);
    void placementRefused(const QString& itemNumber, const QString& reason);
    void placingDueBidsChanged(bool placing, const QString& holder);
    void interruptedPlacementFound(const QString& itemNumber, const QString& text);
    void siteClockMeasured(qint64 offsetMs, qint64 lowMs, qint64 highMs, qint64 roundTripMs);
    void siteClockFailed(const QString& reason);
    void groupNotice(const QString& itemNumber, const QString& text);
    void drained();

private:
    QThread* m_thread = nullptr;
    BidScheduler* m_scheduler = nullptr; // lives on m_thread
    int m_stepTimeoutMs = 60000;
    bool m_ticking = false;
};
