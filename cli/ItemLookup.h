#pragma once

#include "capture/ItemFetch.h"

#include <QTextStream>

// Get Info for the command line: an item's page fetched and scraped, waited
// for in a local event loop (the fetch always ends within its time limits).
namespace ItemLookup
{
// The fetch's result; itemNumber must not be empty.
ItemFetchResult fetch(const QString& itemNumber, const ItemFetch::Options& options = {});

// Prints why a fetch failed: the download's failure when there was one,
// otherwise the first failing step's error as "error NUMBER: TEXT". Returns 1.
int reportFailure(const ItemFetchResult& result, QTextStream& err);
} // namespace ItemLookup
