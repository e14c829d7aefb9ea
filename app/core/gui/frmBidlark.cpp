#include "frmBidlark.h"

#include "AppIcon.h"
#include "FormUtil.h"
#include "bidding/AuctionStore.h"
#include "bidding/BidListColumns.h"
#include "bidding/DueBidTimer.h"
#include "bidding/gui/BidExecution.h"
#include "bidding/gui/BidsPage.h"
#include "bidding/gui/MyBidPage.h"
#include "bidding/gui/UpdatePage.h"
#include "capture/gui/HistoryPage.h"
#include "core/AppContext.h"
#include "core/AppError.h"
#include "core/ProgramFolder.h"
#include "core/RefreshTimer.h"
#include "core/Startup.h"
#include "core/TraceLog.h"
#include "core/Version.h"
#include "core/WindowSize.h"
#include "frmEbay.h"
#include "prompt/Prompt.h"
#include "tabstrip/gui/xpNotchTab.h"
#include "tray/AlertObjects.h"
#include "tray/AlertRecord.h"
#include "tray/AlertText.h"
#include "tray/ProgramHotkeys.h"
#include "tray/TrayAlertAdapter.h"
#include "tray/WindowHook.h"
#include "tray/gui/HostedTrayAlert.h"
#include "tray/gui/frmSysTray.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace
{
// The order fixes the page numbers: caption i belongs to tab i + 1 and to Pic[i], so "MyBid" is
// page 6 and "Bids" page 7 in the selectPage calls.
const char* const kTabCaptions[] = {"General", "HotKey", "About", "Update", "History", "MyBid", "Bids"};
} // namespace

frmBidlark::frmBidlark(QWidget* parent)
    : QWidget(parent)
{
    // Form_Initialize: the window's own parts, which work while it rests in
    // the notification area. Its tab strip and pages come with buildWindow().
    setObjectName(QStringLiteral("frmBidlark"));
    setWindowTitle(QStringLiteral("Bidlark Application"));
    setWindowIcon(AppIcon::icon());
    m_frmSysTray = new frmSysTray(this);
    m_frmSysTray->setIconHandle(windowIcon());
    connect(m_frmSysTray, &frmSysTray::SysTrayMouseDown, this, &frmBidlark::m_frmSysTray_SysTrayMouseDown);
    connect(m_frmSysTray, &frmSysTray::SysTrayDoubleClick, this, &frmBidlark::m_frmSysTray_SysTrayDoubleClick);
    connect(m_frmSysTray, &frmSysTray::MenuClick, this, &frmBidlark::m_frmSysTray_MenuClick);

    bidExecution = new BidExecution(this);
    connectBidExecution();
    trayAlert = std::make_unique<HostedTrayAlert>(this);
    connect(&RefreshTimer::instance(), &RefreshTimer::refreshDue, this, [this] {
        if (bidsPage) {
            bidsPage->loadlstBids();
        }
    });
}

void frmBidlark::buildWindow()
{
    if (m_windowBuilt) {
        return;
    }
    m_windowBuilt = true;
    traceLog(QStringLiteral("building the window's pages"));
    xpNotchTab1 = new xpNotchTab(this);
    xpNotchTab1->setObjectName(QStringLiteral("xpNotchTab1"));
    NotchTabModel& tabs = xpNotchTab1->model();
    const QFontMetrics metrics(xpNotchTab1->captionFont());
    for (int i = 0; i < 7; ++i) {
        const QString caption = QString::fromLatin1(kTabCaptions[i]);
        const int width = metrics.horizontalAdvance(caption) + 18;
        if (i == 0) {
            tabs.setTabCaption(1, caption);
            tabs.setTabWidth(1, width);
        } else {
            tabs.AddTab(width, caption);
        }
    }
    connect(xpNotchTab1, &xpNotchTab::TabPressed, this, &frmBidlark::xpNotchTab1_TabPressed);
    buildPages();
    historyPage = new HistoryPage(Pic[4]);
    myBidPage = new MyBidPage(Pic[5]);
    bidsPage = new BidsPage(Pic[6]);
    connectPages();
    if (!m_bidStatus.isEmpty()) {
        bidsPage->showStatus(m_bidStatus);
    }
    if (!m_notice.isEmpty()) {
        applyNotice();
    }
    // Without a calendar that answers there is nothing to open from the history.
    checkCalendar();
    // A load follows, filling the pages.
    m_formLoaded = false;
}

