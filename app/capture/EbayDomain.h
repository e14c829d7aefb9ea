#pragma once

#include <QString>

// The domain name that marks an auction page: a page is one when its second
// link's address contains it (exact case). The setting EbayDomain in section
// "Services".
namespace EbayDomain
{

QString defaultDomain(); // "ebay.com"

// The setting's value without blanks around it, or the default when the
// setting is missing or blank (an empty domain would be in every address).
// A settings store that cannot be read raises its AppError.
QString domain();

} // namespace EbayDomain
