/*
 * Turns the result of deleting one auction from the auction file into a trace line and a message
 * for the caller to show, passing the store's outcome on unchanged.
 */
#include "BidRemoval.h"

#include "core/TraceLog.h"

BidRemovalOutcome BidRemoval::remove(const QString& itemNumber)
{
    const AuctionStore::Result removed = AuctionStore::removeAuction(itemNumber);
    BidRemovalOutcome result;
    result.outcome = removed.outcome;
    switch (removed.outcome) {
    case AuctionStore::Outcome::WriteFailed:
        traceLog(QStringLiteral("Error Occured: ") + removed.reason);
        result.message = QStringLiteral("Unable to delete Item\n") + removed.reason;
        result.icon = Prompt::Icon::Information;
        break;
    case AuctionStore::Outcome::BadCount:
        traceLog(removed.reason);
        result.message = removed.reason;
        result.icon = Prompt::Icon::Exclamation;
        break;
    // The message stays empty here, which tells the caller to show nothing; the outcome still
    // tells these cases apart.
    case AuctionStore::Outcome::Done:
    case AuctionStore::Outcome::NotFound:
    case AuctionStore::Outcome::Duplicate:
        break;
    }
    return result;
}
