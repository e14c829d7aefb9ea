#pragma once

#include "TabRect.h"

#include <QList>

// Where the parts of the tab strip go: pure functions of the tab widths, the
// tab height and the control's size, shared by the painter and the hit tests.
namespace TabGeometry
{

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 roundHalfEven(double value);
// numerator / denominator (denominator > 0), rounded the same way and exactly.
qint64 roundHalfEven(qint64 numerator, qint64 denominator);

struct Layout {
    // Tab i (1-based) at tabs[i - 1]: (x, 2, x + width, TH), tabs 2 pixels apart from x = 2.
    QList<TabRect> tabs;
    // SelectedTab after the paint: 0 becomes 1 when there are tabs.
    qint32 selectedTab = 0;
    // The selected tab is one of the tabs; without it there is no grown tab.
    bool hasSelected = false;
    // The selected tab grown by 2 pixels on every side.
    TabRect selected;
    // The area below the tab row: (0, TH, W, H).
    TabRect body;

    // Tab i's hit area until the next paint: the grown rectangle for the selected tab.
    TabRect hitRect(qint32 index) const;
};

Layout layout(const QList<qint32>& widths, qint32 tabHeight, qint32 selectedTab, qint32 width, qint32 height);

// A rectangle grown by 2 pixels on every side.
TabRect grown(const TabRect& rect);

// One band of an unselected tab's shading: rows top to bottom - 1 in a plain colour.
struct ShadingBand {
    qint32 top = 0;
    qint32 bottom = 0;
    quint32 color = 0;
    bool operator==(const ShadingBand&) const = default;
};

// The shading of an unselected tab for a plain BackColor, bottom band first
// (the darkest). Bands are b = (TH - 5) / 255 rows high (at least 1) and
// together cover rows 4 to TH - 1; none when TH - 5 is 0 or less.
QList<ShadingBand> shading(quint32 backColor, qint32 tabHeight);

// Where a tab's caption and picture go.
struct CaptionPlacement {
    // Top left corner of the caption's measured rectangle after its move.
    qint32 textLeft = 0;
    qint32 textTop = 0;
    // The picture's corner and size in whole pixels.
    qint32 pictureX = 0;
    qint32 pictureY = 0;
    qint32 pictureWidth = 0;
    qint32 pictureHeight = 0;
};

// For tab rectangle tab, a caption measured textHeight pixels high and a
// picture of pictureWidth by pictureHeight pixels (0 by 0 for none).
CaptionPlacement placeCaption(const TabRect& tab, qint32 tabHeight, qint32 textHeight, float pictureWidth,
                              float pictureHeight);

} // namespace TabGeometry
