/*
 * Checks how an item page is cut into texts and how those become an ItemData. cutItemPage finds
 * its fields by markers and raises error 5 when a required one is missing. scrapeItemPage makes
 * these cuts first, then reads the date and time and converts the end to the computer's local
 * time, so the first failing step decides the error. Pages come from stored fixtures, from
 * ItemPageBuilder or from a fixture with one marker edited, and ScopedTimeZone fixes the local
 * bias where the converted end matters.
 */
#include "capture/ItemScrape.h"
#include "core/AppError.h"
#include "core/GeneralDate.h"
#include "support/ItemPageBuilder.h"
#include "support/QtPrinters.h"
#include "support/RaisedError.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEbayServer.h"

#include <gtest/gtest.h>

namespace
{
// A missing fixture is reported but does not stop the test; the caller goes on with an empty page,
// so look for this message before the failures that follow it.
QString fixture(const char* name)
{
    const QByteArray bytes = TestEbayServer::itemFixture(QString::fromLatin1(name));
    EXPECT_FALSE(bytes.isEmpty()) << "missing fixture " << name;
    return QString::fromUtf8(bytes);
}

// The page with every occurrence of `from` replaced.
QString edited(const QString& page, const char* from, const char* to)
{
    QString result = page;
    result.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    // Without this check, an edit that no longer matches the fixture would leave the page whole,
    // and the case would test something other than its name says.
    EXPECT_NE(result, page) << "edit found nothing to replace: " << from;
    return result;
}

// Gives the number of the AppError raised, or 0 when the cut succeeds. Other exception types pass
// through and fail the test.
qint32 cutError(const QString& page)
{
    try {
        cutItemPage(page);
    } catch (const AppError& error) {
        return error.number();
    }
    return 0;
}
} // namespace

// The end text is split at its first two blanks. "Jul-17-04 10:00:00 PDT" gives the date
// "Jul-17-04", the time " 10:00:00" with its leading blank, and the rest, "PDT", as the zone. The
// current bid keeps its dollar sign while pageAmount is the bare number.
TEST(ItemScrape, CutsEveryFieldOutOfItemPages)
{
    const struct {
        const char* fixture;
        const char* endsRaw;
        const char* dateText;
        const char* timeText;
        const char* zone;
        const char* pageAmount;
        const char* currentBid;
        const char* bidder;
        const char* title;
    } cases[] = {
        {"normal", "Jul-17-04 10:00:00 PDT", "Jul-17-04", " 10:00:00", "PDT", "13.00", "$12.50", "compass_fan",
         "Vintage Brass Ship Compass"},
        // No bids yet: no high bidder row.
        {"no-bidder", "Dec-02-04 21:30:15 PST", "Dec-02-04", " 21:30:15", "PST", "9.99", "$9.99", "N/A",
         "Ship Lantern, Red Glass"},
        // The bid markers in other letter cases.
        {"upper-markers", "Jul-17-04 10:00:00 PDT", "Jul-17-04", " 10:00:00", "PDT", "13.00", "$12.50", "compass_fan",
         "Vintage Brass Ship Compass"},
    };
    for (const auto& c : cases) {
        const ItemPageCuts cuts = cutItemPage(fixture(c.fixture));
        EXPECT_EQ(cuts.endsRaw, QString::fromUtf8(c.endsRaw)) << c.fixture;
        EXPECT_EQ(cuts.dateText, QString::fromUtf8(c.dateText)) << c.fixture;
        EXPECT_EQ(cuts.timeText, QString::fromUtf8(c.timeText)) << c.fixture;
        EXPECT_EQ(cuts.zone, QString::fromUtf8(c.zone)) << c.fixture;
        EXPECT_EQ(cuts.pageAmount, QString::fromUtf8(c.pageAmount)) << c.fixture;
        EXPECT_EQ(cuts.currentBid, QString::fromUtf8(c.currentBid)) << c.fixture;
        EXPECT_EQ(cuts.bidder, QString::fromUtf8(c.bidder)) << c.fixture;
        EXPECT_EQ(cuts.title, QString::fromUtf8(c.title)) << c.fixture;
    }
}

