/*
 * Drives the placing of bids from a timer that is armed anew for each whole second. A tick first
 * settles whether this program holds the scheduler lock; the holder then runs the recovery once,
 * checks group outcomes and starts the placements that are due. Each placement runs as an object
 * of its own and reports back through finished(), while m_inFlight and m_tried keep the due check
 * from starting the same bid twice. After stopPlacing() new placements are refused, and drained()
 * follows when the last one has ended.
 */
#include "BidScheduler.h"

#include "AuctionStore.h"
#include "PlacementMessages.h"
#include "PlacementRecovery.h"
#include "SchedulerLock.h"
#include "SnipeGroup.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "core/IniEngine.h"
#include "core/MRegistry.h"
#include "core/TraceLog.h"

namespace
{
// How old a measurement of the site's clock may be when a bid is within that.
constexpr qint64 kClockFreshMs = 10 * 60 * 1000;
// Time enough for a whole measurement (a bid that needs one sooner says so).
constexpr qint64 kMeasureMs = 15000;

QString field(const QString& item, const char* key)
{
    return IniEngine::value(AuctionStore::path(), item, QString::fromLatin1(key), QStringLiteral("0"));
}
} // namespace

BidScheduler::BidScheduler(QObject* parent)
    : QObject(parent)
    , m_timer(this) // a child, so it moves to the engine's thread with the scheduler
    , m_claimBatch(this)
    , m_siteClock(this)
    , m_groupOutcomes(this)
{
    connect(&m_groupOutcomes, &GroupOutcomes::told, this, &BidScheduler::groupNotice);
    connect(&m_siteClock, &SiteClock::measured, this, [this](const SiteClockEstimate& estimate) {
        Q_EMIT siteClockMeasured(estimate.offsetMs(), estimate.offsetLowMs(), estimate.offsetHighMs(),
                                 estimate.roundTripMs());
    });
    connect(&m_siteClock, &SiteClock::failed, this, &BidScheduler::siteClockFailed);
    // Single-shot because onTimer() works out a new delay for every tick, so the lateness of one
    // tick is not carried into the next.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &BidScheduler::onTimer);
}

BidScheduler::~BidScheduler() = default;

void BidScheduler::start(bool placeDueBids)
{
    m_placeDueBids = placeDueBids;
    m_ticking = true;
    armTimer();
}

// Ends only the ticks; placements already running go on and still report their outcome.
void BidScheduler::stop()
{
    m_ticking = false;
    m_timer.stop();
}

bool BidScheduler::isPlacingDueBids() const
{
    // An empty program name means no lock was asked for, so placing does not depend on one.
    return m_placeDueBids && !m_stopping && (m_programName.isEmpty() || (m_lock && m_lock->isHeld()));
}

void BidScheduler::useSchedulerLock(const QString& programName, std::unique_ptr<SchedulerLock> held)
{
    m_programName = programName;
    m_lock = std::move(held);
    // Makes the next checkLock() announce the state even if it has not changed.
    m_lockKnown = false;
}

void BidScheduler::armTimer()
{
    // A few milliseconds past the next whole second, so the clock reads it.
    const int ms = 1000 - QTime::currentTime().msec();
    // At 250 ms into a second this waits 752 ms and so aims at 2 ms into the next one.
    m_timer.start(ms + 2);
}

void BidScheduler::onTimer()
{
    // The next second is armed first: a handler that waits delays the ticks
    // but does not end them.
    armTimer();
    runTick();
}

void BidScheduler::runTick()
{
    if (m_placeDueBids && !m_stopping) {
        checkLock();
        // Asked only after checkLock(), which may have gained the lock in this very tick.
        if (isPlacingDueBids()) {
            recoverOnce();
            // Outcomes first: at start-up, those missing are asked for before any new bid.
            checkGroupOutcomes();
            checkDue();
        }
    }
    Q_EMIT tick(Clock::now());
}

