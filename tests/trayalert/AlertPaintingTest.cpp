/*
 * Checks the painting of an alert pixel by pixel: colour splitting, the gradient or back picture,
 * the icon and the centred caption. Each test paints into an in-memory box and compares it with
 * values worked out here from the same formulas, or with a second box painted in another way.
 * Positions are in twips, while images are read in pixels, so the helpers convert between the two.
 * PrintCaption also returns its vertical extent as text, which the caption tests parse and compare
 * with a layout computed from the font metrics.
 */
#include "AlertPainting.h"
#include "AlertColor.h"

#include <QFontMetricsF>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

// A twip is 1/1440 inch, so this matches a screen of 96 dots per inch.
constexpr double kTwipsPerPixel = 15.0;

// A 2175 x 1815 twip box (145 x 121 pixels) with a fixed font; text is drawn
// without antialiasing so that every pixel is either ink or background.
AlertSurface makeBox(int widthPixels = 145, int heightPixels = 121)
{
    AlertSurface box;
    box.image = QImage(widthPixels, heightPixels, QImage::Format_ARGB32_Premultiplied);
    // The caption tests take black as the background when they look for ink, so don't change this
    // colour alone. backColor is left at its default, which the gradient test below expects to be
    // 0xFFC0C0.
    box.image.fill(Qt::black);
    box.twipsPerPixel = kTwipsPerPixel;
    box.font = QFont(QStringLiteral("DejaVu Sans"), 9);
    box.font.setStyleStrategy(QFont::NoAntialias);
    return box;
}

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

::testing::AssertionResult isColor(const QColor& actual, int r, int g, int b)
{
    // Alpha is left out of the comparison.
    if (actual.red() == r && actual.green() == g && actual.blue() == b) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.red() << "," << actual.green() << "," << actual.blue()
                                         << ") expected (" << r << "," << g << "," << b << ")";
}

TEST(AlertColor, GetRgbReadsTheLowSixHexDigitsAsBlueGreenRed)
{
    struct Case {
        quint32 color;
        qint32 r, g, b;
    };
    // Red sits in the lowest byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12. The top byte
    // is ignored, so 0x8000000F is simply a red of 15 and is not looked up as a system colour.
    const Case cases[]
        = {{0xFFC0C0, 192, 192, 255}, {0x123456, 0x56, 0x34, 0x12}, {0x000000, 0, 0, 0},    {0xFFFFFF, 255, 255, 255},
           {0x8000000F, 15, 0, 0},    {0x80000012, 0x12, 0, 0},     {0xAB00FF00, 0, 255, 0}};
    for (const Case& c : cases) {
        const AlertColor::Rgb rgb = AlertColor::GetRGB(c.color);
        EXPECT_EQ(rgb.red, c.r) << std::hex << c.color;
        EXPECT_EQ(rgb.green, c.g) << std::hex << c.color;
        EXPECT_EQ(rgb.blue, c.b) << std::hex << c.color;
    }
}

TEST(AlertColor, GradientOffsetOfANegativeAdjustmentIsThatOfItsAbsoluteValue)
{
    for (double y = 0; y <= 1815; y += 1) {
        ASSERT_EQ(AlertColor::GradientOffset(y, 1815, -2.0), AlertColor::GradientOffset(y, 1815, 2.0)) << y;
        ASSERT_EQ(AlertColor::GradientOffset(y, 1815, -9.23), AlertColor::GradientOffset(y, 1815, 9.23)) << y;
        // An adjustment of zero has to be handled apart from the formula, which would divide by
        // zero; it means no offset on any line.
        ASSERT_EQ(AlertColor::GradientOffset(y, 1815, 0.0), 0) << y;
    }
    // With an adjustment of 2 the last line lies a quarter wave down: 1815 / (1815 / 3.142 * 2) =
    // 1.571, whose sine is nearly 1, so the offset reaches its full 220.
    EXPECT_EQ(AlertColor::GradientOffset(1815, 1815, -2.0), 220);
}

struct GradientCase {
    quint32 backColor;
    double adjustment;
};

