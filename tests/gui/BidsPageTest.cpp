/*
 * Drives the "Bids" page inside the real main window and checks its rows, notices, prompts and
 * page requests against a test server. A typical test first stores auctions and serves their
 * pages, then loads the window, which starts a rebuild of the list, and calls settle() before it
 * reads any row. Rebuilds run in the background, so a row read earlier may still belong to the
 * previous list. How many rebuilds took place is read from the server's request count, since a
 * rebuild asks for one page per stored auction. The auction file, the settings and the recorded
 * prompts are shared between the page and the test, which reads them to see what a click did.
 */
#include "BiddingFixture.h"

#include "bidding/BidListColumns.h"
#include "core/RefreshTimer.h"
#include "core/WindowSize.h"
#include "files/SafeFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cerrno>

namespace
{
// Fails as a sync on a full disk does: -1 with the reason in errno. Installed through
// SafeFile::setSyncFunction, it makes a write of the auction file fail without needing a full
// disk.
int failingSync(int)
{
    errno = ENOSPC;
    return -1;
}

const QString kEnded = QStringLiteral("2026-12-01 10:00:00"); // before the clock's 2026-12-13 01:23:45
// The same moment as the end on the served pages: 10:00:00 PST is 18:00:00 UTC, and local time is
// UTC here. It lies a week after the test clock.
const QString kRunning = QStringLiteral("2026-12-20 18:00:00");

class BidsPageTest : public BiddingFixture
{
protected:
    // Auctions 111, 222 and 333, running, with their pages.
    void storeThree()
    {
        // The order matters: 111 gets index 0, 222 index 1 and 333 index 2, and the list shows the
        // highest index on top.
        for (const char* item : {"111", "222", "333"}) {
            const QString number = QString::fromLatin1(item);
            // The bid time is the close less the lead time of 30 seconds: 18:00:00 becomes
            // 17:59:30.
            storeAuction(number, kRunning, QStringLiteral("20"), QStringLiteral("2026-12-20 17:59:30"),
                         QStringLiteral("http://auction/") + number);
            servePage(number, QStringLiteral("10.00"), QStringLiteral("other"));
        }
    }
    // Counts repeated requests for the same item too, so with three auctions one rebuild adds 3
    // and two add 6.
    int requests() const { return int(server.requestedItems().size()); }
    static bool busy(const QWidget& widget)
    {
        // The attribute is needed beside the shape: a widget without a cursor of its own reports
        // its parent's, so the shape alone could come from the window around it.
        return widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == Qt::BusyCursor;
    }
    void select(const QString& item)
    {
        QTreeWidgetItem* found = row(item);
        // A failed ASSERT leaves only this helper. The calling test goes on, with whatever was
        // selected before.
        ASSERT_NE(found, nullptr) << item.toStdString();
        bids().lstBids->setCurrentItem(found);
    }
    // Every column of the bid list in sight, the bidder's whole name included.
    void expectAllColumnsInSight()
    {
        QHeaderView* header = bids().lstBids->header();
        const int bidder = BidListColumns::Bidder;
        // The column's right edge, measured from the left edge of the viewport: a column that
        // starts at 600 and is 100 wide needs a viewport of at least 700.
        EXPECT_LE(header->sectionViewportPosition(bidder) + header->sectionSize(bidder),
                  bids().lstBids->viewport()->width());
        EXPECT_GE(header->sectionSize(bidder), header->fontMetrics().horizontalAdvance(QStringLiteral("brass_bidder")));
        EXPECT_GE(header->sectionSize(BidListColumns::Title), header->fontMetrics().horizontalAdvance("Brass lamp"));
    }
};
} // namespace

