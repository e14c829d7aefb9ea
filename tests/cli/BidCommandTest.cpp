// bidlark-cli bid: "Bid Now" for a stored auction, in this process against
// the test eBay server.
#include "CliRun.h"
#include "bidding/AuctionStore.h"
#include "core/Encrypt.h"
#include "core/MRegistry.h"
#include "support/ItemPageBuilder.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestBidding.h"
#include "support/TestFolder.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace
{
using Answer = TestBidding::Answer;

const QString kItem = QStringLiteral("123");

void setting(const char* section, const char* name, const QString& value)
{
    SaveSettingString(QStringLiteral("Bidlark"), QString::fromLatin1(section), QString::fromLatin1(name), value);
}

// The members are built in this order and destroyed in reverse: the bidding part takes a reference
// to the server, so the server must stay declared before it.
struct BidNowWorld {
    TestFolder folder;
    ScopedCredentialStore secrets{false};
    TestEbayServer server;
    TestBidding bidding{server, QStringLiteral("bob"), QStringLiteral("pw")};

    // The defaults give a world in which a bid goes out: the page's high bidder "ann" is not the
    // account "bob". A test changes one argument to change that.
    explicit BidNowWorld(const QString& maxBid = QStringLiteral("25"),
                         const QString& highBidder = QStringLiteral("ann"))
    {
        // Name and password are stored encrypted and must match the pair handed to the bidding
        // member above.
        setting("Settings", "username", EncryptText(QStringLiteral("bob")));
        setting("Settings", "password", EncryptText(QStringLiteral("pw")));
        // All three addresses lead to the one test server, so an empty request list there shows
        // that a run fetched nothing.
        for (const char* name : {"ItemPageAddress", "SignInAddress", "BidAddress"}) {
            setting("Services", name, server.baseUrl());
        }
        // Timed by this computer's clock, each bid at its moment: the site's
        // clock and the preparation ahead have tests of their own.
        setting("Services", "SiteClock", QStringLiteral("0"));
        setting("Services", "PrepareSeconds", QStringLiteral("0"));
        ItemPageBuilder page;
        page.itemNumber = kItem;
        page.title = QStringLiteral("Lamp");
        page.bidder = highBidder;
        server.setItemPage(kItem, page.build());
        QList<QPair<QString, QString>> values;
        // Looping over the store's own key list gives the auction a complete section. BidPlaced
        // starts as "False", so a later true reading can only come from the run under test.
        for (const QString& key : AuctionStore::sectionKeys()) {
            values.append({key,
                           key == QLatin1String("MaxBid")          ? maxBid
                               : key == QLatin1String("BidPlaced") ? QStringLiteral("False")
                                                                   : QStringLiteral("x")});
        }
        AuctionStore::addAuction(kItem, values);
    }
};
} // namespace

TEST(BidCommand, PlacesTheStoredMaximumBidOnceAndReportsTheResult)
{
    BidNowWorld world(QStringLiteral("$25"));
    const CliRun run = runCliHere(world.folder, {"bid", kItem, "--yes"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(" placing the bid on item 123\n"))) << run.out.toStdString();
    // Only the start of the saved page's path is compared, up to the item number and the dash.
    EXPECT_TRUE(run.out.contains(QStringLiteral("item 123: accepted (page: ") + world.folder.file("bids/123-")))
        << run.out.toStdString();
    // This must stop the test when it fails, because the lines below read the first element of the
    // list.
    ASSERT_EQ(world.bidding.bids().size(), 1);
    EXPECT_TRUE(world.bidding.bids().first().signedIn);
    // The amount goes out without the "$" the list shows.
    EXPECT_EQ(world.bidding.bids().first().maxBid, "25");
    EXPECT_TRUE(AuctionStore::isBidPlaced(kItem));
}