// Sets the stream back to decimal after the colour, since gtest goes on writing to it.
void PrintTo(const GradientCase& c, std::ostream* os)
{
    *os << "back colour 0x" << std::hex << c.backColor << std::dec << ", adjustment " << c.adjustment;
}

class GradientPixels : public ::testing::TestWithParam<GradientCase>
{
};

// Every pixel row shows the line of its first twip, y = row * 15: the colour
// (back + offset) per component, capped at 255, offset = |220 sin(y / d)| to
// the nearest even on halves, d = inner height / 3.142 * adjustment.
TEST_P(GradientPixels, EveryRowHasTheColourOfItsFirstTwipLine)
{
    const GradientCase& c = GetParam();
    AlertSurface box = makeBox();
    box.backColor = c.backColor;
    AlertPainting::GradientFill(box, c.adjustment);

    const double innerHeight = 121 * kTwipsPerPixel;
    // In the order red, green, blue, taken from the lowest byte upwards.
    const int back[3] = {int(c.backColor & 0xFF), int((c.backColor >> 8) & 0xFF), int((c.backColor >> 16) & 0xFF)};
    for (int row = 0; row < box.image.height(); ++row) {
        const double y = row * kTwipsPerPixel;
        int offset = 0;
        if (c.adjustment != 0) {
            const double d = innerHeight / 3.142 * c.adjustment;
            // For an adjustment of 1, row 60 starts at twip 900 and d is about 577.7. The sine of
            // 1.558 times 220 is 219.98, which rounds to 220. A negative adjustment makes d
            // negative, and the absolute value removes the sign again.
            offset = int(std::nearbyint(std::fabs(220.0 * std::sin(y / d))));
        }
        // Both edges and the middle stand for the row, which has a single colour over its width.
        for (int x : {0, box.image.width() / 2, box.image.width() - 1}) {
            ASSERT_TRUE(isColor(pixel(box.image, x, row), std::min(back[0] + offset, 255),
                                std::min(back[1] + offset, 255), std::min(back[2] + offset, 255)))
                << "row " << row << " column " << x;
        }
    }
}

// The adjustment sets how much of the wave fits the box: 1 gives a half wave, 2 a quarter, and
// 9.23 only a gentle rise to an offset of about 73 in the last row. The other rows cover a flat
// fill, a negative adjustment and a colour with its top byte set.
INSTANTIATE_TEST_SUITE_P(Adjustments, GradientPixels,
                         ::testing::Values(GradientCase{0xFFC0C0, 1.0}, GradientCase{0xFFC0C0, 2.0},
                                           GradientCase{0xFFC0C0, 9.23}, GradientCase{0xFFC0C0, 0.0},
                                           GradientCase{0x402010, -2.0}, GradientCase{0x8000000F, 9.23}));

TEST(GradientFill, ShapesOfTheGradient)
{
    AlertSurface box = makeBox();
    // Adjustment 2: the back colour at the top, white at the bottom.
    AlertPainting::GradientFill(box, 2.0);
    EXPECT_TRUE(isColor(pixel(box.image, 70, 0), 192, 192, 255));
    // Row 110 starts at twip 1650, where the offset is 218. Added to 192 this passes 255, and the
    // cap makes all three components white.
    for (int row = 110; row < 121; ++row) {
        EXPECT_TRUE(isColor(pixel(box.image, 70, row), 255, 255, 255)) << row;
    }
    // Adjustment 1: lightest in the middle, back to the colour at both ends.
    box.backColor = 0x000000;
    AlertPainting::GradientFill(box, 1.0);
    EXPECT_TRUE(isColor(pixel(box.image, 0, 0), 0, 0, 0));
    EXPECT_EQ(pixel(box.image, 0, 60).red(), 220);
    // Not quite zero, because the last row shows twip 1800 and not 1815: the offset there is 6.
    EXPECT_LT(pixel(box.image, 0, 120).red(), 10);
    // Zero: the plain back colour everywhere.
    box.backColor = 0x336699;
    AlertPainting::GradientFill(box, 0.0);
    for (int row : {0, 60, 120}) {
        EXPECT_TRUE(isColor(pixel(box.image, 144, row), 0x99, 0x66, 0x33)) << row;
    }
    // A negative adjustment paints what its absolute value paints.
    AlertSurface negative = makeBox();
    AlertSurface positive = makeBox();
    AlertPainting::GradientFill(negative, -3.5);
    AlertPainting::GradientFill(positive, 3.5);
    EXPECT_EQ(negative.image, positive.image);
}

