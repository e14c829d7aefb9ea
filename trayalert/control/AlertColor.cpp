#include "AlertColor.h"

#include "AlertValue.h"

#include <cmath>

namespace AlertColor
{

Rgb GetRGB(quint32 color)
{
    // 0x00BBGGRR: red in the last two hex digits, blue in the first two of the six.
    Rgb rgb;
    rgb.red = qint32(color & 0xFF);
    rgb.green = qint32((color >> 8) & 0xFF);
    rgb.blue = qint32((color >> 16) & 0xFF);
    return rgb;
}

qint32 GradientOffset(double y, double innerHeight, double gradientAdjustment)
{
    const double d = innerHeight / 3.142 * gradientAdjustment;
    if (d == 0.0 || !std::isfinite(d)) {
        return 0;
    }
    // A negative d mirrors sin's argument; the absolute value makes it the same line.
    return qint32(AlertValue::roundHalfEven(std::abs(220.0 * std::sin(y / d))));
}

} // namespace AlertColor