TEST_F(BidsPageTest, RowsShowEachAuctionsStateNewestIndexOnTop)
{
    // The account must be there before the rows are judged: "lark" as the page's bidder is what
    // sets 102 and 105 apart from the auctions led by someone else.
    signIn(QStringLiteral("lark"));
    const struct {
        const char* item;
        // A reference, which holds because kEnded and kRunning outlive the table; a temporary
        // string here would dangle.
        const QString& close;
        const char* bidTime;
        const char* currentBid; // on the page; nullptr: no page
        const char* bidder;
        // Counted from 1, while ImageList1 counts from 0; the check below subtracts one.
        int image; // 1 dead, 2 live, 3 queued
        QColor colour; // invalid: the list's default
    } cases[] = {
        {"101", kEnded, "2026-12-01 09:59:30", "30.00", "other", 1, QColor(192, 192, 192)}, // outbid, ended
        {"102", kRunning, "2026-12-21", "10.00", "lark", 2, QColor(0, 0, 255)}, // winnable
        {"103", kEnded, "2026-12-01 09:59:30", "10.00", "other", 1, QColor(255, 0, 0)}, // lost below the maximum
        {"104", kRunning, "2026-12-20 17:59:30", "30.00", "other", 3, QColor()}, // running, outbid
        {"105", kEnded, "2026-12-01 09:59:30", "10.00", "lark", 3, QColor()}, // won
        {"106", kRunning, "2026-12-20 17:59:30", nullptr, "", 3, QColor()}, // page unreadable
    };
    for (const auto& c : cases) {
        storeAuction(QString::fromLatin1(c.item), c.close, QStringLiteral("20"), QString::fromLatin1(c.bidTime));
        if (c.currentBid) {
            servePage(QString::fromLatin1(c.item), QString::fromLatin1(c.currentBid), QString::fromLatin1(c.bidder));
        }
    }
    // Slow answers keep the first rebuild running long enough for the busy cursor to be seen right
    // after loading.
    server.setLatency(100);
    loadMainWindow();
    // The page says it is busy while the pages come, and still takes clicks.
    EXPECT_TRUE(busy(bids()));
    // An override cursor would cover the whole application; the busy cursor belongs to the page
    // alone.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    settle();
    // The first rebuild may have run before the account was read.
    bids().CmdRefreshBid->click();
    settle();
    EXPECT_FALSE(busy(bids()));

    QTreeWidget& list = *bids().lstBids;
    EXPECT_EQ(list.font().pointSize(), 10);
    QStringList headers;
    for (int column = 0; column < list.columnCount(); ++column) {
        headers.append(list.headerItem()->text(column));
    }
    EXPECT_EQ(headers,
              (QStringList{"ItemNumber", "Title", "Close", "MaxBid", "CurrentBid", "Currency", "BidTime", "Bidder",
                           "Group"}));
    EXPECT_EQ(listedItems(), (QStringList{"106", "105", "104", "103", "102", "101"}));
    ASSERT_EQ(bids().ImageList1.size(), 4);
    for (const QIcon& image : bids().ImageList1) {
        EXPECT_FALSE(image.isNull());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QTreeWidgetItem* r = row(QString::fromLatin1(c.item));
        ASSERT_NE(r, nullptr);
        // QIcon has no comparison of its own. Copies of one icon share its cache key, so equal
        // keys mean the row carries that very image.
        EXPECT_EQ(r->icon(0).cacheKey(), bids().ImageList1.at(c.image - 1).cacheKey());
        for (int column = 0; column < 8; ++column) {
            if (c.colour.isValid()) {
                EXPECT_EQ(r->foreground(column).color(), c.colour) << column;
            } else {
                // Asks for the raw data because foreground() returns a default brush when nothing
                // is set, which would not tell an unset colour from a set one.
                EXPECT_FALSE(r->data(column, Qt::ForegroundRole).isValid()) << column;
            }
        }
        EXPECT_EQ(r->text(2), c.close);
        EXPECT_EQ(r->text(3), "$20");
        EXPECT_EQ(r->text(5), "US");
        // 106 has no page, so its current bid, bidder and tooltip are left to the checks after the
        // loop.
        if (c.currentBid) {
            EXPECT_EQ(r->text(4), QStringLiteral("$") + QString::fromLatin1(c.currentBid));
            EXPECT_EQ(r->text(7), QString::fromLatin1(c.bidder));
            EXPECT_TRUE(r->toolTip(0).isEmpty());
        }
    }
    // The bid time's time of day only; a midnight bid time is stored as its date.
    EXPECT_EQ(row(QStringLiteral("101"))->text(6), "09:59:30");
    EXPECT_EQ(row(QStringLiteral("102"))->text(6), "00:00:00");
    // A page that cannot be read leaves the stored data, with the reason.
    const QTreeWidgetItem* unread = row(QStringLiteral("106"));
    EXPECT_EQ(unread->text(1), "Item 106");
    EXPECT_EQ(unread->text(6), "17:59:30");
    EXPECT_EQ(unread->toolTip(0), "the item page could not be read: Invalid procedure call or argument");
    EXPECT_EQ(unread->toolTip(7), unread->toolTip(0));
}

