#pragma once
// An icon drawn from pixels rather than loaded from resources.

#include "forms/WinHandles_win.h"

#include <windows.h>

#include <cstdint>
#include <span>

namespace orlent {

// A size x size icon from 32-bit pixels 0xAARRGGBB, rows from the top; its
// mask is set where a pixel is fully transparent. Empty when the pixels are
// not size x size or the system refuses the bitmaps.
UniqueIcon IconFromPixels(std::span<const std::uint32_t> pixels, int size);

} // namespace orlent
