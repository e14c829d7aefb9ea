/*
 * Keeps no timer of its own: the engine holds the running state, and start() launches it only if
 * it is not started yet.
 */
#include "DueBidTimer.h"

#include "BidEngine.h"

DueBidTimer::DueBidTimer(BidEngine& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
{
}

void DueBidTimer::start()
{
    if (!m_engine.isStarted()) {
        m_engine.start(QStringLiteral("Bidlark"));
        return;
    }
    m_engine.setTicking(true);
}

void DueBidTimer::stop()
{
    m_engine.setTicking(false);
}

bool DueBidTimer::isActive() const
{
    return m_engine.isStarted() && m_engine.isTicking();
}
