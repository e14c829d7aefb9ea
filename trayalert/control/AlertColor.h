#pragma once

#include <QtGlobal>

// The colour rules of alert painting.
namespace AlertColor
{

struct Rgb {
    qint32 red = 0;
    qint32 green = 0;
    qint32 blue = 0;
};

// Red, green and blue from the six low hexadecimal digits of a colour value;
// a system colour is not translated (its low 24 bits are read as a colour).
Rgb GetRGB(quint32 color);
// The lightening of gradient line y (twips) of a box: |220 sin(y / d)| rounded
// half to even, with d = innerHeight / 3.142 * gradientAdjustment; 0 when the
// division fails (d = 0).
qint32 GradientOffset(double y, double innerHeight, double gradientAdjustment);

} // namespace AlertColor
