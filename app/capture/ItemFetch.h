#pragma once

#include "ItemScrape.h"
#include "core/AppError.h"
#include "http/HttpClient.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The outcome of fetching one item: its data, or the scrape's error.
struct ItemFetchResult {
    std::optional<ItemData> item; // set on success
    std::optional<AppError> error; // set on failure: the first failing step's error
    QString downloadFailure; // why the download failed, when it did (the scrape then fails with error 5)

    bool ok() const { return item.has_value(); }
};

// Fetches an item's page and scrapes it, asynchronously: the one way every
// part of the program (Get Info, the bid list, bid placement) reads an item.
namespace ItemFetch
{

struct Options {
    QString serviceBase; // empty: the ItemPageAddress setting
    HttpLimits limits;
};

using Continuation = std::function<void(const ItemFetchResult&)>;

// Starts the fetch of itemNumber and returns true; done runs later on this
// thread with the result, unless context is destroyed first. An empty item
// number does nothing: no download, done never runs, the result is false.
// When the service address is to come from the settings and the settings
// store cannot be read, done gets the store's error, also later: fetch itself
// never raises.
bool fetch(const QString& itemNumber, QObject* context, Continuation done, const Options& options = {});

} // namespace ItemFetch
