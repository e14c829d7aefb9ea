/*
 * Turns an auction's numbers, times and marks into the one state the bid list shows. classifyBid
 * gives the base state, placedState and groupState may replace it, and bidStateName puts the
 * result into words; none of them keeps anything between calls.
 */
#include "BidState.h"

BidState classifyBid(double currentBid, double maxBid, const QDateTime& close, const QString& bidder,
                     const QString& userId, const QDateTime& now)
{
    if (currentBid > maxBid && close < now) {
        return BidState::OutbidEnded;
    }
    if (currentBid <= maxBid && close > now && (bidder == userId || bidder == QLatin1String("N/A"))) {
        return BidState::Winnable;
    }
    if (currentBid < maxBid && bidder != userId && !userId.isEmpty() && close < now) {
        return BidState::Lost;
    }
    // Ties end here: an auction that ended with the bid at exactly the maximum, say 10.00 and
    // 10.00, is Waiting, and so is one whose close equals now.
    return BidState::Waiting;
}

BidState placedState(BidState classified, bool bidPlaced)
{
    if (bidPlaced && (classified == BidState::Waiting || classified == BidState::Winnable)) {
        return BidState::Placed;
    }
    return classified;
}

BidState groupState(BidState classified, const QString& outcome)
{
    return outcome == QLatin1String("group-won") ? BidState::GroupWon : classified;
}

QString bidStateName(BidState state)
{
    switch (state) {
    case BidState::GroupWon:
        return QStringLiteral("group-won");
    case BidState::OutbidEnded:
        return QStringLiteral("outbid-ended");
    case BidState::Winnable:
        return QStringLiteral("winnable");
    case BidState::Lost:
        return QStringLiteral("lost");
    case BidState::Placed:
        return QStringLiteral("placed");
    case BidState::Waiting:
        break;
    }
    return QStringLiteral("waiting");
}
