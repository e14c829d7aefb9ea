#include "ItemLookup.h"

#include <QEventLoop>

#include <optional>

ItemFetchResult ItemLookup::fetch(const QString& itemNumber, const ItemFetch::Options& options)
{
    Q_ASSERT(!itemNumber.isEmpty());
    std::optional<ItemFetchResult> result;
    QEventLoop loop;
    ItemFetch::fetch(
        itemNumber, &loop,
        [&](const ItemFetchResult& fetched) {
            result = fetched;
            loop.quit();
        },
        options);
    loop.exec();
    return *result;
}

int ItemLookup::reportFailure(const ItemFetchResult& result, QTextStream& err)
{
    // A page that never arrived also fails the scrape (there is nothing to
    // cut); that error says nothing the download's reason does not.
    if (!result.downloadFailure.isEmpty()) {
        err << "bidlark-cli: download failed: " << result.downloadFailure << '\n';
    } else if (result.error) {
        err << result.error->toString() << '\n';
    }
    err.flush();
    return 1;
}
