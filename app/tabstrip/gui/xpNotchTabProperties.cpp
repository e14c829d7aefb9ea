// The tab strip's stored properties in the form a form designer edits and
// saves: colours as QColor, the tabs as lists.
#include "xpNotchTab.h"

#include "ImagePicture.h"
#include "SystemColor.h"
#include "controlhost/gui/PictureText.h"
#include "core/AppError.h"

namespace
{
// The stored value is resolved against the palette before it becomes a QColor, so what a getter
// returns depends on the widget's palette as well as on the model. The setters receive only that
// QColor, so writing back a value just read stores a plain colour.
QColor shown(quint32 value, const QPalette& palette)
{
    return SystemColor::toQColor(SystemColor::plain(value, palette));
}

// A tab without a picture has a null pointer, which counts as not an icon.
bool isIcon(const TabPicturePtr& picture)
{
    return picture && picture->kind() == TabPicture::Kind::Icon;
}
} // namespace

QColor xpNotchTab::BackColor() const
{
    return shown(m_model.BackColor(), palette());
}

void xpNotchTab::setBackColor(const QColor& value)
{
    m_model.setBackColor(SystemColor::fromQColor(value));
}

QColor xpNotchTab::ForeColor() const
{
    return shown(m_model.ForeColor(), palette());
}

void xpNotchTab::setForeColor(const QColor& value)
{
    m_model.setForeColor(SystemColor::fromQColor(value));
}

QColor xpNotchTab::ForeColorActive() const
{
    return shown(m_model.ForeColorActive(), palette());
}

void xpNotchTab::setForeColorActive(const QColor& value)
{
    m_model.setForeColorActive(SystemColor::fromQColor(value));
}

QColor xpNotchTab::ForeColorHot() const
{
    return shown(m_model.ForeColorHot(), palette());
}

void xpNotchTab::setForeColorHot(const QColor& value)
{
    m_model.setForeColorHot(SystemColor::fromQColor(value));
}

QColor xpNotchTab::FrameColor() const
{
    return shown(m_model.FrameColor(), palette());
}

void xpNotchTab::setFrameColor(const QColor& value)
{
    m_model.setFrameColor(SystemColor::fromQColor(value));
}

QColor xpNotchTab::MaskColor() const
{
    return shown(m_model.MaskColor(), palette());
}

void xpNotchTab::setMaskColor(const QColor& value)
{
    m_model.setMaskColor(SystemColor::fromQColor(value));
}

// The count is clamped first, so 0 or a negative number leaves one tab and 40000 becomes 32767.
// Only one of the two loops runs: going from 3 tabs to 5 adds two of 60 pixels, going from 5 to 3
// deletes two. Tabs that stay keep their contents.
void xpNotchTab::setNumberOfTabs(qint32 count)
{
    count = qBound(1, count, 32767);
    while (m_model.NumberOfTabs() < count) {
        m_model.AddTab(60);
    }
    while (m_model.NumberOfTabs() > count) {
        m_model.DeleteTab();
    }
}

QStringList xpNotchTab::TabCaptions() const
{
    // The cast lets this const getter use the model's accessors by tab number; the loop only reads
    // through it.
    auto& model = const_cast<NotchTabModel&>(m_model);
    QStringList out;
    for (qint32 i = 1; i <= model.NumberOfTabs(); ++i) {
        out.append(model.TabCaption(i));
    }
    return out;
}

void xpNotchTab::setTabCaptions(const QStringList& captions)
{
    // The list can add tabs but not remove them. With 4 tabs and 2 captions the count stays 4, and
    // tabs 3 and 4 keep their captions. Tabs are numbered from 1 and list entries from 0, hence
    // the i - 1 below.
    setNumberOfTabs(qMax(NumberOfTabs(), qint32(captions.size())));
    for (qint32 i = 1; i <= qint32(captions.size()); ++i) {
        m_model.setTabCaption(i, captions.at(i - 1));
    }
}

QStringList xpNotchTab::TabWidths() const
{
    auto& model = const_cast<NotchTabModel&>(m_model);
    QStringList out;
    for (qint32 i = 1; i <= model.NumberOfTabs(); ++i) {
        // Plain decimal text, which setTabWidths can parse back unchanged.
        out.append(QString::number(model.TabWidth(i)));
    }
    return out;
}

void xpNotchTab::setTabWidths(const QStringList& widths)
{
    setNumberOfTabs(qMax(NumberOfTabs(), qint32(widths.size())));
    for (qint32 i = 1; i <= qint32(widths.size()); ++i) {
        bool ok = false;
        const qint32 width = widths.at(i - 1).trimmed().toInt(&ok);
        // A skipped entry still uses up its position, so later widths stay with their own tabs.
        // For "80", "x", " 90 " tab 1 gets 80, tab 2 keeps its width and tab 3 gets 90.
        if (ok) {
            m_model.setTabWidth(i, width);
        }
    }
}

QStringList xpNotchTab::TabPictures() const
{
    auto& model = const_cast<NotchTabModel&>(m_model);
    QStringList out;
    for (qint32 i = 1; i <= model.NumberOfTabs(); ++i) {
        const TabPicturePtr picture = model.TabPicture(i);
        const QImage* image = ImagePicture::imageOf(picture);
        // A tab without an image still adds an empty entry, which keeps entry and tab numbers in
        // step. The icon flag goes into the text so that setTabPictures can restore the kind of
        // picture.
        out.append(QString::fromLatin1(image ? PictureText::toText(*image, isIcon(picture)) : QByteArray()));
    }
    return out;
}

void xpNotchTab::setTabPictures(const QStringList& pictures)
{
    setNumberOfTabs(qMax(NumberOfTabs(), qint32(pictures.size())));
    for (qint32 i = 1; i <= qint32(pictures.size()); ++i) {
        bool icon = false;
        const QImage image = PictureText::fromText(pictures.at(i - 1).toLatin1(), &icon);
        // Text that gives no image sets a null picture, so an empty entry clears the tab's picture
        // instead of leaving the old one.
        m_model.setTabPicture(i, image.isNull() ? TabPicturePtr()
                                                : ImagePicture::create(image, icon ? TabPicture::Kind::Icon
                                                                                   : TabPicture::Kind::Bitmap));
    }
}

// Unlike setSelectedTab, which lets the model's AppError reach its caller, this setter absorbs it,
// because property writes arrive through Qt's meta-object system. Other exception types still pass
// through.
void xpNotchTab::setSelectedTabProperty(qint32 value)
{
    try {
        m_model.setSelectedTab(value);
    } catch (const AppError&) {
        // Out of the 16-bit range: the selection stays.
    }
}
