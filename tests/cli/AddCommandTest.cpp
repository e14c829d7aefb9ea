/*
 * Runs the add command in the test's own process against a local server and checks what it stores
 * in bidlark.ini. A run reads the item page, works out when to bid from the auction's end and the
 * lead time, and writes the auction under its item number. The fixture points the page address at
 * the server and fixes both zone and clock, so stored times can be compared exactly. Refusals and
 * failures are checked for their message and exit code, and for leaving the auction file as it was
 * or not creating it.
 */
#include "CliRun.h"
#include "bidding/AuctionStore.h"
#include "core/Clock.h"
#include "core/IniEngine.h"
#include "core/MRegistry.h"
#include "support/AccountWait.h"
#include "support/ItemPageBuilder.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScopedCredentialStore.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace
{
const QString kItem = QStringLiteral("3712345678"); // the "normal" page: ends 2004-07-17 17:00:00 UTC
const QString kNoBidder = QStringLiteral("3712340000"); // ends 2004-12-03 05:30:15 UTC
const QString kNoCurrentBid = QStringLiteral("3712349999"); // a current bid that is no number

// bidlark-cli add in this process, against the eBay server of this thread,
// ten minutes before the "normal" item ends, in UTC.
class AddCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        // Replaces the address that item pages are downloaded from, so the command under test
        // reaches the local server.
        SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("ItemPageAddress"),
                          m_server.baseUrl());
        m_server.setItemFixture(kItem, QStringLiteral("normal"));
        m_server.setItemFixture(kNoBidder, QStringLiteral("no-bidder"));
        // A current bid of "TBA" is needed for the refusal in which neither the maximum nor the
        // page offers a number.
        ItemPageBuilder noNumber;
        noNumber.itemNumber = kNoCurrentBid;
        noNumber.currentBid = QStringLiteral("TBA");
        m_server.setItemPage(kNoCurrentBid, noNumber.build());
        // The "normal" item ends at 17:00:00, so a lead time of ten minutes or more puts the bid
        // at or before the current time.
        Clock::setFixed(QDateTime(QDate(2004, 7, 17), QTime(16, 50)));
    }

    static void storeAccount()
    {
        // A fatal check ends only this helper, not the test that called it.
        ASSERT_EQ(saveAccountAndWait(QStringLiteral("bidder1"), QStringLiteral("pw1"), QStringLiteral("pw1")).result,
                  Account::SaveResult::Saved);
    }

    CliRun add(const QStringList& args) { return runCliHere(m_folder, QStringList{QStringLiteral("add")} + args); }

    static QString stored(const QString& section, const char* key)
    {
        return IniEngine::value(AuctionStore::path(), section, QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    // The raw bytes, so that a comparison before and after also notices changes that leave the
    // values alike.
    QByteArray auctionFile() const { return m_folder.read(QStringLiteral("bidlark.ini")); }

    // Members are destroyed in reverse order, so the folder outlasts the zone and the server.
    TestFolder m_folder;
    ScopedTimeZone m_zone{LocalTimeZone::Biases{}};
    TestEbayServer m_server;
};
} // namespace

