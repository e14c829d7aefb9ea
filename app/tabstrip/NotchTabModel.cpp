/*
 * Holds the state of a tab strip and turns pointer, key and property input into selection, layout
 * and events, while the host does the painting. Most setters end in changed(), which emits
 * propertyChanged and calls DrawTab; that computes the layout, keeps the rectangles and has the
 * host paint. The mouse handlers test against those kept rectangles, so a tab can be hit only
 * after a layout. Tabs are numbered from 1, and element 0 of m_tabs belongs to no tab.
 * InitProperties sets up a new strip, ReadProperties a stored one.
 */
#include "NotchTabModel.h"

#include "AccessKey.h"
#include "NotchTabHost.h"
#include "OleColor.h"
#include "StoredValue.h"
#include "core/AppError.h"

#include "controlhost/PropertyBag.h"

#include <limits>

namespace
{
constexpr quint32 defaultForeColor = OleColor::system(OleColor::ButtonTextIndex);
constexpr quint32 defaultForeColorActive = OleColor::rgb(56, 80, 152);
constexpr quint32 defaultForeColorHot = OleColor::rgb(0, 0, 255);
constexpr quint32 defaultFrameColor = OleColor::rgb(152, 160, 160);
constexpr quint32 defaultMaskColor = OleColor::rgb(255, 0, 255);
// For a stored form that lacks the property; a new strip takes the container's colour instead. The
// two tab heights below differ in the same way: 25 when read, 22 when new.
constexpr quint32 readDefaultBackColor = OleColor::rgb(240, 240, 224);
constexpr qint32 newTabHeight = 22;
constexpr qint32 readDefaultTabHeight = 25;
constexpr qint32 newTabWidth = 60;
// The tab numbers travel in 16-bit event arguments, so a stored form never
// asks for more tabs than that.
constexpr qint32 mostStoredTabs = std::numeric_limits<qint16>::max();

qint64 wholePixel(float coordinate)
{
    return TabGeometry::roundHalfEven(double(coordinate));
}

// One stored property converted to its type: the default when it is missing,
// nothing when the bag fails or the value does not convert.
template <typename Convert>
auto readStored(const PropertyBag& bag, const QString& name, const QVariant& defaultValue, Convert convert)
    -> decltype(convert(defaultValue))
{
    // One bad value fails alone: the caller keeps what its field held and goes on to the next
    // property. The converter must return an optional, as its return type is also the type of the
    // nullopt below.
    try {
        return convert(bag.readProperty(name, defaultValue));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
} // namespace

NotchTabModel::NotchTabModel(QObject* parent)
    : QObject(parent)
    , m_tabs(1)
{
}

NotchTabModel::~NotchTabModel() = default;

// Gives the entry at an index and creates it at its first use, which is why even the getters are
// not const. The limit is the size of m_tabs and not the tab count, so element 0 and entries left
// behind by DeleteTab can still be reached. A reference is good only until m_tabs is resized.
cTabs& NotchTabModel::slot(qint32 index)
{
    if (index < 0 || std::size_t(index) >= m_tabs.size()) {
        throw AppError(9, QStringLiteral("Subscript out of range"));
    }
    std::optional<cTabs>& entry = m_tabs[std::size_t(index)];
    if (!entry) {
        entry.emplace();
    }
    return *entry;
}

// Listeners connected directly run before the new layout, so during propertyChanged they still
// find the old rectangles.
void NotchTabModel::changed(const QString& name)
{
    Q_EMIT propertyChanged(name);
    DrawTab();
}

void NotchTabModel::setAlignment(qint32 value)
{
    // Any value is stored, but DrawTab works only for 0 and 1.
    m_alignment = value;
    changed(QStringLiteral("Alignment"));
}

void NotchTabModel::setTabHeight(qint32 value)
{
    m_tabHeight = value;
    changed(QStringLiteral("TabHeight"));
}

void NotchTabModel::setBackColor(quint32 value)
{
    m_backColor = value;
    changed(QStringLiteral("BackColor"));
}

void NotchTabModel::setForeColor(quint32 value)
{
    m_foreColor = value;
    changed(QStringLiteral("ForeColor"));
}

void NotchTabModel::setForeColorActive(quint32 value)
{
    m_foreColorActive = value;
    changed(QStringLiteral("ForeColorActive"));
}

void NotchTabModel::setForeColorHot(quint32 value)
{
    m_foreColorHot = value;
    // No repaint here; the new colour shows with the next one.
    Q_EMIT propertyChanged(QStringLiteral("ForeColorHot"));
}

void NotchTabModel::setFrameColor(quint32 value)
{
    m_frameColor = value;
    changed(QStringLiteral("FrameColor"));
}

void NotchTabModel::setMaskColor(quint32 value)
{
    m_maskColor = value;
    changed(QStringLiteral("MaskColor"));
}

void NotchTabModel::setFont(const QString& value)
{
    m_font = value;
    changed(QStringLiteral("Font"));
}

void NotchTabModel::setSelectedTab(qint32 value)
{
    // Checked before anything changes, because TabPressed carries the number in 16 bits. A refused
    // value leaves the selection as it was.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
        throw AppError(6, QStringLiteral("Overflow"));
    }
    m_selectedTab = value;
    // Carries the tab selected before, while the selection already holds the new one. Going from 2
    // to 3 emits TabPressed(2), and m_previousTab then becomes 3 for the next call. Selecting the
    // same tab again emits it as well.
    Q_EMIT TabPressed(m_previousTab);
    m_previousTab = qint16(value);
    changed(QStringLiteral("SelectedTab"));
}

qint32 NotchTabModel::TabWidth(qint32 index)
{
    return slot(index).width;
}

void NotchTabModel::setTabWidth(qint32 index, qint32 value)
{
    slot(index).width = value;
    changed(QStringLiteral("TabWidth"));
}

QString NotchTabModel::TabCaption(qint32 index)
{
    return slot(index).caption;
}

void NotchTabModel::setTabCaption(qint32 index, const QString& value)
{
    slot(index).caption = value;
    Q_EMIT propertyChanged(QStringLiteral("TabCaption"));
    // The new caption may mark another key or none, so the keys are gathered again before the
    // paint.
    SetTabAccessKeys();
    DrawTab();
}

TabPicturePtr NotchTabModel::TabPicture(qint32 index)
{
    return slot(index).picture;
}

void NotchTabModel::setTabPicture(qint32 index, const TabPicturePtr& value)
{
    slot(index).picture = value;
    changed(QStringLiteral("TabPicture"));
}

qint32 NotchTabModel::AddTab(qint32 iTabWidth, QString& sTabText, const TabPicturePtr& pTabPicture)
{
    m_numberOfTabs += 1;
    // One more than the count, because of element 0. After a DeleteTab the old entry is still in
    // place and the resize keeps it; the emplace below is what clears its width, caption and
    // picture.
    m_tabs.resize(std::size_t(m_numberOfTabs) + 1);
    m_tabs[std::size_t(m_numberOfTabs)].emplace();
    cTabs& tab = slot(m_numberOfTabs);
    tab.width = iTabWidth;
    if (!sTabText.isEmpty()) {
        tab.caption = sTabText;
        SetTabAccessKeys();
    } else {
        // An empty caption becomes "Tab" and the number, such as "Tab3", and is written back so
        // that the caller learns it. It holds no "&" and so adds no access key.
        tab.caption = QStringLiteral("Tab") + QString::number(m_numberOfTabs);
        sTabText = tab.caption;
    }
    tab.picture = pTabPicture;
    changed(QStringLiteral("NumberOfTabs"));
    return m_numberOfTabs;
}

qint32 NotchTabModel::AddTab(qint32 iTabWidth, const QString& sTabText, const TabPicturePtr& pTabPicture)
{
    // The copy is not const, which selects the other overload and takes its write-back.
    QString text = sTabText;
    return AddTab(iTabWidth, text, pTabPicture);
}

void NotchTabModel::DeleteTab()
{
    // The last tab cannot be deleted. Only the count goes down; the entry stays in m_tabs until
    // AddTab overwrites it or readTabs replaces the list.
    if (m_numberOfTabs > 1) {
        m_numberOfTabs -= 1;
        changed(QStringLiteral("NumberOfTabs"));
    }
}

void NotchTabModel::DrawTab()
{
    // Other alignments get neither a layout nor a paint, and the rectangles stay as they were.
    if (m_alignment != 0 && m_alignment != 1) {
        return;
    }
    // Without a host the size is QSize(), whose width and height are both -1.
    const QSize size = m_host ? m_host->clientSize() : QSize();
    QList<qint32> widths;
    widths.reserve(m_numberOfTabs);
    for (qint32 i = 1; i <= m_numberOfTabs; ++i) {
        widths.append(slot(i).width);
    }
    m_layout = TabGeometry::layout(widths, m_tabHeight, m_selectedTab, size.width(), size.height());
    for (qint32 i = 1; i <= m_numberOfTabs; ++i) {
        cTabs& tab = slot(i);
        // The layout's list counts from 0 and the tabs from 1; hitRect further down takes the tab
        // number itself.
        tab.left = m_layout.tabs.at(i - 1).left;
        tab.top = 2;
        tab.height = m_tabHeight;
    }
    // Takes over the selection the layout returns, so that the property matches what is painted.
    // No event reports a difference.
    m_selectedTab = m_layout.selectedTab;
    // With no tabs the earlier rectangles stay, but the loops of the mouse handlers end at the tab
    // count and do not reach them.
    if (m_numberOfTabs > 0) {
        m_tabRects.clear();
        for (qint32 i = 1; i <= m_numberOfTabs; ++i) {
            m_tabRects.append(m_layout.hitRect(i));
        }
    }
    m_bodyRect = m_layout.body;
    if (m_host) {
        // Painting comes last, since the host reads the model's state.
        m_host->paintTabStrip();
    }
}

const cTabs& NotchTabModel::laidOutTab(qint32 index) const
{
    // Unlike slot(), this creates nothing: the entry must already exist, as it does for each
    // counted tab once DrawTab has laid the strip out.
    return *m_tabs.at(std::size_t(index));
}

std::optional<TabRect> NotchTabModel::tabRect(qint32 index) const
{
    if (index < 1 || index > m_tabRects.size()) {
        return std::nullopt;
    }
    return m_tabRects.at(index - 1);
}

void NotchTabModel::SetTabAccessKeys()
{
    QString keys;
    for (qint32 i = 1; i <= m_numberOfTabs; ++i) {
        // A tab without a key leaves no gap, so a position in the string is not a tab number:
        // "&Bids", "Won" and "&Lost" give "bl".
        if (const auto key = accessKeyOf(slot(i).caption)) {
            keys += *key;
        }
    }
    m_accessKeys = keys;
    if (m_host) {
        m_host->setAccessKeys(keys);
    }
}

qint32 NotchTabModel::GetTabAccessKey(qint16 iKey)
{
    for (qint32 i = 1; i <= m_numberOfTabs; ++i) {
        const auto key = accessKeyOf(slot(i).caption);
        // The marked key is in lower case, so the code must be too: 98 (b) finds "&Bids", 66 (B)
        // does not. When two tabs share a key the lower number wins, and 0 means no match.
        if (key && qint16(key->unicode()) == iKey) {
            return i;
        }
    }
    return 0;
}

void NotchTabModel::GetPictureSize(const TabPicturePtr& picture, float& picX, float& picY)
{
    if (!picture) {
        picX = 0;
        picY = 0;
        return;
    }
    // HIMETRIC to pixels at 96 pixels per inch (2540 HIMETRIC).
    picX = float(picture->himetricWidth()) * 96.0f / 2540.0f;
    // For example, 1270 HIMETRIC are half an inch and give 48 pixels.
    picY = float(picture->himetricHeight()) * 96.0f / 2540.0f;
}

void NotchTabModel::mouseDown(qint16 button, qint16 shift, float x, float y)
{
    const qint64 px = wholePixel(x);
    const qint64 py = wholePixel(y);
    // Taken before the loop, because a listener of TabPressed may add or delete tabs while it
    // runs.
    const qint32 count = m_numberOfTabs;
    bool onTab = false;
    for (qint32 i = 1; i <= count; ++i) {
        // Rectangles exist only for tabs laid out by a paint.
        const auto rect = tabRect(i);
        if (rect && rect->contains(px, py)) {
            onTab = true;
            // The loop goes on after a hit: where rectangles overlap, each tab under the pointer
            // is pressed in turn.
            setSelectedTab(i);
        }
    }
    // A press on a tab is reported through TabPressed; only a press elsewhere goes out as
    // MouseDown.
    if (!onTab) {
        Q_EMIT MouseDown(button, shift, x, y);
    }
}

void NotchTabModel::mouseMove(qint16 button, qint16 shift, float x, float y, bool overControl)
{
    if (!overControl) {
        // The capture taken on entering is given back here, otherwise the control would hold on to
        // the pointer after it has left.
        if (m_host && m_host->hasMouseCapture()) {
            m_host->setMouseCapture(false);
        }
        Q_EMIT MouseOut(button, shift, x, y);
        m_hotTab = 0;
        DrawTab();
        return;
    }
    // The capture keeps the moves coming once the pointer is outside, which is how the branch
    // above is reached.
    if (m_host && !m_host->hasMouseCapture()) {
        m_host->setMouseCapture(true);
    }
    Q_EMIT MouseIn(button, shift, x, y);

    const qint64 px = wholePixel(x);
    const qint64 py = wholePixel(y);
    if (m_bodyRect.contains(px, py)) {
        m_hotTab = 0;
        // The first move into the body repaints, so that a tab loses its hot look. m_inBody then
        // holds back further repaints here until a tab becomes hot again.
        if (!m_inBody) {
            DrawTab();
            m_inBody = true;
            return;
        }
    }
    bool becameHot = false;
    const qint32 count = m_numberOfTabs;
    for (qint32 i = 1; i <= count; ++i) {
        const auto rect = tabRect(i);
        // The tab that is already hot is left out, so moving about inside it alone causes no
        // repaint.
        if (rect && rect->contains(px, py) && i != m_hotTab) {
            m_inBody = false;
            m_hotTab = i;
            becameHot = true;
        }
    }
    if (becameHot) {
        DrawTab();
    }
}

void NotchTabModel::mouseUp(qint16 button, qint16 shift, float x, float y)
{
    Q_EMIT MouseUp(button, shift, x, y);
}

void NotchTabModel::keyDown(int keyCode)
{
    // The selection does not wrap: with three tabs, Right on tab 3 selects 3 again. The setter
    // runs even then, so TabPressed and propertyChanged still go out.
    switch (keyCode) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // A selection of none (or below) also goes to the first tab.
        setSelectedTab(m_selectedTab <= 1 ? 1 : m_selectedTab - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        setSelectedTab(m_selectedTab >= m_numberOfTabs ? m_numberOfTabs : m_selectedTab + 1);
        break;
    default:
        break;
    }
}

void NotchTabModel::accessKeyPress(qint16 keyAscii)
{
    const qint32 tab = GetTabAccessKey(keyAscii);
    if (tab != 0) {
        setSelectedTab(tab);
    }
}

void NotchTabModel::setFocusFlag(bool hasFocus)
{
    m_focus = hasFocus;
    DrawTab();
}

void NotchTabModel::InitProperties()
{
    m_alignment = 0;
    m_tabHeight = newTabHeight;
    // The host has to be set before this call for the ambient colour and font to be taken over.
    m_backColor = m_host ? m_host->ambientBackColor() : OleColor::system(OleColor::ButtonFaceIndex);
    m_foreColor = defaultForeColor;
    m_foreColorActive = defaultForeColorActive;
    m_foreColorHot = defaultForeColorHot;
    m_frameColor = defaultFrameColor;
    m_maskColor = defaultMaskColor;
    m_font = m_host ? m_host->ambientFont() : QString();
    m_selectedTab = 1;
    // The fields above are set without events or paints; this one call lays out and paints them
    // all. The empty caption gives the tab its numbered name.
    AddTab(newTabWidth, QString());
}

void NotchTabModel::ReadProperties(const PropertyBag& bag)
{
    auto read = [&bag](const QString& name, const QVariant& defaultValue, auto convert) {
        return readStored(bag, name, defaultValue, convert);
    };
    auto readLong = [&](const char* name, qint32 defaultValue, qint32& field) {
        if (const auto v = read(QLatin1String(name), defaultValue, StoredValue::toLong)) {
            field = *v;
        }
    };
    auto readColor = [&](const char* name, quint32 defaultValue, quint32& field) {
        if (const auto v = read(QLatin1String(name), defaultValue, StoredValue::toColor)) {
            field = *v;
        }
    };

    // The default is the present value, so a missing entry changes nothing.
    readLong("Alignment", m_alignment, m_alignment);
    readLong("TabHeight", readDefaultTabHeight, m_tabHeight);
    readColor("BackColor", readDefaultBackColor, m_backColor);
    readColor("ForeColor", defaultForeColor, m_foreColor);
    readColor("ForeColorActive", defaultForeColorActive, m_foreColorActive);
    readColor("ForeColorHot", defaultForeColorHot, m_foreColorHot);
    readColor("FrameColor", defaultFrameColor, m_frameColor);
    readColor("MaskColor", defaultMaskColor, m_maskColor);
    if (const auto selected = read(QStringLiteral("SelectedTab"), 1, StoredValue::toLong)) {
        try {
            // Goes through the setter, unlike the properties around it, so TabPressed and
            // propertyChanged are emitted during the read.
            setSelectedTab(*selected);
        } catch (const AppError&) {
            // A selection beyond 16 bits is skipped like any failing property.
        }
    }
    const QString ambientFont = m_host ? m_host->ambientFont() : QString();
    if (const auto font = read(QStringLiteral("Font"), ambientFont, StoredValue::toText)) {
        m_font = *font;
    }
    if (const auto count = read(QStringLiteral("NumberOfTabs"), 0, StoredValue::toLong)) {
        // The count sizes m_tabs, so a negative or oversized one is ignored and the present count
        // stays.
        if (*count >= 0 && *count <= mostStoredTabs) {
            m_numberOfTabs = *count;
        }
    }
    // Needs the count read above, and the access keys in turn need the captions read here.
    readTabs(bag);
    SetTabAccessKeys();
}

void NotchTabModel::readTabs(const PropertyBag& bag)
{
    // Drops all earlier entries. Each tab then starts fresh, and a property that cannot be read
    // leaves the fresh value in place.
    m_tabs.assign(std::size_t(m_numberOfTabs) + 1, std::nullopt);
    for (qint32 i = 1; i <= m_numberOfTabs; ++i) {
        cTabs& tab = slot(i);
        const QString number = QString::number(i);
        auto read = [&bag](const QString& name, const QVariant& defaultValue, auto convert) {
            return readStored(bag, name, defaultValue, convert);
        };
        if (const auto width = read(QStringLiteral("TabWidth") + number, 0, StoredValue::toLong)) {
            tab.width = *width;
        }
        // Stored under TabText although the property is called TabCaption; WriteProperties uses
        // the same name.
        if (const auto text = read(QStringLiteral("TabText") + number, QString(), StoredValue::toText)) {
            tab.caption = *text;
        }
        if (const auto picture = read(QStringLiteral("TabPicture") + number, QVariant(), StoredValue::toPicture)) {
            tab.picture = *picture;
        }
    }
}

void NotchTabModel::WriteProperties(PropertyBag& bag)
{
    bag.writeProperty(QStringLiteral("Alignment"), m_alignment);
    bag.writeProperty(QStringLiteral("TabHeight"), m_tabHeight);
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor);
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor);
    bag.writeProperty(QStringLiteral("ForeColorActive"), m_foreColorActive);
    bag.writeProperty(QStringLiteral("ForeColorHot"), m_foreColorHot);
    bag.writeProperty(QStringLiteral("FrameColor"), m_frameColor);
    bag.writeProperty(QStringLiteral("MaskColor"), m_maskColor);
    bag.writeProperty(QStringLiteral("SelectedTab"), m_selectedTab);
    bag.writeProperty(QStringLiteral("Font"), m_font);
    // Tells readTabs how many numbered properties to look for: with 2 tabs the loop below writes
    // TabWidth1 to TabPicture2, six in all.
    bag.writeProperty(QStringLiteral("NumberOfTabs"), m_numberOfTabs);
    for (qint32 i = 1; i <= m_numberOfTabs; ++i) {
        const cTabs& tab = slot(i);
        const QString number = QString::number(i);
        bag.writeProperty(QStringLiteral("TabWidth") + number, tab.width);
        bag.writeProperty(QStringLiteral("TabText") + number, tab.caption);
        // A tab without a picture is stored as an invalid QVariant, the same value readTabs gives
        // as its default.
        bag.writeProperty(QStringLiteral("TabPicture") + number,
                          tab.picture ? QVariant::fromValue(tab.picture) : QVariant());
    }
}
