/*
 * Checks the auction store through the ini file it writes, comparing single keys, the lists read
 * back and, where nothing may change, the file's raw bytes. The tests cover adding and removing,
 * the bid schedule, a count that cannot be read, a failed write and long titles. Every test
 * creates its TestFolder before it uses the store. The sync function outlives a single test, so a
 * test that replaces it must put it back.
 */
#include "bidding/AuctionStore.h"
#include "core/AppContext.h"
#include "core/IniEngine.h"
#include "files/SafeFile.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace
{
QString ini(const QString& section, const QString& key)
{
    return IniEngine::value(AuctionStore::path(), section, key, QStringLiteral("<none>"));
}

// Fills every section key: title and bid time as given, any other key with its own name plus
// "-value", so a value stored under the wrong key can be recognised.
QList<QPair<QString, QString>> sectionFor(const QString& title,
                                          const QString& bidTime = QStringLiteral("2030-01-01 10:00:00"))
{
    QList<QPair<QString, QString>> values;
    for (const QString& key : AuctionStore::sectionKeys()) {
        values.append({key,
                       key == QLatin1String("Title")         ? title
                           : key == QLatin1String("BidTime") ? bidTime
                                                             : key + QStringLiteral("-value")});
    }
    return values;
}

// Plays a full disk: fails with -1 and errno set to ENOSPC.
int failingSync(int)
{
    errno = ENOSPC;
    return -1;
}
} // namespace

TEST(AuctionStore, AddAndRemoveKeepCountIndexAndSectionsInStep)
{
    TestFolder folder;
    ASSERT_EQ(AuctionStore::addAuction(QStringLiteral("111"), sectionFor(QStringLiteral("One"))).outcome,
              AuctionStore::Outcome::Done);
    ASSERT_EQ(AuctionStore::addAuction(QStringLiteral(" 222 "), sectionFor(QStringLiteral("Two"))).outcome,
              AuctionStore::Outcome::Done);
    ASSERT_EQ(AuctionStore::addAuction(QStringLiteral("333"), sectionFor(QStringLiteral("Three"))).outcome,
              AuctionStore::Outcome::Done);
    EXPECT_EQ(ini("General", "AuctionCount"), "3");
    EXPECT_EQ(AuctionStore::readIndex(3), (QStringList{"111", "222", "333"}));
    // The twelve keys in their order.
    EXPECT_EQ(IniEngine::splitList(IniEngine::keyList(AuctionStore::path(), "222", {}), true),
              AuctionStore::sectionKeys());
    // The index holds trimmed numbers, and a number with blanks is the same item.
    EXPECT_EQ(AuctionStore::addAuction(QStringLiteral("111 "), sectionFor(QStringLiteral("Again"))).outcome,
              AuctionStore::Outcome::Duplicate);
    // The refused duplicate must not have replaced the first title.
    EXPECT_EQ(ini("111", "Title"), "One");

    EXPECT_EQ(AuctionStore::removeAuction(QStringLiteral("222")).outcome, AuctionStore::Outcome::Done);
    EXPECT_EQ(ini("General", "AuctionCount"), "2");
    // Removing the middle entry moves 333 from index 2 to 1, and the old last key must go, so that
    // no stale entry stays behind.
    EXPECT_EQ(ini("Auctions", "0"), "111");
    EXPECT_EQ(ini("Auctions", "1"), "333");
    EXPECT_EQ(ini("Auctions", "2"), "<none>");
    EXPECT_EQ(ini("222", "Title"), "<none>");
    EXPECT_EQ(ini("333", "Title"), "Three");

    // Comparing the bytes also catches a rewrite that keeps the same values.
    const QByteArray before = folder.read(QStringLiteral("bidlark.ini"));
    EXPECT_EQ(AuctionStore::removeAuction(QStringLiteral("999")).outcome, AuctionStore::Outcome::NotFound);
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), before);

    EXPECT_EQ(AuctionStore::removeAuction(QStringLiteral("111")).outcome, AuctionStore::Outcome::Done);
    EXPECT_EQ(AuctionStore::removeAuction(QStringLiteral("333")).outcome, AuctionStore::Outcome::Done);
    EXPECT_EQ(ini("General", "AuctionCount"), "0");
    // With the last auction gone, the Auctions section itself must go.
    EXPECT_FALSE(IniEngine::splitList(IniEngine::sectionList(AuctionStore::path()), true).contains("Auctions"));
}

