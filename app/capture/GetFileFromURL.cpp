/*
 * Turns an HTTP download into text for a callback. GetFileFromURL wraps downloadText, which starts
 * the request; a good result goes through decode, which gets the encoding from charsetOf, while a
 * bad one leaves the text empty and carries the reason.
 */
#include "GetFileFromURL.h"

#include "core/TraceLog.h"

#include <QStringDecoder>

namespace
{
// The charset parameter of a Content-Type header, or empty.
QByteArray charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
    // Part 0 is the media type, so the search starts at 1: text/html; charset="utf-8" gives utf-8.
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters[i].trimmed();
        if (parameter.toLower().startsWith("charset=")) {
            QByteArray value = parameter.mid(8).trimmed();
            // The size check keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
                value = value.mid(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

QString decode(const HttpResult& result)
{
    const QByteArray charset = charsetOf(result.contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        // An unknown charset name makes the decoder invalid, and the body is then read as UTF-8.
        if (decoder.isValid()) {
            return decoder.decode(result.body);
        }
    }
    return QString::fromUtf8(result.body);
}
} // namespace

void downloadText(const QUrl& url, const HttpLimits& limits, QObject* context,
                  std::function<void(const DownloadedText&)> done)
{
    traceLog(QStringLiteral("Getting File from URL"));
    HttpClient::current().get(url, limits, context, [done = std::move(done)](const HttpResult& result) {
        DownloadedText downloaded;
        if (result.ok()) {
            downloaded.text = decode(result);
        } else {
            downloaded.failure = result.reason();
            traceLog(QStringLiteral("Getting File from URL failed: %1").arg(downloaded.failure));
        }
        done(downloaded);
    });
}

void GetFileFromURL(const QString& url, QObject* context, std::function<void(const QString&)> done)
{
    downloadText(QUrl(url), HttpLimits(), context,
                 [done = std::move(done)](const DownloadedText& downloaded) { done(downloaded.text); });
}
