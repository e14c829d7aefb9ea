/*
 * Creates the window's child widgets in code and returns the preference controls to a blank state.
 * buildPages makes the page containers first and passes the first three to the page builders,
 * which store each control they make in the window's public members. The builders connect the
 * controls' signals last, so setting up a control runs no handler. Qt parents own everything made
 * here, so nothing is deleted by hand. resetPageControls uses the stored pointers without checking
 * them, so buildPages must have run before it.
 */
#include "frmBidlark.h"

#include "FormUtil.h"
#include "bidding/gui/UpdatePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The parent owns the returned label. Without a name the object name stays empty, so a lookup by
// name cannot find that label.
QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name) {
        l->setObjectName(QString::fromLatin1(name));
    }
    return l;
}
} // namespace

// Page numbers count from 1 and Pic from 0, so page 4, "Update", is Pic[3]. Pic[4] to Pic[6] are
// left empty here. The clock and notice are children of the window, not of a page, so they do not
// vanish when a page is hidden.
void frmBidlark::buildPages()
{
    for (int i = 0; i < 7; ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("Pic%1").arg(i));
        page->setAutoFillBackground(false);
        // An explicit hide keeps the page hidden when the window itself is shown. Without it, all
        // seven would appear with the window, one on top of another.
        page->setVisible(false);
        Pic[i] = page;
    }
    buildGeneralPage(Pic[0]);
    buildHotKeyPage(Pic[1]);
    buildAboutPage(Pic[2]);
    m_updatePage = new UpdatePage(Pic[3]);

    lblclock = label(QString(), this, "lblclock");
    lblclock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Below the pages, right-aligned: the long date does not fit beside the tabs.
    lblclock->setGeometry(FormUtil::twips(this, 90), FormUtil::twips(this, 3970), FormUtil::twips(this, 5775),
        FormUtil::twips(this, 300));

    // The notice sits just above the clock: it starts at 3380 and is 560 high, so it ends at 3940,
    // 30 units short of the clock's top at 3970. Changing either height or top means checking the
    // other.
    lblNotice = label(QString(), this, "lblNotice");
    lblNotice->setWordWrap(true);
    FormUtil::setNoticeLook(lblNotice);
    lblNotice->setVisible(false);
    lblNotice->setGeometry(FormUtil::twips(this, 90), FormUtil::twips(this, 3380), FormUtil::twips(this, 5775),
        FormUtil::twips(this, 560));
    // Made hidden and without a geometry of its own. Its click goes straight to exitProgram, while
    // the preference controls' handlers run through FormUtil::guarded.
    cmdNoticeExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdNoticeExit->setObjectName(QStringLiteral("cmdNoticeExit"));
    cmdNoticeExit->setVisible(false);
    connect(cmdNoticeExit, &QPushButton::clicked, this, [this] { exitProgram(); });
}

