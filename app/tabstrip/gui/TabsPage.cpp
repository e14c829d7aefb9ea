/*
 * Shows one tab of the bound control at a time and holds edits in the fields until they are
 * written. selectionChanged binds a control and shows a tab through hsb_Change and showTab; typing
 * and the buttons call markChanged. applyChanges writes the fields to tab m_currentIndex, so
 * hsb_Change and cmdAddTab_Click call it before they move that index to another tab. Writes to the
 * control go through site(), while reads go to the control itself.
 */
#include "TabsPage.h"

#include "ImagePicture.h"
#include "controlhost/gui/PictureText.h"
#include "core/AppError.h"
#include "core/NumberText.h"
#include "prompt/Prompt.h"
#include "xpNotchTab.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace
{
constexpr qint32 newTabWidth = 60;
constexpr int pictureSide = 48;
// The longest file name the dialog hands back, its terminating character included.
constexpr int fileNameBuffer = 260;

// A name of 259 characters is returned, one of 260 gives an empty string, which cmdOpenDlg_Click
// takes as a cancelled dialog.
QString systemPictureChooser(QWidget* owner)
{
    const QString file = QFileDialog::getOpenFileName(owner, QStringLiteral("Load Picture"), QString(),
                                                      QStringLiteral("All Picture Files (*.bmp *.ico *.gif)"));
    // A name the buffer cannot hold comes back as no choice.
    return file.size() < fileNameBuffer ? file : QString();
}

QLabel* label(const QString& text, QWidget* parent, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* pictureButton(QStyle::StandardPixmap icon, const QString& tip, QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(icon, nullptr, button));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tip);
    button->setFixedSize(28, 26);
    return button;
}

// Works on its own copy of the list, so the caller's stays unchanged. The index counts from 1 and
// must lie within the list: index 2 replaces list[1].
QStringList replaced(QStringList list, qint32 index, const QString& value)
{
    list[index - 1] = value;
    return list;
}

QString pictureText(const TabPicturePtr& picture)
{
    const QImage* image = ImagePicture::imageOf(picture);
    if (!image) {
        return {};
    }
    return QString::fromLatin1(PictureText::toText(*image, picture->kind() == TabPicture::Kind::Icon));
}
} // namespace

TabsPage::TabsPage(QWidget* parent)
    : QWidget(parent)
    , m_chooser(systemPictureChooser)
{
    setObjectName(QStringLiteral("TabsPage"));
    build();
}

TabsPage::~TabsPage() = default;

