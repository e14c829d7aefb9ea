/*
 * Reads the domain name from the settings, with a built-in fallback.
 */
#include "EbayDomain.h"

#include "core/MRegistry.h"
#include "core/Startup.h"

QString EbayDomain::defaultDomain()
{
    return QStringLiteral("ebay.com");
}

QString EbayDomain::domain()
{
    const QString value = GetSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("EbayDomain"),
                                           defaultDomain())
                              .trimmed();
    // Trimming came first, so a value of blanks alone takes the default too.
    return value.isEmpty() ? defaultDomain() : value;
}
