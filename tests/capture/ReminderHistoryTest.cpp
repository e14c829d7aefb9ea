/*
 * Checks the reminder history in listings.dat from both sides: the bytes that append writes and
 * the records that readAll gets back from them. Small helpers build records and flatten them to
 * string lists, so that two records can be compared in one step. Tests that touch the file open a
 * TestFolder first and look up listings.dat and log.log in it. The last test needs no file,
 * because it hands rowStyle both the auction's end and the current time.
 */
#include "capture/ReminderHistory.h"
#include "core/AppContext.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
ReminderRecord record(const QString& title, const QString& item, const QDateTime& expire,
                      const QString& entryId = QStringLiteral("E1"))
{
    return ReminderRecord{title, item, expire, QStringLiteral("http://pages/item?") + item, entryId};
}

// Without a time the result is midnight, which is a case of its own here because the file then
// holds the date alone.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// The order is that of the fields in the file, so index 4 is the EntryID, the one field that reads
// back changed.
QStringList fieldsOf(const ReminderRecord& r)
{
    return {r.ItemName, r.ItemNumber, r.Expire.toString(Qt::ISODate), r.URL, r.EntryID};
}
} // namespace

TEST(ReminderHistory, ALineIsQuotedFieldsJoinedByThePlusMinusSignEndingInCrLf)
{
    TestFolder folder;
    // With this umask a file created with the usual mode 0666 would end up as 0644. The check for
    // 0600 below can therefore pass only if the history restricts the file itself.
    const mode_t umask = ::umask(022);
    ASSERT_TRUE(ReminderHistory::append(record(QStringLiteral("  Brass Compass \t"), QStringLiteral("3712345678"),
                                               at(2026, 12, 20, 18, 5, 9), QStringLiteral("ABC123"))));
    // The file is created, the title trimmed, the end in the general date
    // format; midnight is the date alone.
    ASSERT_TRUE(
        ReminderHistory::append(record(QStringLiteral("Lantern"), QStringLiteral("42"), at(2027, 1, 2), QString())));
    // C2 B1 is the plus-minus sign in UTF-8. The literals are split after it wherever a digit or a
    // letter from A to F follows, since a hex escape would take that character in as well. One
    // pair of quotes encloses the whole line, not each field, and the missing entry ID of the
    // second record leaves a separator directly before the closing quote.
    EXPECT_EQ(folder.read(QStringLiteral("listings.dat")),
              QByteArray("\"Brass Compass\xC2\xB1"
                         "3712345678\xC2\xB1"
                         "2026-12-20 18:05:09\xC2\xB1"
                         "http://pages/item?3712345678\xC2\xB1"
                         "ABC123\"\r\n"
                         "\"Lantern\xC2\xB1"
                         "42\xC2\xB1"
                         "2027-01-02\xC2\xB1http://pages/item?42\xC2\xB1\"\r\n"));
    // A new history is its owner's alone, whatever the umask lets others read.
    ::umask(umask);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder.file(QStringLiteral("listings.dat"))).constData(), &st), 0);
    // The mask drops the file type bits, which st_mode holds next to the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ReminderHistory, AppendedRecordsReadBackInFileOrder)
{
    TestFolder folder;
    EXPECT_TRUE(ReminderHistory::readAll().isEmpty()); // no file: nothing, and no file made
    EXPECT_FALSE(folder.exists(QStringLiteral("listings.dat")));

    // The samples cover quotes inside a title, a comma, characters outside ASCII, an end at
    // midnight and a record without an entry ID.
    const QList<ReminderRecord> written = {
        record(QStringLiteral("First"), QStringLiteral("1"), at(2026, 12, 14, 9, 0, 0)),
        record(QStringLiteral("Second \"12\" ruler"), QStringLiteral("2"), at(2026, 12, 15)),
        record(QStringLiteral("Third, \u00e9t\u00e9 \u2603"), QStringLiteral("3"), at(2026, 12, 16, 23, 59, 59),
               QString()),
    };
    for (const ReminderRecord& r : written) {
        ASSERT_TRUE(ReminderHistory::append(r));
    }
    const QList<ReminderRecord> read = ReminderHistory::readAll();
    // A fatal check, because the loop below reads three elements by index.
    ASSERT_EQ(read.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // For the third record, whose entry ID is empty, the expected last field becomes a lone
        // quote.
        QStringList expected = fieldsOf(written.at(i));
        expected[4] += QLatin1Char('"'); // the last field keeps the line's closing quote
        EXPECT_EQ(fieldsOf(read.at(i)), expected);
    }
}

