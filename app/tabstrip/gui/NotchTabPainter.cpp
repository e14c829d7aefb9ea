/*
 * Paints the whole strip onto an image from the model's last layout, so the model must have laid
 * itself out before. A first pass draws the background, body frame, outlines, shading, selected
 * tab and hot highlight, each step relying on covering parts of earlier ones. A second pass goes
 * tab by tab, placing the picture and then the caption over it. Stored colours are resolved
 * through the palette before use, and coordinates are pulled in before they reach the drawing
 * calls.
 */
#include "NotchTabPainter.h"

#include "SystemColor.h"
#include "cImageManipulation.h"
#include "tabstrip/NotchTabModel.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{
// Coordinates far outside any surface are pulled in to this distance before
// drawing, so the arithmetic on them cannot overflow.
constexpr qint64 reach = 1 << 20;

int near(qint64 value)
{
    return int(qBound(-reach, value, reach));
}

TabRect drawable(const TabRect& r)
{
    return TabRect{near(r.left), near(r.top), near(r.right), near(r.bottom)};
}

// A one-pixel line from a up to b, b itself not drawn; lines here are
// horizontal or vertical.
void line(QPainter& painter, QPoint a, QPoint b, const QColor& color)
{
    if (a.y() == b.y()) {
        // The end point is left out in either direction: from x = 5 to x = 2 this fills 3, 4 and
        // 5. Equal points give length 0 and draw nothing.
        const int left = b.x() >= a.x() ? a.x() : b.x() + 1;
        const int length = qAbs(b.x() - a.x());
        painter.fillRect(QRect(left, a.y(), length, 1), color);
    } else if (a.x() == b.x()) {
        const int top = b.y() >= a.y() ? a.y() : b.y() + 1;
        const int length = qAbs(b.y() - a.y());
        painter.fillRect(QRect(a.x(), top, 1, length), color);
    }
}

void pixel(QPainter& painter, int x, int y, const QColor& color)
{
    painter.fillRect(QRect(x, y, 1, 1), color);
}

QRect toQRect(const TabRect& rect)
{
    const TabRect r = drawable(rect);
    // A tab with a negative width has its right edge before its left; the zero floor makes it an
    // empty rectangle that fills nothing.
    return QRect(r.left, r.top, int(qMax<qint64>(r.width(), 0)), int(qMax<qint64>(r.height(), 0)));
}

// The orange highlight along the top of a tab.
void highlight(QPainter& painter, const TabRect& r)
{
    line(painter, QPoint(r.left + 2, r.top), QPoint(r.right - 1, r.top), QColor(232, 144, 40));
    line(painter, QPoint(r.left + 2, r.top + 1), QPoint(r.right - 1, r.top + 1), QColor(255, 208, 56));
    // The third row is one pixel wider at each end, following the tab's notched corners: the rows
    // above it leave the corner pixels in the frame colour.
    line(painter, QPoint(r.left + 1, r.top + 2), QPoint(r.right, r.top + 2), QColor(255, 200, 56));
}

// A one-pixel border on the inside of r.
void frameInside(QPainter& painter, const TabRect& r, const QColor& color)
{
    // A tab height that reaches the bottom of the surface leaves no body, and without this test
    // the lines would be drawn outside it.
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    line(painter, QPoint(r.left, r.top), QPoint(r.right, r.top), color);
    line(painter, QPoint(r.left, r.bottom - 1), QPoint(r.right, r.bottom - 1), color);
    line(painter, QPoint(r.left, r.top), QPoint(r.left, r.bottom), color);
    line(painter, QPoint(r.right - 1, r.top), QPoint(r.right - 1, r.bottom), color);
}

// Draws the left, top and right edges with one notch pixel per upper corner. There is no bottom
// edge, because the body frame's top line at row tabHeight closes the tab.
void outline(QPainter& painter, const TabRect& tab, int tabHeight, const QColor& color)
{
    const int x = tab.left;
    const int right = tab.right; // x + width
    line(painter, QPoint(x, 4), QPoint(x, tabHeight), color);
    line(painter, QPoint(x + 2, 2), QPoint(right - 1, 2), color);
    // This column is just outside the exclusive rectangle, in the gap between tabs: a tab from 2
    // to 62 has its right edge at 62, and the next tab starts at 64.
    line(painter, QPoint(right, 4), QPoint(right, tabHeight), color);
    pixel(painter, x + 1, 3, color);
    pixel(painter, right - 1, 3, color);
}

void selectedTab(QPainter& painter, const TabRect& s, int tabHeight, bool focused, const QColor& back,
                 const QColor& frame)
{
    // The grown rectangle reaches two rows below the tab row, so this fill wipes the body's top
    // line under the tab and joins the two. It also covers the tab's own outline, so it must come
    // after both.
    painter.fillRect(toQRect(s), back);
    line(painter, QPoint(s.left, 2), QPoint(s.left, tabHeight + 1), frame);
    line(painter, QPoint(s.right, 2), QPoint(s.right, tabHeight + 1), frame);
    line(painter, QPoint(s.left + 2, 0), QPoint(s.right - 1, 0), frame);
    // For the first tab, whose grown left is 0, the fill also wiped the body's left border in this
    // row; this puts that pixel back. For other tabs it repaints what is there.
    pixel(painter, 0, tabHeight + 1, frame);
    pixel(painter, s.left + 1, 1, frame);
    pixel(painter, s.right - 1, 1, frame);
    if (focused) {
        highlight(painter, s);
    }
}
} // namespace

