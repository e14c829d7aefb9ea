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
// Bid Now on an auction whose placement is under way.
QString alreadyPlacingText(const QString& itemNumber);
// Why a window that does not hold the scheduler lock places no bids.
QString notPlacingText(const QString& holder);
} // namespace PlacementMessages