frmBidlark::~frmBidlark()
{
    // m_frmEbay has no parent widget that would delete it, so it is deleted here. The alert host
    // goes before the picture reference it was given is released.
    delete m_frmEbay;
    trayAlert.reset();
    AlertObjects::instance().release(m_alertIcon);
}

void frmBidlark::connectBidExecution()
{
    bidExecution->setUserIdSource([this] { return accountUserId(); });
    connect(bidExecution, &BidExecution::reBidRequested, this, [this](const QString& item) {
        // The window opens on the item: a window loaded now starts on its first page.
        showMainWindow();
        bidsPage->RemoveAuction(item);
        myBidPage->txtItemNumber->setText(item);
        myBidPage->cmdGetInfo_Click();
        selectPage(6);
    });
    connect(bidExecution, &BidExecution::bidListChanged, this, [this] {
        if (bidsPage) {
            bidsPage->loadlstBids();
        }
    });
    connect(bidExecution, &BidExecution::busyChanged, this, [this](bool busy) {
        if (busy) {
            setCursor(Qt::BusyCursor);
        } else {
            unsetCursor();
        }
    });
    // The latest line is kept for a "Bids" page built later.
    connect(bidExecution, &BidExecution::statusChanged, this, [this](const QString& text) {
        m_bidStatus = text;
        if (bidsPage) {
            bidsPage->showStatus(text);
        }
    });
    connect(bidExecution, &BidExecution::alertRequested, this, &frmBidlark::notifyAlert);
    connect(bidExecution, &BidExecution::noticeRequested, this, [this](const QString& text) { showNotice(text); });
}

void frmBidlark::connectPages()
{
    // The pages and the bid execution know nothing of each other: what one
    // asks of another goes through here.
    bidsPage->setUserIdSource([this] { return accountUserId(); });
    myBidPage->setAccountWindow([this] { return m_frmEbay; });

    connect(historyPage, &HistoryPage::openAppointment, this, &frmBidlark::DisplayOutlookAppt);
    connect(historyPage, &HistoryPage::placeBidRequested, this, [this](const QString& item) {
        // Get Info without a message of its own: a page that cannot be read
        // leaves the "MyBid" boxes as they were.
        myBidPage->getInfo(item, nullptr);
        selectPage(6);
    });
    connect(myBidPage, &MyBidPage::auctionSaved, this, [this] {
        bidsPage->reloadAfterChange();
        selectPage(7);
    });
    connect(bidsPage, &BidsPage::settingsReloadRequested, this, [this](bool startDueTimer) {
        LoadSettings();
        if (startDueTimer && m_frmEbay) {
            m_frmEbay->Timer1->start();
        }
    });
    connect(bidsPage, &BidsPage::bidNowRequested, this,
            [this](const QString& item, const QString& title, const QString& bidder) {
                bidExecution->bidNow({item, title, bidder});
            });
    connect(bidExecution, &BidExecution::bidNowBusyChanged, bidsPage,
            [this](bool busy) { bidsPage->cmdbidNow->setEnabled(!busy); });
}

QString frmBidlark::accountUserId() const
{
    return m_frmEbay ? m_frmEbay->userId() : QString();
}

void frmBidlark::buildImageList()
{
    imgLIST.clear();
    for (const QString& name : BidListColumns::imageFiles())
        imgLIST.append(QIcon(ProgramFolder::resource(name)));
    // Padding to nine entries puts the program icon at index 9, where popAlert looks for it. This
    // holds while imageFiles() names at most nine files.
    while (imgLIST.size() < 9)
        imgLIST.append(QIcon());
    imgLIST.append(AppIcon::icon());
}

// A failure to show this alert is put to the user in a message box.
void frmBidlark::AlertPop(const QString& Msg)
{
    popAlert(Msg, true);
}

// A failure here goes to the trace log, so that a bid running unattended is not held up by a
// message box.
void frmBidlark::notifyAlert(const QString& text)
{
    popAlert(text, false);
}

