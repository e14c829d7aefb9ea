#include "capture/ItemScrape.h"
#include "core/AppError.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const ItemPageCuts cuts = cutItemPage(page);
        // The end text splits into date, time (with its blank) and zone with nothing lost.
        if (cuts.dateText + cuts.timeText + QLatin1Char(' ') + cuts.zone != cuts.endsRaw) {
            __builtin_trap();
        }
        // Every text is kept on one line, its whitespace runs made one blank.
        for (const QString* text : {&cuts.endsRaw, &cuts.pageAmount, &cuts.currentBid, &cuts.bidder, &cuts.title}) {
            if (*text != text->simplified()) {
                __builtin_trap();
            }
        }
    } catch (const AppError& error) {
        if (error.number() != 5) {
            __builtin_trap();
        }
    }
    try {
        scrapeItemPage(page, QStringLiteral("3712345678"), QStringLiteral("https://cgi.ebay.com"));
    } catch (const AppError& error) {
        // Only the cuts' and the date conversion's errors may come out.
        const qint32 number = error.number();
        if (number != 5 && number != 6 && number != 13 && number != qint32(0x80040201u)
            && number != qint32(0x80040202u)) {
            __builtin_trap();
        }
    }
    return 0;
}
