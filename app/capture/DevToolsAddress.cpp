/*
 * Reads the DevTools base URL from the settings, trims it and falls back to the local default.
 */
#include "DevToolsAddress.h"

#include "core/MRegistry.h"
#include "core/Startup.h"

QString DevToolsAddress::defaultAddress()
{
    return QStringLiteral("http://127.0.0.1:9222");
}

QString DevToolsAddress::address()
{
    const QString value = GetSettingString(Startup::appName(), Startup::servicesSection(),
                                           QStringLiteral("DevToolsAddress"), defaultAddress());
    // A value of blanks alone counts as unset.
    return value.trimmed().isEmpty() ? defaultAddress() : value.trimmed();
}
