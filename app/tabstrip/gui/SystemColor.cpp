#include "SystemColor.h"

#include "tabstrip/OleColor.h"

namespace SystemColor
{
namespace
{
// The palette's counterpart of each classic system colour index (0 to 30);
// false where the index has none.
bool paletteColor(int index, const QPalette& palette, QColor& color)
{
    using P = QPalette;
    struct Entry {
        P::ColorGroup group;
        P::ColorRole role;
    };
    static constexpr Entry table[] = {
        {P::Active, P::Button}, // 0 scroll bar
        {P::Active, P::Dark}, // 1 desktop
        {P::Active, P::Highlight}, // 2 active caption
        {P::Inactive, P::Highlight}, // 3 inactive caption
        {P::Active, P::Window}, // 4 menu
        {P::Active, P::Base}, // 5 window
        {P::Active, P::Shadow}, // 6 window frame
        {P::Active, P::WindowText}, // 7 menu text
        {P::Active, P::Text}, // 8 window text
        {P::Active, P::HighlightedText}, // 9 caption text
        {P::Active, P::Window}, // 10 active border
        {P::Active, P::Window}, // 11 inactive border
        {P::Active, P::Mid}, // 12 application workspace
        {P::Active, P::Highlight}, // 13 highlight
        {P::Active, P::HighlightedText}, // 14 highlight text
        {P::Active, P::Button}, // 15 button face
        {P::Active, P::Mid}, // 16 button shadow
        {P::Disabled, P::Text}, // 17 grey text
        {P::Active, P::ButtonText}, // 18 button text
        {P::Inactive, P::HighlightedText}, // 19 inactive caption text
        {P::Active, P::Light}, // 20 button highlight
        {P::Active, P::Shadow}, // 21 3D dark shadow
        {P::Active, P::Midlight}, // 22 3D light
        {P::Active, P::ToolTipText}, // 23 info text
        {P::Active, P::ToolTipBase}, // 24 info background
        {P::Active, P::NoRole}, // 25 unused
        {P::Active, P::Link}, // 26 hot-tracked item
        {P::Active, P::Highlight}, // 27 active caption gradient
        {P::Inactive, P::Highlight}, // 28 inactive caption gradient
        {P::Active, P::Highlight}, // 29 menu highlight
        {P::Active, P::Window}, // 30 menu bar
    };
    if (index < 0 || index >= int(std::size(table)) || table[index].role == P::NoRole) {
        return false;
    }
    color = palette.color(table[index].group, table[index].role);
    return true;
}
} // namespace

quint32 plain(quint32 value, const QPalette& palette)
{
    if (!OleColor::isSystem(value)) {
        return value & 0x00FFFFFFu;
    }
    QColor color;
    if (!paletteColor(OleColor::systemIndex(value), palette, color)) {
        return 0;
    }
    return fromQColor(color);
}

QColor toQColor(quint32 plainColor)
{
    return QColor(OleColor::red(plainColor), OleColor::green(plainColor), OleColor::blue(plainColor));
}

quint32 fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return OleColor::rgb(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace SystemColor
