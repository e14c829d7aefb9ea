/*
 * Shows the stored auctions in a tree list and turns the user's clicks into requests. Whatever
 * calls for fresh data goes through loadlstBids, which passes it to the rebuild object or, on a
 * hidden page, remembers it for showEvent. The rebuild answers through its signals, which empty
 * the list, add one row at a time and give the cursor back. Opening and removing an auction are
 * done here, while bidding and reloading the schedule are left to whoever connects the page's
 * signals. load has to come before the rows, since it supplies their icons and columns.
 */
#include "BidsPage.h"

#include "bidding/AuctionAddress.h"
#include "bidding/AuctionFileWatcher.h"
#include "bidding/AuctionStore.h"
#include "bidding/BidListColumns.h"
#include "bidding/BidListRebuild.h"
#include "bidding/BidRemoval.h"
#include "core/ProgramFolder.h"
#include "core/TraceLog.h"
#include "core/gui/FormUtil.h"
#include "prompt/Prompt.h"
#include "shell/ShellOpen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The designed height of the list, in twips.
constexpr int kListHeight = 1595;

// Serves the header and the cells alike, so a column's heading lines up with its values.
Qt::Alignment alignmentOf(int column)
{
    return (BidListColumns::isCentred(column) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}
} // namespace

// The parent must not have a layout yet, as Qt refuses a second one. The rebuild and the watcher
// are children of the page and are deleted with it.
BidsPage::BidsPage(QWidget* parent)
    : QWidget(parent)
    , m_rebuild(new BidListRebuild(this))
    , m_watcher(new AuctionFileWatcher(this))
{
    setObjectName(QStringLiteral("BidsPage"));
    // The page fills the main window's page container it is given.
    auto* holder = new QVBoxLayout(parent);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(this);
    build();
    // Connected before anything can ask for a rebuild, so no start or row is missed.
    connect(m_rebuild, &BidListRebuild::started, this, &BidsPage::rebuildStarted);
    connect(m_rebuild, &BidListRebuild::countUnreadable, this, [this](const QString& message) {
        lblBidsNotice->setText(message);
        lblBidsNotice->setVisible(true);
    });
    connect(m_rebuild, &BidListRebuild::rowReady, this, &BidsPage::addRow);
    connect(m_rebuild, &BidListRebuild::finished, this, &BidsPage::rebuildFinished);
    // A change from outside passes false, so it does not ask for the due-bid timer to be started;
    // reloadAfterChange, used for changes made here, passes true.
    connect(m_watcher, &AuctionFileWatcher::changed, this, [this] {
        traceLog(QStringLiteral("The auction file was changed by another program"));
        loadlstBids();
        Q_EMIT settingsReloadRequested(false);
    });
}

void BidsPage::build()
{
    lstBids = new QTreeWidget(this);
    lstBids->setObjectName(QStringLiteral("lstBids"));
    lstBids->setRootIsDecorated(false);
    lstBids->setItemsExpandable(false);
    lstBids->setUniformRowHeights(true);
    lstBids->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstBids->setAllColumnsShowFocus(true);
    // Several rows can be marked, but each command works on the single row selectedRow picks.
    lstBids->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstBids->setIconSize(QSize(16, 16));
    lstBids->setMinimumHeight(FormUtil::twips(this, kListHeight));
    lstBids->header()->setStretchLastSection(false);

    CmdDeleteBid = new QPushButton(QStringLiteral("Delete"), this);
    CmdDeleteBid->setObjectName(QStringLiteral("CmdDeleteBid"));
    CmdRefreshBid = new QPushButton(QStringLiteral("Refresh"), this);
    CmdRefreshBid->setObjectName(QStringLiteral("CmdRefreshBid"));
    chkBidRefresh = new QCheckBox(QStringLiteral("Auto Refresh"), this);
    chkBidRefresh->setObjectName(QStringLiteral("chkBidRefresh"));
    cmdbidNow = new QPushButton(QStringLiteral("Bid Now"), this);
    cmdbidNow->setObjectName(QStringLiteral("cmdbidNow"));
    cmdbidNow->setToolTip(QStringLiteral("Instant Bid Now"));
    tmrBidRefresh = new QTimer(this);
    tmrBidRefresh->setObjectName(QStringLiteral("tmrBidRefresh"));
    // Milliseconds, so a tick every 10 seconds once load has started the timer.
    tmrBidRefresh->setInterval(10000);

    lblBidsNotice = new QLabel(this);
    lblBidsNotice->setObjectName(QStringLiteral("lblBidsNotice"));
    // Without this Qt guesses the format from the content, and a message containing markup would
    // be rendered instead of shown as written. The same holds for the status label.
    lblBidsNotice->setTextFormat(Qt::PlainText);
    lblBidsNotice->setWordWrap(true);
    FormUtil::setNoticeLook(lblBidsNotice);
    lblBidsNotice->setVisible(false);

    lblBidStatus = new QLabel(this);
    lblBidStatus->setObjectName(QStringLiteral("lblBidStatus"));
    lblBidStatus->setTextFormat(Qt::PlainText);
    lblBidStatus->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdDeleteBid);
    buttons->addWidget(CmdRefreshBid);
    buttons->addSpacing(6);
    buttons->addWidget(chkBidRefresh);
    buttons->addStretch();
    buttons->addWidget(cmdbidNow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(4);
    // The list takes the height the page has beyond its designed size.
    layout->addWidget(lstBids, 1);
    layout->addWidget(lblBidsNotice);
    layout->addWidget(lblBidStatus);
    layout->addLayout(buttons);

    // The clicked item and column that the signal carries are dropped; the handler asks
    // selectedRow instead, like the buttons do.
    connect(lstBids, &QTreeWidget::itemDoubleClicked, this,
            [this] { FormUtil::guarded([this] { lstBids_DblClick(); }); });
    connect(CmdDeleteBid, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { CmdDeleteBid_Click(); }); });
    connect(CmdRefreshBid, &QPushButton::clicked, this,
            [this] { FormUtil::guarded([this] { CmdRefreshBid_Click(); }); });
    connect(cmdbidNow, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdbidNow_Click(); }); });
    connect(tmrBidRefresh, &QTimer::timeout, this, [this] { FormUtil::guarded([this] { tmrBidRefresh_Timer(); }); });
}

