/*
 * Checks how auctions that share a group name hold each other back, so that no further bid is made
 * while another of the group is won or undecided. The decision is tested first on member lists in
 * memory. The later tests store auctions in a test folder and use the store's own calls: setGroup
 * puts an auction in a group, claimForBids marks it as bid on, and recordOutcome settles that bid
 * and, after a win, closes the auctions not yet bid on.
 */
#include "bidding/SnipeGroup.h"
#include "bidding/AuctionStore.h"
#include "core/IniEngine.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
using Kind = SnipeGroup::Decision::Kind;

// The defaults describe an auction that is not bid on yet. With placed true and the outcome left
// empty, it is one whose result is still unknown.
SnipeGroup::Member member(const char* item, const char* group, bool placed = false, const char* outcome = "")
{
    SnipeGroup::Member m;
    m.item = QString::fromLatin1(item);
    m.group = QString::fromLatin1(group);
    m.placed = placed;
    m.outcome = QString::fromLatin1(outcome);
    return m;
}

// Adds an auction with a value for each fixed key, since only the times, the mark and the group
// matter here; the other keys get "x". The ASSERT at the end leaves only this helper when it
// fails, and the calling test runs on.
void storeAuction(const QString& item, const QString& close, const QString& bidTime, const QString& group,
                  const QString& placed = QStringLiteral("False"))
{
    QList<QPair<QString, QString>> values;
    for (const QString& key : AuctionStore::sectionKeys()) {
        values.append({key,
                       key == QLatin1String("Close")           ? close
                           : key == QLatin1String("BidTime")   ? bidTime
                           : key == QLatin1String("BidPlaced") ? placed
                                                               : QStringLiteral("x")});
    }
    // An auction in no group gets no Group key at all, rather than an empty one.
    if (!group.isEmpty()) {
        values.append({QStringLiteral("Group"), group});
    }
    ASSERT_EQ(AuctionStore::addAuction(item, values).outcome, AuctionStore::Outcome::Done);
}
} // namespace

