#pragma once

#include <QObject>

class BidEngine;

// The account window's one-second timer over the bidding engine: running it
// starts the engine (at the first start) and its whole-second ticks (the
// clock, and the due check where this program holds the folder's scheduler
// lock); stopping it pauses the ticks.
class DueBidTimer : public QObject
{
    Q_OBJECT
public:
    explicit DueBidTimer(BidEngine& engine, QObject* parent = nullptr);

    void start();
    void stop();
    bool isActive() const;
    int interval() const { return 1000; }

    BidEngine& engine() const { return m_engine; }

private:
    BidEngine& m_engine;
};
