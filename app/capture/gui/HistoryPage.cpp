/*
 * Shows the captured auctions as a list and acts on the row the user picks. Filling waits until
 * the page is visible: load and historyChanged empty the list and clear m_listed, and
 * listWhenShown, called by both and by showEvent, reads the history if that is still due. The
 * buttons and the double click work on the row that selectedRow gives, which the event filter
 * keeps under the mouse pointer. Open and Place Bid emit signals for others to handle, while a
 * double click opens the web page from here. load is also what sets up the columns, so it has to
 * run before the list is of use.
 */
#include "HistoryPage.h"

#include "capture/ReminderHistory.h"
#include "core/Clock.h"
#include "core/GeneralDate.h"
#include "core/TraceLog.h"
#include "core/gui/FormUtil.h"
#include "shell/ShellOpen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// The designed size of the list, in twips; the column widths are fractions of its width.
constexpr int kListWidth = 5571;
constexpr int kListHeight = 1595;

// The order has to match headers(), the widths in setUpColumns and the texts given to each row in
// LoadListings. ColumnCount is the number of columns, not a column itself.
enum Column { ItemTitle, ItemNumber, Expires, Url, EntryId, ColumnCount };

QStringList headers()
{
    return {QStringLiteral("Item title"), QStringLiteral("Item Number"), QStringLiteral("Expires"),
            QStringLiteral("URL"), QStringLiteral("EntryID")};
}

Qt::Alignment alignmentOf(int column)
{
    const bool centred = column == ItemNumber || column == Expires;
    return (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}
} // namespace

// parent has to be an existing widget without a layout, since a widget takes just one and this
// constructor installs it.
HistoryPage::HistoryPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HistoryPage"));
    // The page fills the main window's page container it is given.
    auto* holder = new QVBoxLayout(parent);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(this);
    build();
}

void HistoryPage::build()
{
    lsthistory = new QTreeWidget(this);
    lsthistory->setObjectName(QStringLiteral("lsthistory"));
    lsthistory->setRootIsDecorated(false);
    lsthistory->setItemsExpandable(false);
    lsthistory->setUniformRowHeights(true);
    lsthistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsthistory->setSelectionMode(QAbstractItemView::SingleSelection);
    lsthistory->setAllColumnsShowFocus(true);
    lsthistory->setMinimumHeight(FormUtil::twips(this, kListHeight));
    lsthistory->header()->setStretchLastSection(false);
    // Without tracking, move events arrive only while a mouse button is held, and the selection
    // could not follow the pointer.
    lsthistory->viewport()->setMouseTracking(true);
    // Mouse events over the rows go to the viewport and not to the tree widget, so the filter is
    // installed there.
    lsthistory->viewport()->installEventFilter(this);

    cmdRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdOpen = new QPushButton(QStringLiteral("Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdDelete = new QPushButton(QStringLiteral("Purge"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdPlaceBid = new QPushButton(QStringLiteral("Place Bid"), this);
    cmdPlaceBid->setObjectName(QStringLiteral("cmdPlaceBid"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdPlaceBid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(4);
    // The list takes the height the page has beyond its designed size.
    layout->addWidget(lsthistory, 1);
    layout->addLayout(buttons);

    // Qt does not support exceptions leaving a slot, so the click handlers run inside
    // FormUtil::guarded.
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdRefresh_Click(); }); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdOpen_Click(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdDelete_Click(); }); });
    connect(cmdPlaceBid, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdPlaceBid_Click(); }); });
}

void HistoryPage::load()
{
    lsthistory->clear();
    setUpColumns();
    m_listed = false;
    listWhenShown();
}

void HistoryPage::historyChanged()
{
    lsthistory->clear();
    m_listed = false;
    listWhenShown();
}

void HistoryPage::listWhenShown()
{
    // The flag prevents a second fill when the page is merely shown again, which would double the
    // rows.
    if (!m_listed && isVisible()) {
        LoadListings();
    }
}

void HistoryPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // isVisible() is already true when the show event arrives, so a fill put off while hidden
    // takes place here.
    listWhenShown();
}

void HistoryPage::setUpColumns()
{
    const QStringList names = headers();
    lsthistory->setColumnCount(ColumnCount);
    lsthistory->setHeaderLabels(names);
    const double width = FormUtil::twips(this, kListWidth);
    const int defaultWidth = lsthistory->header()->defaultSectionSize();
    // If the designed width comes to 372 pixels, the first three columns get 186, 74 and 124.
    // Their sum, 384, already exceeds it, so the URL and EntryID columns lie further right and are
    // reached by scrolling.
    const int widths[ColumnCount] = {int(width / 2), int(width / 5), int(width / 3), defaultWidth, defaultWidth};
    for (int column = 0; column < ColumnCount; ++column) {
        lsthistory->headerItem()->setTextAlignment(column, alignmentOf(column));
        lsthistory->setColumnWidth(column, widths[column]);
    }
}

