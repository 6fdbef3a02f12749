/*
 * Keeps an image as rows of blue, green, red bytes and reads and writes BMP files. ReadInfo checks
 * a BMP's headers, and ReadLayout adds the row stride and pixel offset. ReadLayout rejects a file
 * that cannot hold every row, and BmpSize and LoadFromBmp both go through it. LoadFromBmp expands
 * 1-, 4- and 8-bit pixels through a palette and turns bottom-up rows upright. SaveToBmp writes an
 * uncompressed 24-bit bottom-up file with a 40-byte info header.
 */
#include "skin/Bitmap.h"

#include <algorithm>
#include <array>

namespace orlent {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kCoreHeaderBytes = 12;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kMaskRed = 0x00FF0000, kMaskGreen = 0x0000FF00, kMaskBlue = 0x000000FF;

// Reads bytes little-endian bytes from at, highest byte first, so {0x34, 0x12} gives 0x1234. There
// is no bounds check: each caller has already checked that the file covers the bytes read.
std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | b[at + static_cast<std::size_t>(k)];
    return v;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

struct TBmpInfo {
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored from the top
    int bits = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    std::size_t paletteAt = 0;
    std::size_t paletteEntryBytes = 4;
};

bool ReadInfo(std::span<const std::uint8_t> file, TBmpInfo& info)
{
    if (file.size() < kFileHeaderBytes + kCoreHeaderBytes || file[0] != 'B' || file[1] != 'M')
        return false;
    // A 12-byte header has unsigned 16-bit sizes and 3-byte palette entries. Every other accepted
    // header is at least 40 bytes, with signed 32-bit sizes.
    std::size_t headerBytes = Le(file, 14, 4);
    if (headerBytes == kCoreHeaderBytes) {
        info.width = Le(file, 18, 2);
        info.height = Le(file, 20, 2);
        info.bits = static_cast<int>(Le(file, 24, 2));
        info.paletteEntryBytes = 3;
    } else {
        if (headerBytes < kInfoHeaderBytes || file.size() < kFileHeaderBytes + kInfoHeaderBytes)
            return false;
        // The cast to int32 keeps a negative height, which marks top-down rows.
        info.width = static_cast<std::int32_t>(Le(file, 18, 4));
        info.height = static_cast<std::int32_t>(Le(file, 22, 4));
        info.bits = static_cast<int>(Le(file, 28, 2));
        info.compression = Le(file, 30, 4);
        info.colorsUsed = Le(file, 46, 4);
    }
    info.paletteAt = kFileHeaderBytes + headerBytes;
    // The masks accepted are the ones whose bytes lie blue, green, red, unused, so these pixels
    // can be copied as stored.
    if (info.compression == kBiBitfields) {
        // The three masks follow a plain info header and sit inside the
        // larger ones; only the usual 8-8-8 layout is taken.
        if (info.bits != 32 || file.size() < kFileHeaderBytes + kInfoHeaderBytes + 12)
            return false;
        std::size_t at = kFileHeaderBytes + kInfoHeaderBytes;
        if (Le(file, at, 4) != kMaskRed || Le(file, at + 4, 4) != kMaskGreen || Le(file, at + 8, 4) != kMaskBlue)
            return false;
        if (headerBytes == kInfoHeaderBytes)
            info.paletteAt += 12;
    } else if (info.compression != kBiRgb) {
        return false;
    }
    const int allowed[] = {1, 4, 8, 24, 32};
    if (std::find(std::begin(allowed), std::end(allowed), info.bits) == std::end(allowed))
        return false;
    // Both factors are at most 2^31, so the int64 product cannot overflow.
    std::int64_t rows = info.height < 0 ? -info.height : info.height;
    return info.width > 0 && rows > 0 && info.width <= kMaxBitmapSide && rows <= kMaxBitmapSide &&
           static_cast<std::uint64_t>(info.width * rows) <= kMaxBitmapPixels;
}

// Where the rows of a BMP lie; only a file that holds all of them is read.
struct TBmpLayout {
    TBmpInfo info;
    int width = 0;
    int height = 0;
    std::uint64_t stride = 0;
    std::uint64_t dataAt = 0;
};

bool ReadLayout(std::span<const std::uint8_t> file, TBmpLayout& layout)
{
    TBmpInfo& info = layout.info;
    if (!ReadInfo(file, info))
        return false;
    layout.width = static_cast<int>(info.width);
    layout.height = static_cast<int>(info.height < 0 ? -info.height : info.height);
    // Rows are padded to 4 bytes. A width of 5 at 24 bits gives (120 + 31) / 32 * 4 = 16 bytes,
    // and a width of 3 at 1 bit gives 4.
    layout.stride = (static_cast<std::uint64_t>(layout.width) * info.bits + 31) / 32 * 4;
    layout.dataAt = Le(file, 10, 4);
    return layout.dataAt + layout.stride * static_cast<std::uint64_t>(layout.height) <= file.size();
}

} // namespace

TBitmap::TBitmap(int width, int height, TPixelFormat format) : mFormat(format)
{
    SetSize(width, height);
}

// Negative sizes become 0, and a zero side makes both sides 0. The pixels are always zeroed.
void TBitmap::SetSize(int width, int height)
{
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    if (mWidth == 0 || mHeight == 0)
        mWidth = mHeight = 0;
    mPixels.assign(RowBytes() * static_cast<std::size_t>(mHeight), 0);
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == mFormat)
        return;
    // The copy goes through Pixel and SetPixel, which touch three bytes only, so a fourth byte per
    // pixel comes out zero.
    TBitmap converted(mWidth, mHeight, format);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            converted.SetPixel(x, y, Pixel(x, y));
    *this = std::move(converted);
}

