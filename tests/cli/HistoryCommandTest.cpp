/*
 * Appends reminder records straight to the history file and checks how the history command lists,
 * empties and refuses. Both output forms show the same five fields, as JSON objects or as
 * tab-separated lines, with the record appended last at the top. The TestFolder has to exist
 * before the first append, because ReminderHistory is given no folder.
 */
#include "CliRun.h"
#include "capture/ReminderHistory.h"
#include "support/TestFolder.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace
{
void capture(const QString& title, const QString& item, const QDateTime& expire, const QString& entryId)
{
    ASSERT_TRUE(
        ReminderHistory::append(ReminderRecord{title, item, expire, QStringLiteral("http://pages/") + item, entryId}));
}
} // namespace

TEST(HistoryCommand, PrintsTheHistoryNewestFirst)
{
    TestFolder folder;
    // With no record appended yet, the command succeeds and yields no rows.
    CliRun run = runCliHere(folder, {QStringLiteral("history"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8()).array(), QJsonArray());

    capture(QStringLiteral("Brass Compass"), QStringLiteral("101"), QDateTime(QDate(2026, 12, 14), QTime(9, 30)),
            QStringLiteral("entry-1"));
    // The null time becomes midnight, and such an end is shown as the date alone, 2026-12-15,
    // while 09:30 is shown with its seconds. The title's plus-minus sign comes out as the three
    // characters +/-.
    capture(QStringLiteral("Lantern \u00b1 red"), QStringLiteral("102"), QDateTime(QDate(2026, 12, 15), QTime()),
            QString());
    run = runCliHere(folder, {QStringLiteral("history"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 2) << run.out.toStdString();
    EXPECT_EQ(rows.at(0).toObject(),
              (QJsonObject{{"ItemName", "Lantern +/- red"},
                           {"ItemNumber", "102"},
                           {"Expire", "2026-12-15"},
                           {"URL", "http://pages/102"},
                           {"EntryID", ""}}));
    EXPECT_EQ(rows.at(1).toObject(),
              (QJsonObject{{"ItemName", "Brass Compass"},
                           {"ItemNumber", "101"},
                           {"Expire", "2026-12-14 09:30:00"},
                           {"URL", "http://pages/101"},
                           {"EntryID", "entry-1"}}));

    run = runCliHere(folder, {QStringLiteral("history")});
    ASSERT_EQ(run.exitCode, 0);
    // The empty entry ID still has its place: the first line ends with a tab before the line feed,
    // so each line has five fields.
    EXPECT_EQ(run.out,
              "Lantern +/- red\t102\t2026-12-15\thttp://pages/102\t\n"
              "Brass Compass\t101\t2026-12-14 09:30:00\thttp://pages/101\tentry-1\n");
}

TEST(HistoryCommand, PurgeEmptiesTheFile)
{
    TestFolder folder;
    capture(QStringLiteral("Brass Compass"), QStringLiteral("101"), QDateTime(QDate(2026, 12, 14), QTime(9, 30)),
            QStringLiteral("entry-1"));
    CliRun run = runCliHere(folder, {QStringLiteral("history"), QStringLiteral("--purge")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // Purging leaves a file of 0 bytes, which the next listing reads as a history without records,
    // not as an error.
    EXPECT_EQ(QFileInfo(ReminderHistory::path()).size(), 0);
    run = runCliHere(folder, {QStringLiteral("history")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
}

TEST(HistoryCommand, UnknownArgumentsShowTheUsage)
{
    TestFolder folder;
    // An unknown option, two options that do not go together, and a stray item number.
    for (const QStringList& args : {QStringList{"history", "--all"}, QStringList{"history", "--purge", "--json"},
                                    QStringList{"history", "101"}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCliHere(folder, args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("bidlark-cli history --purge"))) << run.err.toStdString();
    }
}