void BidsPage::load()
{
    // Images and columns come before loadlstBids because addRow uses both. If the page is still
    // hidden, the first fill is only noted and runs when it is shown.
    chkBidRefresh->setChecked(false);
    lblBidsNotice->setVisible(false);
    loadImages();
    traceLog(QStringLiteral("Loaded images for bidListView"));
    traceLog(QStringLiteral("Retreived colors for bidlstView"));
    setUpColumns();
    traceLog(QStringLiteral("Added columns for bidListView"));
    loadlstBids();
    tmrBidRefresh->start();
    m_watcher->watch(AuctionStore::path());
}

void BidsPage::loadImages()
{
    // Emptied first, so that loading again replaces the images instead of appending a second set.
    ImageList1.clear();
    for (const QString& name : BidListColumns::imageFiles()) {
        const QString file = ProgramFolder::resource(name);
        QImageReader reader(file);
        QIcon icon;
        if (reader.canRead()) {
            icon = QIcon(file);
        } else {
            // The rows of that state go without an icon.
            traceLog(QStringLiteral("cannot read image ") + file + QStringLiteral(": ") + reader.errorString());
        }
        // An unreadable image still takes its place as an empty icon. Were the second of three
        // skipped, the third would move to index 1 and be shown for the wrong state.
        ImageList1.append(icon);
    }
}