TEST_F(BidsPageTest, MissingImagesLeaveTheRowsWithoutIcons)
{
    storeAuction(QStringLiteral("111"), kRunning, QStringLiteral("20"), QStringLiteral("2026-12-20 17:59:30"));
    servePage(QStringLiteral("111"), QStringLiteral("10.00"), QStringLiteral("other"));
    // Both files are spoilt before the window loads: one is there but unreadable, the other is
    // missing.
    folder.write(QStringLiteral("queued.ico"), "not an image");
    QFile::remove(folder.file(QStringLiteral("dead.ico")));
    loadMainWindow();
    settle();
    EXPECT_TRUE(bids().ImageList1.value(0).isNull());
    // The image that loads stays at index 1, so a failed image leaves an empty icon in its place
    // rather than moving the later ones up. Rows pick their image by position and would otherwise
    // show the wrong one.
    EXPECT_FALSE(bids().ImageList1.value(1).isNull());
    EXPECT_TRUE(bids().ImageList1.value(2).isNull());
    EXPECT_EQ(listedItems(), QStringList{"111"});
}

TEST_F(BidsPageTest, ABadAuctionCountIsNamedOnThePage)
{
    storeThree();
    // The number must be valid as a whole: "3x" is not taken as 3, and the list stays empty
    // although the three auctions are still in the file.
    ASSERT_TRUE(IniEngine::setValue(AuctionStore::path(), QStringLiteral("General"), QStringLiteral("AuctionCount"),
                                    QStringLiteral("3x")));
    loadMainWindow();
    settle();
    EXPECT_TRUE(listedItems().isEmpty());
    EXPECT_EQ(requests(), 0);
    const QLabel& notice = *bids().lblBidsNotice;
    EXPECT_TRUE(notice.isVisibleTo(&bids()));
    EXPECT_TRUE(notice.text().contains(AuctionStore::path())) << notice.text().toStdString();
    EXPECT_TRUE(notice.text().contains(QStringLiteral("\"3x\""))) << notice.text().toStdString();
    // A rebuild can run without the user asking for it, so it reports on the page; a prompt comes
    // only for the removal below.
    EXPECT_TRUE(prompt.asked().isEmpty());

    // Removing an auction from such a file is refused with the same words.
    bids().RemoveAuction(QStringLiteral("222"));
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(prompt.asked()[0].text, notice.text());
    EXPECT_EQ(prompt.asked()[0].icon, Prompt::Icon::Exclamation);
    // Index 1 is the second auction, still in its place after the refused removal.
    EXPECT_EQ(ini(QStringLiteral("Auctions"), "1"), "222");

    // Repaired, the next rebuild hides the notice.
    ASSERT_TRUE(IniEngine::setValue(AuctionStore::path(), QStringLiteral("General"), QStringLiteral("AuctionCount"),
                                    QStringLiteral("3")));
    bids().CmdRefreshBid->click();
    settle();
    EXPECT_FALSE(notice.isVisibleTo(&bids()));
    EXPECT_EQ(listedItems(), (QStringList{"333", "222", "111"}));
}

