#pragma once

#include <QString>

namespace AuctionAddress
{
// The address a bid-list row opens: "AuctionURL" of the auction's section, or
// the eBay home page when the section has none.
QString forItem(const QString& itemNumber);
} // namespace AuctionAddress
