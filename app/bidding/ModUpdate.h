#pragma once

#include "capture/GetFileFromURL.h"
#include "http/HttpClient.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The two requests of the update check, over the HTTP client: both return at
// once and hand their answer to done later on this thread, unless context is
// destroyed first.
namespace ModUpdate
{

// The limits the update requests run under: short time limits, and a size
// cap far above a version page.
HttpLimits limits();

// Asks for the server's root address. done(true, "") when the server answered
// at all, whatever the status (a 404 is an answer); done(false, why) when it
// could not be reached (refused, unknown host, timed out, TLS failure).
void IsConnected(const QUrl& root, const HttpLimits& limits, QObject* context,
                 std::function<void(bool connected, const QString& why)> done);

// The content of url as text; its failure says why there is none.
void GetUrlText(const QUrl& url, const HttpLimits& limits, QObject* context,
                std::function<void(const DownloadedText&)> done);

} // namespace ModUpdate