TEST(GradientFill, BackPictureIsStretchedOverTheWholeAreaInsteadOfTheGradient)
{
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::green);
    picture.setPixelColor(0, 1, Qt::blue);
    picture.setPixelColor(1, 1, Qt::yellow);
    AlertSurface box = makeBox(40, 30);
    box.backPicture = picture;
    AlertPainting::GradientFill(box, 2.0);

    // Each of the four source pixels covers 20 x 15 pixels of the box. The corners of each block
    // are read, so blended colours at the seams would show up as well.
    for (int y : {0, 14}) {
        for (int x : {0, 19}) {
            EXPECT_TRUE(isColor(pixel(box.image, x, y), 255, 0, 0)) << x << "," << y;
            EXPECT_TRUE(isColor(pixel(box.image, x + 20, y), 0, 255, 0)) << x << "," << y;
            EXPECT_TRUE(isColor(pixel(box.image, x, y + 15), 0, 0, 255)) << x << "," << y;
            EXPECT_TRUE(isColor(pixel(box.image, x + 20, y + 15), 255, 255, 0)) << x << "," << y;
        }
    }
}

TEST(DrawIcon, DrawsInItsOwnSizeWithItsTransparencyAtTheTwipPosition)
{
    QImage icon(4, 4, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    icon.setPixelColor(0, 0, Qt::red);
    icon.setPixelColor(3, 3, Qt::red);
    AlertSurface box = makeBox(20, 20);
    // White in place of the usual black, so that transparent parts of the icon show a colour that
    // differs from black.
    box.image.fill(Qt::white);
    AlertPainting::DrawIcon(box, icon, 60, 60); // pixel (4, 4)

    // 60 twips are 4 pixels, so the icon of 4 pixels covers 4 to 7 both ways, with ink in its
    // first and last corner only.
    EXPECT_TRUE(isColor(pixel(box.image, 4, 4), 255, 0, 0));
    EXPECT_TRUE(isColor(pixel(box.image, 7, 7), 255, 0, 0));
    EXPECT_TRUE(isColor(pixel(box.image, 5, 5), 255, 255, 255)); // transparent in the icon
    EXPECT_TRUE(isColor(pixel(box.image, 8, 8), 255, 255, 255)); // beyond its own size
    EXPECT_TRUE(isColor(pixel(box.image, 3, 3), 255, 255, 255));
}

// Ink: pixels that differ from the background the box was filled with; the
// bounding box of the ink in the pixel rows [top, bottom).
struct Ink {
    // Stays at -1 as long as no ink has been found, which is what any() tests.
    int top = -1;
    int bottom = -1; // inclusive
    int left = -1;
    int right = -1; // inclusive
    bool any() const { return top >= 0; }
};

Ink inkIn(const QImage& image, QRgb background, int top, int bottom)
{
    Ink ink;
    // The range is cut to the image, so callers may pass rows that lie partly outside.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background) {
                continue;
            }
            if (!ink.any()) {
                // The first ink pixel sets all four edges. As rows are scanned downwards, top is
                // final from then on, while the other three may still move.
                ink = {y, y, x, x};
            }
            ink.bottom = y;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

// Splits "start:end" at the first colon into two numbers of twips. A tag with no colon, nothing
// before it, or text that is no number fails the calling test through EXPECT, and the function
// still returns a pair.
std::pair<double, double> extentOf(const QString& tag)
{
    const qsizetype colon = tag.indexOf(QLatin1Char(':'));
    bool startOk = false;
    bool endOk = false;
    const double start = tag.left(colon).trimmed().toDouble(&startOk);
    const double end = tag.mid(colon + 1).trimmed().toDouble(&endOk);
    EXPECT_TRUE(colon > 0 && startOk && endOk) << tag.toStdString();
    return {start, end};
}

// The print positions of the caption's lines, computed from the font's metrics:
// the block of all lines centred in the box, each line one line height below the last.
struct Layout {
    // All values are in twips. The tops are rounded to whole twips, while start and end are kept
    // as computed.
    double start = 0;
    std::vector<double> lineTops;
    double end = 0;
    double lineHeight = 0;
};

Layout expectedLayout(const AlertSurface& box, int lineCount)
{
    // Measured against the box's own image, so the metrics use the resolution the text is painted
    // with.
    const QFontMetricsF metrics(box.font, &box.image);
    Layout layout;
    layout.lineHeight = metrics.lineSpacing() * kTwipsPerPixel;
    const double total = std::nearbyint(lineCount * layout.lineHeight);
    layout.start = box.innerHeight() / 2 - total / 2;
    double y = layout.start;
    for (int i = 0; i < lineCount; ++i) {
        // Rounded anew before each line, so the fraction dropped here shifts the lines below as
        // well. With a line height of 210.5 and three lines, the total is 632 and the start 591.5;
        // the tops are then 592, 802 and 1012, and the end is 1222.5.
        y = std::nearbyint(y);
        layout.lineTops.push_back(y);
        y += layout.lineHeight;
    }
    layout.end = y;
    return layout;
}

int pixelRow(double twips)
{
    // Rounds down to the pixel that contains the position. It serves for columns too, as both
    // directions use the same scale.
    return int(std::floor(twips / kTwipsPerPixel));
}

// The ink of each line, between its top and the next line's; no ink above the
// first line or below the last.
std::vector<Ink> inkOfLines(const AlertSurface& box, const Layout& layout)
{
    const QRgb background = qRgb(0, 0, 0);
    std::vector<Ink> lines;
    for (size_t i = 0; i < layout.lineTops.size(); ++i) {
        // The last line has no successor, so its range runs to the end of the block.
        const double next = i + 1 < layout.lineTops.size() ? layout.lineTops[i + 1] : layout.end;
        lines.push_back(inkIn(box.image, background, pixelRow(layout.lineTops[i]), pixelRow(next)));
    }
    EXPECT_FALSE(inkIn(box.image, background, 0, pixelRow(layout.lineTops.front())).any());
    // The end may fall inside a pixel row, so the search for stray ink begins one row further
    // down.
    EXPECT_FALSE(inkIn(box.image, background, pixelRow(layout.end) + 1, box.image.height()).any());
    return lines;
}

TEST(PrintCaption, ThreeLinesAreCentredEachAndAsABlock)
{
    AlertSurface box = makeBox();
    box.foreColor = 0x0000FF; // red
    const QStringList lines = {QStringLiteral("This is a preview"), QStringLiteral("so you can review"),
                               QStringLiteral("your color settings.")};
    const QString tag = AlertPainting::PrintCaption(lines.join(QStringLiteral("\r\n")), box);

    const Layout layout = expectedLayout(box, 3);
    const auto [start, end] = extentOf(tag);
    EXPECT_DOUBLE_EQ(start, layout.start);
    EXPECT_DOUBLE_EQ(end, layout.end);
    EXPECT_NEAR(end - start, 3 * layout.lineHeight, 1.0);
    // The block sits in the middle: as much room above the first line as below the last.
    EXPECT_NEAR(start, box.innerHeight() - end, kTwipsPerPixel);

    const std::vector<Ink> ink = inkOfLines(box, layout);
    const QFontMetricsF metrics(box.font, &box.image);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ink[i].any()) << i;
        const double width = metrics.horizontalAdvance(lines[i]);
        // Left edge of a centred line: half the box width less half the text width, both in twips
        // before the change to pixels. The checks below allow one pixel more on either side.
        const int left = pixelRow(box.innerWidth() / 2 - width * kTwipsPerPixel / 2);
        EXPECT_GE(ink[i].left, left - 1) << i;
        EXPECT_LE(ink[i].right, left + int(std::ceil(width)) + 1) << i;
        // right is inclusive, hence the 1 added before halving. The tolerance covers the blank
        // margins that glyphs have at their sides.
        EXPECT_NEAR((ink[i].left + ink[i].right + 1) / 2.0, box.image.width() / 2.0, 2.0) << i;
    }
    // The text is in the fore colour, on a transparent background.
    bool sawForeColor = false;
    // With antialiasing off, each pixel must be exactly the fore colour or the black of the box. A
    // third colour would mean that something was painted behind the text.
    for (int x = 0; x < box.image.width(); ++x) {
        for (int y = 0; y < box.image.height(); ++y) {
            const QRgb pixel = box.image.pixel(x, y);
            sawForeColor |= pixel == qRgb(255, 0, 0);
            ASSERT_TRUE(pixel == qRgb(255, 0, 0) || pixel == qRgb(0, 0, 0)) << x << "," << y;
        }
    }
    EXPECT_TRUE(sawForeColor);
}

