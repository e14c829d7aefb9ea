#pragma once

#include <QDateTime>
#include <QString>

// What the bid list tells about one auction.
enum class BidState {
    OutbidEnded, // ended with the current bid above the maximum
    Winnable, // running, within the maximum, and the account leads (or nobody bid)
    Lost, // ended below the maximum with another high bidder
    Waiting, // anything else, an auction whose data could not be read included
    Placed, // its bid has gone out ("BidPlaced"), and it has not ended lost or outbid
    GroupWon, // not bid on: another auction of its snipe group was won
};

// The state of an auction from its numbers; the first matching rule wins.
// Texts compare exactly, case included.
BidState classifyBid(double currentBid, double maxBid, const QDateTime& close, const QString& bidder,
                     const QString& userId, const QDateTime& now);

// A marked auction ("BidPlaced") shows as placed unless the page says it ended lost or outbid.
BidState placedState(BidState classified, bool bidPlaced);

// An auction marked "group-won" shows so, whatever its page says.
BidState groupState(BidState classified, const QString& outcome);

// The state's name in bidlark-cli's output: "outbid-ended", "winnable", "lost", "waiting", "placed",
// "group-won".
QString bidStateName(BidState state);
