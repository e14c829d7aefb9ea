#pragma once

#include <QString>
#include <QUrl>

// Where item pages come from. The service address is a whole base URL
// (scheme, host, optional port), the setting ItemPageAddress in section
// "Services"; the item's paths and queries go after it.
namespace ItemPageAddress
{

QString defaultBase(); // "https://cgi.ebay.com"

// The setting's value, or the default when the setting is missing or empty.
QString base();

// The page fetched for an item number: base + "/ws/eBayISAPI.dll?ViewItem&item=" + item + "&rd=1".
// The item number goes in percent-encoded, as it is user input.
QUrl pageUrl(const QString& base, const QString& itemNumber);

// The item's address as shown and stored with an auction:
// base + "/ws/eBayISAPI.dll?ViewItem&category=4315&item=" + item + "&rd=1".
QString bidUrl(const QString& base, const QString& itemNumber);

} // namespace ItemPageAddress