TEST(AuctionStore, ScheduleHasOneEntryBeyondTheLastAuction)
{
    TestFolder folder;
    AuctionStore::Schedule empty = AuctionStore::loadSchedule();
    EXPECT_EQ(empty.auctionCount, 0);
    EXPECT_EQ(empty.bidTimes, (QHash<QString, QString>{{"0DateTime", "0"}}));

    AuctionStore::addAuction(QStringLiteral("111"), sectionFor("A", "2030-01-01 10:00:00"));
    AuctionStore::addAuction(QStringLiteral("222"), sectionFor("B", "2030-01-02"));
    // The returned schedule is ignored here: the checks look at the copy that loading leaves in
    // AppContext.
    AuctionStore::loadSchedule();
    const AppContext& context = AppContext::instance();
    EXPECT_EQ(context.gAuctionCount, 2);
    EXPECT_EQ(context.gBidSchedule,
              (QHash<QString, QString>{
                  {"0DateTime", "2030-01-01 10:00:00"},
                  {"1DateTime", "2030-01-02"},
                  {"2DateTime", "0"},
              }));
}

// A count that is no whole number in the 16-bit range reads as an empty
// store, and nothing changes the file until it is mended.
TEST(AuctionStore, ABrokenCountIsNeitherGuessedNorRewritten)
{
    // 40000 is a whole number but lies above 32767, the largest signed 16-bit value.
    for (const char* raw : {"abc", "2.5", "40000", ""}) {
        SCOPED_TRACE(raw);
        TestFolder folder;
        // Auction 111 is listed and has its section, so the count is what bars its removal below.
        const QByteArray file = QByteArray("[General]\r\nAuctionCount=") + raw
            + "\r\n[Auctions]\r\n0=111\r\n[111]\r\nBidTime=2030-01-01\r\n";
        folder.write(QStringLiteral("bidlark.ini"), file);
        EXPECT_FALSE(AuctionStore::readCount().valid);
        const AuctionStore::Schedule schedule = AuctionStore::loadSchedule();
        EXPECT_EQ(schedule.auctionCount, 0);
        // A count of 0 leaves just the entry beyond the last auction.
        EXPECT_EQ(schedule.bidTimes.size(), 1);
        const AuctionStore::Result added = AuctionStore::addAuction("222", sectionFor("B"));
        EXPECT_EQ(added.outcome, AuctionStore::Outcome::BadCount);
        EXPECT_TRUE(added.reason.contains(AuctionStore::path()));
        EXPECT_TRUE(added.reason.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(raw))));
        EXPECT_EQ(AuctionStore::removeAuction("111").outcome, AuctionStore::Outcome::BadCount);
        EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), file);
    }
}

TEST(AuctionStore, AFailedWriteLeavesTheFileAsItWas)
{
    TestFolder folder;
    // Written while syncing still works, so the add and the removal below both have an existing
    // file to preserve.
    AuctionStore::addAuction(QStringLiteral("111"), sectionFor("A"));
    const QByteArray before = folder.read(QStringLiteral("bidlark.ini"));
    SafeFile::setSyncFunction(failingSync);
    const AuctionStore::Result added = AuctionStore::addAuction(QStringLiteral("222"), sectionFor("B"));
    const AuctionStore::Result removed = AuctionStore::removeAuction(QStringLiteral("111"));
    // Reset before the checks, so the failing function does not stay installed for later tests.
    SafeFile::setSyncFunction(nullptr);
    EXPECT_EQ(added.outcome, AuctionStore::Outcome::WriteFailed);
    EXPECT_FALSE(added.reason.isEmpty());
    EXPECT_EQ(removed.outcome, AuctionStore::Outcome::WriteFailed);
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), before);
}

TEST(AuctionStore, LongTitlesAreWrittenWholeAndReadAsTheProfileReadsThem)
{
    TestFolder folder;
    // 300 characters are more than readRecord returns: the file must hold them all, the record
    // only the first 254.
    const QString title(300, QLatin1Char('t'));
    AuctionStore::addAuction(QStringLiteral("111"), sectionFor(title));
    EXPECT_TRUE(folder.read(QStringLiteral("bidlark.ini")).contains(title.toLatin1()));
    EXPECT_EQ(AuctionStore::readRecord(QStringLiteral("111"))[AuctionRecord::Title], title.left(254));
    // Keys no writer stores read as "0".
    EXPECT_EQ(AuctionStore::readRecord(QStringLiteral("111"))[AuctionRecord::ItemNumber], "0");
}
