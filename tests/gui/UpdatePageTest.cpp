/*
 * Runs the update page of a loaded main window against a local HTTP server and compares what the
 * page shows with what was asked, opened and requested. The fixture stores the server's address
 * before any window exists; a test then publishes a version, loads the window, presses the button
 * and waits until the page says the check is over. Message boxes and shell opens are recorded by
 * the base fixture, so an offer and its answer can be read back afterwards. The window must be
 * loaded before the page is used.
 */
#include "ShellFixture.h"

#include "bidding/gui/UpdatePage.h"
#include "core/Version.h"
#include "http/HttpClient.h"
#include "support/TestHttpServer.h"
#include "support/WaitUntil.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

namespace
{
// The text before any check; a refused connection leaves it standing and a fresh load brings it
// back.
const QString kDesignText = QStringLiteral("No Updates Available at this time");

class UpdatePageTest : public ShellFixture
{
protected:
    // The address is written after the defaults, so it stands whatever the defaults hold.
    UpdatePageTest()
    {
        storeDefaults();
        pointAt(server.baseUrl());
    }

    static void pointAt(const QString& base)
    {
        SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("UpdateServer"), base);
    }

    // The route keeps its own copies of body and status, as the requests come after this call has
    // returned. A later call changes the answer for the same path.
    void publish(const QByteArray& body, int status = 200)
    {
        server.route("GET", QStringLiteral("/applications/liveupdate.html"),
                     [body, status](const TestHttpRequest&) { return TestHttpResponse::html(body, status); });
    }

    // Dereferences the window unchecked, so loadMainWindow() has to come first.
    UpdatePage& page() { return *window->updatePage(); }

    // A click on "Check Updates", then the check's end.
    void checkUpdates()
    {
        page().cmdUpdate->click();
        // Waits for the check and not for a new text, because a failed connection leaves the text
        // as it was.
        EXPECT_TRUE(waitUntil([this] { return !page().isChecking(); }, 20000));
    }

    // Requests for the root path are left out, so a test can count the fetches of the version page
    // alone.
    QStringList versionPageRequests() const
    {
        QStringList paths;
        for (const TestHttpRequest& request : server.requests()) {
            if (request.path != QLatin1String("/")) {
                paths.append(request.path);
            }
        }
        return paths;
    }

    TestHttpServer server;
};

// Takes every request and refuses it, remembering the address: a stand-in
// for the network where the real server must not be asked.
class RefusingHttpClient : public HttpClient
{
public:
    void get(const QUrl& url, const HttpLimits&, QObject* context, Continuation done) override
    {
        urls.append(url.toString());
        // The refusal comes from the event loop, after get() has returned, as a network answer
        // would. With the context as receiver, it is dropped if that object is gone by then.
        QTimer::singleShot(0, context, [done] {
            HttpResult refused;
            refused.failure = HttpResult::Failure::ConnectionRefused;
            done(refused);
        });
    }
    QStringList urls;
};
} // namespace

TEST_F(UpdatePageTest, ThePageAsDesigned)
{
    frmBidlark& main = loadMainWindow();
    EXPECT_TRUE(main.Pic[3]->isAncestorOf(page().txtUpdate));
    EXPECT_EQ(page().lblVersion2->text(), QStringLiteral("Version ") + Version::text());
    EXPECT_EQ(page().txtUpdate->text(), kDesignText);
    EXPECT_EQ(page().cmdUpdate->text(), "Check Updates");
    EXPECT_TRUE(page().cmdUpdate->isEnabled());
    main.selectPage(4);
    EXPECT_EQ(visiblePages(), QList<int>{4});
    // The window is still hidden, so isVisible() would be false here; isVisibleTo() asks only
    // about the levels below the window.
    EXPECT_TRUE(page().cmdUpdate->isVisibleTo(&main));
    EXPECT_TRUE(server.requests().isEmpty()) << "nothing is asked before the button is pressed";
}

TEST_F(UpdatePageTest, ANewerVersionIsOfferedForDownload)
{
    const QString download = server.baseUrl() + QStringLiteral("/applications/downloads/bidlark.zip");
    const struct {
        Prompt::Answer answer;
        QStringList opened;
    } cases[] = {
        {Prompt::Answer::Ok, {download}},
        {Prompt::Answer::Cancel, {}},
    };
    // The blanks must not keep the number from being read, and the leading one gives the double
    // blank in the text expected below.
    publish(" 99.0.0 ");
    frmBidlark& main = loadMainWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        prompt.clear();
        // Only the prompts are cleared between cases, so the opens are compared from here on:
        // after Ok has opened one address, Cancel starts at 1 and must add nothing.
        const qsizetype openedBefore = shell.opened().size();
        prompt.setNextAnswer(c.answer);
        checkUpdates();
        // The page text as received, blanks and all.
        EXPECT_EQ(page().txtUpdate->text(), "Available Software Version:  99.0.0 ");
        ASSERT_EQ(prompt.asked().size(), 1);
        const ScriptedPrompt::Asked& asked = prompt.asked().first();
        EXPECT_EQ(asked.text, "Do you want to download new software");
        EXPECT_EQ(asked.buttons, Prompt::Buttons::OkCancel);
        EXPECT_EQ(asked.icon, Prompt::Icon::Information);
        EXPECT_EQ(asked.title, "Bidlark");
        EXPECT_EQ(shell.opened().mid(openedBefore), c.opened);
        EXPECT_TRUE(page().cmdUpdate->isEnabled());
    }
    EXPECT_FALSE(main.isVisible());
}

