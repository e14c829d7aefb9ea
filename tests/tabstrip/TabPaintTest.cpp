/*
 * Checks what the strip draws by reading pixels back from the widget's surface. Fixed coordinates
 * follow from the tab widths 50, 53 and 45, which put the left edges of unselected tabs at 2, 54
 * and 109. Where the result depends on the font, two strips that differ in one respect are
 * compared, and the rectangle of differing pixels shows where the ink fell. A model change that
 * paints does so before the call returns, so the surface can be read straight afterwards.
 */
#include "PaintedStrip.h"
#include "controlhost/MemoryPropertyBag.h"
#include "tabstrip/TabGeometry.h"
#include "tabstrip/gui/ImagePicture.h"
#include "tabstrip/gui/NotchTabPainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{
struct Pixel {
    int x;
    int y;
    quint32 color;
};

void expectPixels(const PaintedStrip& strip, std::initializer_list<Pixel> pixels, const char* what)
{
    for (const Pixel& p : pixels) {
        EXPECT_EQ(Hex{strip.at(p.x, p.y)}, Hex{p.color}) << what << " at (" << p.x << ", " << p.y << ")";
    }
}

// The columns and rows where two images differ, as a rectangle (null when equal).
QRect difference(const QImage& a, const QImage& b, const QRect& within)
{
    // Starts null, and uniting a null rectangle with a pixel gives that pixel, so the result grows
    // from the first difference. It is a bounding box and may enclose equal pixels.
    QRect found;
    // QRect's bottom and right are the last pixels inside it, hence the inclusive limits.
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

// Where the ink of caption falls when drawn like a tab caption at (0, 0).
QRect referenceInk(const QString& caption, const QFont& font)
{
    QImage blank(200, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // The copy shares its pixels until the painter writes to it and then gets its own, so blank
    // stays white for the comparison.
    QImage inked = blank;
    QPainter painter(&inked);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text is measured first so that it is then centred within its own box and not across the
    // 200-pixel image.
    const QRect measured = QFontMetrics(font).boundingRect(
        QRect(0, 0, 200, 100), Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop, caption);
    painter.drawText(QRect(0, 0, measured.width(), measured.height()),
                     Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignHCenter | Qt::AlignTop, caption);
    painter.end();
    return difference(blank, inked, blank.rect());
}

QImage pictureImage()
{
    // 16 by 16: a magenta (mask colour) border around green.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    // The temporary painter is destroyed at the end of this statement, so painting is over before
    // the image is returned.
    QPainter(&image).fillRect(QRect(1, 1, 14, 14), QColor(0, 160, 0));
    return image;
}
} // namespace

// Tab 3 runs from x = 109 to 109 + 45 = 154, and its right side is drawn on column 154 itself. The
// sides start at row 4, the top line on row 2 runs from 111 to 152, and one pixel on row 3 joins
// them at each corner.
TEST(TabPaint, OutlinesOfUnselectedTabsHaveCutCorners)
{
    PaintedStrip strip;
    strip.model().setSelectedTab(2);
    ASSERT_EQ(strip.surface().size(), QSize(200, 100));
    EXPECT_EQ(strip.model().tabRect(1), (TabRect{2, 2, 52, 22}));
    EXPECT_EQ(strip.model().tabRect(2), (TabRect{52, 0, 109, 24}));
    EXPECT_EQ(strip.model().tabRect(3), (TabRect{109, 2, 154, 22}));
    // Tab 3 at x = 109, width 45.
    expectPixels(strip,
                 {{109, 4, stripFrame},
                  {109, 21, stripFrame},
                  {154, 4, stripFrame},
                  {154, 21, stripFrame},
                  {111, 2, stripFrame},
                  {152, 2, stripFrame},
                  {110, 3, stripFrame},
                  {153, 3, stripFrame},
                  {110, 2, stripBack},
                  {153, 2, stripBack},
                  {154, 3, stripBack},
                  {154, 2, stripBack},
                  {130, 3, stripBack},
                  {130, 1, stripBack}},
                 "tab 3");
    // The laid-out height is the full 22, whereas the hit rectangle covers just rows 2 to 22.
    EXPECT_EQ(strip.model().laidOutTab(3).left, 109);
    EXPECT_EQ(strip.model().laidOutTab(3).top, 2);
    EXPECT_EQ(strip.model().laidOutTab(3).height, 22);
}

// The grown rectangle is tab 2's (54, 2, 107, 22) extended by 2 on each side. The page frame's top
// line is row 22: it shows at x = 30 and 150 but not at 80, where the selected tab opens into the
// page.
TEST(TabPaint, TheSelectedTabGrowsOverThePageFrame)
{
    PaintedStrip strip;
    strip.model().setSelectedTab(2); // S = (52, 0, 109, 24)
    expectPixels(
        strip,
        {
            {54, 0, stripFrame},   {107, 0, stripFrame},  {53, 0, stripBack},   {108, 0, stripBack}, // top line
            {53, 1, stripFrame},   {108, 1, stripFrame},  {52, 1, stripBack},   {109, 1, stripBack}, // corners
            {52, 2, stripFrame},   {52, 22, stripFrame},  {109, 2, stripFrame}, {109, 22, stripFrame}, // sides
            {52, 23, stripBack},   {80, 22, stripBack},   {80, 23, stripBack}, // frame erased under the tab
            {80, 10, stripBack},   {80, 21, stripBack}, // no shading
            {30, 22, stripFrame},  {150, 22, stripFrame}, {0, 23, stripFrame},  {199, 50, stripFrame},
            {100, 99, stripFrame}, {100, 50, stripBack}, // page frame
        },
        "selected tab 2");

    // The first tab selected: its grown rectangle reaches column 0 and the frame's left edge is mended.
    strip.model().setSelectedTab(1);
    expectPixels(strip, {{0, 2, stripFrame}, {0, 22, stripFrame}, {0, 23, stripFrame}, {0, 1, stripBack}},
                 "selected tab 1");
}

TEST(TabPaint, UnselectedTabsAreShadedFromRowFourDownToTheDarkestRow)
{
    PaintedStrip strip;
    // Band 0 belongs to the bottom row 21 and band 17 to row 4, hence the index 21 - row. Row 3 is
    // not shaded and shows the background between its corner pixels.
    const auto bands = TabGeometry::shading(stripBack, 22);
    for (const int x : {110, 130, 153}) { // tab 3 from left + 1 to its right edge
        for (int row = 4; row <= 21; ++row) {
            EXPECT_EQ(Hex{strip.at(x, row)}, Hex{bands.at(21 - row).color}) << x << "," << row;
        }
        EXPECT_EQ(Hex{strip.at(x, 3)}, Hex{x == 110 || x == 153 ? stripFrame : stripBack});
    }
    EXPECT_EQ(Hex{strip.at(130, 21)}, Hex{OleColor::rgb(225, 225, 209)});
    EXPECT_EQ(Hex{strip.at(130, 4)}, Hex{OleColor::rgb(244, 244, 228)});
    EXPECT_EQ(Hex{strip.at(109, 10)}, Hex{stripFrame});
    EXPECT_EQ(Hex{strip.at(154, 10)}, Hex{stripFrame});
    // Tab 2 is shaded too, the selected tab 1 is not.
    EXPECT_EQ(Hex{strip.at(80, 21)}, Hex{OleColor::rgb(225, 225, 209)});
    EXPECT_EQ(Hex{strip.at(30, 21)}, Hex{stripBack});
}

TEST(TabPaint, AlignmentTwoPaintsNothing)
{
    PaintedStrip strip;
    // QImage copies share data until one is written, so this would keep the old pixels through a
    // repaint. The comparison also covers the size, which stays 200 by 100 despite the resize.
    const QImage before = strip.surface();
    strip.model().setAlignment(2);
    strip.model().setFrameColor(OleColor::rgb(255, 0, 0));
    strip.model().setSelectedTab(3);
    strip.widget->resize(220, 120);
    strip.model().resized();
    EXPECT_EQ(strip.surface(), before);
    EXPECT_EQ(strip.model().tabRect(1), (TabRect{0, 0, 54, 24}));
    EXPECT_EQ(strip.model().tabRect(3), (TabRect{109, 2, 154, 22}));
}

TEST(TabPaint, WithoutTabsOnlyTheClearedSurfaceAndThePageFrameAreDrawn)
{
    // The bag holds BackColor alone, so the rest takes its read defaults: no tabs, a TabHeight of
    // 25 where a new control has 22, and SelectedTab 1 although that tab does not exist.
    MemoryPropertyBag noTabs;
    noTabs.writeProperty(QStringLiteral("BackColor"), stripBack);
    xpNotchTab widget(noTabs);
    widget.resize(120, 60);
    widget.DrawTab();
    const QImage& surface = widget.surface();
    ASSERT_EQ(surface.size(), QSize(120, 60));
    EXPECT_EQ(widget.SelectedTab(), 1);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            const bool frame = y >= 25 && (y == 25 || y == 59 || x == 0 || x == 119); // TabHeight reads 25
            const quint32 expected = frame ? stripFrame : stripBack;
            // ASSERT stops at the first wrong pixel; EXPECT could report up to 120 * 60 = 7200
            // failures for one wrong colour.
            ASSERT_EQ(Hex{SystemColor::fromQColor(QColor::fromRgb(surface.pixel(x, y)))}, Hex{expected})
                << x << "," << y;
        }
    }
}

