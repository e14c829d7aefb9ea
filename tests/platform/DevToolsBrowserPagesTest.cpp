/*
 * Checks how the pages open in a browser are read over its DevTools address, first against a fake
 * server whose targets answer late, wrongly or not at all, and at the end against headless
 * Chromium. readPages runs one asynchronous list call in an event loop and returns what came of it
 * as a Listing, which most tests then compare by way of describe. The tests pin down the order of
 * the pages, the report on pages that cannot be read, the time limits, the restriction to loopback
 * addresses, and the silence once the caller's context is gone.
 */
#include "browserpages/DevToolsBrowserPages.h"
#include "support/FakeDevToolsServer.h"
#include "support/HeadlessChromium.h"
#include "support/QtPrinters.h"
#include "support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Answer = FakeDevToolsTarget::Answer;

// One page as one line, so that lists of pages compare and print whole.
QString describe(const OpenPage& page)
{
    // A page "t" at "about:blank" without links or cells gives "t | about:blank |  | no td". Empty
    // links are kept by join and show as a double space, so a dropped one makes the lines differ.
    return page.title + QStringLiteral(" | ") + page.url + QStringLiteral(" | ") + page.links.join(QLatin1Char(' '))
        + (page.hasTableCell ? QStringLiteral(" | td") : QStringLiteral(" | no td"));
}

QStringList describe(const QList<OpenPage>& pages)
{
    QStringList lines;
    for (const OpenPage& page : pages) {
        lines.append(describe(page));
    }
    return lines;
}

// The values are filled in by position, so their order must follow the fields of OpenPage.
OpenPage page(const QString& title, const QString& url, const QStringList& links = {}, bool hasTableCell = false)
{
    return OpenPage{title, url, links, hasTableCell};
}

// Type and socket address keep the defaults of FakeDevToolsTarget; tests that need others change
// them in the returned copy before adding it.
FakeDevToolsTarget target(const OpenPage& openPage, Answer answer = Answer::Values, int answerDelayMs = 0)
{
    FakeDevToolsTarget t;
    t.page = openPage;
    t.answer = answer;
    t.answerDelayMs = answerDelayMs;
    return t;
}

// What one list call came to: its result and pages, the skips reported up to that moment, and the
// time from the call to its callback.
struct Listing {
    BrowserPages::Result result;
    QList<OpenPage> pages;
    QList<std::pair<QString, QString>> skipped; // page URL, reason
    qint64 elapsedMs = 0;
};

// Empty if the callback has not run within waitMs, so callers assert on the optional before they
// look inside.
std::optional<Listing> readPages(const QString& address, const DevToolsLimits& limits = {}, int waitMs = 15000)
{
    DevToolsBrowserPages browser(address, limits);
    std::optional<Listing> listing;
    QList<std::pair<QString, QString>> skipped;
    // Collected apart and copied into the listing with the result: a skip reported after the
    // result would not show up in the Listing.
    browser.setPageSkippedHandler([&](const QString& url, const QString& reason) { skipped.append({url, reason}); });
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject context;
    browser.list(&context, [&](const BrowserPages::Result& result, const QList<OpenPage>& pages) {
        // The clock is read in the callback, so elapsedMs does not include the time the loop takes
        // to wind down.
        listing = Listing{result, pages, skipped, clock.elapsed()};
        loop.quit();
    });
    // Ends the wait for a call that never reports, which then fails one test instead of hanging
    // the run.
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return listing;
}

// The address appears exactly as the caller gave it, with its scheme and port.
QString refusal(const QString& address)
{
    return QStringLiteral("The DevTools address must be on this computer (127.0.0.1, ::1 or localhost): ") + address;
}

