/*
 * Checks the arithmetic behind the tab strip without painting anything: where the tabs, the grown
 * selected tab and the body lie, which rows are shaded in which colour, and where caption and
 * picture go. The tests pass plain numbers to the TabGeometry functions and compare the results
 * with values worked out by hand. Rounding halves to even has a test of its own because the
 * shading colours and caption positions depend on it.
 */
#include "tabstrip/TabGeometry.h"
#include "StripRecorder.h"
#include "tabstrip/OleColor.h"

#include <gtest/gtest.h>

using TabGeometry::ShadingBand;

// bottom is exclusive, so a band with top 21 and bottom 22 prints as rows 21..21.
inline void PrintTo(const ShadingBand& band, std::ostream* os)
{
    *os << "rows " << band.top << ".." << band.bottom - 1 << " colour 0x" << std::hex << band.color << std::dec;
}

TEST(TabGeometry, TabsSitTwoPixelsApartAndTheSelectedOneGrows)
{
    const auto layout = TabGeometry::layout({50, 53, 45}, 22, 2, 400, 300);
    ASSERT_EQ(layout.tabs.size(), 3);
    // Tabs start at x = 2 and leave 2 pixels between them: 2 + 50 = 52, then 54 + 53 = 107, then
    // 109 + 45 = 154.
    EXPECT_EQ(layout.tabs.at(0), (TabRect{2, 2, 52, 22}));
    EXPECT_EQ(layout.tabs.at(1), (TabRect{54, 2, 107, 22}));
    EXPECT_EQ(layout.tabs.at(2), (TabRect{109, 2, 154, 22}));
    EXPECT_TRUE(layout.hasSelected);
    // The selected tab grows by 2 pixels on each side, from (54, 2, 107, 22), and so fills the
    // gaps to its neighbours. The plain rectangle stays in tabs.
    EXPECT_EQ(layout.selected, (TabRect{52, 0, 109, 24}));
    // Hit testing uses the grown rectangle for the selected tab and the plain one for the others.
    EXPECT_EQ(layout.hitRect(2), (TabRect{52, 0, 109, 24}));
    EXPECT_EQ(layout.hitRect(1), (TabRect{2, 2, 52, 22}));
    EXPECT_EQ(layout.body, (TabRect{0, 22, 400, 300}));
}

TEST(TabGeometry, SelectionOfNoneBecomesTheFirstTabOnlyWhenThereAreTabs)
{
    struct Case {
        QList<qint32> widths;
        qint32 selected;
        qint32 after;
        bool hasSelected;
    };
    // Only 0 is replaced, and only when there is a tab to select. 3 and -1 match no tab and are
    // kept as they are, without a selected rectangle.
    const Case cases[] = {
        {{50, 53}, 0, 1, true},
        {{}, 0, 0, false},
        {{50, 53}, 3, 3, false},
        {{50, 53}, -1, -1, false},
    };
    for (const Case& c : cases) {
        const auto layout = TabGeometry::layout(c.widths, 22, c.selected, 100, 100);
        EXPECT_EQ(layout.selectedTab, c.after) << c.selected;
        EXPECT_EQ(layout.hasSelected, c.hasSelected) << c.selected;
    }
}

TEST(TabGeometry, AbsurdWidthsClampInsteadOfOverflowing)
{
    const qint32 most = std::numeric_limits<qint32>::max();
    // The second tab would start at 2 + 2147483647 + 2, past the qint32 range, so its left edge
    // stops at the largest value.
    const auto layout = TabGeometry::layout({most, most, 10}, most, 3, 10, 10);
    EXPECT_EQ(layout.tabs.at(1).left, most);
    EXPECT_EQ(layout.selected.right, most);
    EXPECT_EQ(layout.selected.bottom, most);
}

TEST(TabGeometry, RoundsHalvesToEven)
{
    const std::pair<double, qint64> values[]
        = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {23.987, 24}};
    for (const auto& [value, rounded] : values) {
        EXPECT_EQ(TabGeometry::roundHalfEven(value), rounded) << value;
    }
    // The same rounding for a fraction given as two integers: 10/17 = 0.59 gives 1, 8/17 = 0.47
    // gives 0, and 320/17 = 18.8 gives 19.
    const std::tuple<qint64, qint64, qint64> fractions[] = {
        {1, 2, 0}, {3, 2, 2}, {5, 2, 2}, {7, 2, 4}, {-3, 2, -2}, {-5, 2, -2}, {10, 17, 1}, {8, 17, 0}, {320, 17, 19}};
    for (const auto& [numerator, denominator, rounded] : fractions) {
        EXPECT_EQ(TabGeometry::roundHalfEven(numerator, denominator), rounded) << numerator << "/" << denominator;
    }
}

TEST(TabGeometry, ShadingOfATwentyTwoPixelTabCoversRowsFourToTwentyOneDarkestAtTheBottom)
{
    const quint32 back = OleColor::rgb(240, 240, 224);
    const auto bands = TabGeometry::shading(back, 22);
    ASSERT_EQ(bands.size(), 18);
    // Band k (row 21 - k) is the dark colour plus (k - 1) * 20 / 17, rounded; k = 0 and 1 are dark.
    const int steps[18] = {0, 0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19};
    // The dark colour is the back colour less 15: 225, 225, 209. Band 4 adds 3 * 20 / 17 = 3.5,
    // rounded to 4; the last band, row 4, adds 19.
    for (int k = 0; k < 18; ++k) {
        EXPECT_EQ(bands.at(k),
                  (ShadingBand{21 - k, 22 - k, OleColor::rgb(225 + steps[k], 225 + steps[k], 209 + steps[k])}))
            << "band " << k;
    }
    EXPECT_EQ(bands.first().color, OleColor::shifted(back, -15));
}

