#pragma once
// The window icon: 32 x 32 pixels, 32 bits (B, G, R, A), rows from the top.

#include <array>
#include <cstdint>

namespace orlent {

inline constexpr int kIconSize = 32;
using IconPixels = std::array<uint32_t, kIconSize * kIconSize>; // 0xAARRGGBB

IconPixels OrlentIconPixels();

} // namespace orlent
