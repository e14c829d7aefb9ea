/*
 * Drives a property page that edits an alert control's look and shows the settings on a live
 * alert. selectionChanged loads the first selected control into the fields and into m_backColor,
 * m_foreColor and m_icon; the user edits these, and carryToPreview copies them, apart from the
 * icon, to the page's own alert. The selected control itself is changed only by applyChanges,
 * through the site. The colour and file dialogs come from CDLG.
 */
#include "Preview.h"

#include "AlertValue.h"
#include "CDLG.h"
#include "ClickLabel.h"
#include "LibrarySettings.h"
#include "controlhost/gui/PictureText.h"
#include "nxTRAYALERT.h"
#include "prompt/Prompt.h"
#include "shell/ShellOpen.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// The page is laid out in twips at 96 dots per inch.
QRect twips(int left, int top, int width, int height)
{
    // 1440 twips make an inch, so at 96 dots one pixel is 15 twips: the page's 5925 by 3495
    // becomes 395 by 233. The division drops any remainder.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

const QString PreviewCaption = QStringLiteral("This is a preview|so you can review|your color settings.");

// The number at the start of text, as a "read as a number" conversion reads
// it: blanks are skipped, "&H" and "&O" start hexadecimal and octal numbers,
// and reading stops at the first character that cannot continue the number;
// no number is 0.
double leadingNumber(const QString& text)
{
    QString s;
    // Blanks go wherever they stand, so "1 2" reads as 12.
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
            s.append(c);
        }
    }
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = s.at(1).toUpper() == QLatin1Char('H') ? 16 : 8;
        int end = 2;
        while (end < s.size()) {
            bool digit = false;
            QString(s.at(end)).toInt(&digit, base);
            if (!digit)
                break;
            ++end;
        }
        bool ok = false;
        const qint64 value = s.mid(2, end - 2).toLongLong(&ok, base);
        // "&HFF" gives 255. A prefix with no digits after it, or a number too large for a signed
        // 64-bit value, fails to convert and gives 0.
        return ok ? double(value) : 0.0;
    }
    int end = 0;
    auto digits = [&]() {
        const int start = end;
        // isDigit also accepts digits of other scripts; the limit of 128 keeps only 0 to 9.
        while (end < s.size() && s.at(end).isDigit() && s.at(end).unicode() < 128)
            ++end;
        return end - start;
    };
    if (end < s.size() && (s.at(end) == QLatin1Char('+') || s.at(end) == QLatin1Char('-')))
        ++end;
    int count = digits();
    if (end < s.size() && s.at(end) == QLatin1Char('.')) {
        ++end;
        count += digits();
    }
    // Digits on either side of the point count together, so ".5" and "5." are numbers, while "-"
    // or "." alone is 0.
    if (count == 0)
        return 0.0;
    // The exponent is taken only if digits follow it: "2e" ends after the 2, and "1.5d2" is read
    // whole as 150.
    int numberEnd = end;
    if (end < s.size() && (s.at(end).toUpper() == QLatin1Char('E') || s.at(end).toUpper() == QLatin1Char('D'))) {
        ++end;
        if (end < s.size() && (s.at(end) == QLatin1Char('+') || s.at(end) == QLatin1Char('-')))
            ++end;
        if (digits() > 0)
            numberEnd = end;
    }
    QString number = s.left(numberEnd);
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

// The value goes through plainColor with the palette first and is then split with red in the
// lowest byte: a plain 0xFF8000 has red 0x00, green 0x80 and blue 0xFF.
QColor shownColor(quint32 value, const QPalette& palette)
{
    const quint32 plain = nxTRAYALERT::plainColor(value, palette);
    return QColor(int(plain & 0xFF), int((plain >> 8) & 0xFF), int((plain >> 16) & 0xFF));
}

// Gives null for a null pointer as well as for an object of another class, so one test covers
// both.
nxTRAYALERT* alertOf(QObject* object)
{
    return qobject_cast<nxTRAYALERT*>(object);
}
} // namespace

Preview::Preview(QWidget* parent)
    : QWidget(parent)
{
    build();
}

Preview::~Preview() = default;