// Fills the first page with two group boxes and the Ok button. The nested layouts start without a
// parent and are taken over by the layout they are added to; the outer ones install themselves on
// the widget given to their constructor.
void frmBidlark::buildGeneralPage(QWidget* page)
{
    Frame8 = new QGroupBox(QStringLiteral("Reminder Preference"), page);
    Frame8->setObjectName(QStringLiteral("Frame8"));
    lblHotKey0 = label(QStringLiteral("Choose the number of minutes to alert prior to the expiration of auction item "
                                      "more the 24hrs"),
        Frame8, "lblHotKey0");
    lblHotKey0->setWordWrap(true);
    txtMinExpire = new QLineEdit(Frame8);
    txtMinExpire->setObjectName(QStringLiteral("txtMinExpire"));
    // The limit counts characters and also applies to text set by code: a sixth character is cut
    // off.
    txtMinExpire->setMaxLength(5);
    txtMinExpire->setFixedWidth(FormUtil::twips(page, 900));
    Command1 = new QPushButton(QStringLiteral("Apply"), Frame8);
    Command1->setObjectName(QStringLiteral("Command1"));
    const char* const alerts[] = {
        "Alert 1min < 5Min Expiration", "Alert 5min < 1hr Expiration", "Alert 1hr < 24hr Expiration"};
    auto* alertColumn = new QVBoxLayout;
    alertColumn->setSpacing(1);
    for (int i = 0; i < 3; ++i) {
        // The three labels share one object name, so tell them apart by their index in
        // lblDefaultAlert, not by a name lookup.
        lblDefaultAlert[i] = label(QString::fromLatin1(alerts[i]), Frame8, "lblDefaultAlert");
        QFont arial(QStringLiteral("Arial"));
        // The size follows the label's own font, so the text scales with the user's setting: 10
        // points becomes 9.
        arial.setPointSizeF(lblDefaultAlert[i]->font().pointSizeF() * 0.9);
        lblDefaultAlert[i]->setFont(arial);
        FormUtil::setTextColour(lblDefaultAlert[i], QColor(0x38, 0x4f, 0x98));
        alertColumn->addWidget(lblDefaultAlert[i]);
    }
    auto* minutesRow = new QHBoxLayout;
    minutesRow->addWidget(txtMinExpire);
    minutesRow->addWidget(Command1);
    auto* minutesColumn = new QVBoxLayout;
    minutesColumn->addLayout(minutesRow);
    minutesColumn->addStretch();
    auto* detailRow = new QHBoxLayout;
    detailRow->addLayout(minutesColumn);
    detailRow->addSpacing(12);
    detailRow->addLayout(alertColumn, 1);
    auto* reminder = new QVBoxLayout(Frame8);
    reminder->setContentsMargins(8, 4, 8, 6);
    reminder->setSpacing(4);
    reminder->addWidget(lblHotKey0);
    reminder->addLayout(detailRow);

    Frame3 = new QGroupBox(QStringLiteral("Other Preference"), page);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    chkDisplay = new QCheckBox(
        QStringLiteral("Display the appointment for review prior to saving to Outlook Calendar"), Frame3);
    chkDisplay->setObjectName(QStringLiteral("chkDisplay"));
    chkStartup = new QCheckBox(QStringLiteral("Run Gavelnote on Startup"), Frame3);
    chkStartup->setObjectName(QStringLiteral("chkStartup"));
    lblCalendar = label(QString(), Frame3, "lblCalendar");
    lblCalendar->setWordWrap(true);
    // The text includes a description taken from the settings. As plain text, characters such as <
    // are shown as they are and not read as markup.
    lblCalendar->setTextFormat(Qt::PlainText);
    lblCalendar->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Must come after lblCalendar is created: showCalendarPlace does nothing while that pointer is
    // null, and the label would stay empty.
    showCalendarPlace();
    auto* other = new QVBoxLayout(Frame3);
    other->setContentsMargins(8, 2, 8, 4);
    other->setSpacing(2);
    other->addWidget(chkDisplay);
    other->addWidget(chkStartup);
    other->addWidget(lblCalendar);

    cmdOk = new QPushButton(QStringLiteral("Ok"), page);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(cmdOk);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);
    layout->addWidget(Frame8);
    layout->addWidget(Frame3);
    layout->addLayout(okRow);
    layout->addStretch();

    connect(Command1, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { Command1_Click(); }); });
    // toggled also fires when code changes the box, not just on a user's click. Code that sets a
    // box without wanting its handler to run must block the signals, as resetPageControls does.
    connect(chkDisplay, &QCheckBox::toggled, this, [this] { FormUtil::guarded([this] { chkDisplay_Click(); }); });
    connect(chkStartup, &QCheckBox::toggled, this, [this] { FormUtil::guarded([this] { chkStartup_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdOk_Click(); }); });
    // Return in the minutes field does the same as its Apply button.
    connect(txtMinExpire, &QLineEdit::returnPressed, this, [this] { FormUtil::guarded([this] { Command1_Click(); }); });
}

