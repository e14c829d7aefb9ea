#include "http/HttpClient.h"
#include "support/EndlessChunkedServer.h"
#include "support/QtPrinters.h"
#include "support/TestEbayServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace
{
using Failure = HttpResult::Failure;
using Delivery = TestHttpResponse::Delivery;

std::optional<HttpResult> getAndWait(const QString& url, const HttpLimits& limits = {}, int waitMs = 20000)
{
    std::optional<HttpResult> result;
    QEventLoop loop;
    HttpClient::current().get(QUrl(url), limits, nullptr, [&](const HttpResult& r) {
        result = r;
        loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    if (!result) {
        loop.exec();
    }
    return result;
}

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A listening socket whose accept queue is full and never drained: the
// kernel drops further connection attempts, so a client stays connecting.
class FullBacklog
{
public:
    FullBacklog()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            m_fillers.push_back(fd);
        }
        ::usleep(100000); // let the handshakes that can complete do so
    }
    ~FullBacklog()
    {
        for (int fd : m_fillers) {
            ::close(fd);
        }
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

class HttpClientTest : public testing::Test
{
protected:
    QString itemUrl(const QString& item) const
    {
        return m_server.baseUrl() + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=") + item + QStringLiteral("&rd=1");
    }

    TestEbayServer m_server;
};
} // namespace

TEST_F(HttpClientTest, BodyArrivesWholeInMemory)
{
    ASSERT_TRUE(m_server.isListening());
    ASSERT_TRUE(m_server.setItemFixture(QStringLiteral("3712345678"), QStringLiteral("normal")));
    const auto result = getAndWait(itemUrl(QStringLiteral("3712345678")));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok()) << result->reason().toStdString();
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, TestEbayServer::itemFixture(QStringLiteral("normal")));
    EXPECT_EQ(result->contentType, "text/html; charset=utf-8");
    EXPECT_TRUE(result->reason().isEmpty());
}

TEST_F(HttpClientTest, FailuresCarryTheirReason)
{
    const QByteArray page(4000, 'p');
    HttpLimits small;
    small.maxBytes = 3999;
    HttpLimits exact;
    exact.maxBytes = 4000;
    const struct {
        const char* name;
        int status;
        Delivery delivery;
        HttpLimits limits;
        Failure failure;
        const char* reason;
    } cases[] = {
        {"complete", 200, Delivery::Complete, exact, Failure::None, ""},
        {"close-delimited", 200, Delivery::NoContentLength, exact, Failure::None, ""},
        {"not found", 404, Delivery::Complete, {}, Failure::HttpStatus, "HTTP status 404"},
        {"server error", 500, Delivery::Complete, {}, Failure::HttpStatus, "HTTP status 500"},
        {"redirect without location", 302, Delivery::Complete, {}, Failure::HttpStatus, "HTTP status 302"},
        {"dropped", 200, Delivery::Dropped, {}, Failure::ConnectionClosed, ""},
        {"truncated", 200, Delivery::Truncated, {}, Failure::ConnectionClosed, ""},
        {"announced too large", 200, Delivery::Complete, small, Failure::TooLarge, "response too large"},
        {"streamed too large", 200, Delivery::NoContentLength, small, Failure::TooLarge, "response too large"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString item = QString::number(++n);
        TestHttpResponse& response = m_server.itemResponse(item);
        response = TestHttpResponse::html(page, c.status);
        response.delivery = c.delivery;
        response.truncatedAt = 1000;
        const auto result = getAndWait(itemUrl(item), c.limits);
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(result->failure, c.failure) << c.name << ": " << result->reason().toStdString();
        if (c.failure == Failure::None) {
            EXPECT_EQ(result->body, page) << c.name;
        } else {
            EXPECT_TRUE(result->body.isEmpty()) << c.name;
            EXPECT_FALSE(result->reason().isEmpty()) << c.name;
        }
        if (*c.reason) {
            EXPECT_EQ(result->reason(), QString::fromLatin1(c.reason)) << c.name;
        }
    }
}

TEST_F(HttpClientTest, SixteenMebibytesIsTheDefaultCap)
{
    m_server.setItemPage(QStringLiteral("1"), QByteArray(16 * 1024 * 1024, 'a'));
    m_server.setItemPage(QStringLiteral("2"), QByteArray(16 * 1024 * 1024 + 1, 'a'));
    m_server.itemResponse(QStringLiteral("2")).delivery = Delivery::NoContentLength;
    const auto atCap = getAndWait(itemUrl(QStringLiteral("1")));
    ASSERT_TRUE(atCap.has_value());
    EXPECT_TRUE(atCap->ok()) << atCap->reason().toStdString();
    EXPECT_EQ(atCap->body.size(), 16 * 1024 * 1024);
    const auto overCap = getAndWait(itemUrl(QStringLiteral("2")));
    ASSERT_TRUE(overCap.has_value());
    EXPECT_EQ(overCap->failure, Failure::TooLarge);
}

TEST_F(HttpClientTest, SlowServerTimesOut)
{
    m_server.setItemFixture(QStringLiteral("1"), QStringLiteral("normal"));
    m_server.setLatency(5000);
    HttpLimits limits;
    limits.totalTimeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    const auto result = getAndWait(itemUrl(QStringLiteral("1")), limits);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->failure, Failure::Timeout);
    EXPECT_EQ(result->reason(), "timed out");
    EXPECT_LT(clock.elapsed(), 3000);

    // Within the limit the same server is merely slow; once the request is
    // sent, waiting for the answer is no longer connecting.
    m_server.setLatency(400);
    limits.totalTimeoutMs = 5000;
    limits.connectTimeoutMs = 200;
    const auto slow = getAndWait(itemUrl(QStringLiteral("1")), limits);
    ASSERT_TRUE(slow.has_value());
    EXPECT_TRUE(slow->ok()) << slow->reason().toStdString();
}

