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
    QString error; // Error: what failed, naming the step
    QDateTime requestTime; // when the bid request was sent (or the placement ended, before that)
    QString savedPage; // the final page as kept under bids/; empty when there was none

    // "accepted", "outbid", "corrected", "cookies", "unknown", "error: REASON".
    QString resultText() const;
};
