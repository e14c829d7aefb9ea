#pragma once

#include "AuctionRecord.h"
#include "BidState.h"

#include <QString>

// One row of the bid list: the auction's stored fields with the page's
// current bid and high bidder, its state, and why its page could not be used.
struct BidListRow {
    QString itemNumber; // from the index
    AuctionRecord record;
    BidState state = BidState::Waiting;
    bool bidPlaced = false; // "BidPlaced" is "True": the bid has gone out
    QString group; // the snipe group ("Group"); empty: none
    QString outcome; // "Outcome": "won", "lost", "group-won" or empty
    bool groupWon = false; // an auction of its group was won
    QString error; // empty when the page was read; else why the row keeps its stored data only
};