// Creates the widgets as children of the page, which therefore deletes them, then connects them
// and paints the swatches in the starting colours, before any selection has arrived.
void Preview::build()
{
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(caption());
    setFixedSize(twips(0, 0, 5925, 3495).size());

    auto label = [this](const char* name, const QString& text, QRect where) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(where);
        return l;
    };
    auto lineEdit = [this](const char* name, QRect where) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(where);
        return e;
    };
    auto swatch = [this](const char* name, QRect where) {
        auto* s = new ClickLabel(this);
        s->setObjectName(QLatin1String(name));
        s->setGeometry(where);
        s->setFrameShape(QFrame::Panel);
        s->setFrameShadow(QFrame::Sunken);
        // Without this the label would not paint its Window colour, which is what showSwatch sets.
        s->setAutoFillBackground(true);
        s->setCursor(Qt::PointingHandCursor);
        return s;
    };
    auto button = [this](const char* name, const QString& text, QRect where) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(where);
        return b;
    };

    m_lblGradientAdjustment = label("lblGradientAdjustment", QStringLiteral("GradientAdjustment:"), twips(90, 120, 1605, 240));
    m_txtGradientAdjustment = lineEdit("txtGradientAdjustment", twips(1800, 120, 645, 285));
    m_lblSpeed = label("lblSpeed", QStringLiteral("Speed:"), twips(90, 480, 645, 240));
    m_txtSpeed = lineEdit("txtSpeed", twips(1800, 480, 645, 270));
    m_Label1 = label("Label1", QStringLiteral("Backcolor:"), twips(2520, 120, 885, 240));
    m_picBACK = swatch("picBACK", twips(3480, 120, 615, 255));
    m_Label2 = label("Label2", QStringLiteral("Forecolor:"), twips(2520, 480, 885, 240));
    m_picFORE = swatch("picFORE", twips(3480, 480, 615, 255));
    m_chkPlaySound = new QCheckBox(QStringLiteral("PlaySound"), this);
    m_chkPlaySound->setObjectName(QStringLiteral("chkPlaySound"));
    m_chkPlaySound->setGeometry(twips(4320, 120, 1125, 285));
    m_Label5 = label("Label5", QStringLiteral("Default icon:"), twips(120, 840, 1485, 240));
    m_imgICON = new ClickLabel(this);
    m_imgICON->setObjectName(QStringLiteral("imgICON"));
    m_imgICON->setGeometry(twips(1800, 840, 480, 480));
    m_imgICON->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_imgICON->setCursor(Qt::PointingHandCursor);
    m_cmdLOADICON = button("cmdLOADICON", QStringLiteral("&Load Icon..."), twips(240, 1080, 1215, 375));
    m_cmdCLEAR = button("cmdCLEAR", QStringLiteral("&Clear Icon"), twips(240, 1560, 1215, 375));
    m_nxALERT = new nxTRAYALERT(this);
    m_nxALERT->setObjectName(QStringLiteral("nxALERT"));
    m_nxALERT->move(twips(4320, 480, 0, 0).topLeft() + QPoint(0, 6));
    m_cmdPREVIEW = button("cmdPREVIEW", QStringLiteral("&Preview"), twips(4560, 3000, 1215, 375));
    m_lblURL = new ClickLabel(LibrarySettings::homePage(), this);
    m_lblURL->setObjectName(QStringLiteral("lblURL"));
    m_lblURL->setGeometry(twips(1080, 3120, 1695, 255));
    // Plain text keeps markup in the configured address from being interpreted.
    m_lblURL->setTextFormat(Qt::PlainText);
    m_lblURL->setCursor(Qt::PointingHandCursor);
    QPalette linkPalette = m_lblURL->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 0xFF));
    m_lblURL->setPalette(linkPalette);
    // The address may be longer than the label: it shows whole, to the right.
    m_lblURL->adjustSize();
    m_lblURL->resize(qMax(m_lblURL->width(), twips(0, 0, 1695, 255).width()), m_lblURL->height());

    // textEdited and clicked fire for the user's actions, not for setText or setChecked, so
    // loading a selection does not mark the page as changed.
    connect(m_txtSpeed, &QLineEdit::textEdited, this, &Preview::setChanged);
    connect(m_txtGradientAdjustment, &QLineEdit::textEdited, this, &Preview::setChanged);
    connect(m_chkPlaySound, &QCheckBox::clicked, this, &Preview::setChanged);
    connect(m_picBACK, &ClickLabel::clicked, this, &Preview::picBACK_Click);
    connect(m_picFORE, &ClickLabel::clicked, this, &Preview::picFORE_Click);
    connect(m_imgICON, &ClickLabel::clicked, this, &Preview::imgICON_Click);
    connect(m_cmdLOADICON, &QPushButton::clicked, this, &Preview::imgICON_Click);
    connect(m_cmdCLEAR, &QPushButton::clicked, this, &Preview::cmdCLEAR_Click);
    connect(m_cmdPREVIEW, &QPushButton::clicked, this, &Preview::cmdPREVIEW_Click);
    connect(m_nxALERT, &nxTRAYALERT::Click, this, &Preview::nxALERT_Click);
    connect(m_lblURL, &ClickLabel::clicked, this, &Preview::lblURL_Click);

    showSwatch(m_picBACK, m_backColor);
    showSwatch(m_picFORE, m_foreColor);
}