TEST(DevToolsBrowserPages, ReadsEveryPageInTheListsOrderAndSkipsOtherTargets)
{
    FakeDevToolsServer server;
    ASSERT_TRUE(server.isListening());
    // Early pages answer last, so the result's order cannot come from the answers' order.
    const QList<OpenPage> pages{
        page(QStringLiteral("Pocket watch (Ends Jun-01-25 18:30:00 PDT)"), QStringLiteral("https://www.ebay.com/itm/1"),
             {QStringLiteral("https://www.ebay.com/"), QStringLiteral("https://www.ebay.com/itm/1#bid")}, true),
        page(QStringLiteral("Montre \u2013 \u00bd prix"), QStringLiteral("https://example.org/a?b=1&c=2"),
             {QStringLiteral("https://example.org/x")}),
        page(QString(), QStringLiteral("about:blank")),
        page(QStringLiteral("four"), QStringLiteral("https://example.org/4"), {}, true),
        page(QStringLiteral("five"), QStringLiteral("https://example.org/5"),
             {QStringLiteral("https://example.org/5#a"), QString(), QStringLiteral("https://example.org/5#c")}),
        page(QStringLiteral("six"), QStringLiteral("https://example.org/6")),
    };
    const int delays[] = {400, 300, 0, 200, 100, 0};
    // The two targets of other types are listed after the second and the fourth page, so leaving
    // them out must not disturb the order of the pages around them.
    for (int i = 0; i < pages.size(); ++i) {
        server.addTarget(target(pages[i], Answer::Values, delays[i]));
        if (i == 1) {
            FakeDevToolsTarget ui = target(page(QString(), QStringLiteral("chrome://omnibox-popup.top-chrome/")));
            ui.type = QStringLiteral("browser_ui");
            server.addTarget(ui);
        }
        if (i == 3) {
            FakeDevToolsTarget worker = target(page(QString(), QStringLiteral("https://example.org/sw.js")));
            worker.type = QStringLiteral("service_worker");
            server.addTarget(worker);
        }
    }

    const std::optional<Listing> listing = readPages(server.address());
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->result.ok) << listing->result.error.toStdString();
    EXPECT_EQ(describe(listing->pages), describe(pages));
    // Targets of other types are passed over without a word; the skip handler is for pages that
    // could not be read.
    EXPECT_TRUE(listing->skipped.isEmpty());
    EXPECT_EQ(server.socketsOpened(), pages.size()) << "only targets of type page are opened";
    // The browser answers 403 to a socket that sends an Origin header.
    EXPECT_EQ(server.socketOrigins(), QStringList(pages.size(), QString()));
}

TEST(DevToolsBrowserPages, APageThatCannotBeReadIsLeftOutAndReported)
{
    FakeDevToolsServer server;
    // Readable pages stand before and after the failing ones, so a failure that ended the whole
    // read would lose the last page.
    const OpenPage first = page(QStringLiteral("first"), QStringLiteral("https://example.org/first"));
    const OpenPage last = page(QStringLiteral("last"), QStringLiteral("https://example.org/last"), {}, true);
    server.addTarget(target(first));
    // The different ways a page can fail once its socket address is known: an error, a thrown
    // exception, a value of the wrong kind, no answer, and a closed connection. Each has a URL of
    // its own, to be recognized by among the skips.
    const struct {
        Answer answer;
        const char* url;
    } failures[] = {
        {Answer::ProtocolError, "https://example.org/error"}, {Answer::Exception, "https://example.org/throws"},
        {Answer::NotAnObject, "https://example.org/odd"},     {Answer::Silent, "https://example.org/silent"},
        {Answer::Close, "https://example.org/closed"},
    };
    QStringList failing;
    for (const auto& failure : failures) {
        server.addTarget(target(page(QStringLiteral("bad"), QString::fromLatin1(failure.url)), failure.answer));
        failing.append(QString::fromLatin1(failure.url));
    }
    FakeDevToolsTarget attached = target(page(QStringLiteral("attached"), QStringLiteral("https://example.org/nows")));
    attached.socketUrl = QString(); // listed without a webSocketDebuggerUrl
    server.addTarget(attached);
    failing.append(attached.page.url);
    server.addTarget(target(last));

    DevToolsLimits limits;
    // Only the silent page has to use up this limit. The whole read must stay under 3 s, with its
    // reason naming the 500 ms.
    limits.pageTimeoutMs = 500;
    const std::optional<Listing> listing = readPages(server.address(), limits);
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->result.ok);
    EXPECT_EQ(describe(listing->pages), describe(QList<OpenPage>{first, last}));
    EXPECT_LT(listing->elapsedMs, 3000);

    QStringList skippedUrls;
    for (const auto& [url, reason] : listing->skipped) {
        skippedUrls.append(url);
        EXPECT_FALSE(reason.isEmpty()) << url.toStdString();
        if (url.endsWith(QLatin1String("/silent"))) {
            EXPECT_TRUE(reason.contains(QLatin1String("500 ms"))) << reason.toStdString();
        }
    }
    // Skips are reported as the failures happen, not in list order, so both sides are sorted
    // before they are compared.
    skippedUrls.sort();
    failing.sort();
    EXPECT_EQ(skippedUrls, failing);
}

