#include "BidScheduler.h"

#include "AuctionStore.h"
#include "BidPlacement.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "core/IniEngine.h"
#include "core/TraceLog.h"

namespace
{
QString field(const QString& item, const char* key)
{
    return IniEngine::value(AuctionStore::path(), item, QString::fromLatin1(key), QStringLiteral("0"));
}
} // namespace

BidScheduler::BidScheduler(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &BidScheduler::onTimer);
}

void BidScheduler::start(bool placeDueBids)
{
    m_placeDueBids = placeDueBids;
    m_ticking = true;
    armTimer();
}

void BidScheduler::stop()
{
    m_ticking = false;
    m_timer.stop();
}

void BidScheduler::armTimer()
{
    // A few milliseconds past the next whole second, so the clock reads it.
    const int ms = 1000 - QTime::currentTime().msec();
    m_timer.start(ms + 2);
}

void BidScheduler::onTimer()
{
    // The next second is armed first: a handler that waits (a message box)
    // delays the ticks but does not end them.
    armTimer();
    runTick();
}

void BidScheduler::runTick()
{
    if (m_placeDueBids) {
        checkDue();
    }
    Q_EMIT tick(Clock::now());
}

int BidScheduler::checkDue()
{
    const AuctionStore::Schedule schedule = AuctionStore::loadSchedule();
    const QDateTime now = Clock::now();
    const QStringList items = AuctionStore::readIndex(schedule.auctionCount);
    int started = 0;
    for (int i = 0; i < schedule.auctionCount; ++i) {
        const QString bidTimeText = schedule.bidTimes.value(QString::number(i) + QStringLiteral("DateTime"));
        const std::optional<QDateTime> bidTime = GeneralDate::parse(bidTimeText);
        const QString item = items.at(i);
        if (!bidTime) {
            const QString problem = item + QStringLiteral(": ") + bidTimeText;
            if (!m_reported.contains(problem)) {
                m_reported.insert(problem);
                traceLog(QStringLiteral("No bid will be placed on item %1: its bid time \"%2\" is not a date")
                             .arg(item, bidTimeText));
            }
            continue;
        }
        const QString key = item + QLatin1Char('\n') + bidTimeText;
        if (*bidTime > now || m_tried.contains(key) || m_inFlight.contains(item) || AuctionStore::isBidPlaced(item)) {
            continue;
        }
        const std::optional<QDateTime> close = GeneralDate::parse(field(item, "Close"));
        if (close && *close <= now) {
            if (!m_reported.contains(key)) {
                m_reported.insert(key);
                traceLog(QStringLiteral("No bid was placed on item %1: the auction ended at %2 before its bid time "
                                        "could be kept")
                             .arg(item, GeneralDate::format(*close)));
            }
            continue;
        }
        m_tried.insert(key);
        if (place(item, field(item, "MaxBid"))) {
            ++started;
        }
    }
    return started;
}

bool BidScheduler::place(const QString& itemNumber, const QString& maxBid)
{
    if (m_inFlight.contains(itemNumber)) {
        return false;
    }
    m_inFlight.insert(itemNumber);
    auto* placement = new BidPlacement(itemNumber, maxBid, this);
    placement->setStepTimeoutMs(m_stepTimeoutMs);
    connect(placement, &BidPlacement::finished, this, [this](const PlacementOutcome& outcome) {
        m_inFlight.remove(outcome.itemNumber);
        Q_EMIT placementFinished(outcome);
    });
    Q_EMIT placementStarted(itemNumber);
    placement->start();
    return true;
}
