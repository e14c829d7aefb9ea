#include "MyBidPage.h"

#include "bidding/BidEntry.h"
#include "bidding/SnipeGroup.h"
#include "capture/ItemFetch.h"
#include "core/GeneralDate.h"
#include "core/gui/FormUtil.h"
#include "core/gui/frmEbay.h"
#include "prompt/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QLineEdit* box(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Plain text, so that characters which look like markup are shown as they are.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Why a fetch gave no item: the download's failure, else the page's.
QString failureOf(const ItemFetchResult& result)
{
    // A failed download comes first, because without a page there is nothing for the page's own
    // error to describe. The fixed sentence is left for a result that gives neither reason.
    if (!result.downloadFailure.isEmpty()) {
        return result.downloadFailure;
    }
    return result.error ? result.error->description() : QStringLiteral("the item page could not be read");
}
} // namespace

// build must run before load, which writes into the widgets. As on the "Bids" page, the parent
// must not have a layout yet.
MyBidPage::MyBidPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MyBidPage"));
    // The page fills the main window's page container it is given.
    auto* holder = new QVBoxLayout(parent);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(this);
    build();
    load();
}

void MyBidPage::build()
{
    fraAuctionItem = new QGroupBox(QStringLiteral("Auction Item"), this);
    fraAuctionItem->setObjectName(QStringLiteral("fraAuctionItem"));
    txtItemNumber = box(fraAuctionItem, "txtItemNumber");
    cmdGetInfo = new QPushButton(QStringLiteral("Get Info"), fraAuctionItem);
    cmdGetInfo->setObjectName(QStringLiteral("cmdGetInfo"));
    txtAuctionTitle = box(fraAuctionItem, "txtAuctionTitle");
    txtAuctionEnds = box(fraAuctionItem, "txtAuctionEnds");
    lblCBid = caption(QStringLiteral("Current Bid: $"), fraAuctionItem);
    lblCBid->setObjectName(QStringLiteral("lblCBid"));
    lblCBidAmount = caption(QString(), fraAuctionItem);
    lblCBidAmount->setObjectName(QStringLiteral("lblCBidAmount"));
    // Keeps room for the amount while the label is still empty.
    lblCBidAmount->setMinimumWidth(FormUtil::twips(this, 700));

    auto* item = new QGridLayout(fraAuctionItem);
    item->setContentsMargins(8, 2, 8, 4);
    item->setHorizontalSpacing(6);
    item->setVerticalSpacing(3);
    item->addWidget(caption(QStringLiteral("Number:"), fraAuctionItem), 0, 0);
    item->addWidget(txtItemNumber, 0, 1);
    item->addWidget(cmdGetInfo, 0, 2, 1, 2, Qt::AlignLeft);
    item->addWidget(caption(QStringLiteral("Title:"), fraAuctionItem), 1, 0);
    item->addWidget(txtAuctionTitle, 1, 1, 1, 3);
    item->addWidget(caption(QStringLiteral("Ends:"), fraAuctionItem), 2, 0);
    item->addWidget(txtAuctionEnds, 2, 1);
    auto* currentBid = new QHBoxLayout;
    currentBid->setSpacing(0);
    currentBid->addWidget(lblCBid);
    currentBid->addWidget(lblCBidAmount);
    item->addLayout(currentBid, 2, 2, 1, 2);
    item->setColumnStretch(1, 1);

    txtBid = box(this, "txtBid");
    txtBid->setFixedWidth(FormUtil::twips(this, 1100));
    cnkBidIncrement = new QCheckBox(QStringLiteral("Bid Incremental"), this);
    cnkBidIncrement->setObjectName(QStringLiteral("cnkBidIncrement"));
    cboGroup = new QComboBox(this);
    cboGroup->setObjectName(QStringLiteral("cboGroup"));
    // A new group name can be typed as well as picked. It is not added to the list on Return; Save
    // takes it from the current text, and load fills the list again from the names in use.
    cboGroup->setEditable(true);
    cboGroup->setInsertPolicy(QComboBox::NoInsert);
    cboGroup->setMinimumContentsLength(12);
    cboGroup->setToolTip(QStringLiteral("Of the auctions of one group at most one is won: once one is won, the "
                                        "others are not bid on."));
    txtBidMinutes = box(this, "txtBidMinutes");
    // Two characters, so 99 minutes at most. The seconds box sets no such limit, and its content
    // is judged by the save.
    txtBidMinutes->setMaxLength(2);
    txtBidMinutes->setFixedWidth(FormUtil::twips(this, 420));
    txtSeconds = box(this, "txtSeconds");
    txtSeconds->setFixedWidth(FormUtil::twips(this, 420));
    cmdSaveInfo = new QPushButton(QStringLiteral("Save"), this);
    cmdSaveInfo->setObjectName(QStringLiteral("cmdSaveInfo"));
    cmdSettings = new QPushButton(QStringLiteral("Settings"), this);
    cmdSettings->setObjectName(QStringLiteral("cmdSettings"));

    // These hold fetched values without a place in the layout. The current bid is still seen,
    // through the label that follows txtcBid.
    txtcBid = box(this, "txtcBid");
    txtBidder = box(this, "txtBidder");
    txtBidEndsRaw = box(this, "txtBidEndsRaw");
    txtBidURL = box(this, "txtBidURL");
    // As children outside any layout they would otherwise be drawn over the page's top left
    // corner.
    for (QLineEdit* hidden : {txtcBid, txtBidder, txtBidEndsRaw, txtBidURL}) {
        hidden->setVisible(false);
    }

    auto* bidRow = new QHBoxLayout;
    bidRow->addWidget(caption(QStringLiteral("My Max Bid:"), this));
    bidRow->addWidget(txtBid);
    bidRow->addSpacing(12);
    bidRow->addWidget(cnkBidIncrement);
    bidRow->addSpacing(12);
    bidRow->addWidget(caption(QStringLiteral("Group:"), this));
    bidRow->addWidget(cboGroup);
    bidRow->addStretch();
    auto* leadRow = new QHBoxLayout;
    leadRow->addWidget(caption(QStringLiteral("Bid will be placed:"), this));
    leadRow->addWidget(txtBidMinutes);
    leadRow->addWidget(caption(QStringLiteral("Minutes"), this));
    leadRow->addWidget(txtSeconds);
    leadRow->addWidget(caption(QStringLiteral("Seconds"), this));
    leadRow->addStretch();
    leadRow->addWidget(cmdSaveInfo);
    leadRow->addWidget(cmdSettings);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(fraAuctionItem);
    layout->addLayout(bidRow);
    layout->addLayout(leadRow);
    layout->addStretch();

    // The current bid is shown after the label's "$".
    connect(txtcBid, &QLineEdit::textChanged, this, [this](const QString& text) {
        // "$12.50" becomes "12.50", so the sign is not shown twice; text without a leading "$" is
        // passed on unchanged. Clearing txtcBid empties the label too.
        lblCBidAmount->setText(text.startsWith(QLatin1Char('$')) ? text.mid(1) : text);
    });
    connect(cmdGetInfo, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdGetInfo_Click(); }); });
    connect(txtItemNumber, &QLineEdit::returnPressed, this,
            [this] { FormUtil::guarded([this] { cmdGetInfo_Click(); }); });
    connect(cmdSaveInfo, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdSaveInfo_Click(); }); });
    connect(cmdSettings, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdSettings_Click(); }); });
}