TEST(PrintCaption, BarsSeparateLinesAndAnEmptyLineTakesItsHeight)
{
    AlertSurface box = makeBox();
    box.foreColor = 0xFFFFFF;
    // Two bars in a row make three lines, the middle one empty. It leaves no ink but pushes the
    // third line down by a full line height.
    const auto [start, end] = extentOf(AlertPainting::PrintCaption(QStringLiteral("Hq||Hq"), box));

    const Layout layout = expectedLayout(box, 3);
    EXPECT_DOUBLE_EQ(start, layout.start);
    EXPECT_DOUBLE_EQ(end, layout.end);
    const std::vector<Ink> ink = inkOfLines(box, layout);
    EXPECT_TRUE(ink[0].any());
    EXPECT_FALSE(ink[1].any());
    EXPECT_TRUE(ink[2].any());
}

TEST(PrintCaption, OneLineAndEmptyCaptionExtents)
{
    AlertSurface one = makeBox();
    one.foreColor = 0xFFFFFF;
    const auto [oneStart, oneEnd] = extentOf(AlertPainting::PrintCaption(QStringLiteral("Hello"), one));
    const Layout layout = expectedLayout(one, 1);
    EXPECT_DOUBLE_EQ(oneStart, layout.start);
    EXPECT_DOUBLE_EQ(oneEnd, layout.end);
    EXPECT_TRUE(inkOfLines(one, layout)[0].any());

    AlertSurface empty = makeBox();
    empty.foreColor = 0xFFFFFF;
    const QImage before = empty.image;
    const auto [start, end] = extentOf(AlertPainting::PrintCaption(QString(), empty));
    // An empty caption has an extent of no height, and its box must stay untouched. Where that
    // extent lies is left open.
    EXPECT_EQ(start, end);
    EXPECT_EQ(empty.image, before);
}

