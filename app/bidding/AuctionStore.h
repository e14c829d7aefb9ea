#pragma once

#include "AuctionRecord.h"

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

} // namespace AuctionStore
