/*
 * Times scrapeItemPage on made-up item pages of three sizes and reports milliseconds and
 * throughput. The page is built once before the timed loop and scraped again in each iteration, so
 * the cost of building it stays out of the result.
 */
#include "capture/ItemScrape.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace
{
// An item page of about `size` characters: the markers in their usual order,
// with the description padded so that every search runs through the padding.
QString itemPage(qsizetype size)
{
    const QString head = QStringLiteral(
        "<html>\n<head>\n<title>eBay item 3712345678 (Ends Jul-17-04 10:00:00 PDT) - Vintage Brass Ship Compass"
        "</title>\n</head>\n<body>\n<table>\n");
    const QString bidArea = QStringLiteral(
        "<tr><td>Current bid:</td><td><b>US $12.50</b> <font size=\"-1\">(convert)</font></td></tr>\n"
        "<tr><td>History:</td><td><a href=\"http://offer.ebay.com/ws/eBayISAPI.dll?ViewBids&amp;item=3712345678\">"
        "3 bids</a></td></tr>\n<tr><td>High bidder:</td><td><a href=\"http://contact.ebay.com/ws/eBayISAPI.dll?"
        "ReturnUserEmail&amp;requested=compass_fan\">compass_fan</a> ( <a href=\"http://feedback.ebay.com/ws/"
        "eBayISAPI.dll?ViewFeedback&amp;userid=compass_fan\">42</a> )</td></tr>\n</table>\n");
    const QString form = QStringLiteral(
        "<form method=\"post\" action=\"http://offer.ebay.com/ws/eBayISAPI.dll\">\n<table><tr><td><b>Your maximum "
        "bid:</b></td><td>US $ <input type=\"text\" name=\"maxbid\" size=\"10\" maxlength=\"10\"></td></tr>\n"
        "<tr><td></td><td>(Enter US <B>$13.00</B> or more)</td></tr></table>\n</form>\n</body>\n</html>\n");
    const QString line = QStringLiteral(
        "<tr><td><font size=\"-1\">Lot of brass fittings, gimbal ring and bowl; see the photos below.</font>"
        "</td></tr>\n");
    QString page = head;
    page.reserve(size + line.size() + bidArea.size() + form.size());
    // The fixed parts are counted in, so the finished page reaches size and passes it by less than
    // one padding line. A size smaller than the fixed parts gives a page without padding.
    while (page.size() + bidArea.size() + form.size() < size) {
        page += line;
    }
    return page + bidArea + form;
}

void BM_ScrapeItemPage(benchmark::State& state)
{
    const QString page = itemPage(state.range(0));
    for (auto _ : state) {
        ItemData item = scrapeItemPage(page, QStringLiteral("3712345678"), QStringLiteral("https://cgi.ebay.com"));
        // Keeps the compiler from dropping a scrape whose result is otherwise unused.
        benchmark::DoNotOptimize(item);
    }
    // page.size() counts QChars, so the rate reads as characters of page text per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
} // namespace

// Each size is four times the one before (262144, 1048576 and 4194304 characters), so a time that
// grows much more than fourfold shows a search that is worse than linear.
BENCHMARK(BM_ScrapeItemPage)->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
