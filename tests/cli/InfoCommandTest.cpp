/*
 * Runs bidlark-cli info as a child process against an eBay server living in this thread, and
 * checks its text output, JSON, error messages and exit codes. The fixture writes the server's
 * address into the folder's settings, and each run picks it up from there, so a test can redirect
 * later runs by calling pointAt again. While the child works, a local event loop keeps the server
 * answering. The time zone is passed through TZ, which makes the local end times predictable.
 */
#include "core/MRegistry.h"
#include "support/QtPrinters.h"
#include "support/TestEbayServer.h"
#include "support/TestFolder.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// exitCode keeps -1 for a child that was killed or crashed.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// bidlark-cli info end to end: the eBay server runs in this process, the CLI
// in a child process with a fixed time zone, pointed at the server through
// the ItemPageAddress setting of its program folder.
class InfoCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no child is started
        // against a server that does not listen.
        ASSERT_TRUE(m_server.isListening());
        pointAt(m_server.baseUrl());
        m_server.setItemFixture(QStringLiteral("3712345678"), QStringLiteral("normal"));
        m_server.setItemFixture(QStringLiteral("3712340000"), QStringLiteral("no-bidder"));
    }

    // Replaces the address saved before; it affects runs started afterwards.
    void pointAt(const QString& address)
    {
        SaveSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"), QStringLiteral("ItemPageAddress"),
                          address);
    }

    // Runs the CLI while this thread's event loop keeps serving.
    CliRun info(const QStringList& args, const QString& zone = QStringLiteral("UTC"))
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the child gets this zone; the test process keeps its own.
        environment.insert(QStringLiteral("TZ"), zone);
        process.setProcessEnvironment(environment);
        // A blocking wait such as waitForFinished would stop this thread from serving the child's
        // request. The loop ends when the child finishes, when the process reports an error, or
        // after 60 s.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        process.start(QStringLiteral(BIDLARK_CLI_PATH),
                      QStringList{QStringLiteral("--folder"), m_folder.path(), QStringLiteral("info")} + args);
        loop.exec();
        // Still running means the time ran out. Killing the child and waiting for it keeps the
        // QProcess from being destroyed with a live process, and the run is returned with exitCode
        // -1.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "bidlark-cli did not finish";
        }
        CliRun run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    TestFolder m_folder;
    TestEbayServer m_server;
};
} // namespace