// The highlight takes three rows: 2 and 3 from x = 111 to 152, and 4 from 110 to 153. The corner
// pixels on row 3 and the sides keep the frame colour, and (80, 2) shows that tab 2 keeps its top
// line.
TEST(TabPaint, HotHighlightIsDrawnOnUnselectedTabsOnly)
{
    PaintedStrip strip;
    strip.model().mouseMove(0, 0, 120, 10, true);
    ASSERT_EQ(strip.model().hotTab(), 3);
    expectPixels(strip,
                 {{111, 2, highlightTop},
                  {152, 2, highlightTop},
                  {111, 3, highlightMiddle},
                  {152, 3, highlightMiddle},
                  {110, 4, highlightBottom},
                  {153, 4, highlightBottom},
                  {110, 3, stripFrame},
                  {153, 3, stripFrame},
                  {109, 4, stripFrame},
                  {154, 4, stripFrame},
                  {80, 2, stripFrame}},
                 "hot tab 3");

    PaintedStrip plain;
    PaintedStrip hotSelected;
    hotSelected.model().mouseMove(0, 0, 20, 10, true);
    ASSERT_EQ(hotSelected.model().hotTab(), 1);
    EXPECT_EQ(hotSelected.surface(), plain.surface());
}

TEST(TabPaint, FocusHighlightIsDrawnOnTheSelectedTabOnly)
{
    PaintedStrip strip;
    strip.model().setSelectedTab(2);
    const QImage unfocused = strip.surface();
    strip.model().setFocusFlag(true);
    expectPixels(strip,
                 {{54, 0, highlightTop},
                  {107, 0, highlightTop},
                  {54, 1, highlightMiddle},
                  {107, 1, highlightMiddle},
                  {53, 2, highlightBottom},
                  {108, 2, highlightBottom},
                  {53, 1, stripFrame},
                  {108, 1, stripFrame},
                  {52, 2, stripFrame},
                  {109, 2, stripFrame},
                  {120, 2, stripFrame},
                  {30, 2, stripFrame}},
                 "focused");
    // Columns 53 to 108 make 56 pixels and rows 0 to 2 make three, so focus changes nothing
    // outside the highlight.
    EXPECT_EQ(difference(unfocused, strip.surface(), unfocused.rect()), QRect(53, 0, 56, 3));
}

