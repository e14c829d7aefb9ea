#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class AuctionCapture;
class BidExecution;
class BidsPage;
class HistoryPage;
class MyBidPage;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpdatePage;
class frmEbay;
class frmSysTray;
class HostedTrayAlert;
struct AlertRecord;
class xpNotchTab;

// The main window: seven pages under the tab strip, the preference controls
// of the first two pages and the notification-area window. Closing it only
// hides it; the program ends through the tray menu's Exit.
class frmBidlark : public QWidget
{
    Q_OBJECT
public:
    // Form_Initialize: creates the notification-area window.
    explicit frmBidlark(QWidget* parent = nullptr);
    ~frmBidlark() override;

    // Builds the tab strip and the seven pages, once; the next load fills them.
    // The window is built when it is first shown (or a page is selected):
    // until then the program rests in the notification area without them,
    // and without reading a font.
    void buildWindow();
    bool isWindowBuilt() const { return m_windowBuilt; }
    // Runs the window's load (once per hide/show cycle) without showing it;
    // the pages are filled when they are built.
    void Form_Load();
    bool isFormLoaded() const { return m_formLoaded; }
    // Loads the window when needed and shows it.
    void showMainWindow();
    // Selects page n (1 to 7) through the tab strip.
    void selectPage(int n);
    int currentPage() const;

    void cmdOk_Click();
    void Command1_Click();
    void chcDspAlert_Click();
    void chkDisplay_Click();
    void chkStartup_Click();
    void cmdChangeHK_Click();

    void loadHotkeys();
    void loadDspReminder();
    void loadTimeExpire();
    void loadOnStartup();

    void m_frmSysTray_SysTrayMouseDown(int eButton);
    void m_frmSysTray_SysTrayDoubleClick(int eButton);
    void m_frmSysTray_MenuClick(int lIndex, const QString& sKey);
    // The tray menu's Exit: hotkeys, hook and icon go, then the program ends.
    void exitProgram();

    // A line under the pages for what the desktop lacks (no notification area,
    // no global hotkeys); it changes when what is missing does. With offerExit, an "Exit" button
    // beside it ends the program, as the tray menu would.
    void showNotice(const QString& text, bool offerExit = false);
    // Hides the notice when it still says text (a later notice stays).
    void withdrawNotice(const QString& text);

    // The stored account into the account window's fields, and the bid
    // schedule from the auction file.
    void LoadSettings();
    frmEbay* accountWindow() const { return m_frmEbay; }
    // Places the bid on an item at once with the maximum stored for it, unless
    // its placement is under way; the outcome is presented when it ends.
    bool executeBid(const QString& sItemNum);
    // Page 4, "Update": the version label and the update check.
    UpdatePage* updatePage() const { return m_updatePage; }
    // Page 5, "History": adds the lines of listings.dat to the list without
    // emptying it first (historyPage->cmdRefresh_Click() empties and fills).
    void LoadListings();

    // Runs the browser capture (the capture hotkey and the tray's "add"):
    // every auction page open in the browser becomes a calendar reminder, a
    // history line and an alert. A press while a capture runs is dropped.
    // Every reason a run ends is traced; when no browser answers, the user is
    // told once (from the notification area), until a browser answers again.
    void RememberAuction();
    // A capture the calendar ended (not set up right, or not answering): the
    // window's notice and a tray message say why.
    void captureStoppedByCalendar(const QString& why);
    // Opens the calendar's appointment of a history line's EntryID text (it
    // ends with the line's closing quote); a failure says why in a message box.
    void DisplayOutlookAppt(const QString& entryText);
    // Asks whether the calendar is there and answers; when it is not, the
    // history's Open button is disabled. The answer comes later.
    void checkCalendar();
    // Says on the "General" tab where the reminders go, as the settings say now.
    void showCalendarPlace();
    // The tray's "web": the product web site in the default browser.
    void openProductWebsite();
    // Shows Msg as a tray alert through the hosted tray alert control; a
    // control that fails says why in a message box.
    void AlertPop(const QString& Msg);
    // An alert the user need not act on (a placement's outcome): a control
    // that fails is traced, not reported in a message box.
    void notifyAlert(const QString& text);

