#pragma once

#include "AuctionStore.h"
#include "prompt/Prompt.h"

#include <QString>

// How removing an auction from the auction file ended, with the message to
// show (none when it was removed or was not in the index).
struct BidRemovalOutcome {
    AuctionStore::Outcome outcome = AuctionStore::Outcome::Done;
    QString message; // empty: nothing to show
    Prompt::Icon icon = Prompt::Icon::None;
};

namespace BidRemoval
{
// Removes the auction whose index value equals itemNumber exactly (one atomic
// change of the file). The caller shows the message and reloads the bid list
// and the schedule in every case.
BidRemovalOutcome remove(const QString& itemNumber);
} // namespace BidRemoval
