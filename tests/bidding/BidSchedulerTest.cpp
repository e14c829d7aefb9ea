#include "bidding/BidScheduler.h"
#include "bidding/AuctionStore.h"
#include "bidding/PlacementRecord.h"
#include "bidding/SchedulerLock.h"
#include "bidding/SnipeGroup.h"
#include "core/Clock.h"
#include "core/Encrypt.h"
#include "core/GeneralDate.h"
#include "core/MRegistry.h"
#include "support/ItemPageBuilder.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestBidding.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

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
        // Timed by this computer's clock, each bid at its moment: the site's
        // clock and the preparation ahead have tests of their own.
        setting("Services", "SiteClock", QStringLiteral("0"));
        setting("Services", "PrepareSeconds", QStringLiteral("0"));
    }

    void store(const QString& item, const QString& bidTime, const QString& close, const QString& bidPlaced = "False",
               const QString& group = {})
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
        if (!group.isEmpty()) {
            values.append({QStringLiteral("Group"), group});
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
    world.store("107", at(0), at(0)); // no lead: bid in the end's own second
    world.store("108", at(-1), at(-1)); // its end's second has passed

    BidScheduler scheduler;
    QList<PlacementOutcome> outcomes;
    QObject::connect(&scheduler, &BidScheduler::placementFinished,
                     [&](const PlacementOutcome& outcome) { outcomes.append(outcome); });
    EXPECT_EQ(scheduler.checkDue(), 4);
    // Different auctions are placed at once; the same one never twice.
    EXPECT_EQ(scheduler.placementsRunning(), 4);
    EXPECT_TRUE(scheduler.isPlacing("100"));
    EXPECT_FALSE(scheduler.place("100", BidPlacement::Kind::Now));
    EXPECT_EQ(scheduler.checkDue(), 0);
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 4; }, 20000));
    for (const PlacementOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.result, PlacementOutcome::Result::Accepted) << outcome.error.toStdString();
    }
    EXPECT_EQ(scheduler.checkDue(), 0);

    // The next second: 103 is due now; the others stay placed.
    Clock::setFixed(kNow.addSecs(1));
    EXPECT_EQ(scheduler.checkDue(), 1);
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 5; }, 20000));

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
    EXPECT_EQ(bidItems, (QStringList{"100", "101", "103", "106", "107"}));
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

// A lock file planted as a link to another file is refused; the file it
// points at is left as it was.
TEST(SchedulerLock, ALinkPlantedAtTheLockIsRefused)
{
    TestFolder folder;
    folder.write(QStringLiteral("precious"), "keep me");
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("precious")), SchedulerLock::path()));
    SchedulerLock lock(QStringLiteral("Bidlark"));
    EXPECT_FALSE(lock.acquire());
    EXPECT_TRUE(lock.holder().contains(QStringLiteral("cannot be opened"))) << lock.holder().toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("precious")), "keep me");
}

// The folder's due bids are placed by the holder of its scheduler lock; a
// scheduler without it asks again at every tick and takes over once it is free.
TEST(BidScheduler, TakesOverTheFolderOnceItsLockIsFree)
{
    SchedulerWorld world;
    world.store("100", at(0), at(60));
    auto other = std::make_unique<SchedulerLock>(QStringLiteral("bidlark-cli run"));
    ASSERT_TRUE(other->acquire());

    BidScheduler scheduler;
    scheduler.useSchedulerLock(QStringLiteral("Bidlark"));
    QList<QPair<bool, QString>> changes;
    int started = 0;
    QObject::connect(&scheduler, &BidScheduler::placingDueBidsChanged, [&](bool placing, const QString& holder) {
        changes.append({placing, holder});
    });
    QObject::connect(&scheduler, &BidScheduler::placementStarted, [&] { ++started; });
    scheduler.start(true);
    scheduler.stop(); // the ticks are run by hand here
    scheduler.runTick();
    scheduler.runTick();
    ASSERT_EQ(changes.size(), 1) << "told once";
    EXPECT_FALSE(changes[0].first);
    EXPECT_TRUE(changes[0].second.startsWith(QStringLiteral("bidlark-cli run, process ")));
    EXPECT_EQ(started, 0);

    other.reset();
    scheduler.runTick();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes[1].first);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(scheduler.isPlacingDueBids());
}

