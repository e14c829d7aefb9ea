#pragma once

#include "bidding/PlacementOutcome.h"

#include <QTextStream>

// How bidlark-cli tells about bid placements: one time-stamped line when a
// placement starts, one when it ends (its result and the page kept under
// bids/; an error on err), and the program's own messages for the pages that
// call for them.
namespace PlacementReport
{
// The current time as "yyyy-MM-dd HH:mm:ss.zzz".
QString stamp();

void started(const QString& itemNumber, QTextStream& out);
void finished(const PlacementOutcome& outcome, QTextStream& out, QTextStream& err);

// The re-bid question that follows an outbid page.
QString outbidQuestion(const QString& itemNumber);
// The messages Bid Now adds for a page that asks for a correction or says
// that cookies are refused; empty when neither text is there.
QStringList instantBidMessages(const PlacementOutcome& outcome);
} // namespace PlacementReport
