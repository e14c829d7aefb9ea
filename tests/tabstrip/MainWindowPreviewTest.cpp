#include "PaintedStrip.h"

#include <QDir>
#include <QFontMetrics>

#include <gtest/gtest.h>

// Renders the main window's strip (seven tabs sized to their captions, 400 by
// 300) to PNG files under the build folder, for a person to look at, and
// checks that every caption sits inside its own tab.
namespace
{
const QStringList mainWindowCaptions
    = {QStringLiteral("General"), QStringLiteral("HotKey"), QStringLiteral("About"), QStringLiteral("Update"),
       QStringLiteral("History"), QStringLiteral("MyBid"),  QStringLiteral("Bids")};

struct MainWindowStrip {
    QWidget window;
    xpNotchTab* strip;

    explicit MainWindowStrip(const QStringList& captions)
        : strip(new xpNotchTab(&window))
    {
        window.resize(400, 300);
        strip->setGeometry(0, 0, 400, 300);
        NotchTabModel& model = strip->model();
        const QFontMetrics metrics(strip->captionFont());
        auto widthFor = [&](const QString& caption) {
            // 8 pixels before the caption and as many after it.
            return metrics.horizontalAdvance(caption) + 16;
        };
        model.setTabWidth(1, widthFor(captions.at(0)));
        model.setTabCaption(1, captions.at(0));
        for (qsizetype i = 1; i < captions.size(); ++i) {
            model.AddTab(widthFor(captions.at(i)), captions.at(i));
            model.setTabCaption(qint32(i + 1), captions.at(i));
        }
        model.setSelectedTab(1);
    }
};

// The top left of the strip four times enlarged, to see the outlines pixel by pixel.
QImage zoomed(const QImage& surface)
{
    return surface.copy(0, 0, 200, 32).scaled(800, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QString previewFolder()
{
    const QString folder
        = QDir(QStringLiteral(BIDLARK_BIN_DIR)).absoluteFilePath(QStringLiteral("../tabstrip-preview"));
    QDir().mkpath(folder);
    return folder;
}
} // namespace

TEST(MainWindowPreview, SevenTabsFitTheirCaptionsAndArePainted)
{
    MainWindowStrip shown(mainWindowCaptions);
    NotchTabModel& model = shown.strip->model();
    ASSERT_EQ(model.NumberOfTabs(), 7);
    const TabRect last = *model.tabRect(7);
    EXPECT_LE(last.right, 400) << "the seven tabs do not fit the window";
    ASSERT_TRUE(shown.strip->surface().save(previewFolder() + QStringLiteral("/main-window-strip.png")));
    ASSERT_TRUE(zoomed(shown.strip->surface()).save(previewFolder() + QStringLiteral("/main-window-strip-zoom.png")));

    // Blank captions on the same tabs show where the ink of each caption is.
    MainWindowStrip blank(mainWindowCaptions);
    for (qint32 i = 1; i <= 7; ++i) {
        blank.strip->model().setTabCaption(i, QString());
    }
    for (qint32 i = 1; i <= 7; ++i) {
        const TabRect tab = *model.tabRect(i);
        QRect ink;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 400; ++x) {
                if (shown.strip->surface().pixel(x, y) != blank.strip->surface().pixel(x, y)) {
                    if (tab.contains(x, y)) {
                        ink |= QRect(x, y, 1, 1);
                    }
                }
            }
        }
        EXPECT_FALSE(ink.isNull()) << "tab " << i;
        EXPECT_GE(ink.left(), tab.left + 8) << "tab " << i;
        EXPECT_LT(ink.right(), tab.right - 4) << "tab " << i;
        EXPECT_GE(ink.top(), tab.top + 2) << "tab " << i;
        EXPECT_LT(ink.bottom(), tab.bottom - 2) << "tab " << i;
    }

    // The History tab selected with the focus, the pointer over Update.
    model.setSelectedTab(5);
    model.setFocusFlag(true);
    const TabRect update = *model.tabRect(4);
    model.mouseMove(0, 0, float(update.left + 10), 10, true);
    EXPECT_EQ(model.hotTab(), 4);
    ASSERT_TRUE(shown.strip->surface().save(previewFolder() + QStringLiteral("/main-window-strip-focus-hot.png")));
    ASSERT_TRUE(zoomed(shown.strip->surface().copy(100, 0, 300, 300))
                    .save(previewFolder() + QStringLiteral("/main-window-strip-focus-hot-zoom.png")));
}
