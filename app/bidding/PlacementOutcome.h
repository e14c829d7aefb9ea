#pragma once

#include <QDateTime>
#include <QString>

// How one bid placement ended: what the final page said, or the error that
// ended it, and where its page was kept.
struct PlacementOutcome {
    enum class Result { Accepted, Outbid, Corrected, Cookies, Unknown, Error };

    QString itemNumber;
    Result result = Result::Unknown;
    // The texts found in the final page; the checks do not exclude each other.
    bool outbid = false; // "OutbidForm"
    bool corrected = false; // " corrected before "
    bool cookies = false; // "rejecting cookies"
    bool accepted = false; // the confirmation text of the BidAcceptedText setting
    bool requestSent = false; // the bid request went out (the auction is marked "BidPlaced")
    bool signInRefused = false; // the site answered the sign-in without the bid: the account is wrong
    bool groupHeld = false; // not sent: its snipe group was won, or an earlier outcome is not known
    bool groupWon = false; // not sent because its snipe group was won: the win was told already
    bool instant = false; // asked for at once ("Bid Now"), not by the due check
    int attempts = 0; // sign-ins tried (a sign-in that never reached the site is tried again)
    QString maxBid; // the maximum bid sent, as read from the auction file just before
    QString clockNote; // empty when timed by the site's clock; else why this computer's clock timed it
    qint64 plannedPostDelayMs = 0; // how long after its preparation the sign-in was to leave
    qint64 postSentAtMs = 0; // when the sign-in left (ms since the epoch)
    QString error; // Error: what failed, naming the step
    QDateTime requestTime; // when the bid request was sent (or the placement ended, before that)
    QString savedPage; // the final page as kept under bids/; empty when there was none

    // "accepted", "outbid", "corrected", "cookies", "unknown", "error: REASON".
    QString resultText() const;
};