TEST(PrintCaption, TextInsetDrawsAWhiteCopyOnePixelRightAndDownBehindEachLine)
{
    AlertSurface plain = makeBox();
    plain.foreColor = 0x0000FF;
    const QString caption = QStringLiteral("Inset me\r\nplease");
    AlertPainting::PrintCaption(caption, plain);

    AlertSurface inset = makeBox();
    inset.foreColor = 0x0000FF;
    inset.textInset = true;
    AlertSurface other = makeBox();
    // The white copy must not shift the text, so the extent equals that of a box without the
    // inset.
    EXPECT_EQ(AlertPainting::PrintCaption(caption, inset), AlertPainting::PrintCaption(caption, other));

    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    int whitePixels = 0;
    for (int y = 0; y < plain.image.height(); ++y) {
        for (int x = 0; x < plain.image.width(); ++x) {
            const bool ink = plain.image.pixel(x, y) == red;
            // A shadow pixel is expected wherever the plain text has ink one pixel to the left and
            // above. The first row and column have no such neighbour, and the test on x and y
            // keeps the read inside the image.
            const bool shadow = x > 0 && y > 0 && plain.image.pixel(x - 1, y - 1) == red;
            // Ink is tested first, so where text and shadow meet the text stays on top.
            const QRgb expected = ink ? red : shadow ? white : black;
            ASSERT_EQ(inset.image.pixel(x, y), expected) << x << "," << y;
            whitePixels += expected == white;
        }
    }
    // Makes sure there was a shadow to compare; two boxes without any text would pass the loop.
    EXPECT_GT(whitePixels, 20);
}