// The page gives 10:00:00 PDT, 7 hours behind UTC, so the end in the child's UTC zone is 17:00:00.
// The raw end keeps the page's own wording. The amount on the page (13.00) is a separate value
// from the current bid (12.50).
TEST_F(InfoCommandTest, PrintsTheItemOneLabelPerLine)
{
    const CliRun run = info({QStringLiteral("3712345678")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              QStringLiteral("Title: Vintage Brass Ship Compass\n"
                             "Ends: 2004-07-17 17:00:00\n"
                             "Current bid: $12.50\n"
                             "High bidder: compass_fan\n"
                             "Page amount: 13.00\n"
                             "Raw end: Jul-17-04 10:00:00 PDT\n"
                             "URL: %1/ws/eBayISAPI.dll?ViewItem&category=4315&item=3712345678&rd=1\n")
                  .arg(m_server.baseUrl()));

    const CliRun noBidder = info({QStringLiteral("3712340000")});
    EXPECT_EQ(noBidder.exitCode, 0);
    // The line feeds on both sides make the match cover a whole line.
    EXPECT_TRUE(noBidder.out.contains(QStringLiteral("\nHigh bidder: N/A\n"))) << noBidder.out.toStdString();
    EXPECT_TRUE(noBidder.out.contains(QStringLiteral("\nEnds: 2004-12-03 05:30:15\n"))) << noBidder.out.toStdString();
}

TEST_F(InfoCommandTest, JsonCarriesTheEndWithItsOffset)
{
    // Tokyo keeps no daylight saving time: the local end is 9 hours past UTC.
    const CliRun run = info({QStringLiteral("3712345678"), QStringLiteral("--json")}, QStringLiteral("Asia/Tokyo"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonObject object = document.object();
    EXPECT_EQ(object.size(), 8);
    EXPECT_EQ(object[QStringLiteral("title")].toString(), "Vintage Brass Ship Compass");
    // 17:00 UTC plus 9 hours passes midnight, so the date moves on to the 18th.
    EXPECT_EQ(object[QStringLiteral("ends")].toString(), "2004-07-18 02:00:00");
    EXPECT_EQ(object[QStringLiteral("endsIso")].toString(), "2004-07-18T02:00:00+09:00");
    EXPECT_EQ(object[QStringLiteral("currentBid")].toString(), "$12.50");
    EXPECT_EQ(object[QStringLiteral("bidder")].toString(), "compass_fan");
    EXPECT_EQ(object[QStringLiteral("pageAmount")].toString(), "13.00");
    EXPECT_EQ(object[QStringLiteral("endsRaw")].toString(), "Jul-17-04 10:00:00 PDT");
    EXPECT_TRUE(object[QStringLiteral("url")].toString().startsWith(m_server.baseUrl()));

    // Etc zone names have their sign reversed: GMT+3 lies 3 hours behind UTC, which gives 14:00
    // with the offset -03:00.
    const CliRun west = info({QStringLiteral("3712345678"), QStringLiteral("--json")}, QStringLiteral("Etc/GMT+3"));
    const QJsonObject westObject = QJsonDocument::fromJson(west.out.toUtf8()).object();
    EXPECT_EQ(westObject[QStringLiteral("endsIso")].toString(), "2004-07-17T14:00:00-03:00") << west.err.toStdString();

    // Where daylight saving time comes and goes, the local end follows the
    // bias in force today, and the ISO text names the page's instant either way.
    const CliRun eastern
        = info({QStringLiteral("3712345678"), QStringLiteral("--json")}, QStringLiteral("America/New_York"));
    const QJsonObject easternObject = QJsonDocument::fromJson(eastern.out.toUtf8()).object();
    // Compared as an instant, since the text depends on the season of the test run: 12:00-05:00 in
    // winter and 13:00-04:00 in summer are both 17:00 UTC.
    const QDateTime instant = QDateTime::fromString(easternObject[QStringLiteral("endsIso")].toString(), Qt::ISODate);
    EXPECT_EQ(instant.toUTC(), QDateTime(QDate(2004, 7, 17), QTime(17, 0), Qt::UTC))
        << easternObject[QStringLiteral("endsIso")].toString().toStdString();
    // The two fields must agree: ends, with a T for its space, has to be the beginning of endsIso.
    EXPECT_TRUE(easternObject[QStringLiteral("endsIso")].toString().startsWith(
        easternObject[QStringLiteral("ends")].toString().replace(QLatin1Char(' '), QLatin1Char('T'))));
}

// Each broken page arrives without a download error and fails while being read, so the message is
// the bare error, without the bidlark-cli prefix that download failures carry. Nothing may reach
// standard output.
TEST_F(InfoCommandTest, PageErrorsPrintTheErrorAndFail)
{
    QByteArray noTitleEnd = TestEbayServer::itemFixture(QStringLiteral("normal"));
    noTitleEnd.replace("</title>", "");
    QByteArray badMonth = TestEbayServer::itemFixture(QStringLiteral("normal"));
    // Positions count from 1: in Julyy the second y is the fifth character, the one the message
    // names.
    badMonth.replace("(Ends Jul-17-04", "(Ends Julyy-17-04");
    m_server.setItemPage(QStringLiteral("1"), noTitleEnd);
    m_server.setItemPage(QStringLiteral("2"), badMonth);
    // An empty page ends in the same error as a page whose title is never closed.
    m_server.setItemPage(QStringLiteral("3"), QByteArray());
    const struct {
        const char* item;
        const char* err;
    } cases[] = {
        {"1", "error 5: Invalid procedure call or argument\n"},
        {"2", "error 0x80040201: Unexpected character y at position 5\n"},
        {"3", "error 5: Invalid procedure call or argument\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = info({QString::fromLatin1(c.item)});
        EXPECT_EQ(run.exitCode, 1) << c.item;
        EXPECT_EQ(run.out, "") << c.item;
        EXPECT_EQ(run.err, QString::fromLatin1(c.err)) << c.item;
    }
}

TEST_F(InfoCommandTest, DownloadFailuresSayWhy)
{
    // The reply is held back for 1.5 s, three times the 0.5 s limit of the first run and well
    // within the 10 s of the second. The delay stays set for both.
    m_server.itemResponse(QStringLiteral("3712345678")).latencyMs = 1500;
    const CliRun slow = info({QStringLiteral("3712345678"), QStringLiteral("--timeout"), QStringLiteral("0.5")});
    EXPECT_EQ(slow.exitCode, 1);
    EXPECT_EQ(slow.err, "bidlark-cli: download failed: timed out\n");

    // Slow within the limit is fine.
    const CliRun patient = info({QStringLiteral("3712345678"), QStringLiteral("--timeout"), QStringLiteral("10")});
    EXPECT_EQ(patient.exitCode, 0) << patient.err.toStdString();
    EXPECT_TRUE(patient.out.startsWith(QStringLiteral("Title: Vintage Brass Ship Compass\n")));

    QTcpServer closed;
    // Without a port number the system picks a free one. It has to be read before close, as a
    // closed server reports port 0; after closing, nothing listens there and the connection is
    // refused.
    closed.listen(QHostAddress::LocalHost);
    pointAt(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    const CliRun unreachable = info({QStringLiteral("3712345678")});
    EXPECT_EQ(unreachable.exitCode, 1);
    EXPECT_EQ(unreachable.err, "bidlark-cli: download failed: connection refused\n");
}

TEST_F(InfoCommandTest, BadArgumentsShowTheUsage)
{
    // No item, two items, a timeout that is not a number, and an unknown option.
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("1"), QStringLiteral("2")},
          QStringList{QStringLiteral("1"), QStringLiteral("--timeout"), QStringLiteral("soon")},
          QStringList{QStringLiteral("1"), QStringLiteral("--xml")}}) {
        const CliRun run = info(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.out, "");
    }
    // The server saw no request, so the arguments are checked before any download starts.
    EXPECT_TRUE(m_server.requests().isEmpty());
}