TEST(SnipeGroup, DecidesWhetherAnAuctionMayBeBidOn)
{
    // The extraPlaced items count as bid on although their own member is not marked. The other
    // field is the item that holds auction 1 back, and is empty when the bid may go ahead.
    struct Case {
        const char* name;
        QList<SnipeGroup::Member> members;
        QStringList extraPlaced;
        Kind kind;
        const char* other;
    };
    // In the row where a win outranks a missing outcome, auction 2 comes first and alone would
    // give Pending. The expected answer is GroupWon with 3, so the decision cannot stop at the
    // first auction that holds it back.
    const QList<Case> cases = {
        {"in no group", {member("1", ""), member("2", "", true)}, {}, Kind::Bid, ""},
        {"alone in its group", {member("1", "g")}, {}, Kind::Bid, ""},
        {"another was won", {member("1", "g"), member("2", "g", true, "won")}, {}, Kind::GroupWon, "2"},
        {"a win outranks a missing outcome",
         {member("1", "g"), member("2", "g", true), member("3", "g", true, "won")},
         {},
         Kind::GroupWon,
         "3"},
        {"another was lost", {member("1", "g"), member("2", "g", true, "lost")}, {}, Kind::Bid, ""},
        {"another was bid on, outcome unknown", {member("1", "g"), member("2", "g", true)}, {}, Kind::Pending, "2"},
        {"another is claimed in the same change", {member("1", "g"), member("2", "g")}, {"2"}, Kind::Pending, "2"},
        {"another was not bid on", {member("1", "g"), member("2", "g")}, {}, Kind::Bid, ""},
        {"a win in another group", {member("1", "g"), member("2", "h", true, "won")}, {}, Kind::Bid, ""},
        {"its own mark does not hold it back", {member("1", "g", true)}, {}, Kind::Bid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The question is put for auction 1 in each row; the other members are there only to
        // influence the answer.
        const SnipeGroup::Decision decision = SnipeGroup::decide(c.members, QStringLiteral("1"), c.extraPlaced);
        EXPECT_EQ(decision.kind, c.kind);
        EXPECT_EQ(decision.otherItem, QString::fromLatin1(c.other));
    }
}

// Flagged when added: the later bid time comes before the earlier outcome
// can be read (its end, the end's own second and a read of its page).
TEST(SnipeGroup, FlagsAuctionsTooCloseForTheEarlierOutcome)
{
    TestFolder folder;
    storeAuction("1", "2030-06-01 12:00:00", "2030-06-01 11:59:50", "watch");
    storeAuction("2", "2030-06-01 12:00:04", "2030-06-01 12:00:04", "watch"); // 4 s after the first end
    storeAuction("3", "2030-06-01 12:01:00", "2030-06-01 12:00:30", "watch"); // 26 s after the second end
    // One second after the first end, but in another group, so it is not flagged.
    storeAuction("4", "2030-06-01 12:00:01", "2030-06-01 12:00:01", "other");
    EXPECT_EQ(SnipeGroup::closeCallTextsFor("2"),
              QStringList{"the auctions 1 and 2 end 4 s apart; only the first can be bid on"});
    // The pair reads the same from either side, with the auction that ends first named first.
    EXPECT_EQ(SnipeGroup::closeCallTextsFor("1"), SnipeGroup::closeCallTextsFor("2"));
    EXPECT_TRUE(SnipeGroup::closeCallTextsFor("3").isEmpty());
    EXPECT_TRUE(SnipeGroup::closeCallTextsFor("4").isEmpty());
    // Each name comes once, though three auctions are in "watch", and "other" leads although it
    // was stored last.
    EXPECT_EQ(SnipeGroup::namesInUse(), (QStringList{"other", "watch"}));
}

// The group and the outcome are keys after the twelve; a win marks the
// group's auctions not bid on in the same change, and is stored once.
TEST(SnipeGroup, StoresGroupsAndOutcomesAfterTheFixedKeys)
{
    TestFolder folder;
    storeAuction("1", "2030-06-01 12:00:00", "2030-06-01 11:59:50", "");
    storeAuction("2", "2030-06-01 12:05:00", "2030-06-01 12:04:50", "watch", "True");
    storeAuction("3", "2030-06-01 12:10:00", "2030-06-01 12:09:50", "watch");
    // The blanks around the name are dropped. Otherwise auction 1 would be in a group of its own
    // and the win below would not reach it.
    ASSERT_EQ(AuctionStore::setGroup("1", " watch ").outcome, AuctionStore::Outcome::Done);
    EXPECT_EQ(AuctionStore::groupOf("1"), "watch");
    // The key names come in one string separated by null characters. Empty parts are skipped so
    // that last() gives a name and not what follows a final separator.
    EXPECT_EQ(IniEngine::keyList(AuctionStore::path(), "1", {}).split(QChar(0), Qt::SkipEmptyParts).last(), "Group");
    EXPECT_EQ(AuctionStore::setGroup("9", "watch").outcome, AuctionStore::Outcome::NotFound);

    QStringList cancelled;
    // Auction 2 is the one stored as bid on. Its win closes 1 and 3, which share its group and
    // have no bid yet.
    ASSERT_EQ(AuctionStore::recordOutcome("2", true, &cancelled).outcome, AuctionStore::Outcome::Done);
    EXPECT_EQ(cancelled, (QStringList{"1", "3"}));
    EXPECT_EQ(AuctionStore::outcomeOf("2"), "won");
    EXPECT_EQ(AuctionStore::outcomeOf("3"), "group-won");
    // A second outcome for the same auction is turned down, and the win already stored is not
    // overwritten by a loss.
    EXPECT_EQ(AuctionStore::recordOutcome("2", false).outcome, AuctionStore::Outcome::NotFound);
    EXPECT_EQ(AuctionStore::outcomeOf("2"), "won");

    // An empty name takes the auction out of its group.
    ASSERT_EQ(AuctionStore::setGroup("1", QString()).outcome, AuctionStore::Outcome::Done);
    EXPECT_EQ(AuctionStore::groupOf("1"), "");
    EXPECT_EQ(AuctionStore::recordOutcome("1", true).outcome, AuctionStore::Outcome::NotFound) << "in no group";
}

// Two auctions of a group due in the same change: only the first is marked.
TEST(SnipeGroup, OneClaimOfAGroupPerChange)
{
    TestFolder folder;
    storeAuction("1", "2030-06-01 12:00:00", "2030-06-01 11:59:50", "watch");
    storeAuction("2", "2030-06-01 12:00:00", "2030-06-01 11:59:50", "watch");
    storeAuction("3", "2030-06-01 12:00:00", "2030-06-01 11:59:50", "");
    const QDateTime now(QDate(2030, 6, 1), QTime(11, 59, 50));
    const QList<AuctionStore::Claim> claims = AuctionStore::claimForBids(
        {{"1", "2030-06-01 11:59:50", now}, {"2", "2030-06-01 11:59:50", now}, {"3", "2030-06-01 11:59:50", now}});
    // The lines below index the list, so a wrong size has to end the test here.
    ASSERT_EQ(claims.size(), 3);
    EXPECT_EQ(claims[0].outcome, AuctionStore::Claim::Outcome::Claimed);
    // Auction 2 is held back by the claim made for 1 a moment before in the same call. Auction 3
    // is due at the same second but in no group, so it is claimed.
    EXPECT_EQ(claims[1].outcome, AuctionStore::Claim::Outcome::GroupPending);
    EXPECT_EQ(claims[2].outcome, AuctionStore::Claim::Outcome::Claimed);
    EXPECT_TRUE(AuctionStore::isBidPlaced("1"));
    // A claim that was held back leaves no mark in the store.
    EXPECT_FALSE(AuctionStore::isBidPlaced("2"));
}
