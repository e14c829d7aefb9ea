/*
 * Copies pixel rectangles between colour images and one-bit masks, one pixel at a time. bitBlt
 * reads source and destination through pixelAt, which brings both kinds of image to the same
 * 24-bit values, so combine can work on them without knowing the format. Mask bits widen to 0 or
 * 0xFFFFFF on the way in and shrink back to one bit on the way out.
 */
#include "RasterOps.h"

#include "SystemColor.h"

namespace RasterOps
{
namespace
{
constexpr quint32 rgbBits = 0x00FFFFFFu;

bool isMask(const QImage& image)
{
    return image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
}

// A colour image's pixel as 0x00BBGGRR, or a mask's bit as 0 / 0xFFFFFF.
quint32 pixelAt(const QImage& image, int x, int y)
{
    if (isMask(image)) {
        return image.pixelIndex(x, y) ? rgbBits : 0;
    }
    return SystemColor::fromQColor(QColor::fromRgb(image.pixel(x, y)));
}

quint32 combine(quint32 d, quint32 s, quint32 rop)
{
    switch (rop) {
    case SrcCopy:
        return s;
    case SrcAnd:
        return d & s;
    case SrcPaint:
        return d | s;
    case DestAndNotSrc:
        // Inverting s also sets its top byte, so rgbBits cuts it off: d 0xFFFFFF with s 0x0000FF
        // gives 0xFFFF00.
        return d & ~s & rgbBits;
    default:
        // An unknown code leaves the destination pixel as it was.
        return d;
    }
}
} // namespace

QImage newMask(int width, int height)
{
    QImage mask(width, height, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // A new QImage holds undefined pixels, so the bits are cleared before use.
    mask.fill(0);
    return mask;
}

void bitBlt(QImage& dest, const Colors& destColors, int xDest, int yDest, int width, int height, const QImage& src,
            const Colors& srcColors, int xSrc, int ySrc, quint32 rop)
{
    const bool maskDest = isMask(dest);
    const bool maskSrc = isMask(src);
    for (int row = 0; row < height; ++row) {
        const int dy = yDest + row;
        const int sy = ySrc + row;
        if (dy < 0 || dy >= dest.height() || sy < 0 || sy >= src.height()) {
            continue;
        }
        for (int column = 0; column < width; ++column) {
            const int dx = xDest + column;
            const int sx = xSrc + column;
            if (dx < 0 || dx >= dest.width() || sx < 0 || sx >= src.width()) {
                continue;
            }
            quint32 s = pixelAt(src, sx, sy);
            if (maskDest && !maskSrc) {
                s = s == (srcColors.background & rgbBits) ? rgbBits : 0;
            } else if (!maskDest && maskSrc) {
                s = s ? destColors.background : destColors.text;
            }
            const quint32 result = combine(pixelAt(dest, dx, dy), s & rgbBits, rop) & rgbBits;
            if (maskDest) {
                dest.setPixel(dx, dy, result ? 1 : 0);
            } else {
                dest.setPixel(dx, dy, SystemColor::toQColor(result).rgb());
            }
        }
    }
}

} // namespace RasterOps
