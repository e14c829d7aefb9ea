#include "UpdateServer.h"

#include "core/MRegistry.h"
#include "core/ServiceAddress.h"
#include "core/Startup.h"

QString UpdateServer::defaultBase()
{
    return QStringLiteral("https://www.bidlark.com");
}

QString UpdateServer::base()
{
    const QString value = GetSettingString(Startup::appName(), Startup::servicesSection(),
                                           QStringLiteral("UpdateServer"), defaultBase());
    return value.trimmed().isEmpty() ? defaultBase() : value;
}

QUrl UpdateServer::rootUrl(const QString& base)
{
    return QUrl(ServiceAddress::trimmedBase(base) + QLatin1Char('/'));
}

QUrl UpdateServer::versionPageUrl(const QString& base)
{
    return QUrl(ServiceAddress::trimmedBase(base) + QStringLiteral("/applications/liveupdate.html"));
}

QString UpdateServer::downloadAddress(const QString& base)
{
    return ServiceAddress::trimmedBase(base) + QStringLiteral("/applications/downloads/bidlark.zip");
}
