#include "DueBidTimer.h"

#include "BidScheduler.h"

DueBidTimer::DueBidTimer(BidScheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

void DueBidTimer::setPlacingDueBids(bool placing)
{
    m_placing = placing;
    if (isActive()) {
        m_scheduler.start(m_placing);
    }
}

void DueBidTimer::start()
{
    m_scheduler.start(m_placing);
}

void DueBidTimer::stop()
{
    m_scheduler.stop();
}

bool DueBidTimer::isActive() const
{
    return m_scheduler.isTicking();
}