// A bid request cut off by a stop of the program: at the next start the item
// page says whether it was placed, the user is told once, and the log line
// is completed. One that was never marked had not been sent.
TEST(BidScheduler, APlacementCutOffByAStopIsLookedUpAtTheNextStart)
{
    SchedulerWorld world;
    world.store("100", at(-60), at(60), "True");
    world.store("101", at(-60), at(60), "True");
    world.store("102", at(60), at(120));
    ItemPageBuilder won;
    won.itemNumber = QStringLiteral("100");
    won.bidder = QStringLiteral("bob");
    world.server.setItemPage(QStringLiteral("100"), won.build());
    ASSERT_TRUE(PlacementRecord::appendSending(QStringLiteral("100"), kNow.addSecs(-60)));
    ASSERT_TRUE(PlacementRecord::appendSending(QStringLiteral("101"), kNow.addSecs(-60)));
    ASSERT_TRUE(PlacementRecord::appendSending(QStringLiteral("102"), kNow.addSecs(-30)));
    ASSERT_EQ(PlacementRecord::interrupted().size(), 3);

    BidScheduler scheduler;
    QMap<QString, QString> found;
    QObject::connect(&scheduler, &BidScheduler::interruptedPlacementFound,
                     [&](const QString& item, const QString& text) { found.insert(item, text); });
    scheduler.start(true);
    scheduler.stop();
    scheduler.runTick();
    ASSERT_TRUE(waitUntil([&] { return found.size() == 2; }, 20000));
    EXPECT_EQ(found.value("100"),
              "The bid on item 100 was placed: the program stopped while sending it, and the item's page shows "
              "your account as the high bidder.");
    EXPECT_EQ(found.value("101"),
              "The bid on item 101 may not have been placed: the program stopped while sending it. Check the "
              "auction on its page.");
    EXPECT_TRUE(PlacementRecord::interrupted().isEmpty());
    const QStringList lines = PlacementRecord::lines();
    EXPECT_TRUE(lines.contains(GeneralDate::format(kNow.addSecs(-60)) + "\t100\tinterrupted: placed"));
    EXPECT_TRUE(lines.contains(GeneralDate::format(kNow.addSecs(-30)) + "\t102\tinterrupted: not sent"));

    // Told once: a later start finds nothing to tell.
    BidScheduler again;
    int told = 0;
    QObject::connect(&again, &BidScheduler::interruptedPlacementFound, [&] { ++told; });
    again.start(true);
    again.stop();
    again.runTick();
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(told, 0);
}

// Stopping ends the placements that have not sent their bid request at once;
// one whose request is out runs to its answer.
TEST(BidScheduler, StoppingEndsWhatHasNotBeenSent)
{
    SchedulerWorld world;
    world.store("100", at(0), at(60));
    world.store("101", at(0), at(60));
    world.server.itemResponse("100").latencyMs = 3000; // still reading its page
    world.bidding.bidResponse("101").latencyMs = 600; // its bid is out
    BidScheduler scheduler;
    QList<PlacementOutcome> outcomes;
    bool drained = false;
    QObject::connect(&scheduler, &BidScheduler::placementFinished,
                     [&](const PlacementOutcome& outcome) { outcomes.append(outcome); });
    QObject::connect(&scheduler, &BidScheduler::drained, [&] { drained = true; });
    EXPECT_EQ(scheduler.checkDue(), 2);
    ASSERT_TRUE(waitUntil([&] { return world.bidding.bids().size() == 1; }));

    scheduler.stopPlacing();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].itemNumber, "100");
    EXPECT_EQ(outcomes[0].error, "stopped before the bid was sent: the program is ending");
    EXPECT_FALSE(drained);
    EXPECT_FALSE(scheduler.place("102", BidPlacement::Kind::Now));
    ASSERT_TRUE(waitUntil([&] { return drained; }));
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[1].result, PlacementOutcome::Result::Accepted);
    EXPECT_FALSE(AuctionStore::isBidPlaced("100"));
}