TEST(ItemScrape, BuiltPagesCutTheSame)
{
    ItemPageBuilder builder;
    builder.title = QStringLiteral("Brass & Copper Kettle (1920s)");
    builder.currentBid = QStringLiteral("1,250.00");
    builder.bidder = QStringLiteral("kettle.lover");
    builder.fillerBytes = 5000;
    const ItemPageCuts cuts = cutItemPage(QString::fromUtf8(builder.build()));
    EXPECT_EQ(cuts.endsRaw, "Jul-17-04 10:00:00 PDT");
    // The title runs to "</title>", parentheses and all.
    EXPECT_EQ(cuts.title, "Brass & Copper Kettle (1920s)");
    EXPECT_EQ(cuts.currentBid, "$1,250.00");
    EXPECT_EQ(cuts.bidder, "kettle.lover");
    EXPECT_EQ(cuts.pageAmount, "13.00");

    builder.bidder.clear();
    EXPECT_EQ(cutItemPage(QString::fromUtf8(builder.build())).bidder, "N/A");
}

TEST(ItemScrape, TextsBrokenOverLinesAreKeptOnOneLine)
{
    ItemPageBuilder builder;
    builder.title = QStringLiteral("Vintage Brass\r\n    Ship\tCompass,\u00a0\u2028boxed\v\f\n");
    // The end text has to be brought onto one line before it is split. Splitting this raw text at
    // its first two blanks, which stand side by side before the time, would leave the time empty.
    builder.endsText = QStringLiteral("Jul-17-04\n  10:00:00\r\n\tPDT ");
    builder.currentBid = QStringLiteral("1,024.00\n  ");
    builder.bidder = QStringLiteral("\n   compass_fan\r\n");
    builder.minimumBid = QStringLiteral("\t13.00\n");
    const QString page = QString::fromUtf8(builder.build());
    const ItemPageCuts cuts = cutItemPage(page);
    EXPECT_EQ(cuts.title, "Vintage Brass Ship Compass, boxed");
    EXPECT_EQ(cuts.endsRaw, "Jul-17-04 10:00:00 PDT");
    EXPECT_EQ(cuts.dateText, "Jul-17-04");
    EXPECT_EQ(cuts.timeText, " 10:00:00");
    EXPECT_EQ(cuts.zone, "PDT");
    EXPECT_EQ(cuts.currentBid, "$1,024.00");
    EXPECT_EQ(cuts.bidder, "compass_fan");
    EXPECT_EQ(cuts.pageAmount, "13.00");

    // The full scrape must give the same one-line texts as the cuts, since it is the ItemData that
    // callers receive.
    const ItemData item = scrapeItemPage(page, QStringLiteral("3712345678"), QStringLiteral("https://cgi.ebay.com"));
    EXPECT_EQ(item.title, "Vintage Brass Ship Compass, boxed");
    EXPECT_EQ(item.endsRaw, "Jul-17-04 10:00:00 PDT");
}

// Except for the empty page, the cases change one thing in a page that otherwise cuts well. The
// end text needs two blanks: "Jul-17-04 10:00:00" has a date and a time but no second blank to end
// the time, so it fails like a missing marker.
TEST(ItemScrape, MissingMarkersFailWithError5)
{
    const QString page = fixture("normal");
    const struct {
        const char* name;
        QString page;
    } cases[] = {
        {"empty page", QString()},
        {"no )", edited(page, ")", "]")},
        {"one blank in the end text", edited(page, "Jul-17-04 10:00:00 PDT)", "Jul-17-04 10:00:00)")},
        {"no blank in the end text", edited(page, "Jul-17-04 10:00:00 PDT)", "Jul-17-04)")},
        {"no </B> after the maximum bid", edited(page, "<B>$13.00</B>", "$13.00")},
        {"no <font after the current bid", edited(page, "<font", "<span")},
        {"no </ after the bidder's link", edited(page, "compass_fan</a> (", "compass_fan (")},
        {"no userid after the bidder's link", edited(page, "userid=", "user=")},
        {"no </title> (exact case)", edited(page, "</title>", "</TITLE>")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutError(c.page), 5) << c.name;
    }
}

TEST(ItemScrape, ExactMarkersIgnoreOtherCases)
{
    // "Ends" is searched in exact case: "ENDS" counts as missing, and the end
    // text then loses the first three characters of the page instead.
    const ItemPageCuts cuts = cutItemPage(edited(fixture("normal"), "(Ends ", "(ENDS "));
    // Dropping three characters from "<html>" leaves "ml>" as the date. The end text still runs to
    // the first ")", and the zone takes everything after the second blank, which is why it holds
    // the start of the title.
    EXPECT_EQ(cuts.dateText, "ml>");
    EXPECT_EQ(cuts.timeText, " <head>");
    EXPECT_EQ(cuts.zone, "<title>eBay item 3712345678 (ENDS Jul-17-04 10:00:00 PDT");
    // The title is found by markers of its own, so the wrong end text does not disturb it.
    EXPECT_EQ(cuts.title, "Vintage Brass Ship Compass");

    // The high bidder needs "High bidder:" in any case; without it the page has none.
    EXPECT_EQ(cutItemPage(edited(fixture("normal"), "High bidder:", "Top bidder:")).bidder, "N/A");
}

