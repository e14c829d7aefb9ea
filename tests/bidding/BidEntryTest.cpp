/*
 * Fills in a bid form that BidEntry::save accepts, spoils or changes a few fields, and compares
 * the returned step, message and icon, then the ini file behind AuctionStore. The clock is fixed
 * at noon, because save weighs the computed bid time against the present. The refusal test expects
 * that no ini file appears. The other test keeps one folder through all its saves, so its final
 * auction count depends on every save before it.
 */
#include "bidding/BidEntry.h"
#include "bidding/AuctionStore.h"
#include "core/Clock.h"
#include "core/IniEngine.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
using Step = BidEntryOutcome::Step;

// The default form ends ten minutes after this moment. With its lead of 5 min 30 s the bid time is
// 12:04:30, still ahead of now, so the unchanged form passes the time check.
const QDateTime kNow(QDate(2030, 6, 1), QTime(12, 0, 0));

// The defaults make up a form that is accepted as it stands, so a case needs to spoil just the
// field it is about. Item and end are parameters because several auctions with different ends are
// saved in one folder.
BidEntryForm form(const QString& item = QStringLiteral("111"),
                  const QString& ends = QStringLiteral("2030-06-01 12:10:00"))
{
    BidEntryForm f;
    f.itemNumber = item;
    f.auctionTitle = QStringLiteral("A lamp");
    f.auctionEnds = ends;
    f.maxBid = QStringLiteral("12.50");
    f.currentBid = QStringLiteral("$8.00");
    f.minutes = QStringLiteral("5");
    f.seconds = QStringLiteral("30");
    f.bidEndsRaw = QStringLiteral("Jun-01-30 12:10:00 PDT");
    f.bidUrl = QStringLiteral("https://item/111");
    return f;
}

// The fallback text tells a key that is missing from one that is stored empty.
QString stored(const QString& item, const char* key)
{
    return IniEngine::value(AuctionStore::path(), item, QString::fromLatin1(key), QStringLiteral("<none>"));
}
} // namespace

// Shows which check wins when two would refuse. The first case has neither a maximum bid nor a
// user and must report the missing input, so the fields are checked before the account. The
// account case then uses an untouched form without a user.
TEST(BidEntry, RefusalsComeInOrderAndStoreNothing)
{
    TestFolder folder;
    Clock::setFixed(kNow);
    struct Case {
        const char* name;
        std::function<void(BidEntryForm&)> change;
        QString user;
        Step step;
        const char* message;
        Prompt::Icon icon;
    };
    const QString user = QStringLiteral("me");
    const Case cases[] = {
        {"no maximum bid",
         [](BidEntryForm& f) { f.maxBid.clear(); },
         {},
         Step::MissingInput,
         "Please Correct your input fields prior to bidding!",
         Prompt::Icon::Information},
        {"no item number", [](BidEntryForm& f) { f.itemNumber.clear(); }, user, Step::MissingInput,
         "Please Correct your input fields prior to bidding!", Prompt::Icon::Information},
        {"no number at all",
         [](BidEntryForm& f) {
             // Both amounts have to be unreadable for this refusal. An "abc" beside a numeric
             // current bid is accepted, as the 222 auction below shows.
             f.maxBid = "abc";
             f.currentBid.clear();
         },
         user, Step::InvalidAmount, "Invalid bid amount!", Prompt::Icon::None},
        {"decimal commas, no thousands separators",
         [](BidEntryForm& f) {
             // A comma followed by a single digit is no thousands group, so neither "12,5" nor
             // "$8,5" counts as a number.
             f.maxBid = "12,5";
             f.currentBid = "$8,5";
         },
         user, Step::InvalidAmount, "Invalid bid amount!", Prompt::Icon::None},
        {"no account",
         [](BidEntryForm&) {},
         {},
         Step::NoAccount,
         "You must first update your settings prior to placing bid!\nDo you want configure settings now?",
         Prompt::Icon::None},
        {"lead past the start", [](BidEntryForm& f) { f.minutes = "15"; }, user, Step::Expired,
         "You cannot place a bid on the time you have choose please correct your time to place bid!\n"
         "This item may have expired!",
         Prompt::Icon::Exclamation},
        {"bid time exactly now",
         [](BidEntryForm& f) {
             // An end of 12:10:00 less 10 minutes gives 12:00:00, which equals the fixed now and
             // is already too late. The case before it lands earlier: 15 min 30 s of lead gives
             // 11:54:30.
             f.minutes = "10";
             f.seconds = "0";
         },
         user, Step::Expired,
         "You cannot place a bid on the time you have choose please correct your time to place bid!\n"
         "This item may have expired!",
         Prompt::Icon::Exclamation},
        {"negative lead", [](BidEntryForm& f) { f.minutes = "0"; f.seconds = "-30"; }, user, Step::InvalidLead,
         "The minutes and seconds before the end cannot be negative.", Prompt::Icon::Exclamation},
        {"minutes not a number", [](BidEntryForm& f) { f.minutes = "x"; }, user, Step::Unreadable, "",
         Prompt::Icon::None},
        {"end not a date", [](BidEntryForm& f) { f.auctionEnds = "soon"; }, user, Step::Unreadable, "",
         Prompt::Icon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh form, because both the change and save itself may write
        // into it.
        BidEntryForm f = form();
        c.change(f);
        const BidEntryOutcome outcome = BidEntry::save(f, c.user, c.user.isEmpty() ? QString() : "pw");
        EXPECT_EQ(outcome.step, c.step);
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.icon, c.icon);
        // All cases share the folder, so a file left by one refusal would also make the later
        // cases fail.
        EXPECT_FALSE(folder.exists(QStringLiteral("bidlark.ini")));
    }
}

