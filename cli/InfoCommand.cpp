/*
 * Fetches one item's page and prints what was scraped from it, as labelled lines or as one line of
 * JSON. The arguments fill in the item and the fetch limits, then ItemLookup::fetch blocks until
 * the result is there. A failed fetch goes to ItemLookup::reportFailure, so the print functions
 * only see a result whose item is set. The JSON form adds the end time with its UTC offset.
 */
#include "InfoCommand.h"

#include "CliCommand.h"
#include "ItemLookup.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "core/NumberText.h"
#include "timezone/LocalTimeZone.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

const char* const InfoCommand::usage = "info ITEM [--json] [--timeout SECONDS]";

namespace
{
// The UTC offset the end was converted to local time with: the local bias in
// force now, in whole hours, as the conversion takes it. Using the offset the
// zone has on the end's own date instead would name a different instant when
// a daylight saving change lies between now and the end.
int conversionOffsetSeconds()
{
    const LocalTimeZone::Biases biases
        = LocalTimeZone::current().biasesAt(Clock::now()).value_or(LocalTimeZone::Biases{});
    // The bias counts minutes from local time to UTC, so its sign is turned for an offset: a bias
    // of 240 gives 4 hours and then -14400 seconds.
    return -int(NumberText::roundHalfEven(biases.biasInForce() / 60.0)) * 3600;
}

// The local end as ISO 8601 with its UTC offset: 2004-07-17T13:00:00-04:00.
QString isoWithOffset(double ends)
{
    // Formatting and parsing back makes the ISO text name the same time as the "ends" text. A time
    // that does not parse back gives an empty string.
    const std::optional<QDateTime> local = GeneralDate::parse(GeneralDate::format(ends));
    if (!local) {
        return {};
    }
    const int offset = conversionOffsetSeconds();
    // The sign is written separately, so the digits come from the absolute value: -14400 gives 240
    // minutes and "-04:00", and 0 gives "+00:00".
    const int minutes = qAbs(offset) / 60;
    return local->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void printText(const ItemData& item, QTextStream& out)
{
    out << "Title: " << item.title << '\n'
        << "Ends: " << GeneralDate::format(item.ends) << '\n'
        << "Current bid: " << item.currentBid << '\n'
        << "High bidder: " << item.bidder << '\n'
        << "Page amount: " << item.pageAmount << '\n'
        << "Raw end: " << item.endsRaw << '\n'
        << "URL: " << item.url << '\n';
}

void printJson(const ItemData& item, QTextStream& out)
{
    const QJsonObject object{
        {QStringLiteral("title"), item.title},
        {QStringLiteral("ends"), GeneralDate::format(item.ends)},
        {QStringLiteral("currentBid"), item.currentBid},
        {QStringLiteral("bidder"), item.bidder},
        {QStringLiteral("pageAmount"), item.pageAmount},
        {QStringLiteral("endsRaw"), item.endsRaw},
        {QStringLiteral("url"), item.url},
        {QStringLiteral("endsIso"), isoWithOffset(item.ends)},
    };
    out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
}
} // namespace

int InfoCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString item;
    bool json = false;
    ItemFetch::Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--json")) {
            // A --timeout with no value after it fails this test and, as it begins with --, is not
            // taken for the item either; it ends at the usage text.
            json = true;
        } else if (arg == QLatin1String("--timeout") && i + 1 < args.size()) {
            bool ok = false;
            const double seconds = args[++i].toDouble(&ok);
            // The upper limit also keeps the product below within an int: 3600 seconds are 3600000
            // ms.
            if (!ok || seconds <= 0 || seconds > 3600) {
                return cliFail(err, QStringLiteral("bidlark-cli: --timeout needs a number of seconds up to 3600"), 2);
            }
            options.limits.totalTimeoutMs = int(seconds * 1000);
            // Connecting may not be allowed longer than the whole fetch, so a short total pulls
            // this limit down with it.
            options.limits.connectTimeoutMs = qMin(options.limits.connectTimeoutMs, options.limits.totalTimeoutMs);
        } else if (item.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            item = arg;
        } else {
            return cliUsage(err, "info");
        }
    }
    // ItemLookup::fetch requires a non-empty item. This also catches an empty argument, which the
    // loop accepts.
    if (item.isEmpty()) {
        return cliUsage(err, "info");
    }

    const ItemFetchResult result = ItemLookup::fetch(item, options);
    if (!result.ok()) {
        return ItemLookup::reportFailure(result, err);
    }
    if (json) {
        printJson(*result.item, out);
    } else {
        printText(*result.item, out);
    }
    return 0;
}