// Subtracting a strip without captions leaves the ink alone, which is compared with the same text
// drawn at (0, 0). The captions start at x = 8, 62 and 117 plus the glyph's own margin; tab 1
// counts from its grown left edge, 0.
TEST(TabPaint, CaptionsStartEightPixelsRightOfTheirTabAndCentreInTheRow)
{
    const QStringList captions = {QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Ab")};
    PaintedStrip strip({50, 53, 45}, captions);
    strip.model().setForeColor(OleColor::rgb(0, 0, 0));
    strip.model().setForeColorActive(OleColor::rgb(0, 0, 0));
    PaintedStrip blank({50, 53, 45});
    blank.model().setForeColor(OleColor::rgb(0, 0, 0));

    const QFont font = strip.widget->captionFont();
    const QRect reference = referenceInk(captions.at(0), font);
    ASSERT_FALSE(reference.isNull());
    const int textHeight
        = QFontMetrics(font)
              .boundingRect(QRect(0, 0, 50, 1000), Qt::TextWordWrap | Qt::TextShowMnemonic, captions.at(0))
              .height();
    // Half the space left in the 22-pixel row: text 16 pixels high gives (22 - 16) / 2 = 3.
    const qint64 dy = TabGeometry::roundHalfEven(22 - textHeight, 2);
    for (qint32 i = 1; i <= 3; ++i) {
        const TabRect tab = *strip.model().tabRect(i); // grown for the selected tab 1
        const QRect ink = difference(blank.surface(), strip.surface(), QRect(tab.left, 0, int(tab.width()), 24));
        EXPECT_EQ(ink.left(), tab.left + 8 + reference.left()) << "tab " << i;
        EXPECT_EQ(ink.top(), tab.top + dy + reference.top()) << "tab " << i;
        EXPECT_EQ(ink.size(), reference.size()) << "tab " << i;
    }
}

TEST(TabPaint, CaptionColoursFollowSelectionThenHotThenPlain)
{
    PaintedStrip strip({50, 53, 45}, {QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Ab")});
    strip.model().setForeColor(OleColor::rgb(255, 0, 0));
    strip.model().setForeColorActive(OleColor::rgb(0, 0, 255));
    strip.model().setForeColorHot(OleColor::rgb(0, 255, 0));
    strip.model().mouseMove(0, 0, 60, 10, true);
    // Smoothed glyph edges blend with the background, so the most saturated pixel comes closest to
    // the text colour. The column limits leave out the tab's side lines, which have a colour of
    // their own.
    auto strongest = [&](const TabRect& tab) {
        // The most saturated caption pixel tells the caption's colour.
        QColor best;
        int bestSaturation = -1;
        for (int y = 5; y < 21; ++y) { // below the highlight rows
            for (int x = tab.left + 2; x < tab.right - 1; ++x) {
                const QColor c = QColor::fromRgb(strip.surface().pixel(x, y));
                if (c.hsvSaturation() > bestSaturation) {
                    bestSaturation = c.hsvSaturation();
                    best = c;
                }
            }
        }
        return best.hsvHue();
    };
    EXPECT_NEAR(strongest(*strip.model().tabRect(1)), 240, 10); // selected: blue
    EXPECT_NEAR(strongest(*strip.model().tabRect(2)), 120, 10); // hot: green
    // Red lies at hue 0, where the 360-degree circle closes, so values near both ends count as
    // red.
    const int plainHue = strongest(*strip.model().tabRect(3)); // plain: red
    EXPECT_TRUE(plainHue <= 10 || plainHue >= 350) << plainHue;
}

TEST(TabPaint, SystemColoursComeFromThePalette)
{
    PaintedStrip strip;
    QPalette palette = strip.widget->palette();
    palette.setColor(QPalette::Button, QColor(10, 200, 30));
    palette.setColor(QPalette::ButtonText, QColor(200, 10, 30));
    strip.widget->setPalette(palette);
    // The palette is set first because each colour write paints, and that paint looks the system
    // colours up.
    strip.model().setBackColor(OleColor::system(OleColor::ButtonFaceIndex));
    strip.model().setFrameColor(OleColor::system(OleColor::ButtonTextIndex));
    EXPECT_EQ(Hex{strip.at(30, 10)}, Hex{OleColor::rgb(10, 200, 30)});
    // The darkest row is 15 lower in each channel and stops at 0: 10 becomes 0, 200 becomes 185
    // and 30 becomes 15.
    EXPECT_EQ(Hex{strip.at(130, 21)}, Hex{OleColor::rgb(0, 185, 15)}); // shaded from the plain colour
    EXPECT_EQ(Hex{strip.at(109, 10)}, Hex{OleColor::rgb(200, 10, 30)});
}

TEST(TabPaint, PicturesLeaveTheMaskColourOutAndPushTheCaptionRight)
{
    PaintedStrip strip({50, 53, 45}, {QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Ab")});
    strip.model().setForeColor(OleColor::rgb(0, 0, 0));
    PaintedStrip without({50, 53, 45}, {QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Ab")});
    without.model().setForeColor(OleColor::rgb(0, 0, 0));
    strip.model().setTabPicture(2, ImagePicture::create(pictureImage()));

    QRect green;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            ASSERT_NE(Hex{strip.at(x, y)}, Hex{OleColor::rgb(255, 0, 255)}) << x << "," << y;
            if (strip.at(x, y) == OleColor::rgb(0, 160, 0)) {
                green |= QRect(x, y, 1, 1);
            }
        }
    }
    const int textHeight
        = QFontMetrics(strip.widget->captionFont())
              .boundingRect(QRect(0, 0, 53, 1000), Qt::TextWordWrap | Qt::TextShowMnemonic, QStringLiteral("Ab"))
              .height();
    const int dy = int(TabGeometry::roundHalfEven(22 - textHeight, 2));
    // At (T.left + 4, dy): the picture's top is the caption's offset from the control's top.
    EXPECT_EQ(green, QRect(54 + 4 + 1, dy + 1, 14, 14));
    // Around the green the tab's own shading shows through the magenta border.
    const auto bands = TabGeometry::shading(stripBack, 22);
    // Column 58 is the picture's left border, so the tab's shading for that row must show there.
    EXPECT_EQ(Hex{strip.at(58, dy + 8)}, Hex{bands.at(21 - (dy + 8)).color});

    // A 16-pixel picture moves the caption from 8 to 24 pixels right of the tab's edge.
    PaintedStrip pictureOnly;
    // This strip has the same picture but no captions. Subtracting it removes the picture and
    // leaves the shifted caption.
    pictureOnly.model().setTabPicture(2, strip.model().TabPicture(2));
    const QRect tab2(54, 0, 53, 24);
    const QRect plainInk = difference(PaintedStrip().surface(), without.surface(), tab2);
    const QRect pictureInk = difference(pictureOnly.surface(), strip.surface(), tab2);
    ASSERT_FALSE(plainInk.isNull());
    EXPECT_EQ(pictureInk.left() - plainInk.left(), 16);
    EXPECT_EQ(pictureInk.size(), plainInk.size());
}

// Sizes far beyond the surface must neither overflow nor fail (run under the sanitizers too).
TEST(TabPaint, AbsurdSizesPaintWithoutFailing)
{
    // These extremes push plain layout sums out of range: 2 + most no longer fits in a qint32.
    // Signed overflow is undefined in C++, so a sanitizer can report it even when the pixels look
    // right.
    const qint32 most = std::numeric_limits<qint32>::max();
    const qint32 least = std::numeric_limits<qint32>::min();
    struct Case {
        qint32 tabHeight;
        QList<qint32> widths;
        // False for the two extreme heights, where the test just requires that painting finishes
        // and the surface keeps its size.
        bool pageFrameShows;
    };
    const QList<Case> cases = {
        {most, {most, most, 10}, false},
        {least, {least, -5, 0}, false},
        {-3, {50, 53, 45}, true},
        {40, {0, -20, 45}, true},
    };
    for (const Case& c : cases) {
        PaintedStrip strip(c.widths, {QStringLiteral("Ab"), QStringLiteral("Cd"), QStringLiteral("Ef")});
        // The calls from here on repaint with the odd sizes in place, taking them through the
        // picture, the focus highlight, hot tracking and a change of selection.
        strip.model().setTabPicture(2, ImagePicture::create(pictureImage()));
        strip.model().setTabHeight(c.tabHeight);
        strip.model().setFocusFlag(true);
        strip.model().mouseMove(0, 0, 60, 10, true);
        strip.model().setSelectedTab(3);
        EXPECT_EQ(strip.surface().size(), QSize(200, 100)) << c.tabHeight;
        if (c.pageFrameShows) {
            EXPECT_EQ(Hex{strip.at(0, 99)}, Hex{stripFrame}) << c.tabHeight;
            EXPECT_EQ(Hex{strip.at(199, 99)}, Hex{stripFrame}) << c.tabHeight;
        }
    }
}
