/*
 * Stores auctions in an ini file, gives each a page on a test server, runs BidListRebuild and
 * checks the rows it emits. A row's state comes from the stored maximum and close, the current bid
 * and bidder on the page, the user id and the stored mark for a placed bid. Recorder collects the
 * signals and has to be connected before request(). The tests then wait for its count of finished
 * runs before they look at any row. Auctions are stored in the order in which their rows are
 * expected.
 */
#include "bidding/BidListRebuild.h"
#include "bidding/AuctionStore.h"
#include "core/Clock.h"
#include "core/IniEngine.h"
#include "support/ItemPageBuilder.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
// An auction counts as ended or running by this fixed clock. kPast and kFuture lie an hour to
// either side, so the time a test takes cannot turn one into the other.
const QDateTime kNow(QDate(2030, 6, 1), QTime(12, 0, 0));
const QString kPast = QStringLiteral("2030-06-01 11:00:00");
const QString kFuture = QStringLiteral("2030-06-01 13:00:00");

// Writes every key the store knows: the close, which also serves as bid time, the maximum, a title
// made from the item number, and "x" for the rest. Calls add to the index in turn, so their order
// is the row order to expect.
void store(const QString& item, const QString& close, const QString& maxBid)
{
    QList<QPair<QString, QString>> values;
    for (const QString& key : AuctionStore::sectionKeys()) {
        values.append({key,
                       key == QLatin1String("Close")         ? close
                           : key == QLatin1String("MaxBid")  ? maxBid
                           : key == QLatin1String("Title")   ? QStringLiteral("Title ") + item
                           : key == QLatin1String("BidTime") ? close
                                                             : QStringLiteral("x")});
    }
    // A failed ASSERT in a helper leaves the helper, not the test that called it. The test would
    // go on and fail later on its rows.
    ASSERT_EQ(AuctionStore::addAuction(item, values).outcome, AuctionStore::Outcome::Done);
}

// An empty bidder makes a page on which nobody has bid. The title is left to the builder, so a
// "Title 101" in a row can come only from the store.
void page(TestEbayServer& server, const QString& item, const QString& currentBid, const QString& bidder)
{
    ItemPageBuilder builder;
    builder.itemNumber = item;
    builder.currentBid = currentBid;
    builder.bidder = bidder;
    server.setItemPage(item, builder.build());
}

// Collects what a rebuild emits. The connections capture this and have no context object to end
// them, so no signal may arrive once the Recorder is gone. The tests therefore wait for the last
// finish they expect before they return.
struct Recorder {
    QList<BidListRow> rows;
    QList<BidListRow> finished;
    int starts = 0;
    int finishes = 0;
    QStringList unreadable;

    explicit Recorder(BidListRebuild& rebuild)
    {
        QObject::connect(&rebuild, &BidListRebuild::started, [this](int) {
            ++starts;
            // A new run empties the rows, so they belong to the latest run, while the two counters
            // go on across runs.
            rows.clear();
        });
        QObject::connect(&rebuild, &BidListRebuild::rowReady, [this](const BidListRow& row) { rows.append(row); });
        QObject::connect(&rebuild, &BidListRebuild::finished, [this](const QList<BidListRow>& all) {
            finished = all;
            ++finishes;
        });
        QObject::connect(&rebuild, &BidListRebuild::countUnreadable,
                         [this](const QString& message) { unreadable.append(message); });
    }
};
} // namespace

