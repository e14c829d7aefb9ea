/*
 * Checks how a version number is read and compared, and how an update check fetches the published
 * one. A check asks for the server's root, then for the version page if the root answered at all,
 * and hands one result to a callback through the event loop. The fixture provides a local HTTP
 * server and a test folder, and turns that later callback into a return value. The last test
 * covers where the server's address comes from.
 */
#include "bidding/UpdateCheck.h"
#include "bidding/SoftwareVersion.h"
#include "bidding/UpdateServer.h"
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"
#include "support/TestHttpServer.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Outcome = UpdateCheckResult::Outcome;

const QString kVersionPage = QStringLiteral("/applications/liveupdate.html");

class UpdateCheckTest : public testing::Test
{
protected:
    // The version page answers with body (or with the status alone).
    void publish(const QByteArray& body, int status = 200)
    {
        // The body and status are captured by value, because the handler runs when a request comes
        // in, long after publish has returned.
        m_server.route("GET", kVersionPage,
                       [body, status](const TestHttpRequest&) { return TestHttpResponse::html(body, status); });
    }

    // Runs one check to its end and returns its result, or nothing if no report came within 20
    // seconds. Callers therefore test has_value before they look inside.
    std::optional<UpdateCheckResult> check(const SoftwareVersion& own, const QString& base)
    {
        UpdateCheck::Options options;
        options.serverBase = base;
        options.own = own;
        std::optional<UpdateCheckResult> result;
        QEventLoop loop;
        // The loop is also the check's context. The callback refers to local variables, and a
        // report that came after this method returned would write to variables that are gone; the
        // check drops its report once its context is destroyed.
        UpdateCheck::start(options, &loop, [&](const UpdateCheckResult& r) {
            result = r;
            loop.quit();
        });
        // Ends the wait if the check never reports, so that a failure does not hang the whole test
        // run.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    TestFolder m_folder;
    TestHttpServer m_server;
};

// A base address where nothing listens.
QString unreachableBase()
{
    QTcpServer server;
    // No port is given, so the system picks a free one.
    server.listen(QHostAddress::LocalHost);
    // The port has to be read before close, as a server that is not listening reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
} // namespace

TEST(SoftwareVersion, ReadsUpToThreeNumbers)
{
    // Missing numbers count as 0 and leading zeros are ignored, so " 01.0.10" reads as 1.0.10. The
    // largest value for a number is 2147483647; one more is refused rather than wrapped round. The
    // full-width digit is a digit to Unicode, but only 0 to 9 are accepted.
    const struct {
        const char* text;
        std::optional<SoftwareVersion> version;
    } cases[] = {
        {"1.2.4", SoftwareVersion{1, 2, 4}},
        {"1.2", SoftwareVersion{1, 2, 0}},
        {"7", SoftwareVersion{7, 0, 0}},
        {" 01.0.10\r\n", SoftwareVersion{1, 0, 10}},
        {"2147483647.0.0", SoftwareVersion{2147483647, 0, 0}},
        {"", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {".1", std::nullopt},
        {"v1.2", std::nullopt},
        {"+1.2", std::nullopt},
        {"-1.2", std::nullopt},
        {"1. 2", std::nullopt},
        {"1.2 beta", std::nullopt},
        {"2147483648.0.0", std::nullopt},
        {"\xef\xbc\x91.2", std::nullopt}, // a full-width digit one
        {"<html><body>1.2.4</body></html>", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoftwareVersion::parse(QString::fromUtf8(c.text)), c.version) << c.text;
    }
    // The first number that differs decides: 0 against 1 in the middle settles it, and the 10 at
    // the end does not count.
    EXPECT_LT((SoftwareVersion{1, 0, 10}), (SoftwareVersion{1, 1, 0}));
    EXPECT_LT((SoftwareVersion{1, 9, 9}), (SoftwareVersion{2, 0, 0}));
    EXPECT_EQ((SoftwareVersion{1, 0, 10}).text(), "1.0.10");
}

TEST_F(UpdateCheckTest, ComparesThePublishedVersionWithOurs)
{
    // The rows with status 404 and 500 carry a perfectly readable 1.2.4, so there it is the status
    // alone that makes the page unreadable. In 99999999999 the digits are fine, but the number is
    // too large.
    const struct {
        SoftwareVersion own;
        QByteArray page;
        int status;
        Outcome outcome;
        const char* shown;
    } cases[] = {
        {{1, 2, 3}, "1.2.4", 200, Outcome::Available, "Available Software Version: 1.2.4"},
        {{1, 2, 3}, "1.2.3", 200, Outcome::UpToDate, "There is no software update available at this time."},
        {{1, 2, 3}, "1.1.9", 200, Outcome::UpToDate, "There is no software update available at this time."},
        // Blanks around the version are ignored, and shown as received.
        {{1, 2, 3}, "  1.2.4 ", 200, Outcome::Available, "Available Software Version:   1.2.4 "},
        {{1, 2, 3}, " 1.2.3 \n", 200, Outcome::UpToDate, "There is no software update available at this time."},
        // Number by number: 1.0.10 is older than 1.1.0, and 1.1.0 newer than 1.0.10.
        {{1, 0, 10}, "1.1.0", 200, Outcome::Available, "Available Software Version: 1.1.0"},
        {{1, 1, 0}, "1.0.10", 200, Outcome::UpToDate, "There is no software update available at this time."},
        {{1, 2, 3}, "2", 200, Outcome::Available, "Available Software Version: 2"},
        // Nothing that reads as a version is ever offered.
        {{1, 2, 3}, "garbage", 200, Outcome::Unreadable, "Could not read the published version."},
        {{1, 2, 3}, "", 200, Outcome::Unreadable, "Could not read the published version."},
        {{1, 2, 3}, "99999999999", 200, Outcome::Unreadable, "Could not read the published version."},
        {{1, 2, 3}, "1.2.4", 404, Outcome::Unreadable, "Could not read the published version."},
        {{1, 2, 3}, "1.2.4", 500, Outcome::Unreadable, "Could not read the published version."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.toStdString() + " status " + std::to_string(c.status));
        publish(c.page, c.status);
        // The requests of the row before are dropped, so that the count of two below belongs to
        // this check alone.
        m_server.clearRequests();
        const auto result = check(c.own, m_server.baseUrl());
        // The result is dereferenced from here on, which needs a value to be there.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->outcome, c.outcome);
        EXPECT_EQ(UpdateCheck::statusText(*result), QString::fromUtf8(c.shown));
        // The address is made from the server's base and a fixed path, not from anything the page
        // says, and it is filled in only when an update is offered.
        EXPECT_EQ(result->downloadAddress,
                  c.outcome == Outcome::Available
                      ? m_server.baseUrl() + QStringLiteral("/applications/downloads/bidlark.zip")
                      : QString());
        // The root first (nothing is routed there: its 404 is an answer), then the page.
        ASSERT_EQ(m_server.requests().size(), 2);
        EXPECT_EQ(m_server.requests()[0].path, "/");
        EXPECT_EQ(m_server.requests()[1].path, kVersionPage);
    }
}

TEST_F(UpdateCheckTest, SaysWhyThePageWasNotRead)
{
    // The body would read as a version, yet pageText stays empty below: the text of an error page
    // is not passed on. The garbage page that follows came with status 200, so its text is kept.
    publish("1.2.4", 404);
    const auto missing = check({1, 2, 3}, m_server.baseUrl());
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->why, "HTTP status 404");
    EXPECT_EQ(missing->pageText, "");

    publish("garbage");
    const auto garbage = check({1, 2, 3}, m_server.baseUrl());
    ASSERT_TRUE(garbage.has_value());
    EXPECT_EQ(garbage->why, "the version page holds no version number");
    EXPECT_EQ(garbage->pageText, "garbage");
}

TEST_F(UpdateCheckTest, AnUnreachableServerIsNotAskedForThePage)
{
    const auto result = check({1, 2, 3}, unreachableBase());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, Outcome::Unreachable);
    // The reason is that of the failed connection to the root, and there is no page text because
    // the check ended there.
    EXPECT_EQ(result->why, "connection refused");
    EXPECT_EQ(result->pageText, "");
}

