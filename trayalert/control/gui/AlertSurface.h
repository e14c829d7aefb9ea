#pragma once

#include <QFont>
#include <QImage>

// The persistent drawing surface of one alert box: its inner area (inside the
// frame) as an image, the scale, and the box's drawing state. Positions and
// sizes in twips; a twip position maps to the pixel floor(twips / twipsPerPixel).
struct AlertSurface {
    QImage image; // the inner area, ARGB32_Premultiplied, one pixel per pixel
    double twipsPerPixel = 15.0;
    QFont font;
    quint32 backColor = 0xFFC0C0;  // colour value, 0x00BBGGRR or a system colour
    quint32 foreColor = 0x000000;  // plain 0x00BBGGRR: the host translates a system colour first
    QImage backPicture;            // null: none
    bool textInset = false;
    // The print position (CurrentX/CurrentY), twips.
    double currentX = 0;
    double currentY = 0;

    double innerWidth() const { return image.width() * twipsPerPixel; }
    double innerHeight() const { return image.height() * twipsPerPixel; }
};
