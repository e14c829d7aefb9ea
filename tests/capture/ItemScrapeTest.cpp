#include "capture/ItemScrape.h"
#include "core/AppError.h"
#include "support/ItemPageBuilder.h"
#include "support/QtPrinters.h"
#include "support/TestEbayServer.h"

#include <gtest/gtest.h>

namespace
{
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
    EXPECT_NE(result, page) << "edit found nothing to replace: " << from;
    return result;
}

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
    EXPECT_EQ(cuts.dateText, "ml>\n<head>\n<title>eBay");
    EXPECT_EQ(cuts.timeText, " item");
    EXPECT_EQ(cuts.zone, "3712345678 (ENDS Jul-17-04 10:00:00 PDT");
    EXPECT_EQ(cuts.title, "Vintage Brass Ship Compass");

    // The high bidder needs "High bidder:" in any case; without it the page has none.
    EXPECT_EQ(cutItemPage(edited(fixture("normal"), "High bidder:", "Top bidder:")).bidder, "N/A");
}
