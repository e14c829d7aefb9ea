#pragma once

#include <QString>
#include <QUrl>

// The product web server that publishes the program's version and its
// download. Its address is a whole base URL (scheme, host, optional port),
// the setting UpdateServer in section "Services".
namespace UpdateServer
{

QString defaultBase(); // "https://www.bidlark.com"

// The setting's value, or the default when the setting is missing or empty.
// A settings store that cannot be read raises its AppError.
QString base();

// The server's root address, asked to see whether the server can be reached.
QUrl rootUrl(const QString& base);
// The page whose text is the published version: base + "/applications/liveupdate.html".
QUrl versionPageUrl(const QString& base);
// Where the published version is downloaded: base + "/applications/downloads/bidlark.zip".
QString downloadAddress(const QString& base);

} // namespace UpdateServer