void frmBidlark::popAlert(const QString& Msg, bool reportFailure)
{
    AlertObjects& objects = AlertObjects::instance();
    if (imgLIST.isEmpty()) {
        buildImageList();
    }
    // Each step that fails is skipped; the alert is still asked for.
    if (imgLIST.size() >= 10 && !imgLIST.at(9).isNull()) {
        const QImage picture = imgLIST.at(9).pixmap(32).toImage();
        if (!picture.isNull()) {
            objects.release(m_alertIcon);
            m_alertIcon = objects.keep(picture);
        }
    }

    AlertRecord record;
    record.gradient = 2;
    record.backColor = 0xC08080;
    record.highlightColor = 0xFFFFFF;
    record.textInset = 0;
    record.playSound = -1;
    record.reserved10 = 0;
    record.width = 270.0f;
    record.picture = m_alertIcon;
    record.foreColor = 0xFF0000;
    record.height = 400.0f;
    record.borderColor = 0xFFFFFF;
    record.linkWidth = 400.0f;
    record.reserved30 = 0;
    record.reserved32 = 0;
    record.endTransparency = 255;
    record.reserved36 = 0;
    record.style = 1;
    record.closeButton = -1;
    record.reserved40 = 0;
    record.reserved44 = 0;
    record.closeDelay = 5000;
    record.startTransparency = 0;
    // The window's own font, as the pages have it.
    record.font = objects.keep(font());
    // The text can carry page text (a captured page's title): it is held to what an alert can show.
    record.text = objects.keep(AlertText::bounded(Msg));
    record.clickReturn = objects.keep(QStringLiteral("Gavelnote link goes here"));
    record.soundFile = objects.keep(ProgramFolder::resource(QStringLiteral("type.wav")));

    qint32 value = 0;
    QString text;
    // The control holds this thread while its alert rises.
    traceLog(QStringLiteral("alert rising"));
    ShowTrayAlert(record, value, text, reportFailure);
    traceLog(QStringLiteral("alert risen"));
    for (quint32 reference : {record.font, record.text, record.clickReturn, record.soundFile})
        objects.release(reference);
}

void frmBidlark::ShowTrayAlert(AlertRecord& record, qint32& value, QString& text, bool reportFailure)
{
    // The record travels as a raw copy of its bytes, so its size and field layout are part of the
    // agreement with the adapter; changing AlertRecord changes what is sent.
    QVariantList args{QByteArray(reinterpret_cast<const char*>(&record), sizeof(AlertRecord)), value, text};
    QString error;
    // Zero means the alert was accepted; with any other result, error carries the text to report.
    if (trayAlert->invoke(TrayAlertAdapter::ShowAlertId, args, error) == 0)
        return;
    if (reportFailure)
        Prompt::current().ask(error, Prompt::Buttons::Ok, Prompt::Icon::None, Prompt::applicationTitle());
    else
        traceLog(error);
}

// Done once per run, on the first Form_Load: a second pass would add the tray menu's items again.
// exitProgram() undoes the hook and the hotkeys.
void frmBidlark::firstLoadSetup()
{
    AppContext& context = AppContext::instance();
    // The second argument is the key that m_frmSysTray_MenuClick compares; changing one here needs
    // the same change there.
    m_frmSysTray->AddMenuItem(QStringLiteral("Add Gavelnote"), QStringLiteral("add"), false);
    m_frmSysTray->AddMenuItem(QStringLiteral("-"), QString(), false);
    m_frmSysTray->AddMenuItem(QStringLiteral("&Bidlark Website"), QStringLiteral("web"), false);
    m_frmSysTray->AddMenuItem(QStringLiteral("-"), QString(), false);
    m_frmSysTray->AddMenuItem(QStringLiteral("&Open Bidlark"), QStringLiteral("open"), true);
    m_frmSysTray->AddMenuItem(QStringLiteral("E&xit"), QStringLiteral("close"), false);
    m_frmSysTray->setToolTip(QStringLiteral("Bidlark v") + Version::text());
    m_frmSysTray->setIconHandle(windowIcon());
    traceLog(QStringLiteral("initializing Menu Items"));

    // The window's address serves as its handle; the hook and the hotkeys must be given the same
    // value, and exitProgram() uses it to unregister.
    context.gHwndMain = quintptr(this);
    WindowHook& hook = WindowHook::instance();
    // Both handlers are set before install(), so an event that arrives at once finds them.
    hook.onCapture = [this] {
        RememberAuction();
    };
    hook.onShowWindow = [this] {
        showMainWindow();
    };
    hook.install(context.gHwndMain);

    context.gKeyName = Startup::setting(QStringLiteral("KeyName"));
    const QString modKey = Startup::setting(QStringLiteral("ModKey"));
    ProgramHotkeys::registerAll(context.gHwndMain, modKey, context.gKeyName);
    traceLog(QStringLiteral("loading hot keys"));
}

