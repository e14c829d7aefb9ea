/*
 * Resolves an auction's web address, using the home page both for a missing key and for a blank
 * value.
 */
#include "AuctionAddress.h"

#include "AuctionStore.h"
#include "HomePageAddress.h"
#include "core/IniEngine.h"

QString AuctionAddress::forItem(const QString& itemNumber)
{
    const QString home = HomePageAddress::address();
    const QString stored = IniEngine::value(AuctionStore::path(), itemNumber, QStringLiteral("AuctionURL"), home);
    return stored.trimmed().isEmpty() ? home : stored.trimmed();
}