TEST(ReminderHistory, ASeparatorInsideAFieldIsWrittenAsPlusSlashMinus)
{
    TestFolder folder;
    const QString pm(QChar(0x00B1));
    ASSERT_TRUE(ReminderHistory::append(ReminderRecord{
        QStringLiteral("Resistors 100R ") + pm + QStringLiteral("1%"), QStringLiteral("77"), at(2026, 12, 20, 10, 0, 0),
        QStringLiteral("http://pages/?q=") + pm, QStringLiteral("id") + pm}));
    // Five fields need four separators. The sign also stands in the title, the address and the
    // entry ID, so a single one written unchanged would raise the count to five or more.
    EXPECT_EQ(folder.read(QStringLiteral("listings.dat")).count("\xC2\xB1"), 4);
    const QList<ReminderRecord> read = ReminderHistory::readAll();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].ItemName, "Resistors 100R +/-1%");
    EXPECT_EQ(read[0].ItemNumber, "77");
    EXPECT_EQ(read[0].Expire, at(2026, 12, 20, 10, 0, 0));
    EXPECT_EQ(read[0].URL, "http://pages/?q=+/-");
    EXPECT_EQ(read[0].EntryID, "id+/-\"");
}

// A page can put line breaks into its title or address: the record stays on
// its line, each run of CR and LF written as one blank.
TEST(ReminderHistory, LineBreaksInsideAFieldAreWrittenAsABlank)
{
    TestFolder folder;
    // The title ends in a run of line breaks, which becomes one blank and then falls to the
    // trimming. The entry ID is not trimmed, so "id\r" keeps its blank and reads back as "id"
    // followed by a blank and the closing quote.
    ASSERT_TRUE(ReminderHistory::append(
        ReminderRecord{QStringLiteral("Brass\r\nCompass\rwith\nlid\r\n\r\n"), QStringLiteral("7\n7"),
                       at(2026, 12, 20, 10, 0, 0), QStringLiteral("http://pages/?a\r\nb"), QStringLiteral("id\r")}));
    ASSERT_TRUE(ReminderHistory::append(record(QStringLiteral("Next"), QStringLiteral("78"), at(2026, 12, 21))));
    const QByteArray written = folder.read(QStringLiteral("listings.dat"));
    // Two records give two LF and two CR, one pair at the end of each line and none from inside
    // the fields.
    EXPECT_EQ(written.count('\n'), 2) << written.toStdString();
    EXPECT_EQ(written.count('\r'), 2) << written.toStdString();
    const QList<ReminderRecord> read = ReminderHistory::readAll();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].ItemName, "Brass Compass with lid");
    EXPECT_EQ(read[0].ItemNumber, "7 7");
    EXPECT_EQ(read[0].Expire, at(2026, 12, 20, 10, 0, 0));
    EXPECT_EQ(read[0].URL, "http://pages/?a b");
    EXPECT_EQ(read[0].EntryID, "id \"");
    EXPECT_EQ(read[1].ItemName, "Next");
}

