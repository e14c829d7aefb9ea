#pragma once

#include "BidListRow.h"

#include <QStringList>

#include <optional>

// What the bid list shows of a row: the column texts, the state's image and
// text colour. The list's look lives with the form; this is its content.
namespace BidListColumns
{

enum Column { ItemNumber, Title, Close, MaxBid, CurrentBid, Currency, BidTime, Bidder };

// "ItemNumber", "Title", "Close", "MaxBid", "CurrentBid", "Currency", "BidTime", "Bidder".
const QStringList& headers();
// The first column is left-aligned, the others centred.
bool isCentred(int column);

// The row's eight texts: the item number, the title, the end as stored, "$" +
// maximum, "$" + current bid, the currency, the bid time's time of day and
// the high bidder.
QStringList texts(const BidListRow& row);
// The amount a money column shows, without its leading "$".
QString amountOf(const QString& shown);
// The time of day of a stored date-time in the long time format (HH:mm:ss);
// a text that is no date-time is shown as it is.
QString timeOfDay(const QString& stored);

// The image files beside the program, in image-list order (images 1, 2, 3).
const QStringList& imageFiles(); // "dead.ico", "live.ico", "queued.ico", "placed.ico"
// The state's image, 1 to 3.
int imageOf(BidState state);
// The row's tool tip: that its bid has gone out, and why its page could not
// be used; empty when there is nothing to say.
QString toolTipOf(const BidListRow& row);

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};
// The state's text colour; none for the list's default.
std::optional<Rgb> colourOf(BidState state);
// The row's text colour: every row of a snipe group that was won in one
// colour, the others by their state.
std::optional<Rgb> rowColourOf(const BidListRow& row);

// The snipe group's column, after the eight: its header and the row's text.
QString groupHeader(); // "Group"
QString groupText(const BidListRow& row);

} // namespace BidListColumns