namespace
{
// A computer on US Eastern time with daylight saving time in force: local bias 4 hours.
const LocalTimeZone::Biases kEasternSummer{300, 0, -60, true};
const QString kBase = QStringLiteral("https://cgi.ebay.com");
} // namespace

TEST(ItemScrape, ScrapeFillsTheItemWithTheEndInLocalTime)
{
    // The expected ends depend on this bias of 300 - 60 = 240 minutes. For the first page 10:00
    // PDT is 17:00 UTC, and four hours less is 13:00.
    ScopedTimeZone zone(kEasternSummer);
    const ItemData item = scrapeItemPage(fixture("normal"), QStringLiteral("3712345678"), kBase);
    EXPECT_EQ(item.title, "Vintage Brass Ship Compass");
    // 10:00 PDT (-7) on a computer 4 hours behind UTC.
    EXPECT_EQ(GeneralDate::format(item.ends), "2004-07-17 13:00:00");
    EXPECT_EQ(item.currentBid, "$12.50");
    EXPECT_EQ(item.bidder, "compass_fan");
    EXPECT_EQ(item.pageAmount, "13.00");
    EXPECT_EQ(item.endsRaw, "Jul-17-04 10:00:00 PDT");
    EXPECT_EQ(item.url, "https://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&category=4315&item=3712345678&rd=1");

    const ItemData noBidder = scrapeItemPage(fixture("no-bidder"), QStringLiteral("3712340000"), kBase);
    EXPECT_EQ(noBidder.bidder, "N/A");
    // 21:30:15 + 8 hours is 05:30:15 UTC on the next day, less 4 hours is 01:30:15. The bias in
    // force on the computer is applied even to this December date; the winter bias of 5 hours
    // would give 00:30:15.
    EXPECT_EQ(GeneralDate::format(noBidder.ends), "2004-12-03 01:30:15"); // 21:30:15 PST (-8)
    EXPECT_EQ(noBidder.title, "Ship Lantern, Red Glass");
}

// The order is cuts, then date, then time. With "Ends" missing the cuts still succeed, and the
// date reader gets "ml>": two letters pass as the start of a month, and the ">" at position 3
// stops it.
TEST(ItemScrape, TheFirstFailingStepsErrorWins)
{
    ScopedTimeZone zone(kEasternSummer);
    const QString page = fixture("normal");
    const struct {
        const char* name;
        QString page;
        const char* error;
    } cases[] = {
        {"empty page", QString(), "error 5: Invalid procedure call or argument"},
        {"five-letter month", edited(page, "(Ends Jul-17-04", "(Ends Julyy-17-04"),
         "error 0x80040201: Unexpected character y at position 5"},
        {"short date", edited(page, "(Ends Jul-17-04", "(Ends Jul-17"), "error 0x80040201: Unexpected end of string"},
        {"time that is not a time", edited(page, "10:00:00 PDT)", "10:75:00 PDT)"), "error 13: Type mismatch"},
        {"word for a time", edited(page, "10:00:00 PDT)", "noon PDT)"), "error 13: Type mismatch"},
        // Without "Ends" the date text starts three characters into the page.
        {"title with no Ends", edited(page, "(Ends ", "("), "error 0x80040201: Unexpected character > at position 3"},
        // The cuts run before the date is read: a cut's error comes first.
        {"bad date and no </title>", edited(edited(page, "(Ends Jul-17-04", "(Ends Julyy-17-04"), "</title>", ""),
         "error 5: Invalid procedure call or argument"},
        {"unknown zone", edited(page, "10:00:00 PDT)", "10:00:00 XYZ)"), ""},
    };
    for (const auto& c : cases) {
        // An empty expected text means that nothing may be raised. The zone XYZ is such a case: an
        // unknown zone does not fail the scrape.
        EXPECT_EQ(errorRaisedBy([&] { scrapeItemPage(c.page, QStringLiteral("1"), kBase); }),
                  QString::fromUtf8(c.error))
            << c.name;
    }
}
