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

qint64 SiteClockEstimate::nextProbeAt(qint64 earliestMs) const
{
    if (m_answers == 0) {
        return earliestMs;
    }
    // Sent at t, the request reaches the site at t + e; for the middle of the
    // bounds that is to be a change of the site's second.
    const qint64 middle = sendOffsetMs();
    const qint64 siteAtEarliest = earliestMs + middle;
    const qint64 nextSecond = (floorDiv(siteAtEarliest, kSecond) + 1) * kSecond;
    return nextSecond - middle;
}
