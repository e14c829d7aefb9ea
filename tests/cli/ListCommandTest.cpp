/*
 * Checks the list command on two stored auctions whose item pages come from a local test server.
 * The clock, the user name, the page address, the pages and the auctions all have to be in place
 * before runCliHere runs the command on the same folder. One page loads and the other answers 404,
 * so a single run shows both a filled row and a failed one. The JSON form is compared field by
 * field, the plain form by the start of one tab-separated line.
 */
#include "CliRun.h"
#include "bidding/AuctionStore.h"
#include "core/Clock.h"
#include "core/Encrypt.h"
#include "core/IniEngine.h"
#include "core/MRegistry.h"
#include "support/ItemPageBuilder.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace
{
// Adds an auction with a value for every key in sectionKeys(); keys that the test does not care
// about get "x". Item 111, for example, gets the title "Title 111" and the bid time 12:30.
void store(const QString& item, const QString& close, const QString& maxBid)
{
    QList<QPair<QString, QString>> values;
    for (const QString& key : AuctionStore::sectionKeys()) {
        values.append({key,
                       key == QLatin1String("Close")          ? close
                           : key == QLatin1String("MaxBid")   ? maxBid
                           : key == QLatin1String("Title")    ? QStringLiteral("Title ") + item
                           : key == QLatin1String("BidTime")  ? QStringLiteral("2030-06-01 12:30:00")
                           : key == QLatin1String("Currency") ? QStringLiteral("US")
                                                              : QStringLiteral("x")});
    }
    // A failed ASSERT_ returns from this helper only; the calling test goes on.
    ASSERT_EQ(AuctionStore::addAuction(item, values).outcome, AuctionStore::Outcome::Done);
}
} // namespace

TEST(ListCommand, RowsInTheListsOrderWithStateAndError)
{
    TestFolder folder;
    ScopedCredentialStore secrets(false);
    // Noon is 30 minutes before the stored bid time and an hour before the close, so neither has
    // passed for either auction.
    Clock::setFixed(QDateTime(QDate(2030, 6, 1), QTime(12, 0, 0)));
    // The name is stored through EncryptText, and it is the same "me" that the page of 111 shows
    // as bidder.
    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Settings"), QStringLiteral("username"),
                      EncryptText(QStringLiteral("me")));
    TestEbayServer server;
    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("ItemPageAddress"),
                      server.baseUrl());
    ItemPageBuilder leading;
    leading.itemNumber = QStringLiteral("111");
    leading.currentBid = QStringLiteral("5.00");
    leading.bidder = QStringLiteral("me");
    server.setItemPage(QStringLiteral("111"), leading.build());
    // A failed page must show up in its own row only: the command still exits with 0 and 111 is
    // listed in full.
    server.itemResponse(QStringLiteral("222")).status = 404;
    store(QStringLiteral("111"), QStringLiteral("2030-06-01 13:00:00"), QStringLiteral("10"));
    store(QStringLiteral("222"), QStringLiteral("2030-06-01 13:00:00"), QStringLiteral("10"));

    CliRun run = runCliHere(folder, {QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(run.out.toUtf8()).array();
    // Text that is not valid JSON parses to an empty array, so this check also guards the at(0)
    // and at(1) below.
    ASSERT_EQ(rows.size(), 2) << run.out.toStdString();
    const QJsonObject top = rows.at(0).toObject();
    const QJsonObject below = rows.at(1).toObject();
    EXPECT_EQ(top.value("item").toString(), "222"); // the newest index entry first
    EXPECT_EQ(top.value("state").toString(), "waiting");
    EXPECT_TRUE(top.value("error").toString().contains("404"));
    EXPECT_EQ(below.value("item").toString(), "111");
    EXPECT_EQ(below.value("title").toString(), "Title 111");
    EXPECT_EQ(below.value("maxBid").toString(), "10");
    EXPECT_EQ(below.value("currentBid").toString(), "5.00");
    EXPECT_EQ(below.value("currency").toString(), "US");
    EXPECT_EQ(below.value("close").toString(), "2030-06-01 13:00:00");
    EXPECT_EQ(below.value("bidTime").toString(), "2030-06-01 12:30:00");
    EXPECT_EQ(below.value("bidder").toString(), "me");
    EXPECT_EQ(below.value("state").toString(), "winnable");
    EXPECT_EQ(below.value("error").toString(), "");

    run = runCliHere(folder, {QStringLiteral("list")});
    ASSERT_EQ(run.exitCode, 0);
    // The output ends with a line break, which would otherwise add an empty third piece.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The plain form puts the currency sign before amounts and shortens the bid time to its time
    // of day: "10" becomes $10 and "2030-06-01 12:30:00" becomes 12:30:00. The JSON rows above
    // keep the stored text.
    EXPECT_TRUE(lines.at(1).startsWith(
        QStringLiteral("111\tTitle 111\t2030-06-01 13:00:00\t$10\t$5.00\tUS\t12:30:00\tme\twinnable")))
        << lines.at(1).toStdString();

    // Once its bid has gone out, the auction is no longer waiting for it.
    IniEngine::setValue(AuctionStore::path(), QStringLiteral("111"), QStringLiteral("BidPlaced"),
                        QStringLiteral("True"));
    run = runCliHere(folder, {QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Row 1 is still 111; the BidPlaced entry alone turns its state from winnable to placed.
    EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).array().at(1).toObject().value("state").toString(), "placed");
}

TEST(ListCommand, ABrokenCountIsAnError)
{
    TestFolder folder;
    // The count is not a number, so the command must fail and quote the stored text instead of
    // listing nothing.
    folder.write(QStringLiteral("bidlark.ini"), "[General]\r\nAuctionCount=x\r\n");
    const CliRun run = runCliHere(folder, {QStringLiteral("list")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("\"x\""))) << run.err.toStdString();
}