TEST(DevToolsBrowserPages, AListThatCannotBeReadFailsTheCallWithinItsTimeLimit)
{
    FakeDevToolsServer silent;
    silent.setListSilent(true);
    FakeDevToolsServer notFound; // answers 404 to anything but /json/list
    QTcpServer closed;
    // The system picks a free port, and closing the server again leaves an address where nobody
    // listens.
    closed.listen(QHostAddress::LocalHost);
    const QString closedAddress = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    // Nothing answering (silence, nobody listening) is told apart from a wrong answer.
    const struct {
        QString address;
        bool unreachable;
    } cases[]
        = {{silent.address(), true}, {notFound.address() + QStringLiteral("/elsewhere"), false}, {closedAddress, true}};
    DevToolsLimits limits;
    // Only the silent server runs into this limit; the bound of 2500 ms below leaves slack for a
    // slow machine.
    limits.listTimeoutMs = 500;
    for (const auto& [address, unreachable] : cases) {
        SCOPED_TRACE(address.toStdString());
        const std::optional<Listing> listing = readPages(address, limits);
        ASSERT_TRUE(listing);
        EXPECT_FALSE(listing->result.ok);
        // The wrong path does get an answer, a 404, so that server counts as reached although the
        // call fails.
        EXPECT_EQ(listing->result.unreachable, unreachable);
        EXPECT_TRUE(listing->pages.isEmpty());
        EXPECT_TRUE(listing->result.error.contains(address)) << listing->result.error.toStdString();
        EXPECT_LT(listing->elapsedMs, 2500);
    }
}

