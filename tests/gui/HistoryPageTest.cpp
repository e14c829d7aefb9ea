/*
 * Exercises the history page from the file behind it to the actions on a selected row. Records are
 * appended oldest first through ReminderHistory, and the list is filled when the page is first
 * shown, so tests write their records before opening it. The rows come out in reverse order, so a
 * row index counts back from the newest record. Moving the pointer selects a row, and the buttons
 * and the double click act on that selection, with results seen in the recorded shell calls,
 * signals, prompts and the bid page.
 */
#include "BiddingFixture.h"

#include "capture/ReminderHistory.h"
#include "capture/gui/HistoryPage.h"
#include "core/gui/FormUtil.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{
// The fixture's clock stands at 2026-12-13 01:23:45.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

class HistoryPageTest : public BiddingFixture
{
protected:
    static void capture(const QString& title, const QString& item, const QDateTime& expire)
    {
        ASSERT_TRUE(ReminderHistory::append(ReminderRecord{title, item, expire, QStringLiteral("http://pages/") + item,
                                                           QStringLiteral("entry-") + item}));
    }
    // Five captures, oldest first: ended, later today, tomorrow, in three days, in a week.
    static void captureFive()
    {
        capture(QStringLiteral("Ended"), QStringLiteral("101"), at(12, 20));
        capture(QStringLiteral("Today"), QStringLiteral("102"), at(13, 22, 30));
        capture(QStringLiteral("Tomorrow"), QStringLiteral("103"), at(14, 9));
        capture(QStringLiteral("Three days"), QStringLiteral("104"), at(16, 9));
        capture(QStringLiteral("A week"), QStringLiteral("105"), at(20, 9));
    }
    HistoryPage& history() const { return *window->historyPage; }
    QTreeWidget& list() const { return *history().lsthistory; }
    QStringList titles() const
    {
        QStringList texts;
        for (int i = 0; i < list().topLevelItemCount(); ++i) {
            texts.append(list().topLevelItem(i)->text(0));
        }
        return texts;
    }
    // The window shown on the "History" page.
    void openPage()
    {
        // The order matters: loading leaves the window hidden, and selecting page 5 on the visible
        // window is what reads the history. Records appended before this call are therefore in the
        // list afterwards.
        loadMainWindow();
        window->showMainWindow();
        window->selectPage(5);
        settle();
    }
    // The centre of a row in viewport coordinates, as the mouse events need it. The row must exist
    // and be laid out, so openPage has to come first.
    QPoint onRow(int index) const { return list().visualItemRect(list().topLevelItem(index)).center(); }
    // The pointer moved to pos without a button held.
    void moveTo(const QPoint& pos) const
    {
        QMouseEvent move(QEvent::MouseMove, pos, list().viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent delivers at once, so the selection can be checked as soon as this returns,
        // without running the event loop.
        QCoreApplication::sendEvent(list().viewport(), &move);
    }
    void hover(int index) const { moveTo(onRow(index)); }
};
} // namespace