void MyBidPage::load()
{
    // Raising the generation makes a fetch still under way count as overtaken, so its late answer
    // cannot fill the emptied boxes. That callback then leaves the busy state alone, which is why
    // it is ended here.
    ++m_getInfoGeneration;
    setBusy(false);
    // Empty means the boxes belong to no fetched item. Save then skips its comparison, so an
    // auction can be typed in by hand.
    m_filledFor.clear();
    for (QLineEdit* edit :
         {txtBid, txtItemNumber, txtAuctionTitle, txtAuctionEnds, txtcBid, txtBidEndsRaw, txtBidder, txtBidURL}) {
        edit->clear();
    }
    txtBidMinutes->setText(QStringLiteral("0"));
    txtSeconds->setText(QStringLiteral("30"));
    cnkBidIncrement->setChecked(false);
    cboGroup->clear();
    // The empty first entry is the one selected, so a form left untouched is saved with an empty
    // group.
    cboGroup->addItem(QString());
    cboGroup->addItems(SnipeGroup::namesInUse());
    cboGroup->setCurrentIndex(0);
}

void MyBidPage::cmdGetInfo_Click()
{
    // Copied for the message, since the box may hold another number by the time the answer comes.
    // An empty box starts no fetch and shows nothing.
    const QString item = txtItemNumber->text();
    startGetInfo([item](const GetInfoOutcome& outcome) {
        // An overtaken fetch stays silent as well: its answer no longer concerns what the form
        // shows.
        if (outcome.kind != GetInfoOutcome::Kind::Failed) {
            return;
        }
        Prompt::current().ask(
            QStringLiteral("Unable to get the information of item %1:\n%2").arg(item, outcome.failure),
            Prompt::Buttons::Ok, Prompt::Icon::Exclamation, Prompt::applicationTitle());
    });
}