TEST(BidEntry, SavedAuctionHoldsTheTwelveKeys)
{
    TestFolder folder;
    Clock::setFixed(kNow);
    BidEntryForm f = form();
    BidEntryOutcome outcome = BidEntry::save(f, "me", "pw");
    ASSERT_EQ(outcome.step, Step::Saved);
    EXPECT_EQ(outcome.message, "Item has been successfully recorded.");
    EXPECT_EQ(outcome.icon, Prompt::Icon::Exclamation);
    EXPECT_EQ(stored("111", "Close"), "2030-06-01 12:10:00");
    EXPECT_EQ(stored("111", "MaxBid"), "12.50");
    EXPECT_EQ(stored("111", "Currency"), "US");
    EXPECT_EQ(stored("111", "Increment"), "0");
    // 5 minutes and 30 seconds are stored as one lead in seconds, 5 * 60 + 30 = 330. Taken from
    // the end at 12:10:00, that gives the bid time of 12:04:30 checked next.
    EXPECT_EQ(stored("111", "LeadTime"), "330");
    EXPECT_EQ(stored("111", "BidTime"), "2030-06-01 12:04:30");
    EXPECT_EQ(stored("111", "Active"), "True");
    EXPECT_EQ(stored("111", "BidEndsRaw"), "Jun-01-30 12:10:00 PDT");
    EXPECT_EQ(stored("111", "AuctionURL"), "https://item/111");

    // The same item again is refused and changes nothing.
    const QByteArray before = folder.read(QStringLiteral("bidlark.ini"));
    // The blanks around the number show that the duplicate check compares the trimmed item number.
    // Comparing the whole file afterwards also catches a changed count or index.
    f = form(QStringLiteral(" 111 "));
    outcome = BidEntry::save(f, "me", "pw");
    EXPECT_EQ(outcome.step, Step::Duplicate);
    EXPECT_EQ(outcome.message, "This item has already been added");
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), before);

    // A maximum that is no number next to a numeric current bid is stored as typed.
    f = form(QStringLiteral("222"));
    f.maxBid = QStringLiteral("abc");
    f.minutes = QStringLiteral("0");
    f.seconds = QStringLiteral("45");
    f.increment = true;
    ASSERT_EQ(BidEntry::save(f, "me", "pw").step, Step::Saved);
    EXPECT_EQ(stored("222", "MaxBid"), "abc");
    EXPECT_EQ(stored("222", "LeadTime"), "45");
    EXPECT_EQ(stored("222", "Increment"), "1");

    // Amounts with thousands separators are amounts, stored as typed.
    f = form(QStringLiteral("555"));
    f.maxBid = QStringLiteral("1,500.00");
    f.currentBid = QStringLiteral("$1,024.00");
    ASSERT_EQ(BidEntry::save(f, "me", "pw").step, Step::Saved);
    EXPECT_EQ(stored("555", "MaxBid"), "1,500.00");

    // Empty lead entries become "0": the bid time is the end.
    f = form(QStringLiteral("333"));
    f.minutes.clear();
    f.seconds.clear();
    ASSERT_EQ(BidEntry::save(f, "me", "pw").step, Step::Saved);
    // save takes the form by reference and writes the zeros back into it, so the caller's form
    // shows what was stored.
    EXPECT_EQ(f.minutes, "0");
    EXPECT_EQ(f.seconds, "0");
    EXPECT_EQ(stored("333", "BidTime"), "2030-06-01 12:10:00");
    EXPECT_EQ(stored("333", "LeadTime"), "0");

    // A bid time of exactly midnight is written as the date alone.
    f = form(QStringLiteral("444"), QStringLiteral("2030-06-02 01:00:00"));
    // 60 minutes before 01:00:00 is 00:00:00 on the same day, the one time of day that is written
    // without a time part.
    f.minutes = QStringLiteral("60");
    f.seconds = QStringLiteral("0");
    ASSERT_EQ(BidEntry::save(f, "me", "pw").step, Step::Saved);
    EXPECT_EQ(stored("444", "BidTime"), "2030-06-02");
    // Five saves went through (111, 222, 555, 333 and 444). The refused second 111 must not be
    // counted.
    EXPECT_EQ(stored("General", "AuctionCount"), "5");
}