void HistoryPage::LoadListings()
{
    // Set before reading, so if readAll throws, the page does not try again each time it is shown.
    // Refresh reads whatever the flag says.
    m_listed = true;
    const QList<ReminderRecord> records = ReminderHistory::readAll();
    // Taken once, so that all rows are styled against the same moment.
    const QDateTime now = Clock::now();
    // The newest capture first: the rows go in at the top, all in one insertion.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(records.size());
    // Walks the records backwards: A, B, C in the history become the rows C, B, A.
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        // Tree items show their texts as plain text: a title is never markup.
        auto* item = new QTreeWidgetItem(QStringList{
            record->ItemName, record->ItemNumber, GeneralDate::format(record->Expire), record->URL, record->EntryID});
        const ReminderHistory::RowStyle style = ReminderHistory::rowStyle(record->Expire, now);
        QFont font = lsthistory->font();
        font.setBold(style.bold);
        for (int column = 0; column < ColumnCount; ++column) {
            item->setTextAlignment(column, alignmentOf(column));
            item->setForeground(column, QColor(style.red, style.green, style.blue));
            // Rows that are not bold get no font of their own and go on following the list's.
            if (style.bold) {
                item->setFont(column, font);
            }
        }
        rows.append(item);
    }
    // The items had no owner until this call; the tree takes them over and deletes them when it is
    // cleared.
    lsthistory->insertTopLevelItems(0, rows);
}

void HistoryPage::cmdRefresh_Click()
{
    // LoadListings adds to what is there, so without this the rows would appear twice.
    lsthistory->clear();
    LoadListings();
}

void HistoryPage::cmdDelete_Click()
{
    ReminderHistory::purge();
    lsthistory->clear();
    LoadListings();
}

// A row can be current without being selected, so the current one counts only if it is both.
// Otherwise the first selected row is taken, and with no selection the result is null.
QTreeWidgetItem* HistoryPage::selectedRow() const
{
    QTreeWidgetItem* current = lsthistory->currentItem();
    if (current && current->isSelected()) {
        return current;
    }
    const QList<QTreeWidgetItem*> selected = lsthistory->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void HistoryPage::cmdOpen_Click()
{
    const QTreeWidgetItem* row = selectedRow();
    // With no row, or one without a title, the click does nothing; the two handlers below keep the
    // same rule.
    if (row && !row->text(ItemTitle).isEmpty()) {
        Q_EMIT openAppointment(row->text(EntryId));
    }
}

void HistoryPage::cmdPlaceBid_Click()
{
    const QTreeWidgetItem* row = selectedRow();
    if (!row || row->text(ItemTitle).isEmpty()) {
        return;
    }
    Q_EMIT placeBidRequested(row->text(ItemNumber));
}

void HistoryPage::lsthistory_DblClick()
{
    const QTreeWidgetItem* row = selectedRow();
    if (!row || row->text(ItemTitle).isEmpty()) {
        return;
    }
    const QString address = row->text(Url);
    // The line comes from a web page: only a web address is handed to the
    // desktop, never a file, a script or another program's scheme.
    const QString scheme = QUrl(address).scheme().toLower();
    // An address without a scheme yields an empty one here and is refused as well.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        traceLog(QStringLiteral("not opened (not an http or https address): ") + address);
        return;
    }
    if (!ShellOpen::current().open(address)) {
        traceLog(QStringLiteral("could not open ") + address);
    }
}

bool HistoryPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lsthistory->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            // The selection follows the pointer; between rows it stays where it was.
            const auto* move = static_cast<QMouseEvent*>(event);
            if (QTreeWidgetItem* under = lsthistory->itemAt(move->position().toPoint())) {
                // Moves arrive many times within one row; the selection is set again only if the
                // row is not both current and selected.
                if (under != lsthistory->currentItem() || !under->isSelected()) {
                    lsthistory->setCurrentItem(under);
                }
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            FormUtil::guarded([this] { lsthistory_DblClick(); });
        }
    }
    // The base class returns false, so the event is not used up here and the list still handles
    // it.
    return QWidget::eventFilter(watched, event);
}