void Preview::setSite(PropertyPageSite* site)
{
    m_site = site;
}

// Falls back to the page's own site until setSite gives one, and again after setSite(nullptr), so
// callers need no null check.
PropertyPageSite& Preview::site()
{
    return m_site ? *m_site : m_ownSite;
}

void Preview::setChanged()
{
    site().setPageChanged(true);
}

void Preview::showSwatch(ClickLabel* swatch, quint32 color)
{
    QPalette palette = swatch->palette();
    // The colour is resolved with the page's palette, not the label's, because earlier calls have
    // replaced the label's Window colour.
    palette.setColor(QPalette::Window, shownColor(color, this->palette()));
    swatch->setPalette(palette);
}

// Keeps the image itself beside the picture on show, since applyChanges compares it and the
// preview alert takes it.
void Preview::showIcon(const QImage& icon)
{
    m_icon = icon;
    m_imgICON->setPixmap(icon.isNull() ? QPixmap() : QPixmap::fromImage(icon));
}

// All selected objects are remembered, but only the first is shown. If the list is empty or its
// first object is not an alert, the fields keep their contents and still go to the preview.
void Preview::selectionChanged(const QList<QObject*>& selected)
{
    m_selected.clear();
    for (QObject* object : selected) {
        m_selected.append(object);
    }
    if (nxTRAYALERT* S = selected.isEmpty() ? nullptr : alertOf(selected.first())) {
        const AlertProperties& p = S->properties();
        m_txtSpeed->setText(QString::number(p.Speed()));
        m_chkPlaySound->setChecked(p.PlaySound());
        m_backColor = p.BackColor();
        showSwatch(m_picBACK, m_backColor);
        m_foreColor = p.ForeColor();
        showSwatch(m_picFORE, m_foreColor);
        // Fifteen digits instead of the default six: 0.12345678 would otherwise show as 0.123457,
        // and applying would then write the shortened value.
        m_txtGradientAdjustment->setText(QString::number(p.GradientAdjustment(), 'g', 15));
        showIcon(p.DefaultIcon());
        // The page has no field for this setting, so it goes straight to the preview alert.
        bool inset = p.TextInset();
        m_nxALERT->properties().setTextInset(inset);
    }
    carryToPreview();
}

// The gradient is read leniently here, so "12abc" previews as 12 and an empty field as 0. A speed
// that does not convert leaves the preview's speed as it was. The icon is not copied;
// cmdPREVIEW_Click does that.
void Preview::carryToPreview()
{
    AlertProperties& preview = m_nxALERT->properties();
    preview.setBackColor(m_backColor);
    preview.setForeColor(m_foreColor);
    // A grey check box counts as checked here.
    preview.setPlaySound(m_chkPlaySound->checkState() != Qt::Unchecked);
    preview.setGradientAdjustment(leadingNumber(m_txtGradientAdjustment->text()));
    qint64 speed = 0;
    if (AlertValue::toWhole(m_txtSpeed->text(), -2147483648LL, 2147483647LL, speed) == AlertValue::Conversion::Ok) {
        qint32 kept = qint32(speed);
        preview.setSpeed(kept);
    }
}

void Preview::writeIfChanged(QObject* target, const char* name, const QVariant& value)
{
    // An unchanged value is not written again: at design time every write is
    // an undo step and a property the saved form keeps.
    if (target->property(name) != value) {
        site().setObjectProperty(target, name, value);
    }
}

