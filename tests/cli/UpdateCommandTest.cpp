/*
 * Runs check-update as a child process against an HTTP server that lives in the test process. The
 * two meet through the test folder: pointAt stores the server address in its settings, and
 * --folder hands that folder to the child. The server answers from this thread's event loop, so
 * checkUpdate spins a loop instead of blocking until the child ends. The address and the page must
 * be set before checkUpdate is called.
 */
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "core/Version.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"
#include "support/TestHttpServer.h"

#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// bidlark-cli check-update in a child process, pointed at a version page
// served from this process through the UpdateServer setting of its folder.
class UpdateCommandTest : public testing::Test
{
protected:
    void pointAt(const QString& base)
    {
        SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("UpdateServer"), base);
    }

    void publish(const QByteArray& body, int status = 200)
    {
        // The handler runs after publish has returned, so it captures copies of the body and the
        // status.
        m_server.route("GET", QStringLiteral("/applications/liveupdate.html"),
                       [body, status](const TestHttpRequest&) { return TestHttpResponse::html(body, status); });
    }

    // Runs the CLI while this thread's event loop keeps serving.
    CliRun checkUpdate(const QStringList& args = {})
    {
        QProcess process;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // A program that fails to start never emits finished; without this connection the loop
        // would run on until the timer fires.
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        process.start(QStringLiteral(BIDLARK_CLI_PATH),
                      QStringList{QStringLiteral("--folder"), m_folder.path(), QStringLiteral("check-update")} + args);
        loop.exec();
        // Still running here means that the loop ended by the 60-second timer. The child is killed
        // and waited for, so that the QProcess is not destroyed with a live child.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "bidlark-cli did not finish";
        }
        CliRun run;
        // A crashed or killed child has no meaningful exit code and is reported as -1.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    TestFolder m_folder;
    TestHttpServer m_server;
};
} // namespace

TEST_F(UpdateCommandTest, PrintsWhatTheServerPublishes)
{
    pointAt(m_server.baseUrl());
    const QString download = m_server.baseUrl() + QStringLiteral("/applications/downloads/bidlark.zip");
    // Blanks and line ends around the number are ignored, and the program's own version counts as
    // no update. The last case sends a readable number with status 404: the status decides, not
    // the body.
    const struct {
        QByteArray page;
        int status;
        int exitCode;
        QString out;
        QString err;
    } cases[] = {
        {" 99.0.1\r\n", 200, 0, QStringLiteral("Available Software Version: 99.0.1\nDownload: ") + download + '\n', ""},
        {Version::text().toUtf8(), 200, 0, QStringLiteral("There is no software update available at this time.\n"), ""},
        {"garbage", 200, 1, "",
         QStringLiteral("Could not read the published version.\n"
                        "bidlark-cli: the version page holds no version number\n")},
        {"99.0.1", 404, 1, "", QStringLiteral("Could not read the published version.\nbidlark-cli: HTTP status 404\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        publish(c.page, c.status);
        const CliRun run = checkUpdate();
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(UpdateCommandTest, ErrorsGoToStandardError)
{
    QTcpServer closed;
    // The system picks a free port. It has to be read before close(), after which serverPort()
    // returns 0; with nobody listening, the connection is then refused.
    closed.listen(QHostAddress::LocalHost);
    pointAt(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    const CliRun unreachable = checkUpdate();
    EXPECT_EQ(unreachable.exitCode, 1);
    EXPECT_EQ(unreachable.out, "");
    EXPECT_EQ(unreachable.err, "unable to connect to server for updates\nbidlark-cli: connection refused\n");

    // The address still points at the closed port, yet only the usage text appears: the extra word
    // is rejected without a connection error.
    const CliRun extra = checkUpdate({QStringLiteral("now")});
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_EQ(extra.err, "bidlark-cli: usage:\n  bidlark-cli check-update\n");

    // Replaces the settings that pointAt wrote with a file whose section line lacks its closing
    // bracket, so the command fails on the store.
    m_folder.write(QStringLiteral("settings.hive"), "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\x");
    const CliRun damaged = checkUpdate();
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(damaged.err, "error 0x80040BC1: Could not open registry section\n");
}