void frmBidlark::Form_Load()
{
    AppContext& context = AppContext::instance();
    m_loading = true;
    traceLog(QStringLiteral("Loading frmBidlark"));
    if (!context.gSetupDone) {
        firstLoadSetup();
    }
    context.gSetupDone = true;

    // The pages are filled only once they are built: a load while the window
    // rests in the notification area leaves them to the load that shows it.
    if (m_windowBuilt) {
        layOut();
        traceLog(QStringLiteral("loading application tabs"));
        resetPageControls();
        // Every load starts on the first tab, the strip as well as the page: a
        // window closed on another tab and opened by the hotkey shows "General".
        xpNotchTab1->setSelectedTab(1);
        hide();
        traceLog(QStringLiteral("frmBidlark hiding"));
        // The designed size is the smallest; the size the user gave it last is kept.
        setMinimumSize(designedSize());
        resize(WindowSize::restored(designedSize(), screen() ? screen()->availableGeometry().size() : QSize()));
        traceLog(QStringLiteral("loading all the list and settings"));

        loadHotkeys();
        loadDspReminder();
        loadTimeExpire();
        loadOnStartup();
        m_updatePage->LoadUpdate();
        bidsPage->load();
        historyPage->load();
    }

    if (!m_frmEbay) {
        // A window of its own: it stays loaded and ticking while the main
        // window is hidden.
        m_frmEbay = new frmEbay();
        // The clock line is under the pages: it shows once they are built.
        connect(m_frmEbay, &frmEbay::clockChanged, this, [this](const QString& text) {
            if (lblclock) {
                lblclock->setText(text);
            }
        });
        bidExecution->attach(m_frmEbay->engine());
    }
    // The engine asks for the folder's scheduler lock every second: without
    // it the clock still runs and the program that holds it places the bids.
    m_frmEbay->Timer1->start();
    LoadSettings();
    if (m_windowBuilt) {
        myBidPage->load();
    }

    RefreshTimer::instance().StartRefreshTimer(Startup::refreshDelayMs(Startup::readRefreshSetting()));

    m_loading = false;
    m_formLoaded = true;
}

void frmBidlark::LoadSettings()
{
    try {
        m_frmEbay->loadAccount();
    } catch (const AppError& error) {
        // A settings file that cannot be read was reported at start; the
        // fields stay empty.
        traceLog(QStringLiteral("Error Occured: ") + error.description());
    }
    // Outside the try block, so the schedule is loaded even when the account could not be read.
    AuctionStore::loadSchedule();
}

void frmBidlark::LoadListings()
{
    // Without the window the history is read when its page is first shown.
    if (historyPage) {
        historyPage->LoadListings();
    }
}

bool frmBidlark::executeBid(const QString& sItemNum)
{
    return bidExecution->executeBid(sItemNum);
}

void frmBidlark::showMainWindow()
{
    buildWindow();
    if (!m_formLoaded) {
        Form_Load();
    }
    // The settings may have been changed by bidlark-cli meanwhile.
    showCalendarPlace();
    // A minimised window comes back as it was, not left in the task bar.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

QSize frmBidlark::designedSize() const
{
    return {FormUtil::twips(this, 6050), FormUtil::twips(this, 4300)};
}

void frmBidlark::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_windowBuilt) {
        layOut();
    }
}

