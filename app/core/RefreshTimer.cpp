/*
 * Runs one single-shot timer shared through instance() and mirrors its identifier in
 * gRefreshTimer, which is 0 once it has fired.
 */
#include "RefreshTimer.h"

#include "AppContext.h"

#include <QTimer>

RefreshTimer::RefreshTimer(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &RefreshTimer::RefreshTimerProc);
}

RefreshTimer& RefreshTimer::instance()
{
    static RefreshTimer timer;
    return timer;
}

void RefreshTimer::StartRefreshTimer(int intervalMs)
{
    m_timer->start(qMax(0, intervalMs));
    AppContext::instance().gRefreshTimer = m_timer->timerId();
}

bool RefreshTimer::isActive() const
{
    return m_timer->isActive();
}

void RefreshTimer::RefreshTimerProc()
{
    m_timer->stop();
    // Cleared before the signal, so a slot that starts the timer again keeps its new identifier.
    AppContext::instance().gRefreshTimer = 0;
    Q_EMIT refreshDue();
}
