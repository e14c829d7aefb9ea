#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class BidListRebuild;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class frmBidlark;
struct BidListRow;

// The main window's "Bids" page: every stored auction as a row of lstBids,
// with its page's current bid and high bidder, and an icon and text colour
// for its state. The list is rebuilt without blocking: rows come in as their
// pages arrive, and a rebuild asked for while one runs follows it once.
class BidsPage : public QWidget
{
    Q_OBJECT
public:
    BidsPage(frmBidlark& main, QWidget* parent);

    // The main window's load: the page as designed ("Auto Refresh" clear),
    // the images read again from the program folder, the list's look and
    // columns, the first fill, and the refresh timer ticking.
    void load();

    // Rebuilds lstBids from the auction file (loadlstBids); the list is
    // emptied when the rebuild starts.
    void loadlstBids();
    // After the auction file changed: the list rebuilt, the schedule and the
    // account reloaded, the due-bid timer on.
    void reloadAfterChange();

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
    // Images 1 to 3 (dead, live, queued), read from the program folder.
    QList<QIcon> ImageList1;

private:
    void build();
    void loadImages();
    void setUpColumns();
    void rebuildStarted();
    void addRow(const BidListRow& row);
    void rebuildFinished();

    frmBidlark& m_main;
    BidListRebuild* m_rebuild;
};