TEST(BidCommand, APageThatIsNoAcceptanceGivesItsMessageAndExitCodeOne)
{
    // Each message is searched for as a part of the output, so the last case can give just the
    // start of its line.
    const struct {
        Answer answer;
        const char* message;
    } cases[] = {
        {Answer::Outbid, "Sorry Someone has been outbid you for itemnumber 123!\n"},
        {Answer::Corrected, "Sorry, Unable to place bid on itemnumber 123!\nTry increasing your bid amount..\n"},
        {Answer::Cookies, "Sorry Unable to place bid at this time for itemnumber 123!\n"},
        {Answer::Unknown, "item 123: unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new world for each case starts with no recorded bids, which lets the count below be
        // exactly one.
        BidNowWorld world;
        world.bidding.setAnswer(kItem, c.answer);
        const CliRun run = runCliHere(world.folder, {"bid", kItem, "--yes"});
        EXPECT_EQ(run.exitCode, 1);
        // Both streams are joined, so the test does not fix which of them carries the message.
        EXPECT_TRUE((run.out + run.err).contains(QString::fromUtf8(c.message))) << (run.out + run.err).toStdString();
        // The bid did reach the server in each case; the failure comes from the answer, and no
        // second bid follows it.
        EXPECT_EQ(world.bidding.bids().size(), 1);
    }
}

// Each block builds its own world and drops it at the closing brace, so no settings object, server
// or stored auction of one case is alive in the next.
TEST(BidCommand, NoBidWhereItMustNotGo)
{
    {
        SCOPED_TRACE("the account is the high bidder on the fresh page");
        BidNowWorld world(QStringLiteral("25"), QStringLiteral("bob"));
        const CliRun run = runCliHere(world.folder, {"bid", kItem, "--yes"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Sorry, You are the current high bidder!\n");
        EXPECT_TRUE(world.bidding.bids().isEmpty());
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
    }
    {
        SCOPED_TRACE("an item that is not stored");
        BidNowWorld world;
        const CliRun run = runCliHere(world.folder, {"bid", "999", "--yes"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QStringLiteral("bidlark-cli: no auction 999 in %1\n").arg(AuctionStore::path()));
        // The unknown item is refused from the store alone, before the item page is asked for.
        EXPECT_TRUE(world.server.requests().isEmpty());
    }
    {
        SCOPED_TRACE("an item page that cannot be fetched: the reason alone");
        BidNowWorld world;
        // Listening briefly gets a free port from the system; closing it again makes a connection
        // there be refused. The port has to be read before the close, since a closed server
        // reports port 0.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        // This replaces the address the world's constructor wrote, so it must come after it. The
        // bid address still leads to the test server, where a bid sent in spite of the failed
        // fetch would show up.
        setting("Services", "ItemPageAddress", QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        const CliRun run = runCliHere(world.folder, {"bid", kItem, "--yes"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "bidlark-cli: download failed: connection refused\n");
        EXPECT_TRUE(world.bidding.bids().isEmpty());
        EXPECT_FALSE(AuctionStore::isBidPlaced(kItem));
    }
    {
        SCOPED_TRACE("no terminal to confirm at and no --yes");
        BidNowWorld world;
        // A separate process gets "y" as piped input, which must not count as a confirmation.
        const CliRun run = runCliProcess(world.folder, {"bid", kItem}, "y\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("--yes"))) << run.err.toStdString();
        EXPECT_TRUE(world.server.requests().isEmpty());
    }
    {
        SCOPED_TRACE("usage");
        BidNowWorld world;
        // Wrong usage gives 2, unlike the 1 of a bid that failed: here a missing item, a second
        // item and an unknown option.
        EXPECT_EQ(runCliHere(world.folder, {"bid"}).exitCode, 2);
        EXPECT_EQ(runCliHere(world.folder, {"bid", kItem, "456"}).exitCode, 2);
        EXPECT_EQ(runCliHere(world.folder, {"bid", kItem, "--force"}).exitCode, 2);
    }
}
