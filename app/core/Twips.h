#pragma once

#include <cmath>

// Window sizes and positions are kept in twips (1/1440 inch): 15 twips a
// pixel on a 96-dpi screen, fewer on denser screens.
namespace Twips {
constexpr double PerInch = 1440.0;

inline int toPixels(int twips, double logicalDpi = 96.0)
{
    return int(std::lround(twips * logicalDpi / PerInch));
}
} // namespace Twips
