/*
 * Stores two auctions and moves them in and out of a group with the group command, reading the
 * result back through AuctionStore. The auctions are stored after the TestFolder is created, since
 * AuctionStore is not told which folder to use.
 */
#include "CliRun.h"
#include "bidding/AuctionStore.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
// Fills every section key, with x wherever the test does not depend on the value. The ASSERT
// leaves just this helper when it fails; the calling test goes on.
void store(const QString& item, const QString& close, const QString& bidTime)
{
    QList<QPair<QString, QString>> values;
    for (const QString& key : AuctionStore::sectionKeys()) {
        values.append({key,
                       key == QLatin1String("Close")         ? close
                           : key == QLatin1String("BidTime") ? bidTime
                                                             : QStringLiteral("x")});
    }
    ASSERT_EQ(AuctionStore::addAuction(item, values).outcome, AuctionStore::Outcome::Done);
}
} // namespace

TEST(GroupCommand, PutsAnAuctionIntoAGroupAndTakesItOut)
{
    TestFolder folder;
    store(QStringLiteral("111"), QStringLiteral("2030-06-01 12:00:00"), QStringLiteral("2030-06-01 11:59:30"));
    // Ends 7 s after auction 111 (12:00:07 against 12:00:00), which is the gap the note reports.
    store(QStringLiteral("222"), QStringLiteral("2030-06-01 12:00:07"), QStringLiteral("2030-06-01 12:00:02"));

    CliRun run = runCliHere(folder, {QStringLiteral("group"), QStringLiteral("111"), QStringLiteral("watch")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(AuctionStore::groupOf(QStringLiteral("111")), "watch");
    // Bid 2 s after the first end: flagged, stored all the same.
    run = runCliHere(folder, {QStringLiteral("group"), QStringLiteral("222"), QStringLiteral("watch")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "note: the auctions 111 and 222 end 7 s apart; only the first can be bid on\n");
    EXPECT_EQ(AuctionStore::groupOf(QStringLiteral("222")), "watch");

    // Taking an auction out leaves an empty group name and prints no note.
    run = runCliHere(folder, {QStringLiteral("group"), QStringLiteral("222"), QStringLiteral("--none")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(AuctionStore::groupOf(QStringLiteral("222")), "");

    run = runCliHere(folder, {QStringLiteral("group"), QStringLiteral("333"), QStringLiteral("watch")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("bidlark-cli: no auction 333 in %1\n").arg(AuctionStore::path()));
    // A missing group name, an unknown option and a blank name must all be refused; the check
    // after the loop shows that 111 kept its group through them.
    for (const QStringList& args : {QStringList{QStringLiteral("group"), QStringLiteral("111")},
                                    QStringList{QStringLiteral("group"), QStringLiteral("111"), QStringLiteral("--x")},
                                    QStringList{QStringLiteral("group"), QStringLiteral("111"), QStringLiteral(" ")}}) {
        EXPECT_NE(runCliHere(folder, args).exitCode, 0) << args.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(AuctionStore::groupOf(QStringLiteral("111")), "watch");
}