void BidScheduler::checkLock()
{
    if (m_programName.isEmpty()) {
        return;
    }
    const bool held = m_lock && m_lock->isHeld();
    if (!held) {
        // Asked again every tick: once the other program ends, this one takes over.
        if (!m_lock) {
            m_lock = std::make_unique<SchedulerLock>(m_programName);
        }
        m_lock->acquire();
    }
    const bool nowHeld = m_lock->isHeld();
    // With a lock handed over already held, both values are true: the first check still emits the
    // signal, but no takeover is traced.
    if (!m_lockKnown || nowHeld != held) {
        m_lockKnown = true;
        if (!nowHeld) {
            traceLog(PlacementMessages::notPlacingText(m_lock->holder()));
        } else if (held != nowHeld) {
            traceLog(QStringLiteral("This program places the folder's bids now"));
        }
        Q_EMIT placingDueBidsChanged(nowHeld, nowHeld ? QString() : m_lock->holder());
    }
}

void BidScheduler::recoverOnce()
{
    if (m_recovered) {
        return;
    }
    // Set on the first tick that may place bids, so a program that gains the lock later does its
    // recovery then, and only once.
    m_recovered = true;
    auto* recovery = new PlacementRecovery(this);
    recovery->setStepTimeoutMs(m_stepTimeoutMs);
    connect(recovery, &PlacementRecovery::found, this, &BidScheduler::interruptedPlacementFound);
    recovery->start();
}

qint64 BidScheduler::prepareMs()
{
    try {
        bool ok = false;
        const double seconds = GetSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"),
                                                QStringLiteral("PrepareSeconds"), QStringLiteral("30"))
                                   .trimmed()
                                   .toDouble(&ok);
        // The limits apply to the seconds, before the conversion: "2.5" gives 2500, "-5" gives 0
        // and "7200" gives 3600000.
        return ok ? qint64(qBound(0.0, seconds, 3600.0) * 1000) : 30000;
    } catch (const AppError&) {
        return 30000;
    }
}

void BidScheduler::checkGroupOutcomes()
{
    m_groupOutcomes.check(SiteClock::isEnabled() ? m_siteClock.siteNow() : Clock::now());
}

int BidScheduler::checkDue()
{
    const AuctionStore::Schedule schedule = AuctionStore::buildSchedule();
    const bool siteClock = SiteClock::isEnabled();
    const QDateTime now = siteClock ? m_siteClock.siteNow() : Clock::now();
    const qint64 prepare = prepareMs();
    qint64 nextMomentMs = -1; // how soon the next bid not yet placed is due
    const QStringList items = AuctionStore::readIndex(schedule.auctionCount);
    int started = 0;
    for (int i = 0; i < schedule.auctionCount; ++i) {
        const QString bidTimeText = schedule.bidTimes.value(QString::number(i) + QStringLiteral("DateTime"));
        const std::optional<QDateTime> bidTime = GeneralDate::parse(bidTimeText);
        // Schedule and index are matched by position, so this relies on readIndex() giving an
        // entry for every i below auctionCount.
        const QString item = items.at(i);
        if (!bidTime) {
            const QString problem = item + QStringLiteral(": ") + bidTimeText;
            // The check runs every second; remembering the text keeps the trace to one line per
            // problem, and a changed bid time is reported anew.
            if (!m_reported.contains(problem)) {
                m_reported.insert(problem);
                traceLog(QStringLiteral("No bid will be placed on item %1: its bid time \"%2\" is not a date")
                             .arg(item, bidTimeText));
            }
            continue;
        }
        // The bid time is part of the key, so an auction given a new bid time can be tried again
        // in the same run.
        const QString key = item + QLatin1Char('\n') + bidTimeText;
        if (m_tried.contains(key) || m_inFlight.contains(item) || AuctionStore::isBidPlaced(item)) {
            continue;
        }
        if (AuctionStore::outcomeOf(item) == SnipeGroup::groupWon()) {
            continue; // its group was won: told when the win was read
        }
        const qint64 untilMoment = now.msecsTo(*bidTime);
        // Taken before the prepare test, so bids still waiting count for the clock measurement
        // below. An overdue bid counts as 0, because a negative value means that none was found.
        if (nextMomentMs < 0 || untilMoment < nextMomentMs) {
            nextMomentMs = qMax<qint64>(0, untilMoment);
        }
        // With 30000 ms to prepare, a bid 35 seconds away waits and one exactly 30 seconds away
        // starts. An overdue bid has a negative value and passes too, which leaves the end of the
        // auction to decide.
        if (untilMoment > prepare) {
            continue;
        }
        const QString close = field(item, "Close");
        if (AuctionStore::hasEnded(close, now)) {
            if (!m_reported.contains(key)) {
                m_reported.insert(key);
                traceLog(QStringLiteral("No bid was placed on item %1: the auction ended at %2 before its bid time "
                                        "could be kept")
                             .arg(item, close));
            }
            continue;
        }
        // Entered before the placement starts, so one that fails is not started again by the next
        // tick.
        m_tried.insert(key);
        if (place(item, BidPlacement::Kind::Scheduled, bidTimeText)) {
            ++started;
        }
    }
    // A bid within ten minutes wants a measurement no older than that.
    const qint64 age = m_siteClock.ageMs();
    // For example, a bid 8 minutes away with a measurement 11 minutes old asks for a new one; a
    // negative age does so as well.
    if (siteClock && nextMomentMs >= 0 && nextMomentMs <= kClockFreshMs && !m_siteClock.isMeasuring()
        && (age < 0 || age > kClockFreshMs)) {
        m_siteClock.measure(QDateTime::currentMSecsSinceEpoch() + kMeasureMs);
    }
    return started;
}

