#pragma once

#include <QString>

// The eBay addresses and the bid key token that bid placement uses: settings
// of section "Services" (whole base addresses: scheme, host, optional port),
// with built-in defaults when missing or empty.
namespace BidServices
{
QString signInBase(); // SignInAddress, default "https://signin.ebay.com"
QString bidBase(); // BidAddress, default "https://offer.ebay.com"
QString bidKeyToken(); // BidKeyToken: "$2$", eight digits, "$", 22 characters
// BidAcceptedText: the text of the page that confirms an accepted bid.
QString acceptedText();
} // namespace BidServices