TEST_F(AddCommandTest, StoresTheAuctionAsGetInfoFilledThePage)
{
    // Adding needs a stored account, otherwise the command stops with a refusal.
    storeAccount();
    CliRun run = add({kItem, QStringLiteral("--max-bid"), QStringLiteral("20.00")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "Item has been successfully recorded.\n");
    EXPECT_EQ(run.err, "");
    // The count is the number of auctions, while the entries under Auctions are numbered from 0:
    // the first item is at "0", the second at "1".
    EXPECT_EQ(stored(QStringLiteral("General"), "AuctionCount"), "1");
    EXPECT_EQ(stored(QStringLiteral("Auctions"), "0"), kItem);
    EXPECT_EQ(stored(kItem, "Title"), "Vintage Brass Ship Compass");
    // The page gives 10:00:00 PDT, seven hours behind UTC, and the local bias is zero, hence
    // 17:00:00.
    EXPECT_EQ(stored(kItem, "Close"), "2004-07-17 17:00:00");
    EXPECT_EQ(stored(kItem, "MaxBid"), "20.00"); // the user's amount, not the page's 13.00
    EXPECT_EQ(stored(kItem, "Increment"), "0");
    // The page's initial lead: 0 minutes, 30 seconds.
    EXPECT_EQ(stored(kItem, "LeadTime"), "30");
    // The close less the lead time: 17:00:00 minus 30 seconds is 16:59:30.
    EXPECT_EQ(stored(kItem, "BidTime"), "2004-07-17 16:59:30");
    EXPECT_EQ(stored(kItem, "BidEndsRaw"), "Jul-17-04 10:00:00 PDT");
    EXPECT_EQ(stored(kItem, "AuctionURL"),
              m_server.baseUrl() + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&category=4315&item=3712345678&rd=1"));

    // Values are accepted both after "=" and as the next argument. --increment takes no value and
    // is stored as 1, against 0 when it is left out.
    run = add({kNoBidder, QStringLiteral("--max-bid=abc"), QStringLiteral("--minutes=5"), QStringLiteral("--seconds"),
               QStringLiteral("0"), QStringLiteral("--increment")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(stored(QStringLiteral("Auctions"), "1"), kNoBidder);
    // A maximum that is no number passes next to the page's numeric current bid.
    EXPECT_EQ(stored(kNoBidder, "MaxBid"), "abc");
    // Five minutes and no seconds are stored as 300 seconds, which takes 05:30:15 back to
    // 05:25:15.
    EXPECT_EQ(stored(kNoBidder, "LeadTime"), "300");
    EXPECT_EQ(stored(kNoBidder, "BidTime"), "2004-12-03 05:25:15");
    EXPECT_EQ(stored(kNoBidder, "Increment"), "1");
    // One page request for each add, in the order of the calls.
    EXPECT_EQ(m_server.requestedItems(), (QStringList{kItem, kNoBidder}));
}

TEST_F(AddCommandTest, APageTitleOverSeveralLinesIsStoredOnOne)
{
    storeAccount();
    QByteArray page = TestEbayServer::itemFixture(QStringLiteral("normal"));
    // The replacement below does nothing if the text is not found, and the test would then pass
    // without a title over several lines.
    ASSERT_TRUE(page.contains("Vintage Brass Ship Compass</title>"));
    page.replace("Vintage Brass Ship Compass</title>", "Vintage Brass\r\n    Ship Compass\n</title>");
    page.replace("(Ends Jul-17-04 10:00:00 PDT)", "(Ends Jul-17-04\n10:00:00 PDT)");
    m_server.setItemPage(kItem, page);
    const CliRun run = add({kItem, QStringLiteral("--max-bid"), QStringLiteral("20.00")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "Item has been successfully recorded.\n");
    // The line break and the indentation after it shrink to one blank, and the break at the end of
    // the title disappears.
    EXPECT_EQ(stored(kItem, "Title"), "Vintage Brass Ship Compass");
    EXPECT_EQ(stored(kItem, "BidEndsRaw"), "Jul-17-04 10:00:00 PDT");
    EXPECT_EQ(stored(kItem, "Close"), "2004-07-17 17:00:00");
}

TEST_F(AddCommandTest, TheFoldersTraceSwitchDecidesWhetherLogLogIsWritten)
{
    storeAccount();
    // The switch lives in the auction file itself, so it must be in place before the command
    // starts.
    ASSERT_TRUE(IniEngine::setValue(AuctionStore::path(), QStringLiteral("General"), QStringLiteral("debug"),
                                    QStringLiteral("1")));
    CliRun run = add({kItem, QStringLiteral("--max-bid"), QStringLiteral("20")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray log = m_folder.read(QStringLiteral("log.log"));
    EXPECT_TRUE(log.contains("Getting File from URL")) << log.toStdString();

    // The log of the first run has to go, or its presence would be taken for output of the second.
    QFile::remove(m_folder.file(QStringLiteral("log.log")));
    ASSERT_TRUE(IniEngine::setValue(AuctionStore::path(), QStringLiteral("General"), QStringLiteral("debug"),
                                    QStringLiteral("0")));
    // Another item, because the first is stored already and would be refused.
    run = add({kNoBidder, QStringLiteral("--max-bid"), QStringLiteral("20")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(m_folder.exists(QStringLiteral("log.log")));
}

TEST_F(AddCommandTest, RefusalsPrintTheMessageAndChangeNothing)
{
    storeAccount();
    ASSERT_EQ(add({kItem, QStringLiteral("--max-bid"), QStringLiteral("20")}).exitCode, 0);
    // Taken after one successful add, so the comparisons also show that the stored auction
    // survives each refusal.
    const QByteArray before = auctionFile();
    const QString sameEnd = QStringLiteral("3712345679"); // not stored, ends with the stored one
    m_server.setItemFixture(sameEnd, QStringLiteral("normal"));
    const QString expired = QStringLiteral("You cannot place a bid on the time you have choose please correct your "
                                           "time to place bid!\nThis item may have expired!\n");
    // The unusable maximum "abc" is refused here only because the current bid is "TBA"; beside a
    // numeric current bid it passes. Ten minutes and no seconds put the bid at 16:50:00, exactly
    // the fixed time, so a bid time must lie after now and not merely at it.
    const struct {
        const char* name;
        QStringList args;
        QString err;
    } cases[] = {
        {"stored already", {kItem, "--max-bid", "25"}, "This item has already been added\n"},
        {"empty maximum bid", {sameEnd, "--max-bid", ""}, "Please Correct your input fields prior to bidding!\n"},
        {"no number anywhere", {kNoCurrentBid, "--max-bid", "abc"}, "Invalid bid amount!\n"},
        {"bid time before now", {sameEnd, "--max-bid", "20", "--minutes", "15"}, expired},
        {"bid time now", {sameEnd, "--max-bid", "20", "--minutes", "10", "--seconds", "0"}, expired},
        {"seconds no number",
         {sameEnd, "--max-bid", "20", "--seconds", "soon"},
         "bidlark-cli: nothing stored: the minutes, the seconds or the end are no number or date (Type mismatch)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = add(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(auctionFile(), before);
    }

    // A count that is not a whole number, and a file that cannot be written.
    m_folder.write(QStringLiteral("bidlark.ini"), "[General]\r\nAuctionCount=two\r\n");
    CliRun run = add({sameEnd, QStringLiteral("--max-bid"), QStringLiteral("20")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, AuctionStore::badCountMessage(AuctionStore::countOf(QStringLiteral("two"))) + "\n");
    EXPECT_EQ(auctionFile(), "[General]\r\nAuctionCount=two\r\n");

    // A valid file is put back, so that the failure to write is the only reason left for the next
    // refusal.
    m_folder.write(QStringLiteral("bidlark.ini"), before);
    {
        // The block confines the read-only state to this one add.
        ReadOnlyFolder readOnly(m_folder.path());
        ASSERT_TRUE(readOnly.isReady());
        run = add({sameEnd, QStringLiteral("--max-bid"), QStringLiteral("20")});
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              QStringLiteral("Failed to save value.\nbidlark-cli: could not write %1: Permission denied\n")
                  .arg(AuctionStore::path()));
    // After the failed write the old content is still complete, with no part of the new auction in
    // it.
    EXPECT_EQ(auctionFile(), before);
}

TEST_F(AddCommandTest, WithoutAnAccountItSaysHowToStoreOne)
{
    const QString noAccount = QStringLiteral("You must first update your settings prior to placing bid!\n");
    const QString howTo = QStringLiteral("bidlark-cli: store the eBay account with: bidlark-cli account set USER\n");
    CliRun run = add({kItem, QStringLiteral("--max-bid"), QStringLiteral("20")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, noAccount + howTo);
    EXPECT_FALSE(m_folder.exists(QStringLiteral("bidlark.ini")));

    // The password in a secret store that is there when it is stored ...
    {
        // While the store is there, storeAccount places the password in it and the add succeeds.
        // That success makes the later refusal attributable to the missing store alone.
        ScopedCredentialStore secrets;
        storeAccount();
        ASSERT_EQ(secrets.store().secret(QStringLiteral("Bidlark"), QStringLiteral("bidder1")), "pw1");
        run = add({kItem, QStringLiteral("--max-bid"), QStringLiteral("20")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "Item has been successfully recorded.\n");
    }
    // ... and gone when an auction is added.
    run = add({kNoBidder, QStringLiteral("--max-bid"), QStringLiteral("20")});
    EXPECT_EQ(run.exitCode, 1);
    // The reason stands between the two usual messages, so a password that cannot be read is
    // distinguishable from an account that was not stored.
    EXPECT_EQ(run.err,
              noAccount
                  + QStringLiteral("bidlark-cli: the password could not be read from the secret store: no secret "
                                   "store is reachable\n")
                  + howTo);
    // The auction added while the store was reachable remains the only one.
    EXPECT_EQ(stored(QStringLiteral("General"), "AuctionCount"), "1");
}

TEST_F(AddCommandTest, GetInfoFailuresNameTheReasonAndStoreNothing)
{
    storeAccount();
    // The server was given no page for this number. The command ends with error 5, the same number
    // and text that the TextCut functions raise when a cut fails.
    CliRun run = add({QStringLiteral("404404"), QStringLiteral("--max-bid"), QStringLiteral("20")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error 5: Invalid procedure call or argument\n");

    QTcpServer closed;
    // Listening for a moment obtains a port that is free. Once the listener is closed, connecting
    // to that port is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("ItemPageAddress"),
                      QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    // Closed only after the address is saved, because serverPort() gives 0 for a socket that no
    // longer listens.
    closed.close();
    run = add({kItem, QStringLiteral("--max-bid"), QStringLiteral("20")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "bidlark-cli: download failed: connection refused\n");
    EXPECT_FALSE(m_folder.exists(QStringLiteral("bidlark.ini")));
}

TEST_F(AddCommandTest, BadArgumentsShowTheUsage)
{
    // With the account in place, the arguments are the only thing left to object to.
    storeAccount();
    // Covers a missing item, a missing option, an option without its value, two items, minutes out
    // of range and an unknown option.
    const QStringList cases[] = {
        {},
        {kItem},
        {kItem, "--max-bid"},
        {"--max-bid", "20"},
        {kItem, kNoBidder, "--max-bid", "20"},
        {kItem, "--max-bid", "20", "--minutes", "100"},
        {kItem, "--max-bid", "20", "--lead", "5"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = add(args);
        // Wrong usage exits with 2; refusals and failed downloads exit with 1.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("bidlark-cli add: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("bidlark-cli add ITEM --max-bid AMOUNT"))) << run.err.toStdString();
    }
    // The arguments are checked before anything is downloaded, so the server has seen no request
    // at all.
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_FALSE(m_folder.exists(QStringLiteral("bidlark.ini")));
}