TEST_F(BidsPageTest, TheTimerRebuildsOnlyWithAutoRefresh)
{
    storeThree();
    loadMainWindow();
    settle();
    QTimer& timer = *bids().tmrBidRefresh;
    // The timer runs even with the box unchecked; the box decides whether a tick leads to a
    // rebuild.
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 10000);
    EXPECT_FALSE(bids().chkBidRefresh->isChecked());
    const int first = requests();
    ASSERT_EQ(first, 3);

    // Shortened from 10 seconds to 20 ms, so that the wait of 300 ms spans many ticks and an
    // unwanted rebuild would show in the count.
    timer.start(20);
    QTest::qWait(300);
    EXPECT_EQ(requests(), first);
    EXPECT_EQ(listedItems().size(), 3);

    bids().chkBidRefresh->setChecked(true);
    // Six more requests are two more rebuilds, which shows that the timer repeats. The comparison
    // is "at least" because ticks go on while the test waits.
    EXPECT_TRUE(waitUntil([&] { return requests() >= first + 6; }));
    // Unchecked before settle(), or a further tick could start a new rebuild just as the list is
    // read.
    bids().chkBidRefresh->setChecked(false);
    settle();
    EXPECT_EQ(listedItems(), (QStringList{"333", "222", "111"}));
}

TEST_F(BidsPageTest, RefreshesDuringARebuildBecomeOneMore)
{
    storeThree();
    server.setLatency(200);
    loadMainWindow();
    // The clicks below mean something only while the first rebuild runs, so the test stops here if
    // it has already ended.
    ASSERT_TRUE(bids().rebuild().isRunning());
    for (int i = 0; i < 3; ++i) {
        bids().CmdRefreshBid->click();
    }
    settle();
    // 3 for the running rebuild and 3 for the single one after it; a rebuild for each click would
    // make 12.
    EXPECT_EQ(requests(), 6);
    EXPECT_EQ(listedItems(), (QStringList{"333", "222", "111"}));
}

TEST_F(BidsPageTest, TheReloadAfterStartRebuildsTheList)
{
    storeThree();
    loadMainWindow();
    settle();
    ASSERT_EQ(requests(), 3);
    ASSERT_TRUE(RefreshTimer::instance().isActive());
    // Restarts the shared timer with 20 ms in place of its normal wait; one reload takes the count
    // from 3 to 6.
    RefreshTimer::instance().StartRefreshTimer(20);
    EXPECT_TRUE(waitUntil([&] { return requests() == 6; }));
    settle();
    EXPECT_EQ(listedItems(), (QStringList{"333", "222", "111"}));
}

TEST_F(BidsPageTest, AHiddenListFetchesNoPagesUntilItIsShown)
{
    storeThree();
    // Loaded hidden, as at start: the site is not asked for the list's pages,
    // nor by the refresh timer or a change to the auction file meanwhile.
    ShellFixture::loadMainWindow();
    RefreshTimer::instance().StartRefreshTimer(20);
    // No page is served for 444. The request still counts and the row still appears, from the
    // stored data.
    storeAuction(QStringLiteral("444"), kRunning, QStringLiteral("20"), QStringLiteral("2026-12-20 17:59:30"));
    QTest::qWait(300);
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(bids().isRebuildWaiting());

    // Shown on another tab: still nothing. On the "Bids" tab: one rebuild.
    window->showMainWindow();
    window->selectPage(6);
    QTest::qWait(100);
    EXPECT_EQ(requests(), 0);
    window->selectPage(7);
    settle();
    // Four auctions, one request each: the timer's reload and the file change were both held back
    // and became a single rebuild.
    EXPECT_EQ(requests(), 4);
    EXPECT_EQ(listedItems(), (QStringList{"444", "333", "222", "111"}));
    EXPECT_FALSE(bids().isRebuildWaiting());

    // Hidden again: a change waits for the next showing.
    window->hide();
    // Called directly while the window is hidden, it sends no request; the showing below makes up
    // for it and takes the count from 4 to 8.
    bids().loadlstBids();
    QTest::qWait(100);
    EXPECT_EQ(requests(), 4);
    window->showMainWindow();
    window->selectPage(7);
    settle();
    EXPECT_EQ(requests(), 8);
}