// A snipe group's auction is bid on only once the outcome of the group's
// auction bid on before it is known, and not at all once one was won; an
// auction outside the group is placed as usual whatever the group does.
TEST(BidScheduler, ASnipeGroupWinsAtMostOneAuction)
{
    struct Case {
        const char* name;
        QString earlierBidder; // the earlier auction's high bidder after its end; empty: its page does not answer
        bool laterBid;
        QString earlierOutcome;
        QString laterOutcome;
        QString told;
    };
    const QList<Case> cases = {
        {"won earlier: the later one is cancelled", "bob", false, "won", "group-won",
         "Item 200 of group watch was won; the group's other auctions (201) will not be bid on"},
        {"lost earlier: the later one is bid on", "rival", true, "lost", "",
         "Item 200 of group watch was lost (high bidder: rival); the group's next auction may be bid on"},
        {"unknown at the moment: not bid on, and told why", "", false, "", "",
         "Whether item 200 of group watch was won is not known: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulerWorld world;
        world.store("200", at(-70), at(-10), "True", "watch"); // bid on, ended
        world.store("201", at(0), at(60), "False", "watch"); // due now
        world.store("300", at(0), at(60)); // in no group
        if (c.earlierBidder.isEmpty()) {
            world.server.itemResponse("200").delivery = TestHttpResponse::Delivery::Dropped;
        } else {
            ItemPageBuilder page;
            page.itemNumber = QStringLiteral("200");
            page.bidder = c.earlierBidder;
            world.server.setItemPage("200", page.build());
        }
        BidScheduler scheduler;
        QStringList told;
        QList<PlacementOutcome> outcomes;
        QObject::connect(&scheduler, &BidScheduler::groupNotice,
                         [&](const QString&, const QString& text) { told.append(text); });
        QObject::connect(&scheduler, &BidScheduler::placementFinished,
                         [&](const PlacementOutcome& outcome) { outcomes.append(outcome); });
        scheduler.checkGroupOutcomes();
        ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }, 20000));
        EXPECT_TRUE(told.first().startsWith(c.told)) << told.first().toStdString();
        EXPECT_EQ(AuctionStore::outcomeOf("200"), c.earlierOutcome);
        EXPECT_EQ(AuctionStore::outcomeOf("201"), c.laterOutcome);

        const int started = scheduler.checkDue();
        EXPECT_EQ(started, c.laterOutcome.isEmpty() ? 2 : 1);
        ASSERT_TRUE(waitUntil([&] { return outcomes.size() == started; }, 20000));
        EXPECT_EQ(world.bidding.bidsFor("300").size(), 1);
        EXPECT_EQ(world.bidding.bidsFor("201").size(), c.laterBid ? 1 : 0);
        EXPECT_EQ(AuctionStore::isBidPlaced("201"), c.laterBid);
        for (const PlacementOutcome& outcome : outcomes) {
            if (outcome.itemNumber == "201" && !c.laterBid) {
                EXPECT_TRUE(outcome.groupHeld);
                EXPECT_EQ(outcome.error,
                          "whether item 200 of the group watch was won is not known yet, and a second win must not "
                          "be risked");
            }
        }
        // Told once: the outcome is stored, or the failure was told already.
        scheduler.checkGroupOutcomes();
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(told.size(), 1);
    }
}

// A win read while a later auction of the group prepares its bid: the claim
// just before the bid refuses it, and Bid Now is refused the same way.
TEST(BidScheduler, AWonGroupRefusesEveryLaterClaim)
{
    SchedulerWorld world;
    world.store("200", at(-70), at(-10), "True", "watch");
    world.store("201", at(0), at(60), "False", "watch");
    ASSERT_EQ(AuctionStore::recordOutcome("200", true).outcome, AuctionStore::Outcome::Done);
    EXPECT_EQ(AuctionStore::outcomeOf("201"), "group-won");
    BidScheduler scheduler;
    QList<PlacementOutcome> outcomes;
    QObject::connect(&scheduler, &BidScheduler::placementFinished,
                     [&](const PlacementOutcome& outcome) { outcomes.append(outcome); });
    EXPECT_EQ(scheduler.checkDue(), 0);
    ASSERT_TRUE(scheduler.place("201", BidPlacement::Kind::Now));
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 1; }, 20000));
    EXPECT_EQ(outcomes[0].error, "the group watch was won with item 200");
    EXPECT_TRUE(world.bidding.bids().isEmpty());
}