bool BidScheduler::place(const QString& itemNumber, BidPlacement::Kind kind, const QString& bidTime)
{
    if (m_stopping) {
        Q_EMIT placementRefused(itemNumber, QStringLiteral("the program is stopping"));
        return false;
    }
    if (m_inFlight.contains(itemNumber)) {
        Q_EMIT placementRefused(itemNumber, PlacementMessages::alreadyPlacingText(itemNumber));
        return false;
    }
    m_inFlight.insert(itemNumber);
    auto* placement = new BidPlacement(itemNumber, kind, bidTime, this);
    m_placements.insert(placement);
    placement->setStepTimeoutMs(m_stepTimeoutMs);
    placement->setClaimBatch(&m_claimBatch);
    placement->setSiteClock(&m_siteClock);
    connect(placement, &BidPlacement::finished, this, [this, placement](const PlacementOutcome& outcome) {
        // Both sets are cleared before the signal, so a slot that handles the outcome can place
        // the same item again. The drained check comes last, so drained() follows the final
        // outcome.
        m_placements.remove(placement);
        m_inFlight.remove(outcome.itemNumber);
        Q_EMIT placementFinished(outcome);
        drainedOnce();
    });
    // Emitted before start(), so listeners hear of the placement before its outcome.
    Q_EMIT placementStarted(itemNumber, kind == BidPlacement::Kind::Now);
    placement->start();
    return true;
}

void BidScheduler::stopPlacing()
{
    // Set before any placement is ended, so a slot reacting to an outcome cannot start a new one
    // and the last to end can report drained().
    m_stopping = true;
    stop();
    // A copy: a placement that ends leaves the set.
    const QSet<BidPlacement*> placements = m_placements;
    for (BidPlacement* placement : placements) {
        placement->stopUnlessSent(QStringLiteral("stopped before the bid was sent: the program is ending"));
    }
    // Needed when nothing was running, since no finished() would then lead to drained(); m_drained
    // keeps the signal to one.
    drainedOnce();
}

void BidScheduler::drainedOnce()
{
    if (m_stopping && m_placements.isEmpty() && !m_drained) {
        m_drained = true;
        Q_EMIT drained();
    }
}
