#include "UpdateServer.h"

#include "core/MRegistry.h"
#include "core/Startup.h"

namespace
{
// The base without blanks around it and without trailing slashes, so a path
// can follow.
QString trimmedBase(const QString& base)
{
    QString trimmed = base.trimmed();
    while (trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    return trimmed;
}
} // namespace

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
    return QUrl(trimmedBase(base) + QLatin1Char('/'));
}

QUrl UpdateServer::versionPageUrl(const QString& base)
{
    return QUrl(trimmedBase(base) + QStringLiteral("/applications/liveupdate.html"));
}

QString UpdateServer::downloadAddress(const QString& base)
{
    return trimmedBase(base) + QStringLiteral("/applications/downloads/bidlark.zip");
}
