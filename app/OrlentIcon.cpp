#include "app/OrlentIcon.h"

#include <algorithm>
#include <cmath>

namespace orlent {

namespace {

constexpr uint32_t Argb(int a, int r, int g, int b)
{
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

// Coverage of a rounded square of the given corner radius at pixel (x, y).
double RoundedSquareCoverage(int x, int y, double radius)
{
    const double cx = std::clamp(x + 0.5, radius, kIconSize - radius);
    const double cy = std::clamp(y + 0.5, radius, kIconSize - radius);
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    return std::clamp(radius - d + 0.5, 0.0, 1.0);
}

} // namespace

// A dark rounded tile with a red up-bar and a green down-bar: the day's two
// limit prices, the colours Chinese markets use for rising and falling.
IconPixels OrlentIconPixels()
{
    IconPixels pixels{};
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const double cover = RoundedSquareCoverage(x, y, 6.0);
            int r = 32 + y, g = 44 + y, b = 70 + y; // a navy gradient
            const bool upBar = x >= 7 && x <= 13 && y >= 6 && y <= 25;
            const bool downBar = x >= 18 && x <= 24 && y >= 13 && y <= 25;
            const bool upArrow = y >= 3 && y < 7 && std::abs(x - 10) <= (y - 3);
            const bool baseline = y == 26 && x >= 5 && x <= 26;
            if (upBar || upArrow) {
                r = 230, g = 57, b = 70;
            } else if (downBar) {
                r = 46, g = 196, b = 120;
            } else if (baseline) {
                r = g = b = 220;
            }
            pixels[static_cast<size_t>(y * kIconSize + x)] = Argb(static_cast<int>(std::lround(cover * 255)), r, g, b);
        }
    return pixels;
}

} // namespace orlent