TEST(ReminderHistory, AnUnreadableLineIsSkippedWithATraceLineAndTheRestStillRead)
{
    TestFolder folder;
    // The skipped lines are reported only through the trace, so it has to be on before readAll
    // runs.
    AppContext::instance().gDebug = QStringLiteral("1");
    folder.write(QStringLiteral("listings.dat"),
                 "\"One\xC2\xB1"
                 "1\xC2\xB1"
                 "2026-12-14 09:00:00\xC2\xB1u1\xC2\xB1"
                 "e1\"\r\n"
                 "\"Too few\xC2\xB1"
                 "2\xC2\xB1"
                 "2026-12-14\xC2\xB1u2\"\r\n"
                 "\"No date\xC2\xB1"
                 "3\xC2\xB1"
                 "Dec-14-26\xC2\xB1u3\xC2\xB1"
                 "e3\"\r\n"
                 "\r\n"
                 "\"Four\xC2\xB1"
                 "4\xC2\xB1"
                 "2026-12-15\xC2\xB1u4\xC2\xB1"
                 "e4\"\r\n"
                 "\"Five, no line end\xC2\xB1"
                 "5\xC2\xB1"
                 "2026-12-16 10:00:00\xC2\xB1u5\xC2\xB1"
                 "e5\"");
    const QList<ReminderRecord> read = ReminderHistory::readAll();
    QStringList numbers;
    for (const ReminderRecord& r : read) {
        numbers.append(r.ItemNumber);
    }
    EXPECT_EQ(numbers, (QStringList{"1", "4", "5"}));
    // value() gives a default record when the list is too short, so a failed count above does not
    // lead to an access out of range here.
    EXPECT_EQ(read.value(2).EntryID, "e5\"");

    const QString log = QString::fromUtf8(folder.read(QStringLiteral("log.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("listings.dat line 2 cannot be read and is skipped"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("listings.dat line 3 cannot be read and is skipped")));
    EXPECT_TRUE(log.contains(QStringLiteral("listings.dat line 4 cannot be read and is skipped")));
    // Exactly three reports: the empty line counts as unreadable and keeps its place in the
    // numbering, while the unterminated last line is not reported.
    EXPECT_EQ(log.count(QStringLiteral("cannot be read")), 3);
}

TEST(ReminderHistory, PurgeLeavesAnEmptyFileAndMakesNoneWhereThereWasNone)
{
    TestFolder folder;
    // Purging where there is no file counts as success.
    EXPECT_TRUE(ReminderHistory::purge());
    EXPECT_FALSE(folder.exists(QStringLiteral("listings.dat")));

    ASSERT_TRUE(ReminderHistory::append(record(QStringLiteral("One"), QStringLiteral("1"), at(2026, 12, 14))));
    ASSERT_TRUE(ReminderHistory::append(record(QStringLiteral("Two"), QStringLiteral("2"), at(2026, 12, 15))));
    EXPECT_TRUE(ReminderHistory::purge());
    EXPECT_TRUE(folder.exists(QStringLiteral("listings.dat")));
    // The file is emptied rather than removed, so existence and size are checked separately.
    EXPECT_EQ(QFileInfo(folder.file(QStringLiteral("listings.dat"))).size(), 0);
    EXPECT_TRUE(ReminderHistory::readAll().isEmpty());

    // The history grows again from the empty file.
    ASSERT_TRUE(ReminderHistory::append(record(QStringLiteral("Three"), QStringLiteral("3"), at(2026, 12, 16))));
    ASSERT_EQ(ReminderHistory::readAll().size(), 1);
    EXPECT_EQ(ReminderHistory::readAll()[0].ItemName, "Three");
}

TEST(ReminderHistory, AnAppendThatCannotWriteSaysSo)
{
    TestFolder folder;
    // A directory of the same name makes opening the file for writing fail whatever rights the
    // user has, even for root.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("listings.dat")));
    EXPECT_FALSE(ReminderHistory::append(record(QStringLiteral("One"), QStringLiteral("1"), at(2026, 12, 14))));
}

// The order of the checks shows in the cases. An end in the past is black even on today's date.
// After that the day of the month alone decides for red: 2027-01-13 is 31 days away, yet red,
// because now is also a 13th. The remaining ends go by the exact time left: under two days orange,
// under four days blue, from four days on green. Both limits belong to the later band, so
// 2026-12-15 01:23:45, exactly 48 hours ahead, is already blue.
TEST(ReminderHistory, RowColourFollowsHowSoonTheAuctionEnds)
{
    using Style = ReminderHistory::RowStyle;
    const Style black{0, 0, 0, false}, red{255, 0, 0, true}, orange{255, 128, 0, false}, blue{0, 0, 255, false},
        green{0, 64, 0, false};
    const QDateTime now = at(2026, 12, 13, 1, 23, 45);
    const struct {
        QDateTime expire;
        Style style;
        const char* what;
    } cases[] = {
        {at(2026, 12, 13, 1, 23, 44), black, "a second ago"},
        {at(2026, 12, 1, 12, 0, 0), black, "weeks ago"},
        {at(2026, 11, 13, 12, 0, 0), black, "same day of an earlier month"},
        {now, red, "this instant"},
        {at(2026, 12, 13, 23, 0, 0), red, "later today"},
        {at(2027, 1, 13, 12, 0, 0), red, "same day of a later month"},
        {at(2027, 12, 13, 0, 30, 0), red, "same day of the next year"},
        {at(2026, 12, 14, 10, 0, 0), orange, "tomorrow"},
        {at(2026, 12, 15, 1, 23, 44), orange, "just under two days"},
        {at(2026, 12, 15, 1, 23, 45), blue, "two days to the second"},
        {at(2026, 12, 16, 12, 0, 0), blue, "in three days"},
        {at(2026, 12, 17, 1, 23, 44), blue, "just under four days"},
        {at(2026, 12, 17, 1, 23, 45), green, "four days to the second"},
        {at(2026, 12, 20, 12, 0, 0), green, "in a week"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Style style = ReminderHistory::rowStyle(c.expire, now);
        EXPECT_EQ(style, c.style) << style.red << ',' << style.green << ',' << style.blue << ' ' << style.bold;
    }
}