TEST(TabGeometry, ShadingRoundsEachComponentHalfToEvenAfterClamping)
{
    // Red 5 gives dark 0 and light 10: with TH 25 (s = 20) band k adds (k - 1) / 2.
    const auto bands = TabGeometry::shading(OleColor::rgb(5, 250, 128), 25);
    // Rows 4 to 24 make 21 bands. Red is clamped at 0 before the steps are worked out, so it
    // climbs 10 over the range while green and blue climb 20.
    ASSERT_EQ(bands.size(), 21);
    const std::tuple<int, int, int, int> expected[] = {
        // band, red, green, blue
        {0, 0, 235, 113},   {1, 0, 235, 113}, {2, 0, 236, 114}, // red 0.5 -> 0
        {4, 2, 238, 116}, // red 1.5 -> 2
        {6, 2, 240, 118}, // red 2.5 -> 2
        {8, 4, 242, 120}, // red 3.5 -> 4
        {20, 10, 254, 132}, // red 9.5 -> 10
    };
    for (const auto& [k, r, g, b] : expected) {
        EXPECT_EQ(bands.at(k).color, OleColor::rgb(r, g, b)) << "band " << k;
        EXPECT_EQ(bands.at(k).top, 24 - k);
    }
}

TEST(TabGeometry, TallTabsShadeInBandsOfSeveralRowsDownToRowFour)
{
    for (const qint32 tabHeight : {600, 517, 1000, 5000}) {
        const auto bands = TabGeometry::shading(OleColor::rgb(100, 100, 100), tabHeight);
        // Rows per band. For 600 this is 595 / 255 = 2 in whole numbers, which gives 595 / 2 + 1 =
        // 298 bands.
        const qint32 b = qMax((tabHeight - 5) / 255, 1);
        ASSERT_EQ(bands.size(), (tabHeight - 5) / b + 1) << tabHeight;
        // Bands run from the bottom up, and each must end where the one before began, so there are
        // no gaps or overlaps.
        qint32 next = tabHeight;
        for (const ShadingBand& band : bands) {
            EXPECT_EQ(band.bottom, next) << tabHeight;
            // The topmost band may be cut short at row 4: height 517 has 513 rows to shade, 256
            // bands of 2 and one of 1.
            EXPECT_LE(band.bottom - band.top, b) << tabHeight;
            next = band.top;
        }
        EXPECT_EQ(next, 4) << tabHeight;
        EXPECT_EQ(bands.first().color, OleColor::rgb(85, 85, 85));
    }
    // Heights of 5 and -3 get no shading; 6 gets two bands, rows 5 and 4.
    EXPECT_TRUE(TabGeometry::shading(0, 5).isEmpty());
    EXPECT_TRUE(TabGeometry::shading(0, -3).isEmpty());
    EXPECT_EQ(TabGeometry::shading(OleColor::rgb(100, 100, 100), 6).size(), 2);
}

TEST(TabGeometry, CaptionsStartEightPixelsInPlusThePictureAndCentreVertically)
{
    struct Case {
        TabRect tab;
        qint32 textHeight;
        float pictureWidth;
        qint32 textLeft;
        qint32 textTop;
        qint32 pictureY;
    };
    // textTop is the rounded centring gap plus the tab's top, as in 4 + 2 = 6, while pictureY is
    // the gap alone. With a picture, textLeft is 2 + 8 + 15.987, rounded to 26.
    const Case cases[] = {
        {{2, 2, 52, 22}, 15, 0, 10, 6, 4}, // (22 - 15) / 2 = 3.5 -> 4
        {{2, 2, 52, 22}, 13, 0, 10, 6, 4}, // 4.5 -> 4
        {{2, 2, 52, 22}, 16, 0, 10, 5, 3},
        {{52, 0, 109, 24}, 16, 0, 60, 3, 3}, // the grown selected tab
        {{2, 2, 52, 22}, 16, 15.987f, 26, 5, 3},
        {{2, 2, 52, 22}, 40, 0, 10, -7, -9}, // a wrapped caption higher than the row
    };
    for (const Case& c : cases) {
        // Centring goes by the height 22 passed here, not by the rectangle: the grown tab gets (22
        // - 16) / 2 = 3, where its own 24 rows would give 4.
        const auto place = TabGeometry::placeCaption(c.tab, 22, c.textHeight, c.pictureWidth, c.pictureWidth);
        EXPECT_EQ(place.textLeft, c.textLeft) << c.tab.left << " " << c.textHeight;
        EXPECT_EQ(place.textTop, c.textTop) << c.tab.left << " " << c.textHeight;
        EXPECT_EQ(place.pictureX, c.tab.left + 4);
        EXPECT_EQ(place.pictureY, c.pictureY) << c.tab.left << " " << c.textHeight;
        // 15.987 rounds to 16 whole pixels.
        EXPECT_EQ(place.pictureWidth, c.pictureWidth > 0 ? 16 : 0);
    }
}
