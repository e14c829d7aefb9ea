#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class AuctionFileWatcher;
class BidListRebuild;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
struct BidListRow;

// The main window's "Bids" page: every stored auction as a row of lstBids,
// with its page's current bid and high bidder, and an icon and text colour
// for its state. The list is rebuilt without blocking: rows come in as their
// pages arrive, and a rebuild asked for while one runs follows it once.
class BidsPage : public QWidget
{
    Q_OBJECT
public:
    explicit BidsPage(QWidget* parent);

    // The account's user ID, for the rows the account leads.
    void setUserIdSource(std::function<QString()> source);

    // The main window's load: the page as designed ("Auto Refresh" clear),
    // the images read again from the program folder, the list's look and
    // columns, the first fill, and the refresh timer ticking. From then on a
    // change another program makes to the auction file rebuilds the list.
    void load();

    // Rebuilds lstBids from the auction file (loadlstBids); the list is
    // emptied when the rebuild starts. The rows carry the site's current
    // bids, so the pages are fetched only while the list can be seen: asked
    // while the page is hidden (the window in the notification area, another
    // tab open), the rebuild runs when the page is next shown.
    void loadlstBids();
    // A rebuild was asked for while the page was hidden.
    bool isRebuildWaiting() const { return m_rebuildWaiting; }
    // After the auction file changed: the list rebuilt, and the schedule and
    // the account asked to be reloaded with the due-bid timer on.
    void reloadAfterChange();
    // A line under the list about the latest placement (or why there is none).
    void showStatus(const QString& text);

    void CmdRefreshBid_Click();
    void tmrBidRefresh_Timer();
    void lstBids_DblClick();
    void CmdDeleteBid_Click();
    // Bids at once on the selected auction, after asking.
    void cmdbidNow_Click();
    // Removes the auction from the auction file, says so when that fails,
    // and reloads as after any change.
    void RemoveAuction(const QString& sItemNum);

    BidListRebuild& rebuild() const { return *m_rebuild; }
    // The row the list's commands work on: the current row when selected,
    // else the first selected one; null without a selection.
    QTreeWidgetItem* selectedRow() const;

    QTreeWidget* lstBids = nullptr;
    QPushButton* CmdDeleteBid = nullptr;
    QPushButton* CmdRefreshBid = nullptr;
    QCheckBox* chkBidRefresh = nullptr;
    QPushButton* cmdbidNow = nullptr;
    QTimer* tmrBidRefresh = nullptr;
    // Says why the list stays empty when the auction count cannot be read.
    QLabel* lblBidsNotice = nullptr;
    // What came of the latest placement.
    QLabel* lblBidStatus = nullptr;
    // Images 1 to 3 (dead, live, queued), read from the program folder.
    QList<QIcon> ImageList1;

Q_SIGNALS:
    // "Bid Now" on the selected row, with what the row showed.
    void bidNowRequested(const QString& itemNumber, const QString& title, const QString& bidder);
    // The schedule and the account are to be read again (Refresh, and after a
    // change), with the due-bid timer started when startDueTimer.
    void settingsReloadRequested(bool startDueTimer);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void loadImages();
    void setUpColumns();
    void rebuildStarted();
    void addRow(const BidListRow& row);
    void rebuildFinished();

    BidListRebuild* m_rebuild;
    AuctionFileWatcher* m_watcher;
    bool m_rebuildWaiting = false;
};
