#pragma once

#include "StripRecorder.h"
#include "tabstrip/OleColor.h"
#include "tabstrip/gui/SystemColor.h"
#include "tabstrip/gui/xpNotchTab.h"

#include <QColor>
#include <QImage>

#include <memory>

// A painted tab strip for pixel tests: a freshly placed control, 200 by 100,
// BackColor RGB(240, 240, 224), the given tab widths and captions (empty
// captions keep the shading free of text), tab 1 selected.
struct PaintedStrip {
    std::unique_ptr<xpNotchTab> widget;

    explicit PaintedStrip(const QList<qint32>& widths = {50, 53, 45}, const QStringList& captions = {})
        : widget(std::make_unique<xpNotchTab>())
    {
        widget->resize(200, 100);
        NotchTabModel& m = model();
        m.setBackColor(OleColor::rgb(240, 240, 224));
        m.setTabWidth(1, widths.value(0));
        for (qsizetype i = 1; i < widths.size(); ++i) {
            m.AddTab(widths.at(i));
        }
        for (qint32 i = 1; i <= m.NumberOfTabs(); ++i) {
            m.setTabCaption(i, captions.value(i - 1));
        }
        m.setSelectedTab(1);
    }

    NotchTabModel& model() { return widget->model(); }
    const QImage& surface() const { return widget->surface(); }
    // The pixel at (x, y) as a plain colour value.
    quint32 at(int x, int y) const { return SystemColor::fromQColor(QColor::fromRgb(surface().pixel(x, y))); }
};

constexpr quint32 stripBack = OleColor::rgb(240, 240, 224);
constexpr quint32 stripFrame = OleColor::rgb(152, 160, 160);
constexpr quint32 highlightTop = OleColor::rgb(232, 144, 40);
constexpr quint32 highlightMiddle = OleColor::rgb(255, 208, 56);
constexpr quint32 highlightBottom = OleColor::rgb(255, 200, 56);

// Colour values print as hexadecimal in failures.
struct Hex {
    quint32 value;
    bool operator==(const Hex&) const = default;
};
inline void PrintTo(const Hex& hex, std::ostream* os)
{
    *os << "0x" << std::hex << hex.value << std::dec;
}
