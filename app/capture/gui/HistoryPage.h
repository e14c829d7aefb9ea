#pragma once

#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The main window's "History" page: the captured auctions of listings.dat,
// newest first and coloured by how soon each ends, with Refresh, Open (the
// calendar entry), Purge and Place Bid (to the "MyBid" page). The selection
// follows the mouse; a double click opens the auction's page.
class HistoryPage : public QWidget
{
    Q_OBJECT
public:
    explicit HistoryPage(QWidget* parent);

    // The main window's load: the list's look and columns, then LoadListings
    // once the page is on screen (at once when it is; else when it is first
    // shown), so a start with the window hidden reads no history.
    void load();
    // listings.dat changed (a capture): the list is filled again, now when the
    // page is on screen, else when it is next shown.
    void historyChanged();
    // The list holds what listings.dat held when it was last read.
    bool isListed() const { return m_listed; }

    // Adds a row at the top for each line of listings.dat, so the newest
    // capture ends up first; the list is not emptied first.
    void LoadListings();

    void cmdRefresh_Click();
    // Empties listings.dat and the list, without asking.
    void cmdDelete_Click();
    void cmdOpen_Click();
    void cmdPlaceBid_Click();
    void lsthistory_DblClick();

    // The selected row, or null.
    QTreeWidgetItem* selectedRow() const;

    QTreeWidget* lsthistory = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPlaceBid = nullptr;

Q_SIGNALS:
    // Open: the selected row's calendar entry text as stored (with the line's
    // closing quote).
    void openAppointment(const QString& entryText);
    // Place Bid: the selected row's item is to be shown on the "MyBid" page.
    void placeBidRequested(const QString& itemNumber);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void setUpColumns();
    void listWhenShown();

    bool m_listed = false;
};
