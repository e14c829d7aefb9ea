#pragma once

#include "tabstrip/TabPicture.h"

#include <QImage>

// Paints pictures with one colour left out (the mask colour), the way
// transparent bitmaps are painted with device contexts: a mask from the
// source, the masked pixels of the source blacked out, the destination holed
// with the mask and the source or-ed in. All surfaces are true colour, so no
// palette is selected or matched. Colours are plain 0x00BBGGRR values.
class cImageManipulation
{
public:
    // Nothing for no picture. A bitmap goes through PaintTransparentDC; an
    // icon is drawn with its own transparency, Width by Height from its corner
    // (xSrc, ySrc).
    void PaintTransparentPicture(QImage& hDCDest, const TabPicturePtr& picSource, int xDest, int yDest, int Width,
                                 int Height, int xSrc = 0, int ySrc = 0, quint32 clrMask = 0) const;

    // Copies the Width by Height area at (xSrc, ySrc) of hdcSrc to (xDest,
    // yDest) of hDCDest, leaving out every source pixel of colour clrMask.
    void PaintTransparentDC(QImage& hDCDest, int xDest, int yDest, int Width, int Height, const QImage& hdcSrc,
                            int xSrc = 0, int ySrc = 0, quint32 clrMask = 0) const;
};
