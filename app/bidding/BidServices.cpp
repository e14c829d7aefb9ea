/*
 * Each getter goes through setting(), so a setting is looked up at every call and nothing is kept
 * here in between.
 */
#include "BidServices.h"

#include "core/MRegistry.h"
#include "core/Startup.h"

namespace
{
QString setting(const char* name, const QString& defaultValue)
{
    const QString value
        = GetSettingString(Startup::appName(), Startup::servicesSection(), QString::fromLatin1(name), defaultValue);
    // A value of blanks only counts as missing; around a real value blanks are dropped, as they
    // would otherwise end up in an address.
    return value.trimmed().isEmpty() ? defaultValue : value.trimmed();
}
} // namespace

QString BidServices::signInBase()
{
    return setting("SignInAddress", QStringLiteral("https://signin.ebay.com"));
}

QString BidServices::bidBase()
{
    return setting("BidAddress", QStringLiteral("https://offer.ebay.com"));
}

QString BidServices::bidKeyToken()
{
    return setting("BidKeyToken", QStringLiteral("$2$20040717$Bk7QmW3pZr9TxL2cV5nH8d"));
}

QString BidServices::acceptedText()
{
    return setting("BidAcceptedText", QStringLiteral("You are the current high bidder"));
}
