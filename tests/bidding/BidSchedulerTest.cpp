#include "bidding/BidScheduler.h"
#include "bidding/AuctionStore.h"
#include "bidding/SchedulerLock.h"
#include "core/Clock.h"
#include "core/Encrypt.h"
#include "core/GeneralDate.h"
#include "core/MRegistry.h"
#include "support/ItemPageBuilder.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestBidding.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
const QDateTime kNow(QDate(2030, 6, 1), QTime(12, 0, 0));

void setting(const char* section, const char* name, const QString& value)
{
    SaveSettingString(QStringLiteral("Bidlark"), QString::fromLatin1(section), QString::fromLatin1(name), value);
}

struct SchedulerWorld {
    TestFolder folder;
    ScopedCredentialStore secrets{false};
    TestEbayServer server;
    TestBidding bidding{server, QStringLiteral("bob"), QStringLiteral("pw")};

    SchedulerWorld()
    {
        Clock::setFixed(kNow);
        setting("Settings", "username", EncryptText(QStringLiteral("bob")));
        setting("Settings", "password", EncryptText(QStringLiteral("pw")));
        for (const char* name : {"ItemPageAddress", "SignInAddress", "BidAddress"}) {
            setting("Services", name, server.baseUrl());
        }
    }

    void store(const QString& item, const QString& bidTime, const QString& close, const QString& bidPlaced = "False")
    {
        ItemPageBuilder builder;
        builder.itemNumber = item;
        server.setItemPage(item, builder.build());
        QList<QPair<QString, QString>> values;
        for (const QString& key : AuctionStore::sectionKeys()) {
            values.append({key,
                           key == QLatin1String("BidTime")         ? bidTime
                               : key == QLatin1String("Close")     ? close
                               : key == QLatin1String("MaxBid")    ? QStringLiteral("25")
                               : key == QLatin1String("BidPlaced") ? bidPlaced
                                                                   : QStringLiteral("x")});
        }
        ASSERT_EQ(AuctionStore::addAuction(item, values).outcome, AuctionStore::Outcome::Done);
    }
};

QString at(int seconds)
{
    return GeneralDate::format(kNow.addSecs(seconds));
}
} // namespace

TEST(BidScheduler, PlacesWhatIsDueOnceAndNothingElse)
{
    SchedulerWorld world;
    world.store("100", at(0), at(60)); // due this second
    world.store("101", at(-30), at(60)); // its second was missed; the auction still runs
    world.store("102", at(-30), at(-5)); // ended before it could be placed
    world.store("103", at(1), at(60)); // not yet
    world.store("104", at(-10), at(60), "True"); // placed before
    world.store("105", QStringLiteral("soon"), at(60)); // a bid time that is no date
    world.store("106", at(-1), QStringLiteral("0")); // an end that cannot be read does not stop the bid

    BidScheduler scheduler;
    QList<PlacementOutcome> outcomes;
    QObject::connect(&scheduler, &BidScheduler::placementFinished,
                     [&](const PlacementOutcome& outcome) { outcomes.append(outcome); });
    EXPECT_EQ(scheduler.checkDue(), 3);
    // Different auctions are placed at once; the same one never twice.
    EXPECT_EQ(scheduler.placementsRunning(), 3);
    EXPECT_TRUE(scheduler.isPlacing("100"));
    EXPECT_FALSE(scheduler.place("100", "25"));
    EXPECT_EQ(scheduler.checkDue(), 0);
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 3; }, 20000));
    for (const PlacementOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.result, PlacementOutcome::Result::Accepted) << outcome.error.toStdString();
    }
    EXPECT_EQ(scheduler.checkDue(), 0);

    // The next second: 103 is due now; the others stay placed.
    Clock::setFixed(kNow.addSecs(1));
    EXPECT_EQ(scheduler.checkDue(), 1);
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 4; }, 20000));

    // A new run over the same file places nothing again.
    BidScheduler restarted;
    EXPECT_EQ(restarted.checkDue(), 0);
    waitUntil([] { return false; }, 200);
    QStringList bidItems;
    for (const TestBidding::Bid& bid : world.bidding.bids()) {
        bidItems.append(bid.item);
        EXPECT_EQ(bid.maxBid, "25");
    }
    bidItems.sort();
    EXPECT_EQ(bidItems, (QStringList{"100", "101", "103", "106"}));
}

// A placement that could not send its request is not tried again every
// second: the user has been told, and a re-entered auction is a new bid time.
TEST(BidScheduler, AFailedPlacementIsNotRetriedForTheSameBidTime)
{
    SchedulerWorld world;
    DeleteSetting(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QStringLiteral("password"));
    world.store("100", at(0), at(60));
    BidScheduler scheduler;
    int finished = 0;
    QObject::connect(&scheduler, &BidScheduler::placementFinished, [&](const PlacementOutcome&) { ++finished; });
    EXPECT_EQ(scheduler.checkDue(), 1);
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_EQ(scheduler.checkDue(), 0);
    EXPECT_FALSE(AuctionStore::isBidPlaced("100"));

    // Removed and saved again with a new bid time: due again.
    AuctionStore::removeAuction("100");
    world.store("100", at(-1), at(60));
    EXPECT_EQ(scheduler.checkDue(), 1);
}

TEST(SchedulerLock, OnlyOneProgramPlacesAFoldersBids)
{
    TestFolder folder;
    SchedulerLock first(QStringLiteral("Bidlark"));
    ASSERT_TRUE(first.acquire());
    SchedulerLock second(QStringLiteral("bidlark-cli run"));
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.holder().startsWith(QStringLiteral("Bidlark, process "))) << second.holder().toStdString();
}

TEST(SchedulerLock, TheLockGoesWithItsHolder)
{
    TestFolder folder;
    {
        SchedulerLock first(QStringLiteral("Bidlark"));
        ASSERT_TRUE(first.acquire());
    }
    SchedulerLock next(QStringLiteral("bidlark-cli run"));
    EXPECT_TRUE(next.acquire());
    EXPECT_TRUE(next.holder().startsWith(QStringLiteral("bidlark-cli run, process ")));
}
