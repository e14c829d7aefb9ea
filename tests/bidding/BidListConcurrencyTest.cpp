/*
 * Runs a rebuild of eight auctions against a test server whose answers arrive in nearly the
 * reverse of the order asked for. It checks that no more pages than the bound are in flight, and
 * that rows are still emitted in index order. The first half depends on real time: the request
 * count has to be read before the quickest of the first three pages answers.
 */
#include "bidding/AuctionStore.h"
#include "bidding/BidListRebuild.h"
#include "support/ItemPageBuilder.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace
{
// Auctions 0 to count - 1 in the file, each with a page on the server whose
// answer takes longer the earlier the auction stands in the index.
void storeAuctions(TestEbayServer& server, int count, int slowestMs)
{
    // With 8 auctions and 1600 ms the delays fall in steps of 200: 1600 ms for 9000, 1400 for
    // 9001, 1200 for 9002, down to 200 for 9007.
    for (int i = 0; i < count; ++i) {
        const QString item = QStringLiteral("9%1").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_EQ(AuctionStore::addAuction(item,
                                           {{QStringLiteral("Close"), QStringLiteral("2030-01-01 10:00:00")},
                                            {QStringLiteral("MaxBid"), QStringLiteral("20")}})
                      .outcome,
                  AuctionStore::Outcome::Done);
        ItemPageBuilder page;
        page.itemNumber = item;
        server.setItemPage(item, page.build());
        server.itemResponse(item).latencyMs = slowestMs * (count - i) / count;
    }
}
} // namespace

TEST(BidListConcurrency, PagesAreFetchedAFewAtATimeAndRowsComeInIndexOrder)
{
    TestFolder folder;
    ScopedTimeZone zone{LocalTimeZone::Biases{}};
    TestEbayServer server;
    storeAuctions(server, 8, 1600);

    BidListRebuild rebuild;
    rebuild.setServiceBase(server.baseUrl());
    rebuild.setConcurrency(3);
    QStringList emitted;
    QList<BidListRow> finished;
    QObject::connect(&rebuild, &BidListRebuild::rowReady,
                     [&](const BidListRow& row) { emitted.append(row.itemNumber); });
    QObject::connect(&rebuild, &BidListRebuild::finished, [&](const QList<BidListRow>& rows) { finished = rows; });

    QElapsedTimer clock;
    clock.start();
    rebuild.request();
    // The first three pages are asked for at once; no fourth until one answers
    // (the quickest of them takes 1200 ms).
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() >= 3; }, 5000));
    // The condition is never true, so this just lets 300 ms go by in which a fourth request would
    // show up. The elapsed time is then checked, because past 1200 ms a fourth request would be
    // legitimate and the count would prove nothing.
    waitUntil([] { return false; }, 300);
    ASSERT_LT(clock.elapsed(), 1200);
    EXPECT_EQ(server.requests().size(), 3);

    ASSERT_TRUE(waitUntil([&] { return !rebuild.isRunning(); }));
    const QStringList order = {"9000", "9001", "9002", "9003", "9004", "9005", "9006", "9007"};
    // Page 9002 answers before 9000, so this order holds only if finished rows wait for the ones
    // before them.
    EXPECT_EQ(emitted, order);
    ASSERT_EQ(finished.size(), 8);
    for (const BidListRow& row : finished) {
        EXPECT_TRUE(row.error.isEmpty()) << row.itemNumber.toStdString() << ": " << row.error.toStdString();
        EXPECT_EQ(row.record[AuctionRecord::CurrentBid], "12.50");
    }
    EXPECT_EQ(server.requestedItems().size(), 8);
}
