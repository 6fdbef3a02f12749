// An icon drawn from pixels: its colour bitmap holds the pixels as given,
// rows from the top, and its mask is set exactly where a pixel is fully
// transparent, at sizes whose mask rows need padding to whole words.
#include "forms/IconFromPixels_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orlent {
namespace {

struct TIconBits {
    std::vector<std::uint32_t> colour;  // top-down, 0xAARRGGBB
    std::vector<bool> masked;           // top-down
};

TIconBits ReadIcon(HICON icon, int size)
{
    TIconBits result;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return result;
    UniqueBitmap colour(info.hbmColor);
    UniqueBitmap mask(info.hbmMask);
    WindowDC screen(nullptr);

    BITMAPINFO colourInfo{};
    colourInfo.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    result.colour.resize(static_cast<size_t>(size * size));
    if (GetDIBits(screen.get(), colour.get(), 0, static_cast<UINT>(size), result.colour.data(), &colourInfo,
                  DIB_RGB_COLORS) != size)
        result.colour.clear();

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } maskInfo{};
    maskInfo.header = {sizeof(BITMAPINFOHEADER), size, -size, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    const int stride = (size + 31) / 32 * 4;  // DIB rows are whole double words
    std::vector<std::uint8_t> maskBits(static_cast<size_t>(stride * size));
    if (GetDIBits(screen.get(), mask.get(), 0, static_cast<UINT>(size), maskBits.data(),
                  reinterpret_cast<BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS) == size) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                result.masked.push_back((maskBits[static_cast<size_t>(y * stride + x / 8)] & (0x80 >> (x % 8))) != 0);
    }
    return result;
}

TEST(IconFromPixels, ColourAsGivenAndMaskWhereFullyTransparent)
{
    for (const int size : {16, 20, 32}) {
        SCOPED_TRACE(size);
        // Transparent left half, a half-transparent pixel that must stay
        // unmasked, and rows that differ so an upside-down copy shows.
        std::vector<std::uint32_t> pixels(static_cast<size_t>(size * size));
        std::vector<bool> wantMasked(pixels.size());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const size_t i = static_cast<size_t>(y * size + x);
                const bool clear = x < size / 2;
                pixels[i] = clear ? 0x00000000u : 0xFF000000u | static_cast<std::uint32_t>(y * 8) << 16 | 0x40u;
                wantMasked[i] = clear;
            }
        pixels[static_cast<size_t>(size - 1)] = 0x80202020u;

        const UniqueIcon icon = IconFromPixels(pixels, size);
        ASSERT_TRUE(icon);
        const TIconBits bits = ReadIcon(icon.get(), size);
        EXPECT_EQ(bits.colour, pixels);
        EXPECT_EQ(bits.masked, wantMasked);
    }
}

TEST(IconFromPixels, RefusesPixelsThatAreNotSizeBySize)
{
    const std::vector<std::uint32_t> pixels(16 * 16, 0xFF102030u);
    EXPECT_FALSE(IconFromPixels(pixels, 15));
    EXPECT_FALSE(IconFromPixels(pixels, 0));
    EXPECT_FALSE(IconFromPixels({}, 16));
    EXPECT_TRUE(IconFromPixels(pixels, 16));
}

} // namespace
} // namespace orlent
