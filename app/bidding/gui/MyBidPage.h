#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmEbay;

// The main window's "MyBid" page: the auction item that Get Info fills from
// its page, and the bid the user sets up for it (maximum, lead, Save).
class MyBidPage : public QWidget
{
    Q_OBJECT
public:
    explicit MyBidPage(QWidget* parent);

    // The account window, whose fields hold the stored account.
    void setAccountWindow(std::function<frmEbay*()> window) { m_accountWindow = std::move(window); }

    // How a Get Info ended: the boxes filled, the page unusable (failure says
    // why; the boxes keep what they held), or a later Get Info took its place.
    struct GetInfoOutcome {
        enum class Kind { Filled, Failed, Overtaken };
        Kind kind = Kind::Filled;
        QString failure;
        bool filled() const { return kind == Kind::Filled; }
    };
    using GetInfoDone = std::function<void(const GetInfoOutcome&)>;

    // The page as designed, the item boxes empty; a Get Info still under way
    // is forgotten (the main window's load).
    void load();

    // Fetches the item page of txtItemNumber and fills the item boxes; a page
    // that cannot be read is reported in a message. Nothing happens without
    // an item number.
    void cmdGetInfo_Click();
    // Get Info run from code: itemNumber goes into txtItemNumber, done is told
    // when the boxes are filled or why not; no message is shown. False (and
    // done never runs) for an empty item number.
    bool getInfo(const QString& itemNumber, GetInfoDone done);
    bool isGettingInfo() const { return m_getInfoUnderWay; }

    // Checks and stores the auction (auctionSaved() then). Refused while Get
    // Info runs, and when the item boxes show another item than the number.
    void cmdSaveInfo_Click();
    // The account window, modally.
    void cmdSettings_Click();

    QGroupBox* fraAuctionItem = nullptr;
    QLineEdit* txtItemNumber = nullptr;
    QPushButton* cmdGetInfo = nullptr;
    QLineEdit* txtAuctionTitle = nullptr;
    QLineEdit* txtAuctionEnds = nullptr;
    QLabel* lblCBid = nullptr;
    QLabel* lblCBidAmount = nullptr; // what txtcBid holds, after the label's "$"
    QLineEdit* txtBid = nullptr;
    QLineEdit* txtBidMinutes = nullptr;
    QLineEdit* txtSeconds = nullptr;
    QCheckBox* cnkBidIncrement = nullptr;
    // The snipe group: a name typed in or one of those in use; empty for none.
    QComboBox* cboGroup = nullptr;
    QPushButton* cmdSaveInfo = nullptr;
    QPushButton* cmdSettings = nullptr;
    // Filled by Get Info, not shown.
    QLineEdit* txtcBid = nullptr;
    QLineEdit* txtBidder = nullptr;
    QLineEdit* txtBidEndsRaw = nullptr;
    QLineEdit* txtBidURL = nullptr;

Q_SIGNALS:
    // An auction was stored: the bid list is to show it.
    void auctionSaved(const QString& itemNumber);

private:
    void build();
    bool startGetInfo(GetInfoDone done);
    void setBusy(bool busy);

    std::function<frmEbay*()> m_accountWindow;
    int m_getInfoGeneration = 0; // which Get Info may still fill the boxes
    bool m_getInfoUnderWay = false;
    QString m_getInfoItem; // the item number the running Get Info reads
    QString m_filledFor; // the item number the item boxes were last filled for
};