bool MyBidPage::getInfo(const QString& itemNumber, GetInfoDone done)
{
    // The box is set first because startGetInfo reads the number from it, and the callback later
    // compares against it. With an empty number the result is false and done is never called.
    txtItemNumber->setText(itemNumber);
    return startGetInfo(std::move(done));
}

bool MyBidPage::startGetInfo(GetInfoDone done)
{
    const QString item = txtItemNumber->text();
    if (item.isEmpty()) {
        return false;
    }
    // Each fetch keeps its own number. If fetch 4 is running and a second press makes the counter
    // 5, the answer to 4 finds 5 and touches neither the boxes nor the busy state; only the answer
    // to 5 does.
    const int generation = ++m_getInfoGeneration;
    m_getInfoItem = item;
    ItemFetch::fetch(item, this, [this, generation, item, done = std::move(done)](const ItemFetchResult& result) {
        GetInfoOutcome outcome;
        if (generation != m_getInfoGeneration) {
            // A later Get Info (or the window's load) owns the boxes now.
            outcome.kind = GetInfoOutcome::Kind::Overtaken;
        } else if (txtItemNumber->text() != item) {
            // The number was changed meanwhile: this item's data is not what the box asks for.
            setBusy(false);
            // The comparison is exact, so even an added space counts as a change. The boxes keep
            // their old content, and busy is ended because this is still the latest fetch.
            outcome.kind = GetInfoOutcome::Kind::Overtaken;
        } else if (!result.ok()) {
            // The boxes keep what an earlier fetch put there and m_filledFor still names that
            // item, so Save goes on refusing them for a different number.
            setBusy(false);
            outcome.kind = GetInfoOutcome::Kind::Failed;
            outcome.failure = failureOf(result);
        } else {
            setBusy(false);
            const ItemData& page = *result.item;
            txtAuctionTitle->setText(page.title);
            txtAuctionEnds->setText(GeneralDate::format(page.ends));
            // This replaces a maximum the user typed before or during the fetch; the bid has to be
            // entered after the information is shown.
            txtBid->setText(page.pageAmount);
            txtcBid->setText(page.currentBid);
            txtBidder->setText(page.bidder);
            txtBidEndsRaw->setText(page.endsRaw);
            txtBidURL->setText(page.url);
            // Ties the boxes to this item; Save compares the number box with it.
            m_filledFor = item;
        }
        // Called for every outcome, and only after the boxes and the busy state are settled, so
        // the receiver may start another fetch or save at once.
        if (done) {
            done(outcome);
        }
    });
    // Relies on the callback running after fetch has returned; were it to run earlier, its end of
    // the busy state would be undone here.
    setBusy(true);
    return true;
}