TEST(DevToolsBrowserPages, ReadsFromEveryLoopbackAddress)
{
    const struct {
        const char* listenOn;
        const char* address; // %1: the port
    } cases[] = {
        {"127.0.0.1", "http://127.0.0.1:%1"},
        {"127.5.0.1", "http://127.5.0.1:%1/"},
        {"127.0.0.1", "localhost:%1"},
        {"::1", "http://[::1]:%1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        FakeDevToolsServer server{QHostAddress(QString::fromLatin1(c.listenOn))};
        ASSERT_TRUE(server.isListening());
        const OpenPage open = page(QStringLiteral("t"), QStringLiteral("https://example.org/"), {}, true);
        server.addTarget(target(open));
        // The port is known only once the server listens, so it is put into the address here.
        const std::optional<Listing> listing = readPages(QString::fromLatin1(c.address).arg(server.port()));
        ASSERT_TRUE(listing);
        EXPECT_TRUE(listing->result.ok) << listing->result.error.toStdString();
        EXPECT_EQ(describe(listing->pages), describe(QList<OpenPage>{open}));
    }
}

TEST(DevToolsBrowserPages, OtherHostsAreRefusedBeforeAnyConnection)
{
    // Listens on every interface: an address that slipped through would reach it.
    FakeDevToolsServer server{QHostAddress::AnyIPv4};
    ASSERT_TRUE(server.isListening());
    server.addTarget(target(page(QStringLiteral("t"), QStringLiteral("https://example.org/"))));
    const QString port = QString::number(server.port());
    const QString cases[] = {
        QStringLiteral("http://10.0.0.1:") + port,
        QStringLiteral("http://example.com:") + port,
        QStringLiteral("http://0.0.0.0:") + port,
        QStringLiteral("0.0.0.0:") + port,
        QStringLiteral("http://127.0.0.1.example.com:") + port,
        QStringLiteral("http://localhost.example.com:") + port,
    };
    for (const QString& address : cases) {
        SCOPED_TRACE(address.toStdString());
        const std::optional<Listing> listing = readPages(address);
        ASSERT_TRUE(listing);
        EXPECT_FALSE(listing->result.ok);
        EXPECT_EQ(listing->result.error, refusal(address));
    }
    // Refused by the text of the address alone: even the ones that could have reached this server
    // did not try.
    EXPECT_EQ(server.connections(), 0);
}

TEST(DevToolsBrowserPages, APageSocketElsewhereThanTheListIsNotFollowed)
{
    FakeDevToolsServer server;
    FakeDevToolsServer other; // a second endpoint on the same host
    other.addTarget(target(page(QStringLiteral("other"), QStringLiteral("https://example.org/other"))));
    const OpenPage good = page(QStringLiteral("good"), QStringLiteral("https://example.org/good"));
    server.addTarget(target(good));
    const QString port = QString::number(server.port());
    // Each differs from the list's own address in one respect: the port, the host as a number, the
    // host as a name, or the scheme. A socket address has to match in all of them to be followed.
    const QString elsewhere[] = {
        QStringLiteral("ws://127.0.0.1:%1/devtools/page/TARGET1").arg(other.port()),
        QStringLiteral("ws://10.0.0.1:%1/devtools/page/TARGET2").arg(port),
        QStringLiteral("ws://example.com:%1/devtools/page/TARGET3").arg(port),
        QStringLiteral("wss://127.0.0.1:%1/devtools/page/TARGET4").arg(port),
    };
    for (const QString& socketUrl : elsewhere) {
        FakeDevToolsTarget t = target(page(QStringLiteral("moved"), socketUrl));
        t.socketUrl = socketUrl;
        server.addTarget(t);
    }

    const std::optional<Listing> listing = readPages(server.address());
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->result.ok);
    EXPECT_EQ(describe(listing->pages), describe(QList<OpenPage>{good}));
    ASSERT_EQ(listing->skipped.size(), 4);
    for (const auto& [url, reason] : listing->skipped) {
        EXPECT_TRUE(reason.contains(url)) << reason.toStdString(); // the page's URL here is its socket address
    }
    // The first address would have arrived here, at a server that does listen.
    EXPECT_EQ(other.connections(), 0);
    // The one socket is that of the good page.
    EXPECT_EQ(server.socketsOpened(), 1);
}