TEST_F(UpdateCheckTest, ACheckWhoseContextGoesNeverReports)
{
    publish("9.9.9");
    // The delay makes sure that no answer can be in before the context is destroyed.
    m_server.setLatency(200);
    bool reported = false;
    {
        // The context lives only to the end of this block, while the check is still under way. The
        // reported flag is declared outside, so a stray callback would still have a valid variable
        // to set.
        QObject context;
        UpdateCheck::Options options;
        options.serverBase = m_server.baseUrl();
        UpdateCheck::start(options, &context, [&](const UpdateCheckResult&) { reported = true; });
    }
    QEventLoop loop;
    // Two answers, the root's and the page's, at 200 ms each take about 400 ms. After 600 ms a
    // report would have arrived if one were still coming.
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(reported);
}

TEST_F(UpdateCheckTest, TheServerIsASettingOfServices)
{
    // Nothing is stored in the test folder yet, so this is the built-in default.
    EXPECT_EQ(UpdateServer::base(), "https://www.bidlark.com");
    EXPECT_EQ(UpdateServer::versionPageUrl(UpdateServer::base()).toString(),
              "https://www.bidlark.com/applications/liveupdate.html");
    EXPECT_EQ(UpdateServer::downloadAddress(UpdateServer::base()),
              "https://www.bidlark.com/applications/downloads/bidlark.zip");

    // The address is stored with a slash at its end. The checks below expect exactly one slash
    // after the host, both for the root and before the page's path.
    SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("UpdateServer"),
                      m_server.baseUrl() + QStringLiteral("/"));
    EXPECT_EQ(UpdateServer::rootUrl(UpdateServer::base()).toString(), m_server.baseUrl() + QStringLiteral("/"));
    EXPECT_EQ(UpdateServer::versionPageUrl(UpdateServer::base()).toString(), m_server.baseUrl() + kVersionPage);

    // Stored in the wrong section it is not seen; stored empty it is the default.
    SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("UpdateServer"), QString());
    // The Services entry was emptied just before, so if this address turned up below, it could
    // only have come from the other section.
    Startup::saveSetting(QStringLiteral("UpdateServer"), m_server.baseUrl());
    EXPECT_EQ(UpdateServer::base(), "https://www.bidlark.com");
}