TEST_F(BidsPageTest, DeleteRemovesTheSelectedAuctionAndReloads)
{
    storeThree();
    loadMainWindow();
    settle();
    // The tests of Timer1 stop it just before a delete, so finding it active afterwards shows that
    // the click started it again.
    frmEbay& account = *window->accountWindow();

    // Without a selection: only the reload.
    account.Timer1->stop();
    bids().CmdDeleteBid->click();
    settle();
    EXPECT_EQ(requests(), 6);
    EXPECT_EQ(ini(QStringLiteral("General"), "AuctionCount"), "3");
    EXPECT_TRUE(account.Timer1->isActive());

    // A removal that cannot be written says so; the file stays as it was.
    select(QStringLiteral("111"));
    // Installed for this one click only. The real function must be back before the next removal,
    // which has to reach the disk.
    SafeFile::setSyncFunction(failingSync);
    bids().CmdDeleteBid->click();
    SafeFile::setSyncFunction(nullptr);
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_TRUE(prompt.asked()[0].text.startsWith(QStringLiteral("Unable to delete Item\n")));
    // Longer than its first line, so a reason follows the line break.
    EXPECT_GT(prompt.asked()[0].text.size(), QStringLiteral("Unable to delete Item\n").size());
    EXPECT_EQ(prompt.asked()[0].icon, Prompt::Icon::Information);
    EXPECT_EQ(ini(QStringLiteral("Auctions"), "0"), "111");
    settle();

    select(QStringLiteral("222"));
    account.Timer1->stop();
    bids().CmdDeleteBid->click();
    // Still the one prompt from the failed removal: a successful one says nothing.
    EXPECT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(ini(QStringLiteral("General"), "AuctionCount"), "2");
    EXPECT_EQ(ini(QStringLiteral("Auctions"), "0"), "111");
    // 333 moves from index 2 to index 1. The indexes stay without gaps, so the count of 2 still
    // covers them all.
    EXPECT_EQ(ini(QStringLiteral("Auctions"), "1"), "333");
    EXPECT_EQ(ini(QStringLiteral("222"), "Title"), "<none>");
    EXPECT_EQ(AppContext::instance().gAuctionCount, 2);
    EXPECT_TRUE(account.Timer1->isActive());
    settle();
    EXPECT_EQ(listedItems(), (QStringList{"333", "111"}));
}

TEST_F(BidsPageTest, DoubleClickOpensTheAuctionsAddress)
{
    storeThree();
    storeAuction(QStringLiteral("444"), kRunning, QStringLiteral("20"), QStringLiteral("2026-12-20 17:59:30"));
    servePage(QStringLiteral("444"), QStringLiteral("10.00"), QStringLiteral("other"));
    loadMainWindow();
    window->showMainWindow();
    window->selectPage(7);
    settle();
    QTreeWidget& list = *bids().lstBids;
    // The point is in viewport coordinates, as visualItemRect() gives them, so the events go to
    // the viewport and not to the list. The row is looked up anew on each call.
    const auto doubleClick = [&](const QString& item) {
        select(item);
        // A click, then the second press that Qt turns into a double click.
        const QPoint onItem(8, list.visualItemRect(row(item)).center().y());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, onItem);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, onItem);
    };

    // Without a selected row nothing opens.
    list.clearSelection();
    // Called directly, because a real double click on a row would select it first.
    bids().lstBids_DblClick();
    EXPECT_TRUE(shell.opened().isEmpty());

    doubleClick(QStringLiteral("222"));
    EXPECT_EQ(shell.opened(), QStringList{"http://auction/222"});
    // An auction stored without an address opens the eBay home page, a setting.
    doubleClick(QStringLiteral("444"));
    EXPECT_EQ(shell.opened().value(1), "https://www.ebay.com");
    // Saved while the window is open: the next double click already uses it, so the address is
    // read at the time of opening.
    SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("HomePageAddress"),
                      QStringLiteral("http://127.0.0.1:9/home"));
    doubleClick(QStringLiteral("444"));
    EXPECT_EQ(shell.opened().value(2), "http://127.0.0.1:9/home");
    // One address per double click; the single click that precedes each one opened nothing.
    EXPECT_EQ(shell.opened().size(), 3);
}