void TabsPage::build()
{
    hsb = new QScrollBar(Qt::Horizontal, this);
    hsb->setObjectName(QStringLiteral("hsb"));
    // Tabs count from 1. Setting the range moves the bar's value from 0 to 1, before hsb_Change is
    // connected below.
    hsb->setRange(1, 1);
    hsb->setSingleStep(1);
    hsb->setPageStep(1);
    txtIndex = new QLineEdit(QStringLiteral("1"), this);
    txtIndex->setObjectName(QStringLiteral("txtIndex"));
    txtIndex->setReadOnly(true);
    txtIndex->setAlignment(Qt::AlignRight);
    txtIndex->setFixedWidth(48);
    for (std::size_t i = 0; i < txt.size(); ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->setObjectName(QStringLiteral("txt%1").arg(i));
        // textEdited reports typing but not setText, so filling the fields in showTab doesn't mark
        // the page as changed.
        connect(txt[i], &QLineEdit::textEdited, this, &TabsPage::markChanged);
    }
    txt[1]->setFixedWidth(80);
    txt[1]->setAlignment(Qt::AlignRight);

    Frame1 = new QGroupBox(QStringLiteral("Tab Picture"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    picTab = new QLabel(Frame1);
    picTab->setObjectName(QStringLiteral("picTab"));
    picTab->setFixedSize(pictureSide + 4, pictureSide + 4);
    picTab->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    picTab->setAlignment(Qt::AlignCenter);
    cmdOpenDlg = pictureButton(QStyle::SP_DialogOpenButton, QStringLiteral("Load Picture"), Frame1, "cmdOpenDlg");
    cmdDel = pictureButton(QStyle::SP_TrashIcon, QStringLiteral("Remove Picture"), Frame1, "cmdDel");
    auto* pictureButtons = new QVBoxLayout;
    pictureButtons->setSpacing(4);
    pictureButtons->addWidget(cmdOpenDlg);
    pictureButtons->addWidget(cmdDel);
    pictureButtons->addStretch();
    auto* frame = new QHBoxLayout(Frame1);
    frame->setContentsMargins(8, 4, 8, 8);
    frame->addWidget(picTab, 0, Qt::AlignTop);
    frame->addLayout(pictureButtons);
    frame->addStretch();

    cmdAddTab = new QPushButton(QStringLiteral("Add Tab"), this);
    cmdAddTab->setObjectName(QStringLiteral("cmdAddTab"));
    cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(label(QStringLiteral("Index :"), this, "Label3"), 0, 0);
    auto* indexRow = new QHBoxLayout;
    indexRow->addWidget(hsb, 1);
    indexRow->addWidget(txtIndex);
    grid->addLayout(indexRow, 0, 1);
    grid->addWidget(label(QStringLiteral("Tab Text :"), this, "Label1"), 1, 0);
    grid->addWidget(txt[0], 1, 1);
    grid->addWidget(label(QStringLiteral("Tab Width :"), this, "Label2"), 2, 0);
    grid->addWidget(txt[1], 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAddTab);
    buttons->addWidget(cmdDelete);

    // Wide enough for the scroll bar to be a handy index chooser.
    setMinimumWidth(360);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);
    page->setSpacing(8);
    page->addLayout(grid);
    page->addWidget(Frame1);
    page->addStretch();
    page->addLayout(buttons);

    connect(hsb, &QScrollBar::valueChanged, this, &TabsPage::hsb_Change);
    connect(cmdAddTab, &QPushButton::clicked, this, &TabsPage::cmdAddTab_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &TabsPage::cmdDelete_Click);
    connect(cmdOpenDlg, &QPushButton::clicked, this, &TabsPage::cmdOpenDlg_Click);
    connect(cmdDel, &QPushButton::clicked, this, &TabsPage::cmdDel_Click);
}

QString TabsPage::caption() const
{
    return QStringLiteral("Tabs");
}

void TabsPage::setSite(PropertyPageSite* site)
{
    m_site = site;
}

void TabsPage::setPictureChooser(PictureChooser chooser)
{
    // An empty chooser would throw when called, so it brings back the system dialog and m_chooser
    // stays callable.
    m_chooser = chooser ? std::move(chooser) : PictureChooser(systemPictureChooser);
}

void TabsPage::selectionChanged(const QList<QObject*>& selected)
{
    // m_control is a QPointer and turns null when the control is destroyed, which the null checks
    // in the other methods rely on.
    m_control = selected.isEmpty() ? nullptr : qobject_cast<xpNotchTab*>(selected.first());
    if (!m_control || m_control->NumberOfTabs() == 0) {
        return;
    }
    {
        // The index change below runs once, for the new control.
        const QSignalBlocker quiet(hsb);
        hsb->setMaximum(m_control->NumberOfTabs());
    }
    txtIndex->setText(QStringLiteral("1"));
    m_currentIndex = 1;
    hsb_Change(hsb->value());
}

// Pending edits are written while m_currentIndex still names the tab they belong to. With edits on
// tab 2 and the bar moved to 3, applyChanges writes tab 2, then the index becomes 3 and showTab
// loads tab 3.
void TabsPage::hsb_Change(int value)
{
    txtIndex->setText(QString::number(value));
    if (m_changed && value != m_currentIndex) {
        try {
            applyChanges();
        } catch (const AppError& error) {
            // The shown tab keeps its unsaved values and stays shown.
            Prompt::current().ask(error.description(), Prompt::Buttons::Ok, Prompt::Icon::Critical,
                                  Prompt::applicationTitle());
            // Without the blocker, setValue would run hsb_Change again, and showTab would
            // overwrite the unsaved values with the stored ones.
            const QSignalBlocker quiet(hsb);
            hsb->setValue(m_currentIndex);
            txtIndex->setText(QString::number(m_currentIndex));
            return;
        }
    }
    m_currentIndex = value;
    showTab(value);
    cmdDelete->setEnabled(value != 0);
}

void TabsPage::showTab(qint32 index)
{
    if (!m_control || index < 1 || index > m_control->NumberOfTabs()) {
        return;
    }
    NotchTabModel& tabs = m_control->model();
    txt[0]->setText(tabs.TabCaption(index));
    txt[1]->setText(QString::number(tabs.TabWidth(index)));
    setPicture(tabs.TabPicture(index));
}

// Each list property is written whole, with one entry replaced, in the order caption, width,
// picture. If the width fails to convert, the picture isn't written either and the changed flag
// stays set. When the index no longer matches a tab, nothing is written and the flag is still
// cleared.
void TabsPage::applyChanges()
{
    const qint32 index = m_currentIndex;
    if (m_control && index >= 1 && index <= m_control->NumberOfTabs()) {
        if (txt[1]->text().isEmpty()) {
            txt[1]->setText(QString::number(newTabWidth));
        }
        PropertyPageSite& target = site();
        target.setObjectProperty(m_control, "TabCaptions", replaced(m_control->TabCaptions(), index, txt[0]->text()));
        const qint32 width = NumberText::toInt32(txt[1]->text());
        target.setObjectProperty(m_control, "TabWidths",
                                 replaced(m_control->TabWidths(), index, QString::number(width)));
        target.setObjectProperty(m_control, "TabPictures",
                                 replaced(m_control->TabPictures(), index, pictureText(m_picture)));
    }
    clearChanged();
}

// Edits go to the current tab before the count grows; if that fails, no tab is added and the
// fields stay. With 3 tabs, the new count is 4 and m_currentIndex becomes 4, so the next
// applyChanges fills the new tab.
void TabsPage::cmdAddTab_Click()
{
    if (!m_control) {
        return;
    }
    if (m_changed) {
        try {
            applyChanges();
        } catch (const AppError& error) {
            Prompt::current().ask(error.description(), Prompt::Buttons::Ok, Prompt::Icon::Critical,
                                  Prompt::applicationTitle());
            return;
        }
    }
    site().setObjectProperty(m_control, "NumberOfTabs", m_control->NumberOfTabs() + 1);
    const qint32 count = m_control->NumberOfTabs();
    hsb->setMaximum(count);
    markChanged();
    // The shown caption and width stay, to be applied to the new tab.
    m_currentIndex = count;
    setPicture({});
}

void TabsPage::cmdDelete_Click()
{
    if (!m_control) {
        return;
    }
    // The only tab is never deleted.
    if (m_control->NumberOfTabs() > 1) {
        site().setObjectProperty(m_control, "NumberOfTabs", m_control->NumberOfTabs() - 1);
    }
    // When the bar stood above the new maximum, Qt lowers its value and hsb_Change runs: at tab 3
    // of 3, the bar drops to 2 and tab 2 is shown. Edits still pending for tab 3 are discarded
    // then, because applyChanges finds index 3 beyond the count of 2.
    hsb->setMaximum(qMax(1, m_control->NumberOfTabs()));
    markChanged();
}

// Cancelling the dialog or choosing a file that can't be loaded keeps the current picture and the
// changed flag as they are. A loaded picture reaches the control with the next applyChanges.
void TabsPage::cmdOpenDlg_Click()
{
    const QString file = m_chooser(this);
    if (file.isEmpty()) {
        return;
    }
    const TabPicturePtr loaded = ImagePicture::load(file);
    if (!loaded) {
        return;
    }
    setPicture(loaded);
    markChanged();
}

void TabsPage::cmdDel_Click()
{
    setPicture({});
    markChanged();
}

// m_picture keeps the picture at full size for applyChanges; the scaling affects what picTab
// shows. A 96 by 32 image is shown as 48 by 16, and one that fits within 48 by 48 isn't enlarged.
void TabsPage::setPicture(const TabPicturePtr& picture)
{
    m_picture = picture;
    const QImage* image = ImagePicture::imageOf(picture);
    if (!image) {
        picTab->clear();
        return;
    }
    QPixmap shown = QPixmap::fromImage(*image);
    if (shown.width() > pictureSide || shown.height() > pictureSide) {
        shown = shown.scaled(pictureSide, pictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    picTab->setPixmap(shown);
}

// Sets the flag that hsb_Change and cmdAddTab_Click test, and tells the site as well, so both
// agree on whether edits are pending.
void TabsPage::markChanged()
{
    m_changed = true;
    site().setPageChanged(true);
}

void TabsPage::clearChanged()
{
    m_changed = false;
    site().setPageChanged(false);
}
