/*
 * Runs ItemFetch against a local server and checks the item or error it hands over, the requests
 * it sends and how it finds the service address. A fetch that starts returns true at once and
 * delivers its result later through the event loop, so fetchAndWait runs a loop until the callback
 * stores it. The address comes from the options when they name one and otherwise from the settings
 * store in the test folder. A failed download ends in the same scrape error as a page without
 * markers, with the cause kept separately in downloadFailure.
 */
#include "capture/ItemFetch.h"
#include "capture/ItemPageAddress.h"
#include "core/GeneralDate.h"
#include "core/MRegistry.h"
#include "support/QtPrinters.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace
{
class ItemFetchTest : public testing::Test
{
protected:
    // Returns no value when the fetch did not start or gave no result within 20 seconds, so
    // callers assert has_value() before they look inside.
    std::optional<ItemFetchResult> fetchAndWait(const QString& item, const ItemFetch::Options& options)
    {
        std::optional<ItemFetchResult> result;
        QEventLoop loop;
        // The loop also serves as the context object: the callback writes to locals of this
        // function, and a result arriving after the loop is gone is dropped instead of reaching
        // them.
        const bool started = ItemFetch::fetch(
            item, &loop,
            [&](const ItemFetchResult& r) {
                result = r;
                loop.quit();
            },
            options);
        EXPECT_TRUE(started);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        if (started && !result) {
            loop.exec();
        }
        return result;
    }

    // Naming the server here keeps these fetches independent of the address in the settings.
    ItemFetch::Options atServer() const
    {
        ItemFetch::Options options;
        options.serviceBase = m_server.baseUrl();
        return options;
    }

    TestFolder m_folder;
    ScopedTimeZone m_zone{LocalTimeZone::Biases{}}; // UTC
    TestEbayServer m_server;
};
} // namespace

TEST_F(ItemFetchTest, FetchesAndScrapesAnItem)
{
    m_server.setItemFixture(QStringLiteral("3712345678"), QStringLiteral("normal"));
    const auto result = fetchAndWait(QStringLiteral("3712345678"), atServer());
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->ok()) << result->error->toString().toStdString();
    EXPECT_FALSE(result->error.has_value());
    EXPECT_TRUE(result->downloadFailure.isEmpty());
    EXPECT_EQ(result->item->title, "Vintage Brass Ship Compass");
    // The page says 10:00:00 PDT, seven hours behind UTC, and the computer's zone is set to UTC:
    // 10 + 7 = 17:00.
    EXPECT_EQ(GeneralDate::format(result->item->ends), "2004-07-17 17:00:00");
    EXPECT_EQ(result->item->currentBid, "$12.50");
    EXPECT_EQ(result->item->bidder, "compass_fan");
    // The address kept in the item is not the one requested: it carries a category parameter that
    // the request below lacks.
    EXPECT_EQ(result->item->url,
              m_server.baseUrl() + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&category=4315&item=3712345678&rd=1"));
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests().first().target, "/ws/eBayISAPI.dll?ViewItem&item=3712345678&rd=1");
}

TEST_F(ItemFetchTest, TheItemNumberIsPercentEncoded)
{
    // Left as they are, "&rd=0" would start another parameter and "#x" would be a fragment, which
    // is not sent to a server. The é becomes its two UTF-8 bytes, %C3%A9.
    const QString item = QStringLiteral("12 34&rd=0/\u00e9#x");
    m_server.setItemFixture(item, QStringLiteral("normal"));
    const auto result = fetchAndWait(item, atServer());
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok());
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests().first().target, "/ws/eBayISAPI.dll?ViewItem&item=12%2034%26rd%3D0%2F%C3%A9%23x&rd=1");
    // Decoding on the server gives back the very text passed in, so nothing was encoded twice.
    EXPECT_EQ(m_server.requestedItems(), QStringList{item});
    EXPECT_TRUE(result->item->url.endsWith(QStringLiteral("&item=12%2034%26rd%3D0%2F%C3%A9%23x&rd=1")));
}

