#pragma once

#include <QImage>

// Bit-block transfers with raster operations on images, with the colour rules
// of device contexts: colour images (RGB32) and one-bit masks (Mono, index 1
// white). Colour to mask: pixels of the source's background colour become 1,
// all others 0. Mask to colour: 0 becomes the destination's text colour, 1 its
// background colour. Colours are plain 0x00BBGGRR values; areas outside either
// image are left out.
namespace RasterOps
{

constexpr quint32 SrcCopy = 0x00CC0020; // S
constexpr quint32 SrcAnd = 0x008800C6; // D and S
constexpr quint32 SrcPaint = 0x00EE0086; // D or S
constexpr quint32 DestAndNotSrc = 0x00220326; // D and not S

struct Colors {
    quint32 text = 0x000000;
    quint32 background = 0xFFFFFF;
};

void bitBlt(QImage& dest, const Colors& destColors, int xDest, int yDest, int width, int height, const QImage& src,
            const Colors& srcColors, int xSrc, int ySrc, quint32 rop);

// A one-bit mask of width by height, all 0.
QImage newMask(int width, int height);

} // namespace RasterOps
