#pragma once

#include <QList>
#include <QtGlobal>

// What the site's Date headers tell of its clock. Each answer says which
// whole second the site's clock showed when it made the answer; with the
// moment its request left this computer, that bounds how far the site's
// clock runs ahead of this computer's clock, counted from the send: the
// "send offset" e, such that a request sent at local time t is handled by the
// site when its clock shows t + e. It holds the request's way to the site,
// so it is the one figure a bid needs: to be handled at the site's moment M,
// a request leaves at M - e.
//
// One answer bounds e to a second. Answers to requests timed so that the
// site's second changes while they travel (the next probe is sent where the
// middle of the bounds puts the site at a second's change) halve the bounds
// each time, down to the jitter of the way there. An answer just off the
// bounds (the way there grew or shrank) widens them to take it in; one far
// off (the site's clock was set) starts them afresh.
//
// All times are milliseconds since the epoch.
class SiteClockEstimate
{
public:
    // The answer to a request sent at sentMs and received at receivedMs, whose
    // Date header names the second dateMs (a whole second).
    void add(qint64 sentMs, qint64 receivedMs, qint64 dateMs);
    void clear();

    bool isKnown() const { return m_answers > 0; }
    int answers() const { return m_answers; }
    // Bounds of the send offset: low <= e < high.
    qint64 low() const { return m_low; }
    qint64 high() const { return m_high; }
    qint64 width() const { return m_high - m_low; }
    // The best figure for e: the middle of the bounds.
    qint64 sendOffsetMs() const { return (m_low + m_high) / 2; }
    // The shortest round trip seen.
    qint64 roundTripMs() const { return m_roundTrip; }
    // The clock offset as people read it (site minus this computer), with
    // the way there taken as half the round trip; and its bounds, the way
    // there being anything from nothing to the whole round trip.
    qint64 offsetMs() const { return sendOffsetMs() - m_roundTrip / 2; }
    qint64 offsetLowMs() const { return m_low - m_roundTrip; }
    qint64 offsetHighMs() const { return m_high; }
    // When the last answer came.
    qint64 measuredAtMs() const { return m_measuredAt; }

    // The local time at which the next request should leave so that its
    // answer halves the bounds: the first such time at or after earliestMs.
    qint64 nextProbeAt(qint64 earliestMs) const;
    // count requests whose answers together cut the bounds into count + 1
    // equal parts: each leaves when, at one of the cuts, the site's second
    // would change. All within a second of earliestMs; in no order.
    QList<qint64> probeTimes(qint64 earliestMs, int count) const;

private:
    qint64 m_low = 0;
    qint64 m_high = 0;
    qint64 m_roundTrip = 0;
    qint64 m_measuredAt = 0;
    int m_answers = 0;
};