    // Named controls.
    xpNotchTab* xpNotchTab1 = nullptr;
    std::array<QWidget*, 7> Pic{};
    QGroupBox* Frame8 = nullptr;
    QLabel* lblHotKey0 = nullptr;
    QLineEdit* txtMinExpire = nullptr;
    QPushButton* Command1 = nullptr;
    std::array<QLabel*, 3> lblDefaultAlert{};
    QGroupBox* Frame3 = nullptr;
    QCheckBox* chkDisplay = nullptr;
    QCheckBox* chkStartup = nullptr;
    QPushButton* cmdOk = nullptr;
    QLabel* lblCalendar = nullptr; // where the reminders go
    QGroupBox* Frame7 = nullptr;
    QCheckBox* chcDspAlert = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblHotKey1 = nullptr;
    QComboBox* cmbModifier = nullptr;
    QLabel* lblHotKey2 = nullptr;
    QComboBox* cmbKeys = nullptr;
    QPushButton* cmdChangeHK = nullptr;
    QLabel* lblAboutTitle = nullptr;
    QLabel* lblAboutText = nullptr;
    QLabel* lblclock = nullptr;
    QLabel* lblNotice = nullptr;
    QPushButton* cmdNoticeExit = nullptr;
    frmSysTray* m_frmSysTray = nullptr;
    // The window's image list: 1 to 3 the bid states (dead, live, queued),
    // 10 the alert picture; the others are not used.
    QList<QIcon> imgLIST;
    // The hosted tray alert control.
    std::unique_ptr<HostedTrayAlert> trayAlert;
    frmEbay* m_frmEbay = nullptr;
    // Pages 5 ("History"), 6 ("MyBid") and 7 ("Bids").
    HistoryPage* historyPage = nullptr;
    MyBidPage* myBidPage = nullptr;
    BidsPage* bidsPage = nullptr;
    // The scheduler lock, Bid Now and the placements' outcomes.
    BidExecution* bidExecution = nullptr;

    QString gDisplayAppt;
    QString gDisplayPopup;
    // Captures run so far (the capture itself arrives with the browser layer).
    int captureRequests() const { return m_captureRequests; }

Q_SIGNALS:
    // The program is to end (emitted by exitProgram after the clean-up).
    void exitRequested();
    // The user was told why a capture gave nothing (text as shown).
    void captureNoticeGiven(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPages();
    void buildGeneralPage(QWidget* page);
    void buildHotKeyPage(QWidget* page);
    void buildAboutPage(QWidget* page);
    void resetPageControls();
    void xpNotchTab1_TabPressed(qint16 Index);
    void firstLoadSetup();
    void connectBidExecution();
    void connectPages();
    void applyNotice();
    // The account's user ID as the account window holds it; empty before it is loaded.
    QString accountUserId() const;
    // The window's size as designed: the smallest it may be.
    QSize designedSize() const;
    // Places the strip, the pages and the lines below for the window's size.
    void layOut();
    void buildImageList();
    void popAlert(const QString& Msg, bool reportFailure);
    void captureFinished(const AuctionCapture& capture, bool completed, const QString& why);
    void ShowTrayAlert(AlertRecord& record, qint32& value, QString& text, bool reportFailure);

    UpdatePage* m_updatePage = nullptr;
    bool m_windowBuilt = false;
    bool m_formLoaded = false;
    bool m_loading = false;
    int m_captureRequests = 0;
    // The alert's picture, kept for the window's life (an AlertObjects reference).
    quint32 m_alertIcon = 0;
    // The capture under way, if any.
    QPointer<QObject> m_capture;
    // Whether the user was told that no browser answered (and none has since).
    bool m_noBrowserTold = false;
    // The notice line, and whether it offers "Exit" (kept for a window built later).
    QString m_notice;
    bool m_noticeOffersExit = false;
    // The latest line about a placement, for a "Bids" page built later.
    QString m_bidStatus;
};
