#pragma once

#include "PlacementOutcome.h"

#include <QString>

// What the server answered to each placement, kept in the program folder's
// "bids" folder (readable by its owner only): the final page of each
// placement as ITEM-YYYYMMDD-HHMMSS.html, and one line per placement in
// placements.log: time of the bid request, item, result.
namespace PlacementRecord
{
QString folder();
// Keeps markup as the item's page for the time given; every occurrence of
// secret (the password, plain and form-encoded) is blanked out first.
// Returns the file's path, or an empty text when it could not be written.
QString savePage(const QString& itemNumber, const QDateTime& time, const QString& markup, const QString& secret);
// Appends the outcome's line; false when the log could not be written.
bool append(const PlacementOutcome& outcome);
// The log's lines, oldest first.
QStringList lines();
} // namespace PlacementRecord