TEST(DevToolsBrowserPages, NothingRunsOnceTheContextIsGone)
{
    FakeDevToolsServer server;
    // Both pages still have something to report when the context goes at 100 ms: this one answers
    // at 200 ms, and the silent one reaches its limit at 300 ms.
    server.addTarget(target(page(QStringLiteral("slow"), QStringLiteral("https://example.org/")), Answer::Values, 200));
    server.addTarget(target(page(QStringLiteral("silent"), QStringLiteral("https://example.org/s")), Answer::Silent));
    DevToolsLimits limits;
    limits.pageTimeoutMs = 300;
    DevToolsBrowserPages browser(server.address(), limits);
    int calls = 0;
    browser.setPageSkippedHandler([&](const QString&, const QString&) { ++calls; });
    {
        // Lives only to the end of this block, while browser and its skip handler live on. The
        // handler is set without a context of its own and must fall silent all the same.
        QObject context;
        browser.list(&context, [&](const BrowserPages::Result&, const QList<OpenPage>&) { ++calls; });
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QEventLoop loop;
    // Long enough for both the late answer and the page limit to pass, so a call that was still to
    // come would be counted.
    QTimer::singleShot(800, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(calls, 0);
}

// The same read against the real browser: pages served from a local HTTP
// server and opened in headless Chromium.
TEST(DevToolsBrowserPages, ReadsThePagesOpenInHeadlessChromium)
{
    if (HeadlessChromium::program().isEmpty()) {
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps --test installs it)";
    }
    TestHttpServer web;
    // The title and the links hold entities and the first link is relative: the read has to give
    // the decoded title and full addresses.
    web.route("GET", QStringLiteral("/item.html"), [](const TestHttpRequest&) {
        return TestHttpResponse::html("<html><head><title>Brass lamp (Ends Jun-01-25 18:30:00 PDT) &amp; shade</title>"
                                      "</head><body><a href=\"/next?a=1&amp;b=2\">next</a>"
                                      "<table><tr><td>cell</td></tr></table>"
                                      "<a href=\"https://www.ebay.com/itm/7\">item</a></body></html>");
    });
    // Has a table with a header cell only, so hasTableCell must stay false: a th is not a td. The
    // link resolves against the page's address without its query, giving /plain.html#top.
    web.route("GET", QStringLiteral("/plain.html"), [](const TestHttpRequest&) {
        return TestHttpResponse::html("<html><head><title>Plain page</title></head><body>"
                                      "<table><tr><th>header only</th></tr></table>"
                                      "<a href=\"plain.html#top\">top</a></body></html>");
    });
    const QString itemUrl = web.baseUrl() + QStringLiteral("/item.html");
    // An "&" in the address: /json/new must get it percent-encoded, or the page opens cut short.
    const QString plainUrl = web.baseUrl() + QStringLiteral("/plain.html?x=1&y=2");

    HeadlessChromium chromium;
    ASSERT_TRUE(chromium.start()) << chromium.error().toStdString();
    ASSERT_FALSE(chromium.openPage(itemUrl).isEmpty()) << chromium.error().toStdString();
    ASSERT_FALSE(chromium.openPage(plainUrl).isEmpty()) << chromium.error().toStdString();

    const std::optional<Listing> listing = readPages(chromium.address());
    ASSERT_TRUE(listing);
    ASSERT_TRUE(listing->result.ok) << listing->result.error.toStdString();
    EXPECT_TRUE(listing->skipped.isEmpty());

    // The browser's own order of its pages.
    QStringList listedUrls;
    // Filtered to type page like the read itself, so both lists cover the same targets.
    for (const QJsonValue& entry : chromium.targets()) {
        if (entry.toObject().value(QLatin1String("type")).toString() == QLatin1String("page")) {
            listedUrls.append(entry.toObject().value(QLatin1String("url")).toString());
        }
    }
    QStringList readUrls;
    for (const OpenPage& open : listing->pages) {
        readUrls.append(open.url);
    }
    EXPECT_EQ(readUrls, listedUrls);

    // Keyed by URL, as the order was compared above and is the browser's to choose. The blank page
    // is expected next to the two opened here, which makes three.
    const QHash<QString, QString> expected{
        {itemUrl,
         describe(page(QStringLiteral("Brass lamp (Ends Jun-01-25 18:30:00 PDT) & shade"), itemUrl,
                       {web.baseUrl() + QStringLiteral("/next?a=1&b=2"), QStringLiteral("https://www.ebay.com/itm/7")},
                       true))},
        {plainUrl,
         describe(
             page(QStringLiteral("Plain page"), plainUrl, {web.baseUrl() + QStringLiteral("/plain.html#top")}, false))},
        {QStringLiteral("about:blank"), describe(page(QString(), QStringLiteral("about:blank")))},
    };
    ASSERT_EQ(listing->pages.size(), expected.size());
    for (const OpenPage& open : listing->pages) {
        // An address that is not among the expected ones yields an empty string, which no
        // described page equals.
        EXPECT_EQ(describe(open), expected.value(open.url));
    }

    // Taken while the browser runs, so that the last read does not depend on what address() gives
    // after the stop.
    const QString address = chromium.address();
    chromium.stop();
    const std::optional<Listing> afterStop = readPages(address);
    ASSERT_TRUE(afterStop);
    EXPECT_FALSE(afterStop->result.ok);
}
} // namespace