TEST(PrintCaption, ACaptionTallerThanTheBoxShowsTheLinesThatFitTheLastWithAnEllipsis)
{
    QStringList lines;
    for (int i = 1; i <= 40; ++i) {
        lines << QStringLiteral("Line %1").arg(i);
    }
    AlertSurface tall = makeBox();
    tall.foreColor = 0xFFFFFF;
    const QString tag = AlertPainting::PrintCaption(lines.join(QStringLiteral("\r\n")), tall);

    // As many lines as end within the box.
    int room = 0;
    // Finds the largest number of lines whose block still ends inside the box. It comes to an end
    // because each further line moves the end of the centred block down.
    while (expectedLayout(tall, room + 1).end <= tall.innerHeight()) {
        ++room;
    }
    ASSERT_GT(room, 1);
    QStringList shown = lines.mid(0, room);
    shown.last() += QChar(0x2026);
    AlertSurface expected = makeBox();
    expected.foreColor = 0xFFFFFF;
    // The long caption must give the same extent and the same pixels as the shortened one painted
    // on its own, so the block is centred again for the lines that remain.
    EXPECT_EQ(tag, AlertPainting::PrintCaption(shown.join(QLatin1Char('|')), expected));
    EXPECT_EQ(tall.image, expected.image);
    const auto [start, end] = extentOf(tag);
    EXPECT_GE(start, 0.0);
    EXPECT_LE(end, tall.innerHeight());
}

TEST(PrintCaption, ALineWiderThanTheBoxShowsItsStartWithAnEllipsisWithinTheBox)
{
    // 19 characters repeated 6400 times make a single line of 121600 characters.
    const QString title = QStringLiteral("Vintage brass lamp ").repeated(6400);
    AlertSurface wide = makeBox();
    wide.foreColor = 0xFFFFFF;
    const QString tag = AlertPainting::PrintCaption(title, wide);

    // It paints as some start of the line with an ellipsis, and that fits the box.
    qsizetype shown = -1;
    // Tries ever longer starts of the title until one paints the same picture. The extent is the
    // same for any caption of one line, so it is the comparison of the images that finds the
    // length.
    for (qsizetype k = 1; k < 80 && shown < 0; ++k) {
        AlertSurface expected = makeBox();
        expected.foreColor = 0xFFFFFF;
        if (AlertPainting::PrintCaption(title.left(k) + QChar(0x2026), expected) == tag
            && expected.image == wide.image) {
            shown = k;
        }
    }
    // Fails too when no start matched, as shown is then still -1.
    ASSERT_GT(shown, 10);
    const QFontMetricsF metrics(wide.font, &wide.image);
    EXPECT_LE(metrics.horizontalAdvance(title.left(shown).trimmed() + QChar(0x2026)), wide.image.width());
}

TEST(TextExtent, WidestLineAndAllLinesInTwips)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF metrics(font, &device);
    const QSizeF extent = AlertPainting::TextExtent(QStringLiteral("ab\r\nabcdefgh\r\nabc"), font, kTwipsPerPixel);
    EXPECT_DOUBLE_EQ(extent.width(), metrics.horizontalAdvance(QStringLiteral("abcdefgh")) * kTwipsPerPixel);
    // Not rounded, unlike the block that PrintCaption lays out.
    EXPECT_DOUBLE_EQ(extent.height(), 3 * metrics.lineSpacing() * kTwipsPerPixel);

    // The box the alert sizes by it prints the same block.
    AlertSurface box = makeBox();
    box.font = font;
    const auto [start, end] = extentOf(AlertPainting::PrintCaption(QStringLiteral("ab\r\nabcdefgh\r\nabc"), box));
    EXPECT_NEAR(end - start, extent.height(), 1.0);
    // PrintCaption rounds the height of the block to a whole twip, a change of at most 0.5, and
    // half of that reaches the start. The tolerance of 0.5 is enough for it.
    EXPECT_NEAR(start, box.innerHeight() / 2 - extent.height() / 2, 0.5);
}

} // namespace
