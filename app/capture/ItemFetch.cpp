#include "ItemFetch.h"

#include "GetFileFromURL.h"
#include "ItemPageAddress.h"

#include <QTimer>

namespace
{
// Runs fn on this thread's event loop, unless context is destroyed first.
void deliverLater(QObject* context, std::function<void()> fn)
{
    if (context) {
        QTimer::singleShot(0, context, std::move(fn));
    } else {
        QTimer::singleShot(0, std::move(fn));
    }
}
} // namespace

bool ItemFetch::fetch(const QString& itemNumber, QObject* context, Continuation done, const Options& options)
{
    if (itemNumber.isEmpty()) {
        return false;
    }
    QString base = options.serviceBase;
    if (base.isEmpty()) {
        try {
            base = ItemPageAddress::base();
        } catch (const AppError& error) {
            // The settings store could not be read: the fetch fails with its
            // error, handed over later like any other result so that no
            // exception leaves the caller's event handler.
            ItemFetchResult failed;
            failed.error = error;
            deliverLater(context, [done = std::move(done), failed] { done(failed); });
            return true;
        }
    }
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
