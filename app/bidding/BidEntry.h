#pragma once

#include "prompt/Prompt.h"

#include <QString>

// What the "MyBid" page holds when its Save button is pressed.
struct BidEntryForm {
    QString itemNumber; // txtItemNumber
    QString auctionTitle; // txtAuctionTitle
    QString auctionEnds; // txtAuctionEnds, in the general date format
    QString maxBid; // txtBid
    QString currentBid; // txtcBid, "$" included
    QString minutes; // txtBidMinutes
    QString seconds; // txtSeconds
    bool increment = false; // cnkBidIncrement
    QString bidEndsRaw; // txtBidEndsRaw
    QString bidUrl; // txtBidURL
    QString group; // the snipe group; empty: none
};

// How saving an auction from the page ended, with the message to show.
struct BidEntryOutcome {
    enum class Step {
        MissingInput, // no maximum bid or item number
        InvalidAmount, // neither the maximum nor the current bid is a number
        NoAccount, // ask whether to open the account window; nothing stored
        Unreadable, // a lead or end time that is no number or date: traced, nothing stored
        InvalidLead, // a negative lead: the bid time would come after the end
        Expired, // the bid time is not in the future
        Duplicate, // the auction file holds the item already
        BadCount, // the auction file's count is broken: nothing stored
        WriteFailed, // the auction file could not be written: it is as it was
        Saved,
    };
    Step step = Step::Saved;
    QString message; // empty when nothing is shown
    Prompt::Icon icon = Prompt::Icon::None;
    QString detail; // why a write failed, or the unreadable value's error
    bool saved() const { return step == Step::Saved; }
};

namespace BidEntry
{
// The question asked when no account is stored (Yes opens the account window).
QString accountQuestion();

// Checks the page and stores the auction in the auction file (one atomic
// change). Empty minutes or seconds are set to "0" in form, as on the page.
// The caller shows the message, and after a save reloads the bid list and
// the schedule.
BidEntryOutcome save(BidEntryForm& form, const QString& accountUserId, const QString& accountPassword);
} // namespace BidEntry