void paintNotchTabStrip(QImage& surface, const NotchTabModel& model, const QPalette& palette, const QFont& font)
{
    if (surface.isNull()) {
        return;
    }
    const cImageManipulation images;
    const TabGeometry::Layout& layout = model.lastLayout();
    const int tabHeight = near(model.TabHeight());
    const qint32 count = qint32(layout.tabs.size());
    // Shading adds to the red, green and blue parts, so it needs a plain colour; a system colour
    // holds an index in those bits.
    const quint32 backPlain = SystemColor::plain(model.BackColor(), palette);
    const QColor back = SystemColor::toQColor(backPlain);
    const QColor frame = SystemColor::toQColor(SystemColor::plain(model.FrameColor(), palette));

    {
        // This painter lives in its own block so that it ends before the second pass, as Qt allows
        // only one active painter on an image at a time.
        QPainter painter(&surface);
        painter.fillRect(surface.rect(), back);
        frameInside(painter, TabRect{0, tabHeight, surface.width(), surface.height()}, frame);
        for (const TabRect& tab : layout.tabs) {
            outline(painter, drawable(tab), tabHeight, frame);
        }
        // The bands depend on height and colour alone, so one list serves all unselected tabs.
        const QList<TabGeometry::ShadingBand> bands = TabGeometry::shading(backPlain, model.TabHeight());
        for (qint32 i = 1; i <= count; ++i) {
            if (layout.hasSelected && i == layout.selectedTab) {
                continue;
            }
            const TabRect tab = drawable(layout.tabs.at(i - 1));
            for (const TabGeometry::ShadingBand& band : bands) {
                // Starting at left + 1 and ending before right keeps the fill between the side
                // edges, and since bands start at row 4 the top edge and corner pixels survive
                // too.
                painter.fillRect(toQRect(TabRect{tab.left + 1, band.top, tab.right, band.bottom}),
                                 SystemColor::toQColor(band.color));
            }
        }
        if (layout.hasSelected) {
            selectedTab(painter, drawable(layout.selected), tabHeight, model.focusFlag(), back, frame);
        }
        const qint32 hot = model.hotTab();
        // The hot tab may be 0 or past the tabs laid out, so it is checked before use. The
        // selected tab is left out because its highlight depends on focus instead.
        if (hot >= 1 && hot <= count && !(layout.hasSelected && hot == layout.selectedTab)) {
            highlight(painter, drawable(layout.tabs.at(hot - 1)));
        }
    }

    const quint32 mask = SystemColor::plain(model.MaskColor(), palette);
    const QColor active = SystemColor::toQColor(SystemColor::plain(model.ForeColorActive(), palette));
    const QColor hotText = SystemColor::toQColor(SystemColor::plain(model.ForeColorHot(), palette));
    const QColor text = SystemColor::toQColor(SystemColor::plain(model.ForeColor(), palette));
    const QFontMetrics metrics(font);
    // Measuring and drawing share these flags so that the caption wraps the same way in both.
    constexpr int flags = Qt::TextWordWrap | Qt::TextShowMnemonic;
    for (qint32 i = 1; i <= count; ++i) {
        const cTabs& tab = model.laidOutTab(i);
        // For the selected tab this is the grown rectangle, so its contents shift by two pixels up
        // and left: without a picture, the text of a tab at left 2 starts at 8 instead of 10.
        const TabRect t = drawable(layout.hitRect(i));
        const QRect measured = metrics.boundingRect(QRect(t.left, t.top, int(qMax<qint64>(t.width(), 0)), int(reach)),
                                                    flags | Qt::AlignLeft | Qt::AlignTop, tab.caption);
        float pictureWidth = 0;
        float pictureHeight = 0;
        NotchTabModel::GetPictureSize(tab.picture, pictureWidth, pictureHeight);
        const TabGeometry::CaptionPlacement place
            = TabGeometry::placeCaption(t, model.TabHeight(), measured.height(), pictureWidth, pictureHeight);
        // The picture is painted while no painter is open on the surface, and before the caption,
        // which therefore stays on top where they overlap.
        images.PaintTransparentPicture(surface, tab.picture, near(place.pictureX), near(place.pictureY),
                                       near(place.pictureWidth), near(place.pictureHeight), 0, 0, mask);

        const bool isSelected = layout.hasSelected && i == layout.selectedTab;
        QPainter painter(&surface);
        painter.setFont(font);
        // Selection wins over hot, so a selected tab under the pointer keeps the active colour.
        painter.setPen(isSelected ? active : (i == model.hotTab() ? hotText : text));
        // The rectangle has the measured size, so centring does not move the block within the tab;
        // it only centres shorter lines of a wrapped caption under the widest one.
        painter.drawText(QRect(near(place.textLeft), near(place.textTop), measured.width(), measured.height()),
                         flags | Qt::AlignHCenter | Qt::AlignTop, tab.caption);
    }
}
