#pragma once
// The engine's portable bitmap: 24 or 32 bits per pixel, rows addressed from
// the top, pixels stored blue, green, red (and a fourth byte at 32 bits), the
// layout of a top-down device-independent bitmap. Reads the BMP forms skins
// use and writes 24-bit BMP.

#include "base/Colour.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orlent {

enum class TPixelFormat { pf24bit = 24, pf32bit = 32 };

// Why a BMP file is not read.
enum class TBmpFault {
    bfNone,
    bfNotBmp,      // no BMP signature, or too short for a header
    bfUnsupported, // a header, depth, compression or bit-field layout not read
    bfTooLarge,    // beyond kMaxBitmapSide a side or kMaxBitmapPixels in all
    bfDamaged,     // its pixel data is cut short or runs past its rows
};

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pf24bit);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool Empty() const { return mWidth == 0 || mHeight == 0; }
    TPixelFormat PixelFormat() const { return mFormat; }
    int BytesPerPixel() const { return mFormat == TPixelFormat::pf32bit ? 4 : 3; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(mWidth) * BytesPerPixel(); }

    // Resizes to width x height, keeping the format; all pixels become black.
    void SetSize(int width, int height);
    // Converts the pixels to the other format (the fourth byte becomes 0).
    void SetPixelFormat(TPixelFormat format);

    std::uint8_t* ScanLine(int y) { return mPixels.data() + static_cast<std::size_t>(y) * RowBytes(); }
    const std::uint8_t* ScanLine(int y) const { return mPixels.data() + static_cast<std::size_t>(y) * RowBytes(); }

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor colour);
    void Fill(TColor colour);

    // Reads a BMP file as the system reads it: 1, 4, 8, 16, 24 or 32 bits
    // per pixel, uncompressed, run-length coded (8 and 4 bits) or with bit
    // fields (16 and 32 bits, any three unbroken, separate masks), bottom-up
    // or top-down, core or info header. 16 bits without bit fields are
    // 5-5-5. 1 to 24 bits become 24-bit pixels, 32 bits stay 32. False,
    // with the bitmap left empty, for anything malformed or out of bounds,
    // a run-length stream that leaves its rows or ends before them included.
    bool LoadFromBmp(std::span<const std::uint8_t> file);
    // The size LoadFromBmp would give file, read without decoding, so a
    // caller can refuse a picture before its pixels are allocated. False
    // exactly when LoadFromBmp would refuse the file.
    static bool BmpSize(std::span<const std::uint8_t> file, int& width, int& height);
    // As BmpSize, telling why a file is refused.
    static TBmpFault CheckBmp(std::span<const std::uint8_t> file, int& width, int& height);
    // A 24-bit bottom-up BMP file of the pixels.
    std::vector<std::uint8_t> SaveToBmp() const;

    bool operator==(const TBitmap& other) const = default;

private:
    int mWidth = 0;
    int mHeight = 0;
    TPixelFormat mFormat = TPixelFormat::pf24bit;
    std::vector<std::uint8_t> mPixels;
};

// Largest side and pixel count a loaded BMP may have; skins use small images.
inline constexpr int kMaxBitmapSide = 32767;
inline constexpr std::uint64_t kMaxBitmapPixels = 1u << 26;

} // namespace orlent
