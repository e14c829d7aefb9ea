#pragma once

#include <QString>

// The eBay home page: what a bid-list row opens when its auction has no stored
// address. A whole base URL, the setting HomePageAddress in section "Services".
namespace HomePageAddress
{

QString defaultAddress(); // "https://www.ebay.com"

// The setting's value; the default when it is missing or empty, or when the
// settings file cannot be read (traced).
QString address();

} // namespace HomePageAddress