TEST_F(HttpClientTest, UnreachablePortIsRefused)
{
    const auto result = getAndWait(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->failure, Failure::ConnectionRefused);
    EXPECT_EQ(result->reason(), "connection refused");
    EXPECT_EQ(result->status, 0);
}

TEST(HttpClient, ConnectionThatNeverOpensHitsTheConnectLimit)
{
    FullBacklog listener;
    ASSERT_NE(listener.port(), 0);
    HttpLimits limits;
    limits.connectTimeoutMs = 300;
    limits.totalTimeoutMs = 10000;
    QElapsedTimer clock;
    clock.start();
    const auto result = getAndWait(QStringLiteral("http://127.0.0.1:%1/").arg(listener.port()), limits);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->failure, Failure::ConnectTimeout) << result->reason().toStdString();
    EXPECT_LT(clock.elapsed(), 5000);
}

// Qt runs six requests to one host at once and queues the others: with each
// answer taking 300 ms, the last of 30 requests waits about 1.5 s for a
// connection, three times its connect limit. The limits count from when a
// request starts, so none of them fails for the wait.
TEST_F(HttpClientTest, TheWaitForAFreeConnectionIsNotConnecting)
{
    m_server.setItemPage(QStringLiteral("1"), "<html>here</html>");
    m_server.setLatency(300);
    HttpLimits limits;
    limits.connectTimeoutMs = 500;
    limits.totalTimeoutMs = 10000;
    constexpr int kRequests = 30;
    QList<HttpResult> results;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kRequests; ++i) {
        HttpClient::current().get(QUrl(itemUrl(QStringLiteral("1"))), limits, &loop, [&](const HttpResult& result) {
            results.append(result);
            if (results.size() == kRequests) {
                loop.quit();
            }
        });
    }
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(results.size(), kRequests);
    for (const HttpResult& result : results) {
        EXPECT_TRUE(result.ok()) << result.reason().toStdString();
    }
    // The queue was there: five rounds of six answers.
    EXPECT_GE(clock.elapsed(), 1400);
}