TEST_F(ItemFetchTest, AFailedDownloadFailsTheScrapeAndSaysWhy)
{
    m_server.itemResponse(QStringLiteral("1")).status = 500;
    m_server.setItemPage(QStringLiteral("2"), TestEbayServer::itemFixture(QStringLiteral("normal")));
    // The answer is held back for 2000 ms while the fetch may take 300 ms in total, so the time
    // limit is reached first.
    m_server.itemResponse(QStringLiteral("2")).latencyMs = 2000;
    ItemFetch::Options quick = atServer();
    quick.limits.totalTimeoutMs = 300;
    const struct {
        const char* item;
        ItemFetch::Options options;
        const char* failure;
    } cases[] = {
        {"1", atServer(), "HTTP status 500"},
        {"2", quick, "timed out"},
        // An unknown item is a page without the markers, not a download failure.
        {"3", atServer(), ""},
    };
    for (const auto& c : cases) {
        const auto result = fetchAndWait(QString::fromLatin1(c.item), c.options);
        ASSERT_TRUE(result.has_value()) << c.item;
        EXPECT_FALSE(result->ok()) << c.item;
        ASSERT_TRUE(result->error.has_value()) << c.item;
        // All three cases end in the error that cutting a page without its markers raises; only
        // downloadFailure tells a broken download from a page that is not an item.
        EXPECT_EQ(result->error->toString(), "error 5: Invalid procedure call or argument") << c.item;
        EXPECT_EQ(result->downloadFailure, QString::fromLatin1(c.failure)) << c.item;
    }
}

TEST_F(ItemFetchTest, AnEmptyItemNumberDoesNothing)
{
    bool called = false;
    // The return value alone tells the caller that nothing will come. The loop below gives a late
    // callback 100 ms to show itself.
    EXPECT_FALSE(ItemFetch::fetch(
        QString(), nullptr, [&](const ItemFetchResult&) { called = true; }, atServer()));
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(called);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(ItemFetchTest, TheServiceAddressComesFromTheSettings)
{
    EXPECT_EQ(ItemPageAddress::base(), "https://cgi.ebay.com");
    // The address is stored with a slash at its end, yet the expected item address has just one
    // before "ws", so the base is used without the stored slash.
    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("ItemPageAddress"),
                      m_server.baseUrl() + QStringLiteral("/"));
    m_server.setItemFixture(QStringLiteral("7"), QStringLiteral("no-bidder"));
    // Empty options name no service address, which makes the fetch read it from the settings.
    const auto result = fetchAndWait(QStringLiteral("7"), {});
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->ok());
    EXPECT_EQ(result->item->bidder, "N/A");
    EXPECT_EQ(result->item->url,
              m_server.baseUrl() + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&category=4315&item=7&rd=1"));

    // An empty setting means the default address.
    SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("ItemPageAddress"),
                      QString());
    EXPECT_EQ(ItemPageAddress::base(), "https://cgi.ebay.com");
}

// A settings store that cannot be read must not throw out of fetch. The call still returns true,
// and the error arrives through the callback like a scrape error.
TEST_F(ItemFetchTest, AnUnreadableSettingsStoreIsTheFetchsError)
{
    const struct {
        const char* what;
        QByteArray hive;
        const char* error;
    } cases[] = {
        {"damaged file",
         "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Settings]\n"
         "\"KeyName\"=\"E\n",
         "error 0x80040BC1: Could not open registry section"},
        {"address stored as a number",
         "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Services]\n"
         "\"ItemPageAddress\"=dword:00000001\n",
         "error 0x800407D4: Registry data not a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.write(QStringLiteral("settings.hive"), c.hive);
        std::optional<ItemFetchResult> result;
        QEventLoop loop;
        bool started = false;
        EXPECT_NO_THROW(started = ItemFetch::fetch(QStringLiteral("7"), &loop, [&](const ItemFetchResult& r) {
                            result = r;
                            loop.quit();
                        }));
        EXPECT_TRUE(started);
        // Handed over later, as every result is.
        EXPECT_FALSE(result.has_value());
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->ok());
        ASSERT_TRUE(result->error.has_value());
        EXPECT_EQ(result->error->toString(), c.error);
        // The file must keep its exact bytes: a failed read may not rewrite or repair the user's
        // settings.
        EXPECT_EQ(m_folder.read(QStringLiteral("settings.hive")), c.hive);
    }
    EXPECT_TRUE(m_server.requests().isEmpty());

    // A context that goes first takes the result with it.
    bool called = false;
    {
        // The store still holds the last case's number in place of an address, so this fetch also
        // ends in an error without a download. The context is destroyed before any event loop
        // runs, which is when the result would be delivered.
        QObject context;
        ItemFetch::fetch(QStringLiteral("7"), &context, [&](const ItemFetchResult&) { called = true; });
    }
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(called);
}
