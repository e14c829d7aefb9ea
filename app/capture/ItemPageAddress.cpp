/*
 * Builds an item's two addresses from a service base and an item number, which is percent-encoded
 * on the way in.
 */
#include "ItemPageAddress.h"

#include "core/MRegistry.h"
#include "core/ServiceAddress.h"
#include "core/Startup.h"

namespace
{
QString encodedItem(const QString& itemNumber)
{
    // The encoded form is pure ASCII, so Latin-1 loses nothing. An "&" in the number becomes "%26"
    // and cannot start another query parameter.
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
    // Trimming only decides the fallback; other values are returned as stored.
    return value.trimmed().isEmpty() ? defaultBase() : value;
}

QUrl ItemPageAddress::pageUrl(const QString& base, const QString& itemNumber)
{
    const QString address = ServiceAddress::trimmedBase(base) + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=")
        + encodedItem(itemNumber) + QStringLiteral("&rd=1");
    // The text is already encoded; strict mode yields an invalid URL for malformed input instead
    // of repairing it.
    return QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
}

QString ItemPageAddress::bidUrl(const QString& base, const QString& itemNumber)
{
    return ServiceAddress::trimmedBase(base) + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&category=4315&item=")
        + encodedItem(itemNumber) + QStringLiteral("&rd=1");
}
