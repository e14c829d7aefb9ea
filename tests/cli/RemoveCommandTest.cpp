/*
 * Runs the remove command on a store of three auctions and looks at the INI file as well as at
 * exit code and output. A successful removal drops the item's section, lowers AuctionCount and
 * closes the gap in the numbered index. A failed one must leave the file byte for byte as it was.
 * Exit code 1 covers an unknown item, a read-only folder and a bad count, 2 covers wrong
 * arguments.
 */
#include "CliRun.h"
#include "bidding/AuctionStore.h"
#include "core/IniEngine.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
// Three auctions as bid entry writes them: 111, 222, 333.
void storeThree()
{
    for (const char* item : {"111", "222", "333"}) {
        QList<QPair<QString, QString>> values;
        for (const QString& key : AuctionStore::sectionKeys()) {
            // Each value names its key and its item, such as "Title-333", so a value that ends up
            // in the wrong section is noticed.
            values.append({key, key + QStringLiteral("-") + QLatin1String(item)});
        }
        ASSERT_EQ(AuctionStore::addAuction(QString::fromLatin1(item), values).outcome, AuctionStore::Outcome::Done);
    }
}

QString ini(const QString& section, const QString& key)
{
    // The default tells an absent key from one that is stored empty.
    return IniEngine::value(AuctionStore::path(), section, key, QStringLiteral("<none>"));
}
} // namespace

TEST(RemoveCommand, RemovesTheAuctionAndRenumbersTheIndex)
{
    TestFolder folder;
    storeThree();
    CliRun run = runCliHere(folder, {QStringLiteral("remove"), QStringLiteral("222")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ini("General", "AuctionCount"), "2");
    // The index counts from 0: with 222 gone, 333 moves from key 2 to key 1, and key 2 must
    // disappear.
    EXPECT_EQ(AuctionStore::readIndex(2), (QStringList{"111", "333"}));
    EXPECT_EQ(ini("Auctions", "2"), "<none>");
    EXPECT_EQ(ini("222", "Title"), "<none>");
    EXPECT_EQ(ini("333", "Title"), "Title-333");

    // Item numbers compare exactly: no trimming on removal.
    const QByteArray before = folder.read(QStringLiteral("bidlark.ini"));
    // 222 was removed above, and " 111" differs from the stored number by its leading blank.
    for (const QString& item : {QStringLiteral("222"), QStringLiteral(" 111")}) {
        run = runCliHere(folder, {QStringLiteral("remove"), item});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QStringLiteral("bidlark-cli: no auction %1 in %2\n").arg(item, AuctionStore::path()));
    }
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), before);

    for (const char* item : {"111", "333"}) {
        EXPECT_EQ(runCliHere(folder, {QStringLiteral("remove"), QString::fromLatin1(item)}).exitCode, 0);
    }
    EXPECT_EQ(ini("General", "AuctionCount"), "0");
    // Once the last auction is gone, the Auctions section has to go too. The list ends each name
    // with a null character, hence the QChar(0).
    EXPECT_EQ(IniEngine::sectionList(AuctionStore::path()), QStringLiteral("General") + QChar(0));
}

TEST(RemoveCommand, FailuresSayUnableToDeleteAndWhy)
{
    TestFolder folder;
    storeThree();
    const QByteArray stored = folder.read(QStringLiteral("bidlark.ini"));
    CliRun run;
    {
        // The inner scope ends readOnly before the test writes to the folder again below.
        ReadOnlyFolder readOnly(folder.path());
        ASSERT_TRUE(readOnly.isReady());
        run = runCliHere(folder, {QStringLiteral("remove"), QStringLiteral("111")});
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Unable to delete Item: Permission denied\n");
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), stored);

    QByteArray badCount = stored;
    // 3.5 is a number but not a whole one, so it cannot serve as a count.
    badCount.replace("AuctionCount=3", "AuctionCount=3.5");
    folder.write(QStringLiteral("bidlark.ini"), badCount);
    run = runCliHere(folder, {QStringLiteral("remove"), QStringLiteral("111")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              QStringLiteral("Unable to delete Item: ")
                  + AuctionStore::badCountMessage(AuctionStore::countOf(QStringLiteral("3.5"))) + "\n");
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), badCount);

    // No item, two items and an option-like word are all usage errors; "--all" is not looked up as
    // an item number.
    for (const QStringList& args : {QStringList{}, QStringList{"111", "222"}, QStringList{"--all"}}) {
        run = runCliHere(folder, QStringList{QStringLiteral("remove")} + args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("bidlark-cli: usage:\n  bidlark-cli remove ITEM\n")));
    }
}