// A change another program makes to the auction file shows without Refresh.
TEST_F(BidsPageTest, AChangeByAnotherProgramShowsWithoutRefresh)
{
    storeAuction(QStringLiteral("111"), kRunning, QStringLiteral("20"), QStringLiteral("2026-12-20 17:59:30"));
    servePage(QStringLiteral("111"), QStringLiteral("10.00"), QStringLiteral("other"));
    // Served before 222 is stored, so its page is ready whenever the change is noticed.
    servePage(QStringLiteral("222"), QStringLiteral("11.00"), QStringLiteral("other"));
    loadMainWindow();
    settle();
    ASSERT_EQ(listedItems(), QStringList{"111"});
    storeAuction(QStringLiteral("222"), kRunning, QStringLiteral("20"), QStringLiteral("2026-12-20 17:59:30"));
    // settle() would not do here: until the change is noticed no rebuild runs, and it would return
    // at once with the old list. The test waits for the rows themselves, for up to 5 seconds.
    ASSERT_TRUE(waitUntil(
        [this] {
            return listedItems() == QStringList({"222", "111"});
        },
        5000))
        << listedItems().join(QLatin1Char(' ')).toStdString();
    AuctionStore::removeAuction(QStringLiteral("111"));
    ASSERT_TRUE(waitUntil([this] { return listedItems() == QStringList{"222"}; }, 5000));
}

// The window grows, its lists with it, and keeps its size from one opening to the next.
TEST_F(BidsPageTest, TheWindowGrowsWithItsListAndKeepsItsSize)
{
    storeAuction(QStringLiteral("111"), kRunning, QStringLiteral("20"), QStringLiteral("2026-12-20 17:59:30"));
    servePage(QStringLiteral("111"), QStringLiteral("10.00"), QStringLiteral("brass_bidder"));
    frmBidlark& main = loadMainWindow();
    main.showMainWindow();
    main.selectPage(7);
    settle();
    // The first opening is roomier than the designed size, which is the least.
    const QSize designed = main.minimumSize();
    // The first size is cut to the screen's free area, so the expected value depends on the screen
    // and is worked out here in the same way.
    EXPECT_EQ(main.size(), WindowSize::firstSize(designed).boundedTo(main.screen()->availableGeometry().size()));
    EXPECT_GT(main.width(), designed.width());
    expectAllColumnsInSight();
    main.resize(designed);
    // Lets the pending layout events run, so that the list has its new width before it is
    // measured.
    QApplication::processEvents();
    const int listWidth = bids().lstBids->width();
    // A common size (the test screen is 800 by 600).
    const QSize common(790, 580);
    main.resize(common);
    QApplication::processEvents();
    // A fixed margin above the width at the least size, so that the list itself takes up the added
    // room and not just the space around it.
    EXPECT_GT(bids().lstBids->width(), listWidth + 200);
    EXPECT_GT(bids().lstBids->height(), 300);
    expectAllColumnsInSight();

    main.close();
    main.showMainWindow();
    // Neither the first-opening size nor the least size: the size at closing is the one that
    // returns.
    EXPECT_EQ(main.size(), common);
    EXPECT_EQ(stored("Width"), QString()) << "kept in a section of its own";
    EXPECT_EQ(GetSettingString(Startup::appName(), QStringLiteral("Window"), QStringLiteral("Width"), QString()),
              "790");
}
