/*
 * Runs a BidScheduler on its own thread and stands in for it on the caller's side. start() builds
 * and connects the scheduler before the thread runs; after that, requests cross over as lambdas
 * posted to the scheduler's event loop, where they run in the order posted, and reports come back
 * as queued signals. A null m_thread means the engine was not started, and the methods test it
 * before using the scheduler.
 */
#include "BidEngine.h"

#include "BidScheduler.h"
#include "SchedulerLock.h"

#include <QThread>

BidEngine::BidEngine(QObject* parent)
    : QObject(parent)
{
}

BidEngine::~BidEngine()
{
    if (!m_thread) {
        return;
    }
    // The scheduler, its placements and their sessions go on their own thread.
    BidScheduler* scheduler = m_scheduler;
    // Blocks until the scheduler is deleted on its own thread. That needs its event loop still
    // running, so quit() comes after; called from the engine thread itself, this would deadlock.
    QMetaObject::invokeMethod(
        scheduler, [scheduler] { delete scheduler; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void BidEngine::start(const QString& programName, std::unique_ptr<SchedulerLock> held)
{
    if (m_thread) {
        return;
    }
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("bidding engine"));
    m_scheduler = new BidScheduler;
    // A direct call is possible here because the thread is not running yet; later calls must be
    // posted.
    m_scheduler->setStepTimeoutMs(m_stepTimeoutMs);
    m_scheduler->moveToThread(m_thread);
    // Signal to signal: queued to this object's thread.
    connect(m_scheduler, &BidScheduler::tick, this, &BidEngine::tick);
    connect(m_scheduler, &BidScheduler::placementStarted, this, &BidEngine::placementStarted);
    connect(m_scheduler, &BidScheduler::placementFinished, this, &BidEngine::placementFinished);
    connect(m_scheduler, &BidScheduler::placementRefused, this, &BidEngine::placementRefused);
    connect(m_scheduler, &BidScheduler::placingDueBidsChanged, this, &BidEngine::placingDueBidsChanged);
    connect(m_scheduler, &BidScheduler::interruptedPlacementFound, this, &BidEngine::interruptedPlacementFound);
    connect(m_scheduler, &BidScheduler::siteClockMeasured, this, &BidEngine::siteClockMeasured);
    connect(m_scheduler, &BidScheduler::siteClockFailed, this, &BidEngine::siteClockFailed);
    connect(m_scheduler, &BidScheduler::groupNotice, this, &BidEngine::groupNotice);
    connect(m_scheduler, &BidScheduler::drained, this, &BidEngine::drained);
    m_thread->start();
    m_ticking = true;
    BidScheduler* scheduler = m_scheduler;
    // Ownership of the lock crosses as a plain pointer and is taken up again by a unique_ptr on
    // the engine thread; it is null when no lock was held.
    SchedulerLock* lock = held.release();
    QMetaObject::invokeMethod(scheduler, [scheduler, programName, lock] {
        scheduler->useSchedulerLock(programName, std::unique_ptr<SchedulerLock>(lock));
        scheduler->start(true);
        // At once, not at the next whole second: who places the folder's bids,
        // and a bid that fell due while nothing ran.
        scheduler->runTick();
    });
}

void BidEngine::setTicking(bool ticking)
{
    m_ticking = ticking;
    if (!m_thread) {
        return;
    }
    BidScheduler* scheduler = m_scheduler;
    QMetaObject::invokeMethod(scheduler, [scheduler, ticking] {
        // Asked on the engine thread, where calls posted earlier have already run, so the answer
        // is current.
        if (ticking && !scheduler->isTicking()) {
            scheduler->start(true);
        } else if (!ticking) {
            scheduler->stop();
        }
    });
}

void BidEngine::placeNow(const QString& itemNumber)
{
    if (!m_thread) {
        Q_EMIT placementRefused(itemNumber, QStringLiteral("the bidding engine is not running"));
        return;
    }
    BidScheduler* scheduler = m_scheduler;
    QMetaObject::invokeMethod(scheduler,
                              [scheduler, itemNumber] { scheduler->place(itemNumber, BidPlacement::Kind::Now); });
}

void BidEngine::tickNow()
{
    if (!m_thread) {
        return;
    }
    BidScheduler* scheduler = m_scheduler;
    QMetaObject::invokeMethod(scheduler, [scheduler] { scheduler->runTick(); });
}

void BidEngine::stopPlacing()
{
    if (!m_thread) {
        // Without a scheduler nothing can be under way, so the answer comes during the call
        // itself; connect to drained() first.
        Q_EMIT drained();
        return;
    }
    BidScheduler* scheduler = m_scheduler;
    QMetaObject::invokeMethod(scheduler, [scheduler] { scheduler->stopPlacing(); });
}
