/*
 * Checks how an HTTP answer is read and how a request that may be sent only once reports its
 * outcome. The first test feeds raw bytes to the parser until it says the answer is over, and
 * tells it about a closed connection only if the bytes did not settle that. The second runs whole
 * requests against a local server and an unused port, and counts how many arrive.
 */
#include "browser/HttpAnswerParser.h"
#include "browser/SingleRequest.h"
#include "support/TestHttpServer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <optional>

TEST(HttpAnswerParser, ReadsEveryWayAnAnswerCanEnd)
{
    const struct {
        const char* name;
        QByteArray bytes;
        // When false, the bytes alone must end the answer, as closed() is not called.
        bool close; // the connection closes after the bytes
        int status;
        // What was gathered up to the end, on failure too: "half" for the answer that was cut
        // short.
        QByteArray body;
        const char* error; // "" for a whole answer
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloNEXT", false, 200, "hello", ""},
        {"chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n1\r\n!\r\n0\r\nT: 1\r\n\r\n",
         false, 200, "hello!", ""},
        {"until close", "HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\nbody", true, 302, "body", ""},
        {"interim answer", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n", false, 204, "", ""},
        {"too large", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n", false, 200, "", "page too large"},
        {"chunks too large", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n12345678\r\n3\r\n", false, 200,
         "12345678", "page too large"},
        {"no answer", "", true, 0, "", "the connection closed before any answer"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhalf", true, 200, "half",
         "the connection closed in the middle of the answer"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n", false, 0, "", "not an HTTP answer"},
        {"chunk without size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, 200, "",
         "a chunk of the answer has no size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same whether the bytes come at once or one by one.
        for (const bool byteByByte : {false, true}) {
            // The limit is 10 bytes of body. A Content-Length of 11 fails before any body comes;
            // chunks of 8 and 3 fail at the second size line, as 8 + 3 = 11, so the first 8 bytes
            // remain.
            HttpAnswerParser parser(10);
            bool done = false;
            if (byteByByte) {
                // Stops once the answer is over, so the "NEXT" after "hello" reaches the parser
                // only when all bytes come at once.
                for (qsizetype i = 0; i < c.bytes.size() && !done; ++i) {
                    done = parser.feed(c.bytes.mid(i, 1));
                }
            } else {
                done = parser.feed(c.bytes);
            }
            if (!done && c.close) {
                done = parser.closed();
            }
            // Done means the answer is over, not that it is good; error() tells which.
            EXPECT_TRUE(done);
            EXPECT_EQ(parser.error(), QString::fromLatin1(c.error));
            EXPECT_EQ(parser.status(), c.status);
            EXPECT_EQ(parser.body(), c.body);
        }
    }
}

// Sent once: a connection that closes before the answer is reported, never
// used to send the request again.
TEST(SingleRequest, SendsOnceAndSaysWhatCame)
{
    TestHttpServer server;
    int arrived = 0;
    // The route captures this by reference, so changing it later changes the next reply.
    TestHttpResponse answer = TestHttpResponse::html("<p>done</p>");
    answer.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("a=1")));
    server.route("GET", QStringLiteral("/bid"), [&](const TestHttpRequest& request) {
        ++arrived;
        EXPECT_EQ(request.header("Cookie"), "session=42");
        return answer;
    });
    const auto run = [&] {
        std::optional<SingleRequest::Answer> result;
        // %26 is an encoded ampersand. It must reach the server as written, since decoded it would
        // split the query in two.
        SingleRequest request("GET", QUrl(server.baseUrl() + QStringLiteral("/bid?item=1%262")),
                              {{"Cookie", "session=42"}}, QByteArray(), 1024);
        QObject::connect(&request, &SingleRequest::finished, [&](const SingleRequest::Answer& a) { result = a; });
        request.start();
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        // After a timeout this gives an empty answer, so the checks below fail instead of reading
        // an empty optional.
        return result.value_or(SingleRequest::Answer());
    };
    SingleRequest::Answer got = run();
    EXPECT_TRUE(got.ok()) << got.error.toStdString();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "<p>done</p>");
    EXPECT_EQ(got.headerValues("set-cookie"), QList<QByteArray>{"a=1"});
    EXPECT_EQ(server.requests().value(0).target, "/bid?item=1%262");

    // The server takes the request, then closes without answering.
    answer.delivery = TestHttpResponse::Delivery::Dropped;
    got = run();
    EXPECT_EQ(got.error, QStringLiteral("the connection closed before any answer"));
    EXPECT_TRUE(got.written);
    // One from each run; a silent retry after the drop would make it 3.
    EXPECT_EQ(arrived, 2) << "each request reached the server once";

    SingleRequest refused("GET", QUrl(QStringLiteral("http://127.0.0.1:9/bid")), {}, QByteArray(), 1024);
    std::optional<SingleRequest::Answer> nothing;
    QObject::connect(&refused, &SingleRequest::finished, [&](const SingleRequest::Answer& a) { nothing = a; });
    refused.start();
    // Must be an ASSERT, because the next lines dereference the result.
    ASSERT_TRUE(waitUntil([&] { return nothing.has_value(); }));
    EXPECT_FALSE(nothing->ok());
    // Here nothing was sent, whereas the dropped request above was written and may have taken
    // effect.
    EXPECT_FALSE(nothing->written);
}
