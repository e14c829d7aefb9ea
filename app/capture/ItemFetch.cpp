#include "ItemFetch.h"

#include "GetFileFromURL.h"
#include "ItemPageAddress.h"

bool ItemFetch::fetch(const QString& itemNumber, QObject* context, Continuation done, const Options& options)
{
    if (itemNumber.isEmpty()) {
        return false;
    }
    const QString base = options.serviceBase.isEmpty() ? ItemPageAddress::base() : options.serviceBase;
    downloadText(ItemPageAddress::pageUrl(base, itemNumber), options.limits, context,
                 [itemNumber, base, done = std::move(done)](const DownloadedText& downloaded) {
                     ItemFetchResult result;
                     result.downloadFailure = downloaded.failure;
                     try {
                         result.item = scrapeItemPage(downloaded.text, itemNumber, base);
                     } catch (const AppError& error) {
                         result.error = error;
                     }
                     done(result);
                 });
    return true;
}
