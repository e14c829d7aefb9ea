/*
 * Downloads pages from a local test server through GetFileFromURL and checks the text its callback
 * receives. fetchText makes the asynchronous call look synchronous by running an event loop until
 * the callback comes. A failed download calls back too, with an empty text, so the reason is
 * checked in log.log, which is written to the fixture's folder when gDebug is "1".
 */
#include "capture/GetFileFromURL.h"
#include "core/AppContext.h"
#include "support/QtPrinters.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Returns no value when the callback has not come within 20 seconds. That differs from an empty
// text, so a test expecting QString() fails on a hang instead of passing.
std::optional<QString> fetchText(const QString& url)
{
    std::optional<QString> text;
    QEventLoop loop;
    GetFileFromURL(url, nullptr, [&](const QString& t) {
        text = t;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // A callback that ran inside the call has already used up its quit(), which does nothing
    // before exec(); entering the loop then would wait for the timer.
    if (!text) {
        loop.exec();
    }
    return text;
}

class GetFileFromURLTest : public testing::Test
{
protected:
    QString pageUrl(const char* item) const
    {
        return m_server.baseUrl() + QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item=") + QString::fromLatin1(item);
    }

    TestFolder m_folder;
    TestEbayServer m_server;
};
} // namespace

TEST_F(GetFileFromURLTest, ReturnsThePageAsText)
{
    m_server.setItemPage(QStringLiteral("1"), QStringLiteral("<title>Caf\u00e9 \u20ac5</title>").toUtf8());
    TestHttpResponse latin1 = TestHttpResponse::html("<title>Caf\xe9</title>");
    // The single byte E9 is é in ISO-8859-1 but is not valid UTF-8, so the right text appears only
    // if the named charset is used.
    latin1.headers = {qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=ISO-8859-1"))};
    m_server.itemResponse(QStringLiteral("2")) = latin1;
    TestHttpResponse unnamed = TestHttpResponse::html("<title>Caf\xc3\xa9</title>");
    unnamed.headers = {qMakePair(QByteArray("Content-Type"), QByteArray("text/html"))};
    m_server.itemResponse(QStringLiteral("3")) = unnamed;

    EXPECT_EQ(fetchText(pageUrl("1")), QStringLiteral("<title>Caf\u00e9 \u20ac5</title>"));
    // The charset the server names decides; without one the bytes are UTF-8.
    EXPECT_EQ(fetchText(pageUrl("2")), QStringLiteral("<title>Caf\u00e9</title>"));
    EXPECT_EQ(fetchText(pageUrl("3")), QStringLiteral("<title>Caf\u00e9</title>"));
}

TEST_F(GetFileFromURLTest, AnyFailureGivesAnEmptyTextAndTracesWhy)
{
    AppContext::instance().gDebug = QStringLiteral("1");
    m_server.itemResponse(QStringLiteral("1")).status = 404;
    // Listening first obtains a free port from the system; after close() nothing accepts
    // connections there.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();

    EXPECT_EQ(fetchText(pageUrl("1")), QString());
    EXPECT_EQ(fetchText(refused), QString());
    EXPECT_EQ(fetchText(QStringLiteral("c:\\37452.15")), QString());

    const QString log = QString::fromUtf8(m_folder.read(QStringLiteral("log.log")));
    EXPECT_EQ(log.count(QStringLiteral(" Getting File from URL\r\n")), 3) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" Getting File from URL failed: HTTP status 404\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Getting File from URL failed: connection refused\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Getting File from URL failed: invalid address\r\n")));
    // Downloads go to memory: nothing lands in the program folder but the log.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("log.log")});
}

TEST_F(GetFileFromURLTest, NoTraceWhenTracingIsOff)
{
    m_server.setItemPage(QStringLiteral("1"), "<html></html>");
    EXPECT_EQ(fetchText(pageUrl("1")), "<html></html>");
    EXPECT_FALSE(m_folder.exists(QStringLiteral("log.log")));
}
