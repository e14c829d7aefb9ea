#pragma once

#include "PlacementOutcome.h"

#include <QString>

// The texts the program tells the user about a bid placement, shared by the
// desktop's message boxes and bidlark-cli's report.
namespace PlacementMessages
{
// The re-bid question that follows an outbid page.
QString outbidQuestion(const QString& itemNumber);
// The page asks for a higher bid: what is traced, and the re-bid question.
QString correctedText(const QString& itemNumber);
QString correctedQuestion(const QString& itemNumber);
// The page says that cookies are refused.
QString cookiesText(const QString& itemNumber);
// A placement that ended on an error: the item, the reason, and whether the
// bid request had gone out by then.
QString errorText(const PlacementOutcome& outcome);
// An accepted bid.
QString acceptedText(const PlacementOutcome& outcome);
// A page that none of the known texts was found in.
QString unknownText(const PlacementOutcome& outcome);
// One line for the "Bids" page and the alert: how a placement ended, and
// when the bid went out by this computer's clock, that too.
QString summaryText(const PlacementOutcome& outcome);
// The same without the clock.
QString summaryOf(const PlacementOutcome& outcome);
// A placement cut off by a stop of the program, as its item page shows it:
// placed, or maybe not (why: the page could not be read, when it could not).
QString interruptedPlacedText(const QString& itemNumber);
QString interruptedUnknownText(const QString& itemNumber, const QString& why);
// Bid Now on an auction whose placement is under way.
QString alreadyPlacingText(const QString& itemNumber);
// Why a window that does not hold the scheduler lock places no bids.
QString notPlacingText(const QString& holder);
// The window took the scheduler lock over from the program that held it.
QString nowPlacingText();
// This computer's clock is off the auction site's by more than ClockOffMs:
// said once, as bids are timed by the site's clock all the same.
constexpr qint64 ClockOffMs = 2000;
QString clockOffText(qint64 offsetMs);
} // namespace PlacementMessages
