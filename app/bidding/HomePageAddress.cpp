/*
 * Supplies the home page address from the settings, so that a missing, blank or unreadable setting
 * still gives a usable default.
 */
#include "HomePageAddress.h"

#include "core/AppError.h"
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "core/TraceLog.h"

QString HomePageAddress::defaultAddress()
{
    return QStringLiteral("https://www.ebay.com");
}

QString HomePageAddress::address()
{
    QString value;
    try {
        value = GetSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("HomePageAddress"),
                                 defaultAddress());
    } catch (const AppError& error) {
        traceLog(QStringLiteral("cannot read setting HomePageAddress: ") + error.toString());
    }
    // After a caught AppError value is still empty, so this line covers the failed read too.
    return value.trimmed().isEmpty() ? defaultAddress() : value.trimmed();
}
