#pragma once

#include "http/HttpClient.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// A downloaded resource as text, or why there is none.
struct DownloadedText {
    QString text; // empty when the download failed
    QString failure; // why it failed ("HTTP status 404", "timed out", ...); empty on success
    bool ok() const { return failure.isEmpty(); }
};

// Downloads url into memory and hands its content as text to done, later on
// this thread's event loop. The bytes are read in the charset the server names
// when it names one the program knows, else as UTF-8. When tracing is on the
// trace says "Getting File from URL" and, on failure, why. If context is
// destroyed first, the download is abandoned and done never runs.
void downloadText(const QUrl& url, const HttpLimits& limits, QObject* context,
                  std::function<void(const DownloadedText&)> done);

// The same with the default limits, handing over the text alone: empty when
// the download failed for any reason.
void GetFileFromURL(const QString& url, QObject* context, std::function<void(const QString&)> done);