void BidsPage::setUpColumns()
{
    QFont font = lstBids->font();
    font.setPointSize(10);
    lstBids->setFont(font);
    // The group column comes last; addRow joins its texts in the same order, and the two must stay
    // in step.
    const QStringList headers = BidListColumns::headers() + QStringList{BidListColumns::groupHeader()};
    lstBids->setColumnCount(int(headers.size()));
    lstBids->setHeaderLabels(headers);
    // Each column as wide as what it shows, the title taking the rest: in a
    // window of common size every column is seen without scrolling.
    QHeaderView* header = lstBids->header();
    for (int column = 0; column < headers.size(); ++column) {
        lstBids->headerItem()->setTextAlignment(column, alignmentOf(column));
        header->setSectionResizeMode(
            column, column == BidListColumns::Title ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
}

void BidsPage::loadlstBids()
{
    // Being on a tab that is not in front also counts as hidden. The flag holds no count, so five
    // requests made while hidden lead to one rebuild.
    if (!isVisible()) {
        m_rebuildWaiting = true;
        return;
    }
    m_rebuildWaiting = false;
    m_rebuild->request();
}

void BidsPage::showEvent(QShowEvent* event)
{
    // Qt marks the widget visible before it delivers this event, so loadlstBids passes its own
    // visibility check here.
    QWidget::showEvent(event);
    if (m_rebuildWaiting) {
        loadlstBids();
    }
}

void BidsPage::setUserIdSource(std::function<QString()> source)
{
    m_rebuild->setUserIdSource(std::move(source));
}

void BidsPage::reloadAfterChange()
{
    loadlstBids();
    Q_EMIT settingsReloadRequested(true);
}

void BidsPage::showStatus(const QString& text)
{
    // One line of plain text; the whole in the tool tip.
    lblBidStatus->setText(text.section(QLatin1Char('\n'), 0, 0));
    // For "Placed\nDetails" the label shows "Placed" and the tool tip both lines. An empty text
    // hides the label.
    lblBidStatus->setToolTip(text);
    lblBidStatus->setVisible(!text.isEmpty());
}

void BidsPage::rebuildStarted()
{
    // What the rebuild reads now is seen.
    m_watcher->acknowledge();
    // Deletes the row items and with them the selection, so no item pointer may be kept across a
    // rebuild.
    lstBids->clear();
    lblBidsNotice->setVisible(false);
    // Busy, yet the page still takes clicks while the pages arrive.
    setCursor(Qt::BusyCursor);
}

void BidsPage::addRow(const BidListRow& row)
{
    const QStringList texts = BidListColumns::texts(row) + QStringList{BidListColumns::groupText(row)};
    auto* item = new QTreeWidgetItem(texts);
    // Image numbers start at 1 and list positions at 0: image 2 takes index 1. A number outside
    // the list leaves the row without an icon.
    const int image = BidListColumns::imageOf(row.state);
    if (image >= 1 && image <= ImageList1.size()) {
        item->setIcon(0, ImageList1.at(image - 1));
    }
    const std::optional<BidListColumns::Rgb> colour = BidListColumns::rowColourOf(row);
    const QString toolTip = BidListColumns::toolTipOf(row);
    for (int column = 0; column < texts.size(); ++column) {
        item->setTextAlignment(column, alignmentOf(column));
        if (colour) {
            item->setForeground(column, QColor(colour->red, colour->green, colour->blue));
        }
        if (!toolTip.isEmpty()) {
            item->setToolTip(column, toolTip);
        }
    }
    // Inserting at the top reverses the order of arrival: rows arriving as A, B, C are shown as C,
    // B, A. The tree owns the item from here on.
    lstBids->insertTopLevelItem(0, item);
}

void BidsPage::rebuildFinished()
{
    unsetCursor();
}

void BidsPage::CmdRefreshBid_Click()
{
    loadlstBids();
    Q_EMIT settingsReloadRequested(false);
}

void BidsPage::tmrBidRefresh_Timer()
{
    // The timer runs whether or not the box is ticked, so ticking it takes effect at the next
    // tick, not at once.
    if (chkBidRefresh->isChecked()) {
        loadlstBids();
    }
}

QTreeWidgetItem* BidsPage::selectedRow() const
{
    QTreeWidgetItem* current = lstBids->currentItem();
    // The current row need not be selected: a Ctrl-click can deselect it while others stay marked,
    // and then the first of those is taken.
    if (current && current->isSelected()) {
        return current;
    }
    const QList<QTreeWidgetItem*> selected = lstBids->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void BidsPage::lstBids_DblClick()
{
    const QTreeWidgetItem* row = selectedRow();
    if (!row || row->text(0).isEmpty()) {
        return;
    }
    const QString address = AuctionAddress::forItem(row->text(0));
    // A failure to open goes to the trace log only; the user gets no message.
    if (!ShellOpen::current().open(address)) {
        traceLog(QStringLiteral("could not open ") + address);
    }
}

void BidsPage::CmdDeleteBid_Click()
{
    const QTreeWidgetItem* row = selectedRow();
    if (row && !row->text(0).isEmpty()) {
        // text() returns a copy, so the number stays valid when the reload deletes the row.
        // Without a usable row, Delete still reloads the list and the settings.
        RemoveAuction(row->text(0));
        return;
    }
    reloadAfterChange();
}

void BidsPage::cmdbidNow_Click()
{
    const QTreeWidgetItem* row = selectedRow();
    if (!row || row->text(BidListColumns::ItemNumber).isEmpty()) {
        return;
    }
    // Passes strings, not the item, because a rebuild may delete the row while the receiver is
    // still asking the user.
    Q_EMIT bidNowRequested(row->text(BidListColumns::ItemNumber), row->text(BidListColumns::Title),
                           row->text(BidListColumns::Bidder));
}

void BidsPage::RemoveAuction(const QString& sItemNum)
{
    const BidRemovalOutcome removed = BidRemoval::remove(sItemNum);
    if (!removed.message.isEmpty()) {
        Prompt::current().ask(removed.message, Prompt::Buttons::Ok, removed.icon, Prompt::applicationTitle());
    }
    // Reloads whether or not the removal worked, so the list again shows what the file holds.
    reloadAfterChange();
}