TEST_F(UpdatePageTest, NothingIsOfferedWithoutANewerVersion)
{
    // The running version and a lower one count as no update. The last case sends a number that
    // would be offered with status 200, so the status alone makes it unreadable.
    const struct {
        QByteArray page;
        int status;
        const char* shown;
    } cases[] = {
        {Version::text().toUtf8(), 200, "There is no software update available at this time."},
        {"0.9.99", 200, "There is no software update available at this time."},
        {"garbage", 200, "Could not read the published version."},
        {"99.0.0", 404, "Could not read the published version."},
    };
    loadMainWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        publish(c.page, c.status);
        checkUpdates();
        EXPECT_EQ(page().txtUpdate->text(), c.shown);
    }
    EXPECT_TRUE(prompt.asked().isEmpty()) << askedTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shell.opened().isEmpty());
}

TEST_F(UpdatePageTest, AnUnreachableServerIsReported)
{
    // Listening briefly yields a free port; once closed, nothing answers there. The port is read
    // before close(), as a closed server reports 0.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    pointAt(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    loadMainWindow();
    checkUpdates();
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(prompt.asked().first().text, "unable to connect to server for updates");
    EXPECT_EQ(prompt.asked().first().buttons, Prompt::Buttons::Ok);
    EXPECT_EQ(prompt.asked().first().icon, Prompt::Icon::None);
    EXPECT_EQ(page().txtUpdate->text(), kDesignText);
    EXPECT_TRUE(shell.opened().isEmpty());
}

TEST_F(UpdatePageTest, OneCheckAtATime)
{
    publish("99.0.0");
    // Keeps the first check under way while the lines below look at it.
    server.setLatency(300);
    loadMainWindow();
    prompt.setNextAnswer(Prompt::Answer::Cancel);
    page().cmdUpdate->click();
    EXPECT_TRUE(page().isChecking());
    EXPECT_FALSE(page().cmdUpdate->isEnabled());
    // Calls the handler directly, since click() does nothing on a disabled button.
    page().cmdUpdate_Click();
    EXPECT_TRUE(waitUntil([this] { return !page().isChecking(); }, 20000));
    EXPECT_EQ(versionPageRequests(), QStringList{QStringLiteral("/applications/liveupdate.html")});
    EXPECT_EQ(prompt.asked().size(), 1);
    EXPECT_TRUE(page().cmdUpdate->isEnabled());
}

TEST_F(UpdatePageTest, ALoadOfTheWindowDropsTheCheckAndShowsThePageAfresh)
{
    publish("99.0.0");
    frmBidlark& main = loadMainWindow();
    prompt.setNextAnswer(Prompt::Answer::Cancel);
    checkUpdates();
    EXPECT_NE(page().txtUpdate->text(), kDesignText);

    // Closed with a check on the way and opened again: the fresh page shows
    // nothing of it.
    server.setLatency(300);
    page().cmdUpdate->click();
    QCloseEvent close;
    QApplication::sendEvent(&main, &close);
    main.showMainWindow();
    EXPECT_EQ(page().txtUpdate->text(), kDesignText);
    EXPECT_TRUE(page().cmdUpdate->isEnabled());
    EXPECT_FALSE(page().isChecking());
    // The condition never holds, so this just runs the event loop for 800 ms, past the 300 ms
    // latency, giving a late answer the chance to show itself.
    waitUntil([] { return false; }, 800);
    EXPECT_EQ(page().txtUpdate->text(), kDesignText);
    EXPECT_EQ(prompt.asked().size(), 1);
}

TEST_F(UpdatePageTest, ADamagedSettingsFileMeansTheBuiltInServer)
{
    RefusingHttpClient network;
    HttpClient::setCurrent(&network);
    loadMainWindow();
    // Damaged only after the load, which reads settings itself, so it is the check that meets the
    // unreadable file.
    folder.write(QStringLiteral("settings.hive"), damagedHive());
    checkUpdates();
    HttpClient::setCurrent(nullptr);
    // One address only: a check whose first request is refused asks for nothing more.
    EXPECT_EQ(network.urls, QStringList{QStringLiteral("https://www.bidlark.com/")});
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("unable to connect to server for updates")});
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damagedHive());
}
