/*
 * Captures pages from a fake browser in a fresh folder and follows their text to the terminal and
 * into the history. Titles and addresses hold escape sequences and line breaks, which must be
 * printed as visible text such as \x1b, while the history record keeps the control characters but
 * turns a line break into a space. A second test stops the capture with a setting of the wrong
 * type. The fake browser's address has to be saved in the folder's settings before the run, since
 * the capture finds the browser through it.
 */
#include "CliRun.h"
#include "capture/ReminderHistory.h"
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "support/FakeDevToolsServer.h"
#include "support/ScopedTimeZone.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
// Whether text holds a control character other than the line feeds that end lines.
bool hasRawControl(const QString& text)
{
    // Covers the C0 range except the line feed, DEL (0x7F) and the C1 range up to 0x9F. ESC (0x1B)
    // and U+009B, which some terminals take for ESC plus [, are both caught; a carriage return or
    // a tab counts as well.
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\n') || (c >= 0x7F && c <= 0x9F)) {
            return true;
        }
    }
    return false;
}
} // namespace

// A folder where the desktop program never ran: the capture uses the same
// first-run settings, and the page's text reaches the terminal escaped while
// the history keeps it on one line.
TEST(CaptureCommand, AFreshFolderCapturesAndPageTextIsPrintedEscaped)
{
    TestFolder folder;
    // Zero biases make local time equal UTC, so the printed end does not depend on the machine:
    // 10:45:00 PST is 8 hours behind UTC and prints as 18:45:00.
    const ScopedTimeZone utc{LocalTimeZone::Biases{}};
    FakeDevToolsServer browser;
    FakeDevToolsTarget target;
    target.page.title = QStringLiteral("eBay item 3712349999 (Ends Dec-31-29 10:45:00 PST) - Lamp \x1b]0;owned\x07"
                                       "\r\nred \u009b31m");
    target.page.url = QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=3712349999");
    target.page.links = {QStringLiteral("http://pics.ebaystatic.com/logo"), QStringLiteral("http://www.ebay.com/")};
    target.page.hasTableCell = true;
    browser.addTarget(target);
    // A page the browser cannot read is reported with its address escaped.
    FakeDevToolsTarget broken;
    broken.page.url = QStringLiteral("http://example.net/\x1b[2J");
    broken.answer = FakeDevToolsTarget::Answer::ProtocolError;
    browser.addTarget(broken);
    SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("DevToolsAddress"),
                      browser.address());

    // The unreadable page does not fail the run: it is reported on the error stream, the other
    // page is captured and the exit code stays 0.
    const CliRun run = runCliHere(folder, {QStringLiteral("capture")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(hasRawControl(run.out)) << run.out.toStdString();
    EXPECT_FALSE(hasRawControl(run.err)) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Bidlark has set Item: 3712349999 in your Outlook\n"
                                                  "Description:  Lamp \\x1b]0;owned\\x07\\r\\nred \\x9b31m\n"
                                                  "Expires: 2029-12-31 18:45:00\n\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("page left out: http://example.net/\\x1b[2J: ")))
        << run.err.toStdString();

    // The test saved none of these three settings, so the values come from the run itself.
    EXPECT_EQ(Startup::setting(QStringLiteral("TimeExpire")), QStringLiteral("720"));
    EXPECT_EQ(Startup::setting(QStringLiteral("DisplayPopup")), QStringLiteral("1"));
    EXPECT_EQ(Startup::setting(QStringLiteral("DisplayAppt")), QStringLiteral("0"));
    const QList<ReminderRecord> lines = ReminderHistory::readAll();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).ItemName, QStringLiteral("Lamp \x1b]0;owned\x07 red \u009b31m"));

    // The history's lines are printed escaped as well.
    const CliRun history = runCliHere(folder, {QStringLiteral("history")});
    ASSERT_EQ(history.exitCode, 0);
    // (Tabs part its fields.)
    EXPECT_FALSE(hasRawControl(QString(history.out).remove(QLatin1Char('\t')))) << history.out.toStdString();
    EXPECT_TRUE(history.out.startsWith(QStringLiteral("Lamp \\x1b]0;owned\\x07 red \\x9b31m\t3712349999\t")))
        << history.out.toStdString();
}

TEST(CaptureCommand, ASettingThatIsNotTextStopsTheCapture)
{
    TestFolder folder;
    // The hive is written by hand because the value has to be a dword, while SaveSettingString is
    // given text.
    folder.write(QStringLiteral("settings.hive"),
                 "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Services]\n"
                 "\"EbayDomain\"=dword:00000001\n");
    const CliRun run = runCliHere(folder, {QStringLiteral("capture")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              QStringLiteral("bidlark-cli: the capture stopped: its settings cannot be read: error "
                             "0x800407D4: Registry data not a string\n"));
}