// Both lists are left empty here. Choosing an entry in them triggers nothing by itself, as only
// the Apply button is connected, so modifier and key are taken together.
void frmBidlark::buildHotKeyPage(QWidget* page)
{
    Frame7 = new QGroupBox(QStringLiteral("Alert Preference"), page);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    chcDspAlert = new QCheckBox(QStringLiteral("Display alerts when reminders are added to outlook"), Frame7);
    chcDspAlert->setObjectName(QStringLiteral("chcDspAlert"));
    auto* alert = new QVBoxLayout(Frame7);
    alert->setContentsMargins(8, 4, 8, 6);
    alert->addWidget(chcDspAlert);

    Frame1 = new QGroupBox(QStringLiteral("HotKey Preference"), page);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblHotKey1 = label(QStringLiteral("This should happen when you hold down the:"), Frame1, "lblHotKey1");
    cmbModifier = new QComboBox(Frame1);
    cmbModifier->setObjectName(QStringLiteral("cmbModifier"));
    lblHotKey2 = label(QStringLiteral("And"), Frame1, "lblHotKey2");
    cmbKeys = new QComboBox(Frame1);
    cmbKeys->setObjectName(QStringLiteral("cmbKeys"));
    cmbKeys->setMaxVisibleItems(16);
    cmdChangeHK = new QPushButton(QStringLiteral("Apply"), Frame1);
    cmdChangeHK->setObjectName(QStringLiteral("cmdChangeHK"));
    auto* keyRow = new QHBoxLayout;
    // Spare width is shared 1 to 2 between the lists: of 90 spare pixels, the modifier list gets
    // 30 and the key list 60.
    keyRow->addWidget(cmbModifier, 1);
    keyRow->addWidget(lblHotKey2);
    keyRow->addWidget(cmbKeys, 2);
    keyRow->addWidget(cmdChangeHK);
    auto* hotkey = new QVBoxLayout(Frame1);
    hotkey->setContentsMargins(8, 4, 8, 6);
    hotkey->addWidget(lblHotKey1);
    hotkey->addLayout(keyRow);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    layout->addWidget(Frame7);
    layout->addWidget(Frame1);
    layout->addStretch();

    connect(chcDspAlert, &QCheckBox::toggled, this, [this] { FormUtil::guarded([this] { chcDspAlert_Click(); }); });
    connect(cmdChangeHK, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { cmdChangeHK_Click(); }); });
}

void frmBidlark::buildAboutPage(QWidget* page)
{
    lblAboutTitle = label(QStringLiteral("Bidlark Application"), page, "lblAboutTitle");
    QFont titleFont = lblAboutTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    titleFont.setBold(true);
    lblAboutTitle->setFont(titleFont);
    FormUtil::setTextColour(lblAboutTitle, QColor(0x38, 0x4f, 0x98));
    lblAboutTitle->setAlignment(Qt::AlignCenter);
    lblAboutText = label(QStringLiteral("Bidlark Application empowers you to set up Microsoft Outlook Reminder from an "
                                        "ebay item."),
        page, "lblAboutText");
    lblAboutText->setWordWrap(true);
    lblAboutText->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    // One part of the spare height goes above the text and two below, so the block sits a little
    // above the middle.
    layout->addStretch();
    layout->addWidget(lblAboutTitle);
    layout->addSpacing(10);
    layout->addWidget(lblAboutText);
    layout->addStretch(2);
}

// Leaves all pages hidden, so one has to be shown again afterwards. Clearing the lists matters
// when they are filled again, since added entries would otherwise follow the old ones.
void frmBidlark::resetPageControls()
{
    // A load starts from the controls as designed: boxes unchecked, lists empty.
    for (QCheckBox* box : {chkDisplay, chkStartup, chcDspAlert}) {
        // Unchecking a checked box would emit toggled and run its click handler as if the user had
        // changed the preference. The blocker lasts for one pass of the loop, then the box signals
        // again.
        const QSignalBlocker blocker(box);
        box->setChecked(false);
    }
    cmbModifier->clear();
    cmbKeys->clear();
    txtMinExpire->clear();
    for (QWidget* page : Pic) {
        page->setVisible(false);
    }
}