TEST(BidListRebuild, RowsComeInIndexOrderWithTheirStates)
{
    TestFolder folder;
    Clock::setFixed(kNow);
    TestEbayServer server;
    // The state follows from amounts, time and bidder. 101 ended at 20.00 against a maximum of 10,
    // so it is outbid. 104 ended at 5.00, below the maximum but with someone else leading, so it
    // is lost. 105 has the same figures with the user leading and stays waiting. 106 is beyond the
    // maximum but still running, so it is not yet given the ended state.
    const struct {
        const char* item;
        QString close;
        const char* maxBid;
        const char* currentBid;
        const char* bidder; // "" for a page without a high bidder
        BidState state;
    } cases[] = {
        {"101", kPast, "10", "20.00", "someone", BidState::OutbidEnded},
        {"102", kFuture, "10", "5.00", "me", BidState::Winnable},
        {"103", kFuture, "10", "10.00", "", BidState::Winnable}, // nobody bid: "N/A"
        {"104", kPast, "10", "5.00", "someone", BidState::Lost},
        {"105", kPast, "10", "5.00", "me", BidState::Waiting}, // won
        {"106", kFuture, "10", "20.00", "someone", BidState::Waiting}, // outbid, still running
        {"107", kFuture, "abc", "5.00", "me", BidState::Waiting}, // a maximum that is no number
    };
    for (const auto& c : cases) {
        store(QString::fromLatin1(c.item), c.close, QString::fromLatin1(c.maxBid));
        page(server, QString::fromLatin1(c.item), QString::fromLatin1(c.currentBid), QString::fromLatin1(c.bidder));
    }
    // The eighth auction stands outside the table because it has no page, just a 404 status. That
    // is why the loop over the table stops at 7 and row 7 is checked by itself.
    store(QStringLiteral("108"), kFuture, QStringLiteral("10"));
    server.itemResponse(QStringLiteral("108")).status = 404;
    // Late answers for the first auctions must not reorder the rows.
    server.itemResponse(QStringLiteral("101")).latencyMs = 300;

    BidListRebuild rebuild;
    rebuild.setServiceBase(server.baseUrl());
    // The id is compared with the page's bidder. It is what separates 104 from 105, whose amounts
    // and close are the same.
    rebuild.setUserIdSource([] { return QStringLiteral("me"); });
    Recorder recorder(rebuild);
    rebuild.request();
    ASSERT_TRUE(waitUntil([&] { return recorder.finishes == 1; }));
    ASSERT_EQ(recorder.rows.size(), 8);
    EXPECT_EQ(recorder.finished.size(), 8);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(cases[i].item);
        const BidListRow& row = recorder.rows.at(i);
        EXPECT_EQ(row.itemNumber, QString::fromLatin1(cases[i].item));
        EXPECT_EQ(row.state, cases[i].state);
        // The title is the stored one, which shows that the row joins the ini values with what was
        // read from the page.
        EXPECT_EQ(row.record[AuctionRecord::Title], QStringLiteral("Title ") + row.itemNumber);
    }
    EXPECT_EQ(recorder.rows.at(0).record[AuctionRecord::CurrentBid], "20.00"); // "$" removed
    EXPECT_EQ(recorder.rows.at(2).record[AuctionRecord::Bidder], "N/A");
    EXPECT_TRUE(recorder.rows.at(0).error.isEmpty());
    EXPECT_TRUE(recorder.rows.at(6).error.contains(QStringLiteral("abc")));
    // An item page that cannot be fetched keeps a waiting row that says why.
    EXPECT_EQ(recorder.rows.at(7).state, BidState::Waiting);
    // The stored values survive a failed fetch, so the row can still be shown with its maximum
    // next to the error.
    EXPECT_EQ(recorder.rows.at(7).record[AuctionRecord::MaxBid], "10");
    EXPECT_TRUE(recorder.rows.at(7).error.contains(QStringLiteral("404"))) << recorder.rows.at(7).error.toStdString();
}

// A current bid equal to the maximum at the end is no outbid; an auction
// whose bid has gone out shows as placed unless it ended lost or outbid.
TEST(BidListRebuild, TheBoundaryAndThePlacedStates)
{
    TestFolder folder;
    Clock::setFixed(kNow);
    TestEbayServer server;
    // Auction 201 ended at exactly 10.00 with a maximum of 10: not above it, so not outbid, and
    // not below it, so not lost either. 204 and 205 carry the mark for a placed bid and still show
    // how they ended, whereas for the running 202 and 203 the mark decides, whoever leads.
    const struct {
        const char* item;
        QString close;
        const char* currentBid;
        const char* bidder;
        bool placed;
        BidState state;
    } cases[] = {
        {"201", kPast, "10.00", "someone", false, BidState::Waiting}, // at the maximum when it ended
        {"202", kFuture, "5.00", "someone", true, BidState::Placed},
        {"203", kFuture, "5.00", "me", true, BidState::Placed}, // leading, after the bid
        {"204", kPast, "5.00", "someone", true, BidState::Lost},
        {"205", kPast, "20.00", "someone", true, BidState::OutbidEnded},
    };
    for (const auto& c : cases) {
        const QString item = QString::fromLatin1(c.item);
        store(item, c.close, QStringLiteral("10"));
        // store() has no parameter for the mark, so it is written over the placeholder afterwards.
        IniEngine::setValue(AuctionStore::path(), item, QStringLiteral("BidPlaced"),
                            c.placed ? QStringLiteral("True") : QStringLiteral("False"));
        page(server, item, QString::fromLatin1(c.currentBid), QString::fromLatin1(c.bidder));
    }
    BidListRebuild rebuild;
    rebuild.setServiceBase(server.baseUrl());
    rebuild.setUserIdSource([] { return QStringLiteral("me"); });
    Recorder recorder(rebuild);
    rebuild.request();
    ASSERT_TRUE(waitUntil([&] { return recorder.finishes == 1; }));
    ASSERT_EQ(recorder.rows.size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].item);
        EXPECT_EQ(recorder.rows.at(i).state, cases[i].state);
        // The mark is reported separately from the state, so a lost or outbid row still tells that
        // a bid went out.
        EXPECT_EQ(recorder.rows.at(i).bidPlaced, cases[i].placed);
    }
}

