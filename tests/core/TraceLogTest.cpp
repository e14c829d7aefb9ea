/*
 * Checks the trace log byte by byte: line ends, headers, stamps and the behaviour when the file
 * cannot be opened. WriteLog adds a blank line, a header and a stamped message to log.log in the
 * test folder, and traceLog does so only while gDebug is on. TraceOpen chooses a file for the
 * TraceWrite calls that follow, which add the text without a stamp. Tests that compare whole
 * stamps fix the clock first.
 */
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/TraceLog.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// Splits at LF and strips the CR, checking both on the way: "a\r\nb\r\n" gives "a\r", "b\r" and an
// empty rest, which is removed, leaving "a" and "b".
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "file must end with a line end";
    lines.removeLast();
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << "line without CR LF: " << line.constData();
        line.chop(1);
    }
    return lines;
}
} // namespace

TEST(TraceLog, OneMessageIsThreeLinesWithHeaderAndStamp)
{
    TestFolder folder;
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(1, 23, 45)));
    WriteLog(QStringLiteral("Beginning application"));

    const auto lines = linesOf(folder.read(QStringLiteral("log.log")));
    // Stops the test on a wrong count, because the lines are then read by index.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], QStringLiteral("TraceWrite %1, 2026-12-13 01:23:45 -------------")
                            .arg(folder.file(QStringLiteral("log.log")))
                            .toUtf8());
    EXPECT_EQ(lines[2], "2026-12-13 01:23:45 Beginning application");
}

TEST(TraceLog, MessagesAppendToAnEarlierLog)
{
    TestFolder folder;
    folder.write(QStringLiteral("log.log"), "from an earlier run\r\n");
    // At midnight the stamp carries the date alone, as the expected lines below show.
    Clock::setFixed(QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
    WriteLog(QStringLiteral("first"));
    WriteLog(QString());

    const auto lines = linesOf(folder.read(QStringLiteral("log.log")));
    // One earlier line plus three for each of the two messages: a blank, a header and the message.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "from an earlier run");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(lines[2].startsWith("TraceWrite "));
    EXPECT_EQ(lines[3], "2026-01-02 first");
    EXPECT_EQ(lines[4], "");
    EXPECT_TRUE(lines[5].startsWith("TraceWrite "));
    // An empty message still gives a stamp followed by one blank.
    EXPECT_EQ(lines[6], "2026-01-02 ");
}

TEST(TraceLog, TraceLogWritesOnlyWhenTheSwitchIsOn)
{
    TestFolder folder;
    // The switch has not been set in this test, and off is expected to be the starting state.
    traceLog(QStringLiteral("not written"));
    EXPECT_FALSE(folder.exists(QStringLiteral("log.log")));

    AppContext::instance().gDebug = QStringLiteral("1");
    traceLog(QStringLiteral("written"));
    EXPECT_TRUE(folder.read(QStringLiteral("log.log")).endsWith(" written\r\n"));
}

TEST(TraceLog, TraceOpenOverwriteRecreatesTheFile)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("other.log"));
    folder.write(QStringLiteral("other.log"), "old\r\n");
    ASSERT_TRUE(TraceOpen(path));
    ASSERT_TRUE(TraceWrite(QStringLiteral("line")));
    const auto lines = linesOf(folder.read(QStringLiteral("other.log")));
    // Two lines mean that the old text is gone and that no blank line precedes the header in a
    // recreated file.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("TraceWrite " + path.toUtf8() + ", "));
    EXPECT_TRUE(lines[0].endsWith(" -------------"));
    EXPECT_EQ(lines[1], "line");
}

TEST(TraceLog, UnwritableLogDropsTheMessageWithoutStopping)
{
    TestFolder folder;
    // A folder in the place of the log file cannot be opened for writing.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("log.log")));
    WriteLog(QStringLiteral("dropped"));
    WriteLog(QStringLiteral("dropped again"));
    // WriteLog hides the failure from its caller; TraceWrite reports it as false.
    EXPECT_FALSE(TraceWrite(QStringLiteral("x")));
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("log.log"))).isDir());
}

TEST(TraceLog, SwitchTruthTable)
{
    // On means a number other than zero, or "true" in any of the tested spellings. Other words,
    // such as "yes" and "on", and a number with trailing text count as off.
    const struct {
        const char* raw;
        bool on;
    } cases[] = {
        {"1", true}, {"-1", true}, {"2.5", true}, {" 1 ", true}, {"True", true}, {"TRUE", true}, {"true", true},
        {"0", false}, {"0.0", false}, {"False", false}, {"false", false}, {"", false}, {"yes", false},
        {"on", false}, {"1x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isTraceSwitchOn(QString::fromLatin1(c.raw)), c.on) << "value '" << c.raw << "'";
    }
}
