#include "ModUpdate.h"

HttpLimits ModUpdate::limits()
{
    HttpLimits limits;
    limits.connectTimeoutMs = 15000;
    limits.totalTimeoutMs = 30000;
    limits.maxBytes = 64 * 1024;
    return limits;
}

void ModUpdate::IsConnected(const QUrl& root, const HttpLimits& limits, QObject* context,
                            std::function<void(bool connected, const QString& why)> done)
{
    HttpClient::current().get(root, limits, context, [done = std::move(done)](const HttpResult& result) {
        // Any answer from the server counts, even an error status or a page
        // past the size cap: the server is there.
        const bool answered = result.ok() || result.status != 0 || result.failure == HttpResult::Failure::TooLarge;
        done(answered, answered ? QString() : result.reason());
    });
}

void ModUpdate::GetUrlText(const QUrl& url, const HttpLimits& limits, QObject* context,
                           std::function<void(const DownloadedText&)> done)
{
    downloadText(url, limits, context, std::move(done));
}