TEST_F(HistoryPageTest, TheLoadShowsTheHistoryNewestFirstColouredByTheEnd)
{
    captureFive();
    openPage();

    QStringList headers;
    for (int column = 0; column < list().columnCount(); ++column) {
        headers.append(list().headerItem()->text(column));
    }
    EXPECT_EQ(headers, (QStringList{"Item title", "Item Number", "Expires", "URL", "EntryID"}));
    // The widths derive from 5571 twips converted for this page, with integer division. Half, a
    // fifth and a third add up to slightly more than the whole, and the remaining columns keep the
    // default size.
    const int width = FormUtil::twips(&history(), 5571);
    EXPECT_EQ(list().columnWidth(0), width / 2);
    EXPECT_EQ(list().columnWidth(1), width / 5);
    EXPECT_EQ(list().columnWidth(2), width / 3);
    EXPECT_EQ(list().columnWidth(3), list().header()->defaultSectionSize());

    EXPECT_EQ(titles(), (QStringList{"A week", "Three days", "Tomorrow", "Today", "Ended"}));
    // Row 3 is the second record written: five records in reverse order give 105, 104, 103, 102,
    // 101.
    const QTreeWidgetItem* today = list().topLevelItem(3);
    EXPECT_EQ(today->text(1), "102");
    EXPECT_EQ(today->text(2), "2026-12-13 22:30:00");
    EXPECT_EQ(today->text(3), "http://pages/102");
    EXPECT_EQ(today->text(4), "entry-102\""); // as read, with the line's closing quote
    EXPECT_EQ(today->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(today->textAlignment(3) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Colours depend on the time left from the fixture's clock, 2026-12-13 01:23:45. The end on
    // the 20th is dark green, on the 16th blue, on the 14th orange, later on the 13th red and
    // bold, and the one already past on the 12th black.
    const struct {
        int row;
        QColor colour;
        bool bold;
    } rows[] = {
        {0, QColor(0, 64, 0), false}, {1, QColor(0, 0, 255), false}, {2, QColor(255, 128, 0), false},
        {3, QColor(255, 0, 0), true}, {4, QColor(0, 0, 0), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        for (int column = 0; column < 5; ++column) {
            EXPECT_EQ(list().topLevelItem(r.row)->foreground(column).color(), r.colour) << column;
            EXPECT_EQ(list().topLevelItem(r.row)->font(column).bold(), r.bold) << column;
        }
    }

    // LoadListings adds without emptying; a new load of the window starts afresh.
    window->LoadListings();
    // Five rows from the page's first showing plus the same five again.
    EXPECT_EQ(list().topLevelItemCount(), 10);
    window->close();
    window->showMainWindow();
    window->selectPage(5);
    EXPECT_EQ(titles(), (QStringList{"A week", "Three days", "Tomorrow", "Today", "Ended"}));
}

TEST_F(HistoryPageTest, TheHistoryIsReadWhenThePageIsFirstShown)
{
    captureFive();
    // The start loads the window hidden: the history waits for its page.
    loadMainWindow();
    // The columns are set up at load, but no record is read until the page is on screen.
    EXPECT_FALSE(history().isListed());
    EXPECT_EQ(list().topLevelItemCount(), 0);
    EXPECT_EQ(list().columnCount(), 5);
    // A capture meanwhile is there too when the page opens.
    capture(QStringLiteral("Newer"), QStringLiteral("106"), at(21, 9));
    // Ignored while the page has not been listed. Adding the row now would show it twice once the
    // first showing reads the whole file.
    history().historyChanged();
    EXPECT_EQ(list().topLevelItemCount(), 0);
    window->showMainWindow();
    settle();
    EXPECT_EQ(list().topLevelItemCount(), 0) << "the window opens on its first page";
    window->selectPage(5);
    EXPECT_TRUE(history().isListed());
    EXPECT_EQ(titles(), (QStringList{"Newer", "A week", "Three days", "Tomorrow", "Today", "Ended"}));

    // On screen, a capture shows at once, and only once.
    capture(QStringLiteral("Newest"), QStringLiteral("107"), at(22, 9));
    // With the list already read, the notification brings the new record in itself: five, one and
    // one make seven.
    history().historyChanged();
    EXPECT_EQ(titles().value(0), "Newest");
    EXPECT_EQ(list().topLevelItemCount(), 7);
    // Leaving the page and coming back must not read the file again on top of the rows already
    // there.
    window->selectPage(1);
    window->selectPage(5);
    EXPECT_EQ(list().topLevelItemCount(), 7);
}

TEST_F(HistoryPageTest, RefreshShowsTheFileAsItIsNowWithoutAMessage)
{
    captureFive();
    openPage();
    capture(QStringLiteral("Newer"), QStringLiteral("106"), at(21, 9));
    // Refresh replaces the rows. Adding to them, as LoadListings does, would give eleven instead
    // of six.
    history().cmdRefresh->click();
    EXPECT_EQ(titles().value(0), "Newer");
    EXPECT_EQ(list().topLevelItemCount(), 6);

    // A missing file counts as an empty history and not as an error, so no prompt appears.
    ASSERT_TRUE(QFile::remove(ReminderHistory::path()));
    history().cmdRefresh->click();
    EXPECT_EQ(list().topLevelItemCount(), 0);
    EXPECT_TRUE(prompt.asked().isEmpty());
}

TEST_F(HistoryPageTest, PurgeEmptiesTheFileAndTheListWithoutAsking)
{
    captureFive();
    openPage();
    history().cmdDelete->click();
    EXPECT_EQ(list().topLevelItemCount(), 0);
    // Purge cuts the file to zero bytes and leaves it in place; when there is none, as below, it
    // does not create one.
    EXPECT_TRUE(QFileInfo::exists(ReminderHistory::path()));
    EXPECT_EQ(QFileInfo(ReminderHistory::path()).size(), 0);
    EXPECT_TRUE(prompt.asked().isEmpty());

    // Without a file Purge only reloads the list.
    ASSERT_TRUE(QFile::remove(ReminderHistory::path()));
    history().cmdDelete->click();
    EXPECT_FALSE(QFileInfo::exists(ReminderHistory::path()));
    EXPECT_EQ(list().topLevelItemCount(), 0);
}

TEST_F(HistoryPageTest, TheSelectionFollowsThePointerAndADoubleClickOpensTheAuctionsPage)
{
    captureFive();
    openPage();
    // Without a selected row a double click opens nothing.
    ASSERT_TRUE(list().selectedItems().isEmpty());
    // Called directly, since a real double click would first need a row under the pointer.
    history().lsthistory_DblClick();
    EXPECT_TRUE(shell.opened().isEmpty());

    hover(1);
    EXPECT_EQ(history().selectedRow(), list().topLevelItem(1));
    hover(3);
    EXPECT_EQ(history().selectedRow(), list().topLevelItem(3));
    // Below the last row the selection stays.
    const QPoint belowRows(8, list().viewport()->height() - 2);
    ASSERT_EQ(list().itemAt(belowRows), nullptr);
    moveTo(belowRows);
    EXPECT_EQ(history().selectedRow(), list().topLevelItem(3));

    hover(2);
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, onRow(2));
    // Row 2 counted from the newest is item 103.
    EXPECT_EQ(shell.opened(), QStringList{"http://pages/103"});
}

// A history line comes from a web page: a double click opens web addresses
// only, never a file, a script or another program's scheme.
TEST_F(HistoryPageTest, ADoubleClickOpensOnlyHttpAndHttpsAddresses)
{
    // The scheme is compared without regard to case, so HTTPS passes. The last address fails
    // because of its leading space: the text is not trimmed before the check.
    const QString addresses[] = {QStringLiteral("http://pages/1"),         QStringLiteral("HTTPS://pages/2"),
                                 QStringLiteral("file:///etc/passwd"),     QStringLiteral("javascript:alert(1)"),
                                 QStringLiteral("smb://host/share/x.exe"), QStringLiteral("/usr/bin/xterm"),
                                 QStringLiteral(" http://pages/7")};
    for (const QString& address : addresses) {
        ASSERT_TRUE(ReminderHistory::append(
            ReminderRecord{QStringLiteral("Item"), QStringLiteral("1"), at(20, 9), address, QStringLiteral("e")}));
    }
    openPage();
    // The list shows the newest first.
    for (int row = 0; row < list().topLevelItemCount(); ++row) {
        hover(row);
        history().lsthistory_DblClick();
    }
    EXPECT_EQ(shell.opened(), (QStringList{QStringLiteral("HTTPS://pages/2"), QStringLiteral("http://pages/1")}));
}

TEST_F(HistoryPageTest, OpenHandsOnTheSelectedRowsEntryText)
{
    captureFive();
    openPage();
    QSignalSpy opened(&history(), &HistoryPage::openAppointment);
    history().cmdOpen->click();
    EXPECT_EQ(opened.count(), 0);

    hover(4);
    history().cmdOpen->click();
    ASSERT_EQ(opened.count(), 1);
    // The closing quote from the history line is passed on unchanged; whoever receives the signal
    // has to accept the entry in that form.
    EXPECT_EQ(opened.at(0).at(0).toString(), "entry-101\"");
    EXPECT_TRUE(prompt.asked().isEmpty());
}

TEST_F(HistoryPageTest, PlaceBidTakesTheItemToTheMyBidPage)
{
    servePage(QStringLiteral("104"), QStringLiteral("7.50"), QStringLiteral("other"));
    // Prepared before the page opens, so that the later request for 105 fails while the one for
    // 104 succeeds.
    server.itemResponse(QStringLiteral("105")).status = 404;
    captureFive();
    openPage();

    // Without a selection nothing happens.
    history().cmdPlaceBid->click();
    EXPECT_EQ(window->currentPage(), 5);
    EXPECT_TRUE(myBid().txtItemNumber->text().isEmpty());

    // Row 1 is item 104, the one with a served page.
    hover(1);
    history().cmdPlaceBid->click();
    EXPECT_EQ(window->currentPage(), 6);
    EXPECT_EQ(visiblePages(), QList<int>{6});
    EXPECT_EQ(myBid().txtItemNumber->text(), "104");
    // The item number is in its box straight after the click, but title and bid come from the
    // fetched page, so they are compared only after the fetch has finished.
    ASSERT_TRUE(waitUntil([this] { return !myBid().isGettingInfo(); }));
    EXPECT_EQ(myBid().txtAuctionTitle->text(), "Item 104");
    EXPECT_EQ(myBid().txtcBid->text(), "$7.50");

    // A page that cannot be read says nothing; the boxes keep what they had.
    window->selectPage(5);
    hover(0);
    history().cmdPlaceBid->click();
    EXPECT_EQ(window->currentPage(), 6);
    EXPECT_EQ(myBid().txtItemNumber->text(), "105");
    ASSERT_TRUE(waitUntil([this] { return !myBid().isGettingInfo(); }));
    // Only the number box has moved on to 105; the title is still that of the last page read.
    EXPECT_EQ(myBid().txtAuctionTitle->text(), "Item 104");
    EXPECT_TRUE(prompt.asked().isEmpty());
}