// Writes to the first selected object only, and only if it is an alert. The changed mark is
// cleared last, after the writes, and also when there was nothing to write to.
void Preview::applyChanges()
{
    QObject* target = m_selected.isEmpty() ? nullptr : m_selected.first().data();
    if (nxTRAYALERT* S = alertOf(target)) {
        // Each text goes through the conversion of its property; a text that
        // is not a number leaves that property as it is.
        qint64 speed = 0;
        if (AlertValue::toWhole(m_txtSpeed->text(), -2147483648LL, 2147483647LL, speed) == AlertValue::Conversion::Ok) {
            writeIfChanged(S, "Speed", qint32(speed));
        }
        writeIfChanged(S, "PlaySound", m_chkPlaySound->checkState() == Qt::Checked);
        double gradient = 0;
        if (AlertValue::toDouble(m_txtGradientAdjustment->text(), gradient) == AlertValue::Conversion::Ok) {
            writeIfChanged(S, "GradientAdjustment", gradient);
        }
        // A colour the page still shows as read (a system colour among them)
        // stays as it is.
        if (m_backColor != S->properties().BackColor()) {
            writeIfChanged(S, "BackColor", shownColor(m_backColor, palette()));
        }
        if (m_foreColor != S->properties().ForeColor()) {
            writeIfChanged(S, "ForeColor", shownColor(m_foreColor, palette()));
        }
        if (m_icon != S->properties().DefaultIcon()) {
            site().setObjectProperty(S, "DefaultIcon", PictureText::toText(m_icon));
        }
    }
    carryToPreview();
    site().setPageChanged(false);
}

void Preview::picBACK_Click()
{
    chooseColor(m_picBACK, m_backColor);
}

void Preview::picFORE_Click()
{
    chooseColor(m_picFORE, m_foreColor);
}

// color is the page's member behind the swatch, changed in place; the selected control gets it
// only when the page is applied.
void Preview::chooseColor(ClickLabel* swatch, quint32& color)
{
    CDLG dialogs;
    CDLG::ChooseColorArgs args;
    args.Color = qint32(nxTRAYALERT::plainColor(color, palette()));
    args.AnyColor = true;
    args.FullOpen = true;
    args.Owner = qint64(window()->winId());
    dialogs.VBChooseColor(args);
    // Color decides the outcome, not the return value: -1 leaves the swatch and the page's colour
    // untouched.
    if (args.Color != -1) {
        color = quint32(args.Color);
        showSwatch(swatch, color);
    }
}

// Serves both the icon image and the Load button.
void Preview::imgICON_Click()
{
    CDLG dialogs;
    CDLG::OpenFileArgs args;
    args.Filename = QString();
    args.FileMustExist = true;
    args.MultiSelect = false;
    args.Filter = QStringLiteral("Image Files|*.ico;*.jpg;*.bmp|All Files|*.*");
    args.FilterIndex = 1;
    args.InitDir = QDir::currentPath();
    args.DlgTitle = QStringLiteral("Load Default Icon");
    args.Owner = qint64(window()->winId());
    if (dialogs.VBGetOpenFileName(args) && !args.Filename.isEmpty()) {
        const QImage picture(args.Filename);
        // A file that Qt cannot read as an image leaves the current icon in place.
        if (!picture.isNull()) {
            showIcon(picture);
        }
    }
}

void Preview::cmdCLEAR_Click()
{
    showIcon(QImage());
}

void Preview::cmdPREVIEW_Click()
{
    // The fields and the icon are copied before the alert opens, so it shows edits that have not
    // been applied yet.
    carryToPreview();
    m_nxALERT->properties().setDefaultIcon(m_icon);
    QString text = PreviewCaption;
    try {
        m_nxALERT->OpenIt(text);
    } catch (const std::exception&) {
        // The page shows no errors of its own.
    }
}

void Preview::nxALERT_Click(const QString& AlertReturnValue, qint16 Index, bool TextClicked)
{
    Q_UNUSED(AlertReturnValue)
    Q_UNUSED(TextClicked)
    try {
        // Closes the clicked alert by the index that came with the signal, whether or not its text
        // was hit.
        m_nxALERT->CloseIt(Index);
    } catch (const std::exception&) {
    }
}

void Preview::lblURL_Click()
{
    QString link = m_lblURL->text();
    ExecuteLink(link);
}

// Empty text is ignored without a message; if the address cannot be opened, the user gets a
// warning that names it.
void Preview::ExecuteLink(QString& LINK)
{
    if (LINK.isEmpty()) {
        return;
    }
    if (!ShellOpen::current().open(LINK)) {
        Prompt::current().ask(QStringLiteral("Error jumping to:") + LINK, Prompt::Buttons::Ok,
                              Prompt::Icon::Exclamation, QStringLiteral("Warning"));
    }
}
