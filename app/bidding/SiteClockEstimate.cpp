#include "SiteClockEstimate.h"

#include <cmath>

namespace
{
constexpr qint64 kSecond = 1000;
// An answer further off the bounds than this means the site's clock moved.
constexpr qint64 kNewClockGapMs = 250;

qint64 floorDiv(qint64 value, qint64 by)
{
    return qint64(std::floor(double(value) / double(by)));
}
} // namespace

void SiteClockEstimate::add(qint64 sentMs, qint64 receivedMs, qint64 dateMs)
{
    // The site's clock showed the second dateMs when the request had left:
    // dateMs <= sentMs + e < dateMs + 1 s.
    const qint64 low = dateMs - sentMs;
    const qint64 high = dateMs + kSecond - sentMs;
    const qint64 roundTrip = qMax<qint64>(0, receivedMs - sentMs);
    const qint64 gap = qMax(low - m_high, m_low - high); // > 0: the answer and the bounds do not meet
    if (m_answers == 0 || gap > kNewClockGapMs) {
        // The first answer, or one far off the bounds (the site's clock was
        // set): start from it.
        m_low = low;
        m_high = high;
        m_answers = 1;
        m_roundTrip = roundTrip;
    } else if (gap >= 0) {
        // Just off the bounds: the way there varied by that much. The
        // bounds grow to take in both.
        m_low = qMin(m_low, high - 1);
        m_high = qMax(m_high, low + 1);
        m_roundTrip = qMin(m_roundTrip, roundTrip);
        ++m_answers;
    } else {
        m_low = qMax(m_low, low);
        m_high = qMin(m_high, high);
        m_roundTrip = qMin(m_roundTrip, roundTrip);
        ++m_answers;
    }
    m_measuredAt = receivedMs;
}

void SiteClockEstimate::clear()
{
    *this = SiteClockEstimate();
}

namespace
{
// The first local time at or after earliest at which a request whose send
// offset is e would reach the site at a change of its second.
qint64 sendTimeAtSecondChange(qint64 earliest, qint64 e)
{
    const qint64 siteAtEarliest = earliest + e;
    const qint64 nextSecond = (floorDiv(siteAtEarliest - 1, kSecond) + 1) * kSecond;
    return nextSecond - e;
}
} // namespace

qint64 SiteClockEstimate::nextProbeAt(qint64 earliestMs) const
{
    if (m_answers == 0) {
        return earliestMs;
    }
    return sendTimeAtSecondChange(earliestMs, sendOffsetMs());
}

QList<qint64> SiteClockEstimate::probeTimes(qint64 earliestMs, int count) const
{
    if (m_answers == 0) {
        return {earliestMs};
    }
    QList<qint64> times;
    for (int j = 1; j <= count; ++j) {
        const qint64 cut = m_low + (m_high - m_low) * j / (count + 1);
        times.append(sendTimeAtSecondChange(earliestMs, cut));
    }
    return times;
}