void MyBidPage::cmdSaveInfo_Click()
{
    Prompt& prompt = Prompt::current();
    // The boxes must hold the data of the item that is stored: a title and
    // end of another item would time the bid for another auction.
    if (m_getInfoUnderWay) {
        prompt.ask(
            QStringLiteral("Get Info is still reading item %1. Save once its information is shown.").arg(m_getInfoItem),
            Prompt::Buttons::Ok, Prompt::Icon::Information, Prompt::applicationTitle());
        return;
    }
    if (!m_filledFor.isEmpty() && txtItemNumber->text().trimmed() != m_filledFor.trimmed()) {
        prompt.ask(QStringLiteral("The information shown is that of item %1. Press Get Info for item %2 before "
                                  "saving it.")
                       .arg(m_filledFor, txtItemNumber->text().trimmed()),
                   Prompt::Buttons::Ok, Prompt::Icon::Information, Prompt::applicationTitle());
        return;
    }
    BidEntryForm form;
    form.itemNumber = txtItemNumber->text();
    form.auctionTitle = txtAuctionTitle->text();
    form.auctionEnds = txtAuctionEnds->text();
    form.maxBid = txtBid->text();
    form.currentBid = txtcBid->text();
    form.minutes = txtBidMinutes->text();
    form.seconds = txtSeconds->text();
    form.increment = cnkBidIncrement->isChecked();
    form.bidEndsRaw = txtBidEndsRaw->text();
    form.bidUrl = txtBidURL->text();
    form.group = cboGroup->currentText();
    frmEbay* account = m_accountWindow ? m_accountWindow() : nullptr;
    const BidEntryOutcome outcome = BidEntry::save(form, account ? account->userId() : QString(),
                                                   account ? account->password() : QString());
    // Empty lead entries have become "0".
    if (txtBidMinutes->text() != form.minutes) {
        txtBidMinutes->setText(form.minutes);
    }
    if (txtSeconds->text() != form.seconds) {
        txtSeconds->setText(form.seconds);
    }

    using Step = BidEntryOutcome::Step;
    switch (outcome.step) {
    case Step::NoAccount:
        if (prompt.ask(outcome.message, Prompt::Buttons::YesNo, outcome.icon, Prompt::applicationTitle())
                == Prompt::Answer::Yes
            && account) {
            account->exec();
        }
        return;
    case Step::Unreadable:
        // Traced by the save; nothing is stored and nothing shown.
        return;
    case Step::Saved: {
        QString message = outcome.message;
        const QStringList closeCalls = SnipeGroup::closeCallTextsFor(form.itemNumber.trimmed());
        if (!closeCalls.isEmpty()) {
            message += QStringLiteral("\n\nNote: ") + closeCalls.join(QStringLiteral(".\nNote: ")) + QLatin1Char('.');
        }
        prompt.ask(message, Prompt::Buttons::Ok, outcome.icon, Prompt::applicationTitle());
        break;
    }
    case Step::MissingInput:
    case Step::InvalidAmount:
    case Step::InvalidLead:
    case Step::Expired:
    case Step::Duplicate:
    case Step::BadCount:
    case Step::WriteFailed:
        prompt.ask(outcome.message, Prompt::Buttons::Ok, outcome.icon, Prompt::applicationTitle());
        return;
    }
    Q_EMIT auctionSaved(form.itemNumber.trimmed());
}

void MyBidPage::cmdSettings_Click()
{
    // Does nothing when no source for the account window is set or when it gives null.
    if (frmEbay* account = m_accountWindow ? m_accountWindow() : nullptr) {
        account->exec();
    }
}

void MyBidPage::setBusy(bool busy)
{
    // The flag is what Save checks; the cursor only shows it. Get Info stays enabled, so a newer
    // fetch can replace one that is slow to answer.
    m_getInfoUnderWay = busy;
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}
