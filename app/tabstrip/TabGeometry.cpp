/*
 * Computes the tab rectangles, the body, the shading bands and the caption positions from plain
 * numbers, keeping no state between calls. Sums run in 64 bits and are clipped to 32 bits only
 * when a result is stored. A layout fixes which tab counts as selected, and its hit areas then
 * follow from that choice. Halves round to the even neighbour throughout, both in the band colours
 * and in the centring of captions.
 */
#include "TabGeometry.h"

#include "OleColor.h"

#include <cmath>
#include <limits>

namespace TabGeometry
{
namespace
{
// Coordinates are computed in 64 bits and kept within 32 bits, so absurd
// widths or heights give clipped rectangles instead of overflows.
qint32 clamped(qint64 value)
{
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    constexpr qint64 highest = std::numeric_limits<qint32>::max();
    return qint32(qBound(lowest, value, highest));
}

TabRect rect(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    return {clamped(left), clamped(top), clamped(right), clamped(bottom)};
}
} // namespace

qint64 roundHalfEven(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    // The limit keeps the cast to qint64 defined, yet lies well outside 32 bits, so callers that
    // check or clip the range afterwards still see the value as too large.
    const double limit = double(std::numeric_limits<qint32>::max()) * 4.0;
    return qint64(std::nearbyint(qBound(-limit, value, limit)));
}

qint64 roundHalfEven(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    // Division truncates towards zero, so a negative remainder is moved to floor form first. For
    // -7 / 2 the quotient -3 and remainder -1 become -4 and 1; that is an exact half and -4 is
    // even, so the result is -4.
    if (remainder < 0) {
        remainder += denominator;
        quotient -= 1;
    }
    const qint64 twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0)) {
        quotient += 1;
    }
    return quotient;
}

TabRect Layout::hitRect(qint32 index) const
{
    if (hasSelected && index == selectedTab) {
        return selected;
    }
    return tabs.at(index - 1);
}

TabRect grown(const TabRect& r)
{
    return rect(qint64(r.left) - 2, qint64(r.top) - 2, qint64(r.right) + 2, qint64(r.bottom) + 2);
}

Layout layout(const QList<qint32>& widths, qint32 tabHeight, qint32 selectedTab, qint32 width, qint32 height)
{
    Layout result;
    qint64 x = 2;
    result.tabs.reserve(widths.size());
    for (const qint32 w : widths) {
        result.tabs.append(rect(x, 2, x + w, tabHeight));
        // Two tabs 60 wide span 2 to 62 and 64 to 124; the running x stays in 64 bits so that many
        // huge widths cannot overflow it.
        x += qint64(w) + 2;
    }
    result.selectedTab = (selectedTab == 0 && !widths.isEmpty()) ? 1 : selectedTab;
    // A selection beyond the last tab keeps its number but gets no grown rectangle, so selected
    // must not be used without this flag.
    result.hasSelected = result.selectedTab >= 1 && result.selectedTab <= widths.size();
    if (result.hasSelected) {
        result.selected = grown(result.tabs.at(result.selectedTab - 1));
    }
    result.body = rect(0, tabHeight, width, height);
    return result;
}

QList<ShadingBand> shading(quint32 backColor, qint32 tabHeight)
{
    QList<ShadingBand> bands;
    const qint64 s = qint64(tabHeight) - 5;
    if (s <= 0) {
        return bands;
    }
    const qint64 b = qMax<qint64>(s / 255, 1);
    const quint32 dark = OleColor::shifted(backColor, -15);
    const quint32 light = OleColor::shifted(backColor, 5);
    const qint64 shadingTop = qint64(tabHeight) - 1 - s;
    auto step = [&](int darkPart, int lightPart, qint64 k) {
        return int(darkPart + roundHalfEven((k - 1) * b * (lightPart - darkPart), s));
    };
    for (qint64 k = 0; k * b <= s; ++k) {
        ShadingBand band;
        band.bottom = clamped(qint64(tabHeight) - k * b);
        // The last band may be cut short: for a height of 515, s is 510 and b is 2, so band 255
        // would start at row 3 and is held at row 4.
        band.top = clamped(qMax(qint64(tabHeight) - (k + 1) * b, shadingTop));
        if (k == 0) {
            band.color = dark;
        } else {
            // Bands 0 and 1 are both the dark colour, because the blend counts from k - 1. With
            // height 25 and s = 20, the top band k = 20 is 19 twentieths of the way to light.
            band.color = OleColor::rgb(step(OleColor::red(dark), OleColor::red(light), k),
                                       step(OleColor::green(dark), OleColor::green(light), k),
                                       step(OleColor::blue(dark), OleColor::blue(light), k));
        }
        bands.append(band);
    }
    return bands;
}

CaptionPlacement placeCaption(const TabRect& tab, qint32 tabHeight, qint32 textHeight, float pictureWidth,
                              float pictureHeight)
{
    CaptionPlacement placement;
    const qint64 dy = roundHalfEven(qint64(tabHeight) - textHeight, 2);
    placement.textLeft = clamped(tab.left + roundHalfEven(double(pictureWidth + 8.0f)));
    placement.textTop = clamped(tab.top + dy);
    placement.pictureX = clamped(qint64(tab.left) + 4);
    // Unlike the caption's top, this leaves out tab.top: with height 25 and text 14 high, dy is
    // 5.5 rounded to 6, so a tab at top 2 has its text at 8 and its picture at 6.
    placement.pictureY = clamped(dy);
    placement.pictureWidth = clamped(roundHalfEven(double(pictureWidth)));
    placement.pictureHeight = clamped(roundHalfEven(double(pictureHeight)));
    return placement;
}

} // namespace TabGeometry
