/*
 * Draws a picture onto an image with the pixels of one colour left out, by combining whole images
 * with raster operations. PaintTransparentPicture picks the way by picture kind: a bitmap goes to
 * PaintTransparentDC, other kinds are drawn by QPainter with the image's own alpha. For a bitmap,
 * the result is built in working copies and reaches the destination in one last transfer.
 */
#include "cImageManipulation.h"

#include "ImagePicture.h"
#include "RasterOps.h"

#include <QPainter>

void cImageManipulation::PaintTransparentPicture(QImage& hDCDest, const TabPicturePtr& picSource, int xDest, int yDest,
                                                 int Width, int Height, int xSrc, int ySrc, quint32 clrMask) const
{
    const QImage* image = ImagePicture::imageOf(picSource);
    if (!image || Width <= 0 || Height <= 0) {
        return;
    }
    if (picSource->kind() == TabPicture::Kind::Bitmap) {
        PaintTransparentDC(hDCDest, xDest, yDest, Width, Height, *image, xSrc, ySrc, clrMask);
        return;
    }
    QPainter painter(&hDCDest);
    painter.drawImage(QPoint(xDest, yDest), *image, QRect(xSrc, ySrc, Width, Height));
}

void cImageManipulation::PaintTransparentDC(QImage& hDCDest, int xDest, int yDest, int Width, int Height,
                                            const QImage& hdcSrc, int xSrc, int ySrc, quint32 clrMask) const
{
    using namespace RasterOps;
    if (Width <= 0 || Height <= 0) {
        return;
    }
    const Colors plainDc; // black text, white background
    QImage destCopy(Width, Height, QImage::Format_RGB32);
    destCopy.fill(Qt::black);
    bitBlt(destCopy, plainDc, 0, 0, Width, Height, hDCDest, plainDc, xDest, yDest, SrcCopy);

    // The source copy takes the source's text and background colours.
    QImage srcCopy(Width, Height, QImage::Format_RGB32);
    srcCopy.fill(Qt::black);
    bitBlt(srcCopy, plainDc, 0, 0, Width, Height, hdcSrc, plainDc, xSrc, ySrc, SrcCopy);

    // Mask bits are 1 where the source has the mask colour.
    QImage mask = newMask(Width, Height);
    // The colour to mask rule compares with the source's background colour, so clrMask is passed
    // as that.
    bitBlt(mask, plainDc, 0, 0, Width, Height, srcCopy, Colors{0xFFFFFF, clrMask}, 0, 0, SrcCopy);

    // Black text, white background: the masked source pixels become black.
    bitBlt(srcCopy, Colors{0x000000, 0xFFFFFF}, 0, 0, Width, Height, mask, plainDc, 0, 0, DestAndNotSrc);

    // Where the mask is 1, the destination is kept and or-ed with black; where it is 0, the
    // destination turns black and takes the source pixel.
    bitBlt(destCopy, plainDc, 0, 0, Width, Height, mask, plainDc, 0, 0, SrcAnd);
    bitBlt(destCopy, plainDc, 0, 0, Width, Height, srcCopy, plainDc, 0, 0, SrcPaint);
    bitBlt(hDCDest, plainDc, xDest, yDest, Width, Height, destCopy, plainDc, 0, 0, SrcCopy);
}
