#include "bidding/SiteClock.h"
#include "core/MRegistry.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

// The clock of a site 250 ms away whose clock is set 20 s off, either way:
// read from its Date headers to well under a second, the truth within the bounds.
TEST(SiteClock, ReadsADistantSitesClockFromItsDateHeaders)
{
    for (const qint64 offset : {qint64(20'000), qint64(-20'000)}) {
        SCOPED_TRACE(offset);
        TestFolder folder;
        TestEbayServer server;
        server.setLatency(250);
        server.setClockOffset(offset);
        SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("BidAddress"),
                          server.baseUrl());
        SiteClock clock;
        bool told = false;
        QObject::connect(&clock, &SiteClock::measured, [&] { told = true; });
        clock.measure(QDateTime::currentMSecsSinceEpoch() + 15000);
        ASSERT_TRUE(waitUntil([&] { return told; }, 20000)) << clock.failure().toStdString();
        const SiteClockEstimate& estimate = clock.estimate();
        // The site handles a request when it arrives and answers 250 ms later.
        EXPECT_LE(estimate.low(), offset + 1);
        EXPECT_GE(estimate.high(), offset);
        EXPECT_LE(estimate.width(), 50);
        EXPECT_GE(estimate.roundTripMs(), 250);
        EXPECT_LE(estimate.offsetLowMs(), offset);
        EXPECT_GE(estimate.offsetHighMs(), offset);
        EXPECT_GE(clock.ageMs(), 0);
        EXPECT_EQ(clock.offsetMs(), estimate.offsetMs());
        EXPECT_GE(server.requests().size(), 10);
        EXPECT_EQ(server.requests().first().method, "HEAD");
    }
}

// Without Date headers, or without the site, there is no estimate, and why.
TEST(SiteClock, SaysWhyItHasNoEstimate)
{
    TestFolder folder;
    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("BidAddress"),
                      QStringLiteral("http://127.0.0.1:9"));
    SiteClock clock;
    QString reason;
    QObject::connect(&clock, &SiteClock::failed, [&](const QString& why) { reason = why; });
    clock.measure(QDateTime::currentMSecsSinceEpoch() + 5000);
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }));
    EXPECT_FALSE(clock.isKnown());
    EXPECT_EQ(clock.offsetMs(), 0);
    EXPECT_EQ(clock.failure(), reason);
    EXPECT_TRUE(reason.contains(QStringLiteral("refused"))) << reason.toStdString();

    // A Date a year off is no clock, but a wrong answer.
    TestEbayServer wrong;
    wrong.setClockOffset(365LL * 24 * 3600 * 1000);
    clock.setBase(wrong.baseUrl());
    reason.clear();
    clock.measure(QDateTime::currentMSecsSinceEpoch() + 3000);
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }));
    EXPECT_FALSE(clock.isKnown());
    EXPECT_TRUE(reason.endsWith(QStringLiteral("s off this computer's clock, more than a day")))
        << reason.toStdString();

    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("SiteClock"),
                      QStringLiteral("off"));
    EXPECT_FALSE(SiteClock::isEnabled());
    bool done = false;
    clock.ensureFresh(60000, QDateTime::currentMSecsSinceEpoch() + 5000, &clock, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(clock.isMeasuring());
}