// x and y are not range-checked here.
TColor TBitmap::Pixel(int x, int y) const
{
    const std::uint8_t* p = ScanLine(y) + static_cast<std::size_t>(x) * BytesPerPixel();
    return RGB(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int x, int y, TColor colour)
{
    std::uint8_t* p = ScanLine(y) + static_cast<std::size_t>(x) * BytesPerPixel();
    p[0] = static_cast<std::uint8_t>(GetBValue(colour));
    p[1] = static_cast<std::uint8_t>(GetGValue(colour));
    p[2] = static_cast<std::uint8_t>(GetRValue(colour));
}

void TBitmap::Fill(TColor colour)
{
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            SetPixel(x, y, colour);
}

bool TBitmap::BmpSize(std::span<const std::uint8_t> file, int& width, int& height)
{
    TBmpLayout layout;
    if (!ReadLayout(file, layout))
        return false;
    width = layout.width;
    height = layout.height;
    return true;
}

bool TBitmap::LoadFromBmp(std::span<const std::uint8_t> file)
{
    *this = TBitmap();
    // The bitmap was emptied just above, so a rejected file leaves an empty bitmap rather than the
    // old image.
    TBmpLayout layout;
    if (!ReadLayout(file, layout))
        return false;
    const TBmpInfo& info = layout.info;
    const int width = layout.width, height = layout.height;
    const std::uint64_t stride = layout.stride, dataAt = layout.dataAt;

    std::array<TColor, 256> palette{};
    if (info.bits <= 8) {
        // A colour count of 0 means the full 2^bits.
        std::uint64_t entries = info.colorsUsed == 0 ? (1u << info.bits) : info.colorsUsed;
        entries = std::min<std::uint64_t>(entries, 1u << info.bits);
        // Indexes past a short palette read as black.
        const std::uint64_t paletteEnd = std::min<std::uint64_t>(file.size(), dataAt);
        // Entries are limited to those that fit between paletteAt and the pixel data. At 8 bits
        // with paletteAt 54 and dataAt 1078, that is (1078 - 54) / 4 = 256.
        entries = std::min<std::uint64_t>(entries, (paletteEnd - std::min<std::uint64_t>(paletteEnd, info.paletteAt)) / info.paletteEntryBytes);
        for (std::size_t i = 0; i < entries; ++i) {
            std::size_t at = info.paletteAt + i * info.paletteEntryBytes;
            palette[i] = RGB(file[at + 2], file[at + 1], file[at]);
        }
    }

    // Only 32-bit files keep four bytes per pixel; every other depth becomes 24-bit.
    TBitmap result(width, height, info.bits == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    for (int row = 0; row < height; ++row) {
        // With a positive height the first stored row is the bottom one.
        int y = info.height < 0 ? row : height - 1 - row;
        const std::uint8_t* src = file.data() + dataAt + stride * static_cast<std::uint64_t>(row);
        std::uint8_t* dst = result.ScanLine(y);
        if (info.bits >= 24) {
            std::copy(src, src + result.RowBytes(), dst);
            continue;
        }
        const int perByte = 8 / info.bits;
        const int mask = (1 << info.bits) - 1;
        for (int x = 0; x < width; ++x) {
            // Pixels are packed most significant bits first. At 4 bits, x = 2 takes the high
            // nibble of byte 1 (shift 4) and x = 3 the low nibble (shift 0).
            int shift = 8 - info.bits * (x % perByte + 1);
            int index = (src[x / perByte] >> shift) & mask;
            // index is below 2^bits, at most 256, so it stays inside the palette.
            result.SetPixel(x, y, palette[static_cast<std::size_t>(index)]);
        }
    }
    *this = std::move(result);
    return true;
}

std::vector<std::uint8_t> TBitmap::SaveToBmp() const
{
    // The stride is rounded up to 4 bytes as in ReadLayout; a 32-bit image loses its fourth byte
    // here.
    const std::uint32_t stride = (static_cast<std::uint32_t>(mWidth) * 24 + 31) / 32 * 4;
    const std::uint32_t dataBytes = stride * static_cast<std::uint32_t>(mHeight);
    const std::uint32_t dataAt = kFileHeaderBytes + kInfoHeaderBytes;
    std::vector<std::uint8_t> out;
    out.reserve(dataAt + dataBytes);
    out.push_back('B');
    out.push_back('M');
    // Total file size, then the reserved field and the 54-byte pixel offset.
    PutLe(out, dataAt + dataBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, dataAt, 4);
    PutLe(out, kInfoHeaderBytes, 4);
    PutLe(out, static_cast<std::uint32_t>(mWidth), 4);
    PutLe(out, static_cast<std::uint32_t>(mHeight), 4);
    // One plane, 24 bits, no compression, then the pixel data size.
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, kBiRgb, 4);
    PutLe(out, dataBytes, 4);
    const std::uint32_t kPixelsPerMetre = 2835; // 72 dpi
    PutLe(out, kPixelsPerMetre, 4);
    PutLe(out, kPixelsPerMetre, 4);
    // No palette entries are used or marked important.
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // The rows are written from the last one up, since a positive height means bottom-up.
    for (int y = mHeight - 1; y >= 0; --y) {
        std::size_t rowStart = out.size();
        for (int x = 0; x < mWidth; ++x) {
            TColor c = Pixel(x, y);
            out.push_back(static_cast<std::uint8_t>(GetBValue(c)));
            out.push_back(static_cast<std::uint8_t>(GetGValue(c)));
            out.push_back(static_cast<std::uint8_t>(GetRValue(c)));
        }
        // Pads each row with zero bytes to the stride.
        out.resize(rowStart + stride, 0);
    }
    return out;
}

} // namespace orlent
