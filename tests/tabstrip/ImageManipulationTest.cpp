/*
 * Checks pixel by pixel how an image is copied with a mask colour left out, how pictures are
 * painted according to their kind, and how raster operations convert between one-bit masks and
 * colour. The tests draw tiny images as strings of letters, paint onto a small filled destination
 * and compare the result with another such drawing. In the transparent copies the destination
 * starts blue, so a '.' in the expected image is a pixel left untouched. The last test covers the
 * stored size of a picture instead of its pixels.
 */
#include "tabstrip/OleColor.h"
#include "tabstrip/gui/ImagePicture.h"
#include "tabstrip/gui/RasterOps.h"
#include "tabstrip/gui/SystemColor.h"
#include "tabstrip/gui/cImageManipulation.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace
{
const QColor magenta(255, 0, 255);
const QColor blue(0, 0, 200);

// Rows of letters: m magenta, r red, w white, k black, g grey, . blue.
QImage imageOf(std::initializer_list<const char*> rows)
{
    // The first row sets the width, so the other rows must be at least as long; the inner loop
    // reads row[x] up to that width.
    const int height = int(rows.size());
    const int width = int(std::strlen(*rows.begin()));
    QImage image(width, height, QImage::Format_RGB32);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x) {
            QColor c;
            switch (row[x]) {
            case 'm':
                c = magenta;
                break;
            case 'r':
                c = QColor(255, 0, 0);
                break;
            case 'w':
                c = QColor(255, 255, 255);
                break;
            case 'k':
                c = QColor(0, 0, 0);
                break;
            case 'g':
                c = QColor(128, 128, 128);
                break;
            // '.' has no case of its own: a letter not listed above, a mistyped one included,
            // comes out blue.
            default:
                c = blue;
                break;
            }
            image.setPixel(x, y, c.rgb());
        }
        ++y;
    }
    return image;
}

QImage filled(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}
} // namespace

TEST(ImageManipulation, TransparentCopyLeavesOutTheMaskColourAndKeepsEveryOtherColour)
{
    QImage dest = filled(4, 3, blue);
    const QImage src = imageOf({"mrwk", "kmgm", "wwmr"});
    cImageManipulation().PaintTransparentDC(dest, 0, 0, 4, 3, src, 0, 0, OleColor::rgb(255, 0, 255));
    EXPECT_EQ(dest, imageOf({".rwk", "k.g.", "ww.r"}));
}

TEST(ImageManipulation, TransparentCopyTakesPartOfTheSourceAndClipsAtTheEdges)
{
    QImage dest = filled(4, 4, blue);
    const QImage src = imageOf({"rrrr", "rmwr", "rkmr", "rrrr"});
    // The inner 2 by 2 of the source, to (3, -1): only its bottom-left pixel lands.
    cImageManipulation().PaintTransparentDC(dest, 3, -1, 2, 2, src, 1, 1, OleColor::rgb(255, 0, 255));
    // Source pixel (1, 2), the 'k', lands at (3, -1 + 1) = (3, 0). Its right neighbour would fall
    // at x = 4 and the upper row at y = -1, both outside the image.
    EXPECT_EQ(dest, imageOf({"...k", "....", "....", "...."}));

    // The default mask colour is black.
    QImage black = filled(3, 1, blue);
    cImageManipulation().PaintTransparentDC(black, 0, 0, 3, 1, imageOf({"kwk"}));
    EXPECT_EQ(black, imageOf({".w."}));
}

TEST(ImageManipulation, PicturesPaintByTheirKind)
{
    QImage dest = filled(4, 1, blue);
    const cImageManipulation images;
    // A null picture is accepted and paints nothing.
    images.PaintTransparentPicture(dest, nullptr, 0, 0, 4, 1, 0, 0, OleColor::rgb(255, 0, 255));
    EXPECT_EQ(dest, filled(4, 1, blue));

    images.PaintTransparentPicture(dest, ImagePicture::create(imageOf({"mrmw"})), 0, 0, 4, 1, 0, 0,
                                   OleColor::rgb(255, 0, 255));
    EXPECT_EQ(dest, imageOf({".r.w"}));

    // Icons keep their own transparency; their mask colour means nothing.
    QImage icon(2, 1, QImage::Format_ARGB32);
    // An opaque pixel in the mask colour and a fully transparent red one: the magenta must survive
    // and the red must not show.
    icon.setPixel(0, 0, qRgba(255, 0, 255, 255));
    icon.setPixel(1, 0, qRgba(255, 0, 0, 0));
    QImage iconDest = filled(2, 1, blue);
    images.PaintTransparentPicture(iconDest, ImagePicture::create(icon, TabPicture::Kind::Icon), 0, 0, 2, 1, 0, 0,
                                   OleColor::rgb(255, 0, 255));
    EXPECT_EQ(iconDest, imageOf({"m."}));
}

TEST(ImageManipulation, RasterOperationsFollowTheDeviceColourRules)
{
    using namespace RasterOps;
    const QImage colours = imageOf({"mrwk"});
    // Colour to mask: the source's background colour gives 1.
    QImage mask = newMask(4, 1);
    // Red is the background colour here, so the mask becomes 0, 1, 0, 0.
    bitBlt(mask, {}, 0, 0, 4, 1, colours, Colors{0, OleColor::rgb(255, 0, 0)}, 0, 0, SrcCopy);
    EXPECT_EQ(mask.pixelIndex(0, 0), 0);
    EXPECT_EQ(mask.pixelIndex(1, 0), 1);
    EXPECT_EQ(mask.pixelIndex(2, 0), 0);

    // Mask to colour: 0 takes the destination's text colour, 1 its background colour.
    QImage dest = filled(4, 1, QColor(0, 0, 0));
    // The destination starts black, so these '.' pixels are blue painted as the text colour, not
    // blue left over.
    bitBlt(dest, Colors{OleColor::rgb(0, 0, 200), OleColor::rgb(128, 128, 128)}, 0, 0, 4, 1, mask, {}, 0, 0, SrcCopy);
    EXPECT_EQ(dest, imageOf({".g.."}));

    struct Case {
        quint32 rop;
        quint32 result;
    };
    // Between them the two values pair set and clear bits in all four ways, so the operations give
    // different results: and 0xF00000, or 0xFFFF0F, and-not 0x00F00F.
    const quint32 d = 0x00F0F00F;
    const quint32 s = 0x00FF0F00;
    const Case cases[] = {
        {SrcCopy, s},
        {SrcAnd, d & s},
        {SrcPaint, d | s},
        {DestAndNotSrc, d & ~s & 0x00FFFFFF},
    };
    for (const Case& c : cases) {
        QImage target = filled(1, 1, SystemColor::toQColor(d));
        bitBlt(target, {}, 0, 0, 1, 1, filled(1, 1, SystemColor::toQColor(s)), {}, 0, 0, c.rop);
        EXPECT_EQ(SystemColor::fromQColor(QColor::fromRgb(target.pixel(0, 0))), c.result) << std::hex << c.rop;
    }
}

TEST(ImageManipulation, PictureSizeIsKeptInHimetricAsPictureObjectsRoundIt)
{
    const auto picture = ImagePicture::create(filled(16, 32, blue));
    // The numbers fit 2540 himetric units and 96 pixels to the inch: 16 * 2540 / 96 = 423.3 gives
    // 423, and 32 pixels give 846.7, which rounds up to 847.
    EXPECT_EQ(picture->himetricWidth(), 423);
    EXPECT_EQ(picture->himetricHeight(), 847);
    // An empty image yields no picture object at all, not one of size zero.
    EXPECT_EQ(ImagePicture::create(QImage()), nullptr);
}