// A request that never gets a connection still ends: its wait in the queue is
// bounded by its total limit, counted from the call.
TEST_F(HttpClientTest, TheWaitForAFreeConnectionEndsAtTheTotalLimit)
{
    m_server.setItemPage(QStringLiteral("slow"), "<html>slow</html>");
    m_server.itemResponse(QStringLiteral("slow")).latencyMs = 5000;
    m_server.setItemPage(QStringLiteral("quick"), "<html>quick</html>");
    QObject busy; // abandons the six slow requests at the end
    HttpLimits slowLimits;
    slowLimits.totalTimeoutMs = 20000;
    for (int i = 0; i < 6; ++i) {
        HttpClient::current().get(QUrl(itemUrl(QStringLiteral("slow"))), slowLimits, &busy, [](const HttpResult&) {});
    }
    HttpLimits limits;
    limits.totalTimeoutMs = 500;
    const auto result = getAndWait(itemUrl(QStringLiteral("quick")), limits);
    ASSERT_TRUE(result.has_value());
    // Had it waited for a connection (five seconds), the quick page would have come.
    EXPECT_EQ(result->failure, Failure::Timeout) << result->reason().toStdString();
    EXPECT_EQ(m_server.requestedItems().count(QStringLiteral("quick")), 0);
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimit)
{
    m_server.route("GET", QStringLiteral("/moved"), [this](const TestHttpRequest&) {
        return TestHttpResponse::redirect(itemUrl(QStringLiteral("1")).toUtf8());
    });
    m_server.route("GET", QStringLiteral("/loop"),
                   [](const TestHttpRequest&) { return TestHttpResponse::redirect("/loop"); });
    m_server.setItemPage(QStringLiteral("1"), "<html>here</html>");

    const auto moved = getAndWait(m_server.baseUrl() + QStringLiteral("/moved"));
    ASSERT_TRUE(moved.has_value());
    EXPECT_TRUE(moved->ok()) << moved->reason().toStdString();
    EXPECT_EQ(moved->body, "<html>here</html>");
    EXPECT_EQ(moved->finalUrl.toString(), itemUrl(QStringLiteral("1")));

    m_server.clearRequests();
    HttpLimits limits;
    limits.maxRedirects = 3;
    const auto loop = getAndWait(m_server.baseUrl() + QStringLiteral("/loop"), limits);
    ASSERT_TRUE(loop.has_value());
    EXPECT_EQ(loop->failure, Failure::TooManyRedirects);
    // The first request and three redirects were followed, and no more: Qt may
    // send one of them a second time on a fresh connection when the server's
    // close races with it, so one repeat of the same address is allowed.
    const qsizetype requests = m_server.requests().size();
    EXPECT_GE(requests, 4);
    EXPECT_LE(requests, 5);
    for (const TestHttpRequest& request : m_server.requests()) {
        EXPECT_EQ(request.path, QStringLiteral("/loop"));
    }
}

TEST(HttpClient, InvalidAddressFailsLaterNotInsideGet)
{
    for (const char* url : {"ftp://127.0.0.1/file", "not a url", "http:///path"}) {
        bool called = false;
        std::optional<HttpResult> result;
        QEventLoop loop;
        HttpClient::current().get(QUrl(QString::fromLatin1(url)), {}, nullptr, [&](const HttpResult& r) {
            called = true;
            result = r;
            loop.quit();
        });
        EXPECT_FALSE(called) << url;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!called) {
            loop.exec();
        }
        ASSERT_TRUE(result.has_value()) << url;
        EXPECT_EQ(result->failure, Failure::InvalidUrl) << url;
    }
}

TEST_F(HttpClientTest, DestroyedContextAbandonsTheTransfer)
{
    m_server.setItemFixture(QStringLiteral("1"), QStringLiteral("normal"));
    m_server.setLatency(200);
    bool called = false;
    auto* context = new QObject;
    HttpClient::current().get(QUrl(itemUrl(QStringLiteral("1"))), {}, context,
                              [&](const HttpResult&) { called = true; });
    delete context;
    QEventLoop loop;
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(called);
}

// A reply that never ends, sent as fast as it is taken: the size cap ends it
// while the server has sent little more than the cap, however fast it streams.
TEST(HttpClient, EndlessChunkedReplyStopsAtTheCap)
{
    EndlessChunkedServer server;
    ASSERT_TRUE(server.isListening());
    HttpLimits limits;
    limits.maxBytes = 4 * 1024 * 1024;
    const std::optional<HttpResult> result = getAndWait(server.baseUrl() + QStringLiteral("/page"), limits, 60000);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->failure, Failure::TooLarge);
    EXPECT_TRUE(result->body.isEmpty());
    // How much the server got out before the stop. Normally the cap plus what
    // the socket buffers hold (about 20 MB); the memory bound itself is
    // checked on the real program in InfoStreamLimit.
    std::printf("endless reply stopped at the cap after %lld bytes sent\n", static_cast<long long>(server.bytesSent()));
}

// A reply that never ends and stays under the cap: the time limit ends it.
TEST(HttpClient, EndlessChunkedReplyStopsAtTheTimeLimit)
{
    EndlessChunkedServer server(5, 16 * 1024);
    ASSERT_TRUE(server.isListening());
    HttpLimits limits;
    limits.totalTimeoutMs = 1000;
    QElapsedTimer clock;
    clock.start();
    const std::optional<HttpResult> result = getAndWait(server.baseUrl() + QStringLiteral("/page"), limits);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->failure, Failure::Timeout);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 6000);
}
