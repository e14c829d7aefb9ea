#pragma once

#include "AuctionRecord.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The auctions of bidlark.ini: the count in [General] "AuctionCount", the index
// in [Auctions] (keys "0" to count - 1, each value an item number) and one
// section per auction, named by its item number. Every call reads the file
// again; adding and removing are each one atomic change of the file under its
// lock, so a crash or a failed write never leaves the count, the index and the
// sections out of step.
namespace AuctionStore
{

// The program folder's bidlark.ini.
QString path();

// The twelve keys of an auction section, in the order they are written.
const QStringList& sectionKeys();

// "AuctionCount" as read: a whole number in the signed 16-bit range, or not.
struct Count {
    qint16 value = 0; // 0 when the text is not such a number
    bool valid = true;
    QString raw; // the text as stored ("0" when missing)
};
Count readCount();
// Converts the stored text; used by readCount and the atomic changes.
Count countOf(const QString& raw);
// The message and trace text for a count that is not a whole number.
QString badCountMessage(const Count& count);

// Index entries 0 to count - 1 ("0" for a missing one).
QStringList readIndex(qint16 count);
// Fields ItemNumber to Active from the auction's section ("0" for a missing key).
AuctionRecord readRecord(const QString& itemNumber);

// The bid schedule: key i + "DateTime" for i from 0 to the count inclusive,
// mapped to the "BidTime" of the auction at index i ("0" for the entry
// beyond the last auction). A count that is not a whole number gives an
// empty store's schedule, with a trace line.
struct Schedule {
    qint16 auctionCount = 0;
    QHash<QString, QString> bidTimes;
    Count count; // as read
};
Schedule buildSchedule();
// Builds the schedule into gAuctionCount and gBidSchedule of the application
// context (the auction half of LoadSettings) and returns it.
Schedule loadSchedule();

enum class Outcome {
    Done,
    Duplicate, // add: the index already holds the item number
    NotFound, // remove: no index value equals the item number
    BadCount, // "AuctionCount" is not a whole number: nothing written
    WriteFailed, // the file could not be written: it is as it was
};
struct Result {
    Outcome outcome = Outcome::Done;
    Count count; // the count read under the lock
    QString reason; // WriteFailed: why; BadCount: badCountMessage
};

// Appends the auction: "AuctionCount" + 1, index key count = the trimmed item
// number, then the section's keys in the given order; all in one replace.
// Refuses an item number that the index holds already (trimmed texts compared
// exactly).
Result addAuction(const QString& itemNumber, const QList<QPair<QString, QString>>& sectionValues);

// Removes the auction whose index value equals itemNumber exactly: its index
// entry and section go, the index is renumbered from "0" in file order, and
// "AuctionCount" becomes the number of remaining entries; all in one replace.
Result removeAuction(const QString& itemNumber);

// Writes "BidPlaced" = "True" into the auction's section (one atomic change),
// so that the due-bid check never places it again. NotFound when the file
// has no section of that name.
Result markBidPlaced(const QString& itemNumber);
// The auction's "BidPlaced" is "True" (exact text).
bool isBidPlaced(const QString& itemNumber);
// The auction's snipe group and its outcome ("Group", "Outcome"), trimmed; empty when missing.
QString groupOf(const QString& itemNumber);
QString outcomeOf(const QString& itemNumber);

// An auction's end as read: it has passed once the clock is past the end's
// own second (a bid in that second is still in time). An end that is not a
// date never passes.
bool hasEnded(const QString& closeText, const QDateTime& now);

// What the auction file said just before a bid request was to go out.
struct Claim {
    enum class Outcome {
        Claimed, // marked "BidPlaced" in this same change: the request may go
        Removed, // no longer in the file (or re-entered with another bid time)
        Ended, // its end has passed
        AlreadyPlaced, // marked by an earlier placement: a scheduled bid goes out once
        WriteFailed, // the mark could not be written: the file is as it was
        GroupWon, // another auction of its snipe group was won: marked "group-won" instead
        GroupPending, // another auction of its snipe group was bid on and its outcome is not known
    };
    Outcome outcome = Outcome::Claimed;
    QString maxBid; // Claimed: the stored "MaxBid", as stored
    QString bidTime; // Claimed: the stored "BidTime"
    QString close; // the stored "Close", when there was one
    QString reason; // WriteFailed: why; GroupWon, GroupPending: what stood in the way
};

// Reads the auction again under the file's lock and, when it may be bid on,
// marks it "BidPlaced" = "True" in the same atomic change. The auction must
// still be in the index with its section, its end must not have passed at
// now, and, when expectedBidTime is not empty (a scheduled bid), its
// "BidTime" must be that text and it must not be marked already. A bid asked
// for at once (expectedBidTime empty) may go to a marked auction. An auction
// of a snipe group is claimed only as SnipeGroup::decide allows, the claims
// of the same change counted as bid on.
Claim claimForBid(const QString& itemNumber, const QString& expectedBidTime, const QDateTime& now);
// Several claims of different auctions in one change of the file: one
// answer per request, in order.
struct ClaimRequest {
    QString itemNumber;
    QString expectedBidTime;
    QDateTime now; // the present on the clock the auction's end is read by
};
QList<Claim> claimForBids(const QList<ClaimRequest>& requests);

// Takes a claim back after its bid request provably never reached the site:
// "BidPlaced" = "False", but only while the section exists, is marked and
// still has the claimed "BidTime" (a removed or re-entered auction is left
// alone). NotFound when there was nothing of the claim to take back.
Result releaseClaim(const QString& itemNumber, const QString& claimedBidTime);

// Changes the auction's snipe group ("Group", after the twelve keys; an
// empty name removes the key). NotFound when the index has no such auction.
Result setGroup(const QString& itemNumber, const QString& group);

// Stores the outcome of an auction of a snipe group that was bid on and has
// ended: "Outcome" = "won" or "lost". A win also marks, in the same change,
// every other auction of its group that was not bid on and has no outcome as
// "group-won", and names them in cancelled. NotFound when the auction is gone,
// is in no group or has its outcome already.
Result recordOutcome(const QString& itemNumber, bool won, QStringList* cancelled = nullptr);

} // namespace AuctionStore
