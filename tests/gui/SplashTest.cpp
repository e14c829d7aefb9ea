/*
 * Checks the splash picture from its byte form to the window that shows it. Encoding and then
 * decoding must keep pixels and pixel ratio, while bytes altered one way at a time must decode to
 * a null image. The picture served for the splash must equal the form drawn during the test, and
 * that form must carry the product name and the current version.
 */
#include "core/Version.h"
#include "core/gui/SplashForm.h"
#include "core/gui/SplashPicture.h"
#include "core/gui/frmSplash.h"

#include <QLabel>
#include <QtEndian>

#include <gtest/gtest.h>

namespace
{
QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red follows the column, green the row and blue their sum, so swapped axes or colour
            // channels change the image: pixel (2, 1) is (74, 91, 3).
            image.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x + y) % 256));
        }
    }
    return image;
}
} // namespace

TEST(SplashPicture, ReadsBackWhatWasWritten)
{
    QImage image = pattern(7, 3);
    image.setDevicePixelRatio(2);
    const QImage read = SplashPicture::decode(SplashPicture::encode(image));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(7, 3));
    // QImage's == leaves the pixel ratio out, so it needs a check of its own.
    EXPECT_EQ(read.devicePixelRatio(), 2.0);
    EXPECT_EQ(read, image.convertToFormat(QImage::Format_RGB32));
}

TEST(SplashPicture, DataThatIsNotAPictureGivesNone)
{
    const QByteArray good = SplashPicture::encode(pattern(5, 4));
    // Overwrites one big-endian header number in a copy: width at 4, height at 8, pixel ratio at
    // 12, after the four magic bytes.
    const auto withNumber = [&good](int offset, quint32 value) {
        QByteArray changed = good;
        qToBigEndian<quint32>(value, changed.data() + offset);
        return changed;
    };
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"nothing", QByteArray()},
        {"a header only", good.left(16)},
        {"another magic", QByteArray("PNG!") + good.mid(4)},
        {"cut short", good.left(good.size() - 3)},
        {"wider than its pixels", withNumber(4, 6)},
        {"no width", withNumber(4, 0)},
        {"a side past any screen", withNumber(8, 100000)},
        {"no pixel ratio", withNumber(12, 0)},
        {"a pixel ratio of 9", withNumber(12, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SplashPicture::decode(c.data).isNull());
    }
}

TEST(Splash, ShowsTheFormAsDrawnNowAtItsSize)
{
    const QImage plain = frmSplash::picture(1.0);
    const QImage dense = frmSplash::picture(2.0);
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(dense.isNull());
    EXPECT_EQ(dense.size(), plain.size() * 2);
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
    // A ratio between the two gets the denser picture.
    EXPECT_EQ(frmSplash::picture(1.5).size(), dense.size());
    // The build drew the same form on the same machine: a picture of an
    // older form (another version, other texts) would differ.
    EXPECT_EQ(plain, SplashForm::draw(1));

    frmSplash splash;
    EXPECT_EQ(splash.size() * splash.devicePixelRatio(), frmSplash::picture(splash.devicePixelRatio()).size());
}

TEST(Splash, TheFormCarriesProductAndVersion)
{
    const SplashForm form;
    EXPECT_EQ(form.lblProductName->text(), "Bidlark");
    EXPECT_EQ(form.lblTitle->text(), "Bidlark Application");
    EXPECT_EQ(form.lblVersion->text(), QStringLiteral("Version ") + Version::text());
}
