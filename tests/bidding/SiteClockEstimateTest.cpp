#include "bidding/SiteClockEstimate.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A site whose clock runs offsetMs ahead of this one, transitMs away (each
// way), with up to jitterMs more on the way there; answers the probes the
// estimate asks for, one after the other.
SiteClockEstimate probe(qint64 offsetMs, qint64 transitMs, int jitterMs, int probes, quint32 seed)
{
    QRandomGenerator random(seed);
    SiteClockEstimate estimate;
    qint64 now = 1'900'000'000'123;
    for (int i = 0; i < probes; ++i) {
        const qint64 sent = estimate.nextProbeAt(now);
        EXPECT_GE(sent, now);
        const qint64 arrival = sent + transitMs + (jitterMs > 0 ? random.bounded(jitterMs + 1) : 0);
        const qint64 siteTime = arrival + offsetMs;
        const qint64 date = qint64(std::floor(double(siteTime) / 1000.0)) * 1000;
        now = arrival + transitMs;
        estimate.add(sent, now, date);
        now += 50;
    }
    return estimate;
}
} // namespace

// Probes timed across the site's change of second narrow the bounds to the
// jitter of the way there, whichever way the clocks are off.
TEST(SiteClockEstimate, ProbesAcrossTheSecondNarrowTheBounds)
{
    const struct {
        qint64 offset;
        qint64 transit;
        int jitter;
    } cases[] = {{20'300, 125, 0}, {-20'300, 125, 0}, {0, 0, 0}, {999, 3, 0}, {-1, 40, 0}, {20'300, 125, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "offset " << c.offset << " transit " << c.transit << " jitter " << c.jitter);
        const SiteClockEstimate one = probe(c.offset, c.transit, c.jitter, 1, 1);
        EXPECT_EQ(one.width(), 1000) << "one answer bounds it to a second";
        for (quint32 seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(seed);
            const SiteClockEstimate estimate = probe(c.offset, c.transit, c.jitter, 12, seed);
            // e: the site's time when the request arrives, minus when it left.
            const qint64 truth = c.offset + c.transit + c.jitter / 2;
            EXPECT_LE(estimate.width(), qMax(2, 2 * c.jitter + 2));
            EXPECT_LE(std::abs(estimate.sendOffsetMs() - truth), 2 * c.jitter + 1);
            EXPECT_GE(estimate.roundTripMs(), 2 * c.transit);
            EXPECT_LE(estimate.roundTripMs(), 2 * c.transit + c.jitter);
            EXPECT_NEAR(double(estimate.offsetMs()), double(c.offset), double(2 * c.jitter + 2));
            EXPECT_LE(estimate.offsetLowMs(), c.offset);
            EXPECT_GE(estimate.offsetHighMs(), c.offset);
        }
    }
}

// An answer the bounds cannot hold (the site's clock was set, or the way
// there changed) starts the bounds afresh instead of leaving them empty.
TEST(SiteClockEstimate, AContradictingAnswerStartsAfresh)
{
    SiteClockEstimate estimate = probe(5'000, 10, 0, 10, 3);
    ASSERT_LE(estimate.width(), 2);
    const qint64 sent = estimate.nextProbeAt(2'000'000'000'000);
    estimate.add(sent, sent + 20, qint64(std::floor(double(sent + 10 + 9'000) / 1000.0)) * 1000);
    EXPECT_EQ(estimate.answers(), 1);
    EXPECT_EQ(estimate.width(), 1000);
    EXPECT_LE(estimate.low(), 9'010);
    EXPECT_GT(estimate.high(), 9'010);
}

// Nine requests timed at the cuts of the bounds, all in flight at once, cut
// them to a tenth each round.
TEST(SiteClockEstimate, ARoundOfNineCutsTheBoundsToATenth)
{
    for (const qint64 offset : {qint64(20'300), qint64(-20'317), qint64(0)}) {
        SCOPED_TRACE(offset);
        const qint64 transit = 125;
        SiteClockEstimate estimate;
        const auto answer = [&](qint64 sent) {
            const qint64 siteTime = sent + transit + offset;
            estimate.add(sent, sent + 2 * transit, qint64(std::floor(double(siteTime) / 1000.0)) * 1000);
        };
        qint64 now = 1'900'000'000'777;
        answer(now);
        ASSERT_EQ(estimate.width(), 1000);
        for (const qint64 expectedWidth : {qint64(100), qint64(10)}) {
            now += 2 * transit + 50;
            const QList<qint64> times = estimate.probeTimes(now, 9);
            ASSERT_EQ(times.size(), 9);
            for (const qint64 sent : times) {
                EXPECT_GE(sent, now);
                EXPECT_LT(sent, now + 1000);
                answer(sent);
            }
            EXPECT_LE(estimate.width(), expectedWidth + 1);
            EXPECT_GE(estimate.width(), expectedWidth - 1);
            EXPECT_LE(estimate.low(), offset + transit);
            EXPECT_GT(estimate.high(), offset + transit);
        }
    }
}
