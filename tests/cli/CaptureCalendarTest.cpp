// bidlark-cli capture with a calendar that is set but cannot be used: the
// capture ends with the calendar's name and the reason, and nothing is saved,
// written to the history or reported as set.
#include "CliRun.h"
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "support/FakeDevToolsServer.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
// Takes no folder, so it may be called only while the test's TestFolder exists; the fixture calls
// it from its constructor body, when the members are already built.
void setService(const QString& name, const QString& value)
{
    SaveSettingString("Bidlark", "Services", name, value);
}

// A page the capture accepts, as the working-calendar test proves by getting a reminder from it.
// The failing tests use the same page, so their empty result comes from the calendar and not from
// a page without an item. The item number stands in both the title and the address.
FakeDevToolsTarget itemPage()
{
    FakeDevToolsTarget target;
    target.page.title = QStringLiteral("eBay item 3712349999 (Ends Dec-31-29 10:45:00 PST) - Pocket Barometer");
    target.page.url = QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=3712349999");
    target.page.links = {QStringLiteral("http://pics.ebaystatic.com/logo"), QStringLiteral("http://www.ebay.com/")};
    target.page.hasTableCell = true;
    return target;
}

// A folder with the capture's settings and a browser showing one item page.
class CaptureCalendarTest : public testing::Test
{
protected:
    // Leaves the Calendar setting out, so the capture falls back to calendar.ics in the folder; a
    // test that wants CalDAV sets it before its run.
    CaptureCalendarTest()
    {
        m_browser.addTarget(itemPage());
        Startup::saveSetting(QStringLiteral("TimeExpire"), QStringLiteral("720"));
        Startup::saveSetting(QStringLiteral("DisplayPopup"), QStringLiteral("1"));
        Startup::saveSetting(QStringLiteral("DisplayAppt"), QStringLiteral("0"));
        setService(QStringLiteral("DevToolsAddress"), m_browser.address());
    }

    // Holds after any number of failed runs on the same folder: listings.dat, the history, must
    // still not exist, so a later call also covers the runs before it.
    void expectNothingDone(const CliRun& run) const
    {
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("Bidlark has set"))) << run.out.toStdString();
        EXPECT_FALSE(m_folder.exists(QStringLiteral("listings.dat")));
    }

    // Declared before the browser and so built first; the constructor body then saves the
    // browser's address among the folder's settings.
    TestFolder m_folder;
    FakeDevToolsServer m_browser;
};
} // namespace

TEST_F(CaptureCalendarTest, AWorkingCalendarGetsTheReminder)
{
    ASSERT_TRUE(m_browser.isListening());
    const CliRun run = runCliHere(m_folder, {QStringLiteral("capture")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Bidlark has set Item: 3712349999"))) << run.out.toStdString();
    EXPECT_TRUE(m_folder.read(QStringLiteral("calendar.ics")).contains("SUMMARY:eBay: eBay item 3712349999"));
}

// The file lacks its END:VCALENDAR line. The error has to name both the file and that missing end,
// and the damaged file must keep its exact bytes, so that a failed capture never overwrites a
// calendar it could not read.
TEST_F(CaptureCalendarTest, ACalendarFileThatDoesNotParseEndsTheCapture)
{
    m_folder.write(QStringLiteral("calendar.ics"), "BEGIN:VCALENDAR\r\nthis is cut short\r\n");
    const CliRun run = runCliHere(m_folder, {QStringLiteral("capture")});
    expectNothingDone(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("the calendar file ") + m_folder.file(QStringLiteral("calendar.ics"))))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("END:VCALENDAR"))) << run.err.toStdString();
    EXPECT_EQ(m_folder.read(QStringLiteral("calendar.ics")), "BEGIN:VCALENDAR\r\nthis is cut short\r\n");
}

TEST_F(CaptureCalendarTest, ACalDavCalendarWithoutItsPasswordOrServerEndsTheCapture)
{
    ScopedCredentialStore secrets;
    setService(QStringLiteral("Calendar"), QStringLiteral("caldav"));
    // Port 1 on the loopback address, where no server is expected. The first run does not get as
    // far as connecting, since the missing password ends it; the second has the password and fails
    // on the connection.
    setService(QStringLiteral("CalDavAddress"), QStringLiteral("http://127.0.0.1:1/alice/auctions/"));
    setService(QStringLiteral("CalDavUser"), QStringLiteral("alice"));
    CliRun run = runCliHere(m_folder, {QStringLiteral("capture")});
    expectNothingDone(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("the CalDAV calendar http://127.0.0.1:1/alice/auctions/: no CalDAV "
                                                "password is stored for alice")))
        << run.err.toStdString();

    // With the password, a server that is not there.
    secrets.store().setSecret(QStringLiteral("Bidlark CalDAV"), QStringLiteral("alice"), QStringLiteral("pw"));
    run = runCliHere(m_folder, {QStringLiteral("capture")});
    expectNothingDone(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("the CalDAV calendar http://127.0.0.1:1/alice/auctions/: the calendar "
                                                "server cannot be reached")))
        << run.err.toStdString();
    // The summary line is still printed when the calendar fails, with a count of 0.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("0 reminder(s) saved"))) << run.out.toStdString();
}
