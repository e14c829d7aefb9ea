#include "ItemPageAddress.h"

#include "core/MRegistry.h"
#include "core/Startup.h"

namespace
{
// The base without trailing slashes, so a path can follow.
QString trimmedBase(const QString& base)
{
    QString trimmed = base.trimmed();
    while (trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    return trimmed;
}

QString encodedItem(const QString& itemNumber)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(itemNumber));
}
} // namespace

QString ItemPageAddress::defaultBase()
{
    return QStringLiteral("https://cgi.ebay.com");
}

QString ItemPageAddress::base()
{
    const QString value = GetSettingString(Startup::appName(), Startup::servicesSection(),
                                           QStringLiteral("ItemPageAddress"), defaultBase());
    return value.trimmed().isEmpty() ? defaultBase() : value;
}

QUrl ItemPageAddress::pageUrl(const QString& base, const QString& itemNumber)
{
    const QString address = trimmedBase(base) + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=")
        + encodedItem(itemNumber) + QStringLiteral("&rd=1");
    return QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
}

QString ItemPageAddress::bidUrl(const QString& base, const QString& itemNumber)
{
    return trimmedBase(base) + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&category=4315&item=")
        + encodedItem(itemNumber) + QStringLiteral("&rd=1");
}