void frmBidlark::layOut()
{
    // The designed layout, with what the window has beyond its designed size
    // given to the tab strip and the pages; the lines below them move down.
    const QSize extra = (size() - designedSize()).expandedTo(QSize(0, 0));
    const auto tw = [this](int twips) {
        return FormUtil::twips(this, twips);
    };
    xpNotchTab1->setGeometry(0, 0, tw(6000) + extra.width(), tw(4000) + extra.height());
    // The pages share one rectangle; xpNotchTab1_TabPressed decides which of them is visible.
    for (QWidget* page : Pic) {
        page->setGeometry(tw(90), tw(450), tw(5775) + extra.width(), tw(2895) + extra.height());
    }
    lblclock->setGeometry(tw(90), tw(3970) + extra.height(), tw(5775) + extra.width(), tw(300));
    QRect notice(tw(90), tw(3380) + extra.height(), tw(5775) + extra.width(), tw(560));
    // isVisibleTo() tells whether the button would show once the window does; isVisible() would be
    // false while the window is hidden, when Form_Load lays it out.
    if (cmdNoticeExit->isVisibleTo(this)) {
        cmdNoticeExit->adjustSize();
        const int width = cmdNoticeExit->width();
        // QRect::right() is x + width - 1, so the + 1 sets the button flush with the notice's
        // right edge. The label then gives up the button's width and a gap of 6: from 400 pixels
        // and a button of 80 it keeps 314.
        cmdNoticeExit->move(notice.right() - width + 1, notice.y() + (notice.height() - cmdNoticeExit->height()) / 2);
        notice.setWidth(notice.width() - width - 6);
    }
    lblNotice->setGeometry(notice);
}

void frmBidlark::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window; the program lives on in the tray. The
    // next opening loads the window afresh, at the size it had.
    event->ignore();
    if (m_windowBuilt) {
        WindowSize::keep(size());
    }
    hide();
    m_formLoaded = false;
}

void frmBidlark::selectPage(int n)
{
    buildWindow();
    xpNotchTab1->setSelectedTab(n);
}

int frmBidlark::currentPage() const
{
    return m_windowBuilt ? xpNotchTab1->SelectedTab() : 1;
}

// Asks the strip for the selected tab and ignores the signal's argument. The pages are hidden
// first, so two never show together, and a number outside 1 to 7 leaves none visible.
void frmBidlark::xpNotchTab1_TabPressed(qint16)
{
    for (QWidget* page : Pic) {
        page->setVisible(false);
    }
    const int selected = xpNotchTab1->SelectedTab();
    if (selected >= 1 && selected <= 7) {
        Pic[selected - 1]->setVisible(true);
    }
}

// Unlike closing, this leaves m_formLoaded set, so the next opening keeps the tab and the field
// contents.
void frmBidlark::cmdOk_Click()
{
    WindowSize::keep(size());
    hide();
}

void frmBidlark::m_frmSysTray_SysTrayMouseDown(int eButton)
{
    if (eButton == 2) {
        m_frmSysTray->ShowMenu();
    }
}

void frmBidlark::m_frmSysTray_SysTrayDoubleClick(int)
{
    selectPage(1);
    showMainWindow();
}

// Acts on the key and not on the item's position, so entries can be reordered in firstLoadSetup().
// The separators have an empty key, which matches no branch.
void frmBidlark::m_frmSysTray_MenuClick(int, const QString& sKey)
{
    if (sKey == QLatin1String("add")) {
        RememberAuction();
    } else if (sKey == QLatin1String("web")) {
        openProductWebsite();
    } else if (sKey == QLatin1String("open")) {
        selectPage(1);
        showMainWindow();
    } else if (sKey == QLatin1String("close")) {
        exitProgram();
    }
}

// Gives back what firstLoadSetup() took, hotkeys first and then the hook they report through, and
// removes the tray icon. The exit signal comes last because Application answers it by ending the
// event loop.
void frmBidlark::exitProgram()
{
    ProgramHotkeys::unregisterAll(AppContext::instance().gHwndMain);
    WindowHook::instance().remove();
    m_frmSysTray->unload();
    Q_EMIT exitRequested();
}

void frmBidlark::withdrawNotice(const QString& text)
{
    if (m_notice == text) {
        m_notice.clear();
        m_noticeOffersExit = false;
        if (m_windowBuilt) {
            lblNotice->setVisible(false);
            cmdNoticeExit->setVisible(false);
            layOut();
        }
    }
}

void frmBidlark::showNotice(const QString& text, bool offerExit)
{
    m_notice = text;
    m_noticeOffersExit = m_noticeOffersExit || offerExit;
    if (m_windowBuilt) {
        applyNotice();
    }
}

void frmBidlark::applyNotice()
{
    lblNotice->setText(m_notice);
    lblNotice->setVisible(true);
    if (m_noticeOffersExit) {
        cmdNoticeExit->setVisible(true);
    }
    layOut();
}
