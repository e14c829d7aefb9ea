#pragma once

#include <QObject>

class BidScheduler;

// The account window's one-second timer over the bid scheduler: running it
// runs the scheduler's whole-second ticks (the clock, and the due check where
// this program places the folder's bids); stopping it stops them.
class DueBidTimer : public QObject
{
    Q_OBJECT
public:
    explicit DueBidTimer(BidScheduler& scheduler, QObject* parent = nullptr);

    // Whether the ticks place the due bids; taken up at once when running.
    void setPlacingDueBids(bool placing);
    bool isPlacingDueBids() const { return m_placing; }

    void start();
    void stop();
    bool isActive() const;
    int interval() const { return 1000; }

    BidScheduler& scheduler() const { return m_scheduler; }

private:
    BidScheduler& m_scheduler;
    bool m_placing = false;
};
