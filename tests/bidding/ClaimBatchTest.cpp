/*
 * Queues three claims on one batch, cancels the last, and checks the answers, the stored marks and
 * the placement log once the event loop has run.
 */
#include "bidding/ClaimBatch.h"
#include "bidding/PlacementRecord.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
void store(const QString& item)
{
    QList<QPair<QString, QString>> values;
    for (const QString& key : AuctionStore::sectionKeys()) {
        // Every field except BidPlaced holds the placeholder "x", which is also the text the claim
        // on 100 passes.
        values.append({key, key == QLatin1String("BidPlaced") ? QStringLiteral("False") : QStringLiteral("x")});
    }
    // A failed ASSERT leaves only this helper, so the calling test would carry on.
    ASSERT_EQ(AuctionStore::addAuction(item, values).outcome, AuctionStore::Outcome::Done);
}
} // namespace

// Claims asked for in one turn are written together; a claim whose placement
// stopped before the write leaves no mark and no line.
TEST(ClaimBatch, ClaimsOfOneMomentAreWrittenTogether)
{
    TestFolder folder;
    store(QStringLiteral("100"));
    store(QStringLiteral("102"));
    const QDateTime time(QDate(2030, 6, 1), QTime(12, 0, 0));
    ClaimBatch batch;
    // Each claim gets its own object, so cancelling by &stopped drops the claim on 102 alone.
    QObject first;
    QObject second;
    QObject stopped;
    QMap<QString, AuctionStore::Claim::Outcome> answers;
    const auto record = [&answers](const QString& item) {
        // The item is captured by copy because the callback runs after record() has returned and
        // its argument is gone.
        return [&answers, item](const AuctionStore::Claim& claim) {
            answers.insert(item, claim.outcome);
        };
    };
    batch.claim(QStringLiteral("100"), QStringLiteral("x"), time, time, &first, record(QStringLiteral("100")));
    batch.claim(QStringLiteral("101"), QString(), time, time, &second, record(QStringLiteral("101")));
    batch.claim(QStringLiteral("102"), QString(), time, time, &stopped, record(QStringLiteral("102")));
    batch.cancel(&stopped);
    EXPECT_TRUE(answers.isEmpty()) << "written from the event loop, not inside claim()";
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.value(QStringLiteral("100")), AuctionStore::Claim::Outcome::Claimed);
    // 101 was never stored, so there is no auction to claim.
    EXPECT_EQ(answers.value(QStringLiteral("101")), AuctionStore::Claim::Outcome::Removed);
    EXPECT_FALSE(answers.contains(QStringLiteral("102")));
    EXPECT_TRUE(AuctionStore::isBidPlaced(QStringLiteral("100")));
    EXPECT_FALSE(AuctionStore::isBidPlaced(QStringLiteral("102")));
    const QString stamp = GeneralDate::format(time);
    // 101 has a line even though its claim came back Removed; the lines follow the order of the
    // claims.
    EXPECT_EQ(PlacementRecord::lines(), (QStringList{stamp + "\t100\tsending", stamp + "\t101\tsending"}));
}