TEST(BidListRebuild, AmountsWithThousandsSeparatorsAreComparedByValue)
{
    TestFolder folder;
    Clock::setFixed(kNow);
    TestEbayServer server;
    // Each amount is chosen so that reading it just up to the comma gives another state. "2,000"
    // taken as 2 would be below 1,999.99 and no longer winnable. "1,024.00" taken as 1 would be
    // under the maximum of 10 and make 303 lost instead of outbid.
    const struct {
        const char* item;
        QString close;
        const char* maxBid;
        const char* currentBid;
        const char* bidder;
        BidState state;
    } cases[] = {
        {"301", kFuture, "1,500.00", "1,024.00", "me", BidState::Winnable},
        {"302", kFuture, "2,000", "1,999.99", "me", BidState::Winnable}, // not 2 against 1,999.99
        {"303", kPast, "10", "1,024.00", "someone", BidState::OutbidEnded}, // not 1 against 10
        {"304", kPast, "12,345,678.90", "1,024.00", "someone", BidState::Lost},
        {"305", kFuture, "1,5", "1.00", "me", BidState::Waiting}, // a decimal comma is no amount
    };
    for (const auto& c : cases) {
        store(QString::fromLatin1(c.item), c.close, QString::fromLatin1(c.maxBid));
        page(server, QString::fromLatin1(c.item), QString::fromLatin1(c.currentBid), QString::fromLatin1(c.bidder));
    }
    BidListRebuild rebuild;
    rebuild.setServiceBase(server.baseUrl());
    rebuild.setUserIdSource([] { return QStringLiteral("me"); });
    Recorder recorder(rebuild);
    rebuild.request();
    ASSERT_TRUE(waitUntil([&] { return recorder.finishes == 1; }));
    ASSERT_EQ(recorder.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].item);
        const BidListRow& row = recorder.rows.at(qsizetype(i));
        EXPECT_EQ(row.state, cases[i].state);
        // The row keeps the amount as the page wrote it, separators included. The number is used
        // for comparing alone.
        EXPECT_EQ(row.record[AuctionRecord::CurrentBid], QString::fromLatin1(cases[i].currentBid));
        // The one waiting auction here is 305, whose maximum cannot be read. Its error text is
        // checked after the loop, and every other row must have none.
        if (cases[i].state != BidState::Waiting) {
            EXPECT_TRUE(row.error.isEmpty()) << row.error.toStdString();
        }
    }
    EXPECT_EQ(recorder.rows.at(4).error, "the maximum bid \"1,5\" is not a number");
}

// Seven auctions at 800 ms each, three at a time, take about three rounds or 2.4 s per run. That
// leaves time to ask again during the first run and to look at the requests before the first page
// answers.
TEST(BidListRebuild, FetchesAtMostTheBoundAtOnceAndCoalescesRequests)
{
    TestFolder folder;
    Clock::setFixed(kNow);
    TestEbayServer server;
    for (int i = 0; i < 7; ++i) {
        const QString item = QString::number(200 + i);
        store(item, kFuture, QStringLiteral("10"));
        page(server, item, QStringLiteral("5.00"), QStringLiteral("me"));
        server.itemResponse(item).latencyMs = 800;
    }
    BidListRebuild rebuild;
    rebuild.setServiceBase(server.baseUrl());
    rebuild.setConcurrency(3);
    Recorder recorder(rebuild);
    rebuild.request();
    // By now a run is under way with three pages pending, so the two requests that follow must be
    // remembered rather than start runs of their own.
    ASSERT_TRUE(waitUntil([&] { return server.requestedItems().size() == 3; }));
    // Asked again while it runs: one follow-up, however often.
    rebuild.request();
    rebuild.request();
    // 300 ms is well short of the 800 ms an answer takes, so a fourth request in this time would
    // mean the bound was passed.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(server.requestedItems().size(), 3) << "more pages than the bound in flight";
    ASSERT_TRUE(waitUntil([&] { return recorder.finishes == 2; }, 30000));
    // Leaves time for a third run to begin, which would happen if the two extra requests were
    // counted one by one.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(recorder.starts, 2);
    EXPECT_EQ(recorder.finishes, 2);
    // Seven pages in each of two runs: the follow-up fetches everything again instead of reusing
    // the first run's pages.
    EXPECT_EQ(server.requestedItems().size(), 14);
    EXPECT_FALSE(rebuild.isRunning());
}

TEST(BidListRebuild, ABrokenCountGivesNoRowsAndOneMessage)
{
    TestFolder folder;
    // The file is written by hand to get a count that is no number. The index still names an
    // auction, so a rebuild that passed over the count would ask the server for item 111.
    folder.write(QStringLiteral("bidlark.ini"), "[General]\r\nAuctionCount=many\r\n[Auctions]\r\n0=111\r\n");
    TestEbayServer server;
    BidListRebuild rebuild;
    rebuild.setServiceBase(server.baseUrl());
    Recorder recorder(rebuild);
    rebuild.request();
    // A run with an unreadable count still finishes, so whoever waits for that signal is not left
    // hanging. No page is asked for on the way.
    ASSERT_TRUE(waitUntil([&] { return recorder.finishes == 1; }));
    EXPECT_TRUE(recorder.rows.isEmpty());
    ASSERT_EQ(recorder.unreadable.size(), 1);
    EXPECT_TRUE(recorder.unreadable.first().contains(QStringLiteral("\"many\"")));
    EXPECT_TRUE(server.requestedItems().isEmpty());
}
