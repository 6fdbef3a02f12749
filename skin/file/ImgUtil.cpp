/*
 * Implements the colour helpers and bitmap operations declared in the header. Colours are resolved
 * first, so negative system colours become plain values before any channel arithmetic, and
 * channels are read as the three low bytes of a TColor. Gradients are built into a small static
 * cache of tables. GradientFill indexes those tables by offset along the whole rectangle, so a
 * clipped fill still shows its share of the full gradient. Mirroring and flipping swap bytes in
 * place, while quarter turns build a new 24-bit bitmap and move it over the old one.
 */
#include "skin/file/ImgUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orlent {

namespace {

constexpr int kGradientSlots = 16;

struct TGradientCache {
    // One table per slot; an empty slot never matches a lookup for n above zero because the size
    // test fails first.
    std::array<std::vector<TColor>, kGradientSlots> tables;
    // Next slot to overwrite on a miss; it advances modulo kGradientSlots, so slots are rebuilt in
    // turn.
    int cursor = 0;
};

TGradientCache& Cache()
{
    // Function-local static, built on first use and shared by every caller of GradientTable.
    static TGradientCache cache;
    return cache;
}

int Channel(TColor c, int index)
{
    // Index 0 is the lowest byte: index 2 of 0x00AABBCC yields 0xAA.
    return (c >> (8 * index)) & 0xFF;
}

TColor FromChannels(const int (&ch)[3])
{
    return MakeColor(ch[0], ch[1], ch[2]);
}

void BuildGradient(std::vector<TColor>& table, int n, TColor a, TColor b)
{
    table.assign(static_cast<std::size_t>(n), 0);
    const int d = n - 1;
    const int h = d / 2;
    for (int i = 0; i < n; ++i) {
        int ch[3];
        for (int k = 0; k < 3; ++k) {
            int from = Channel(a, k);
            int diff = Channel(b, k) - from;
            // Rounds to nearest through h = d / 2: with n = 5 from 0 to 255, d = 4 and h = 2, so
            // entry 1 is (2 + 255) / 4 = 64 and entry 4 is 1022 / 4 = 255. A single entry takes
            // the midpoint, which also avoids dividing by d = 0.
            ch[k] = n == 1 ? from + diff / 2 : from + (h + i * diff) / d;
        }
        table[static_cast<std::size_t>(i)] = FromChannels(ch);
    }
}

// Builds the turned copy: dest(x, y) = source(map(x, y)) with x < H, y < W.
template <class Map>
void Rotate(TBitmap& bitmap, Map map)
{
    // Width and height swap, and the copy is 24 bits per pixel whatever the source format was.
    TBitmap turned(bitmap.Height(), bitmap.Width(), TPixelFormat::pf24bit);
    for (int y = 0; y < turned.Height(); ++y)
        for (int x = 0; x < turned.Width(); ++x) {
            auto [sx, sy] = map(x, y);
            turned.SetPixel(x, y, bitmap.Pixel(sx, sy));
        }
    bitmap = std::move(turned);
}

} // namespace

TColor ResolveColour(TColor colour)
{
    // Non-negative colours pass through unchanged.
    return colour < 0 ? DefaultSysColour(SysColourIndex(colour)) : colour;
}

TColor Blend(TColor c1, TColor c2, int w)
{
    c1 = ResolveColour(c1);
    c2 = ResolveColour(c2);
    const std::int64_t scale = w < 100 ? 100 : 1000;
    int ch[3];
    for (int k = 0; k < 3; ++k) {
        // Rounded mix of c1 weighted w and c2 weighted scale - w: with c1 channel 200, c2 channel
        // 100 and w = 30, (100 * 70 + 200 * 30 + 50) / 100 = 130.
        std::int64_t mixed = (Channel(c2, k) * (scale - w) + Channel(c1, k) * static_cast<std::int64_t>(w) + scale / 2) / scale;
        ch[k] = static_cast<int>(mixed & 0xFF);
    }
    return FromChannels(ch);
}

int SaturationScore(TColor colour)
{
    int r = Channel(colour, 0), g = Channel(colour, 1), b = Channel(colour, 2);
    // Any colour whose channels are all below 160 scores a fixed 200, ahead of the saturation
    // formula.
    if (r < 160 && g < 160 && b < 160)
        return 200;
    int high = std::max({r, g, b});
    int low = std::min({r, g, b});
    double saturation = high == 0 ? 0.0 : static_cast<double>(high - low) / high;
    // (max - min) / max scaled to 255: for (200, 150, 100) that is 0.5 * 255 = 127.5, which
    // nearbyint rounds to 128 under the default rounding mode.
    return static_cast<int>(std::nearbyint(saturation * 255.0));
}

const std::vector<TColor>& GradientTable(int n, TColor a, TColor b)
{
    TGradientCache& cache = Cache();
    // Searched from the last slot down; a slot matches when its size and its first and last
    // entries equal n, a and b.
    for (int slot = kGradientSlots - 1; slot >= 0; --slot) {
        const std::vector<TColor>& table = cache.tables[static_cast<std::size_t>(slot)];
        if (static_cast<int>(table.size()) == n && table.front() == a && table.back() == b)
            return table;
    }
    // On a miss the slot under the cursor is rebuilt in place, so any reference returned earlier
    // for that slot now sees the new table.
    std::vector<TColor>& table = cache.tables[static_cast<std::size_t>(cache.cursor)];
    cache.cursor = (cache.cursor + 1) % kGradientSlots;
    BuildGradient(table, n, a, b);
    return table;
}

void GradientFill(TBitmap& target, const TRect& rect, TColor from, bool vertical, TColor to, const TRect& clip)
{
    // Paint box: the intersection of clip, rect and the bitmap's bounds.
    TRect box{std::max({clip.Left, rect.Left, 0}), std::max({clip.Top, rect.Top, 0}),
              std::min({clip.Right, rect.Right, target.Width()}), std::min({clip.Bottom, rect.Bottom, target.Height()})};
    if (box.Width() <= 0 || box.Height() <= 0)
        return;
    // The table spans all of rect along the gradient axis, not just the box, so clipping does not
    // squeeze the gradient.
    const int n = vertical ? rect.Height() : rect.Width();
    if (n <= 0)
        return;
    const std::vector<TColor>& table = GradientTable(n, ResolveColour(from), ResolveColour(to));
    const int start = vertical ? rect.Top : rect.Left;
    // Table indices for the box's first and last rows or columns: for a horizontal rect from 10 to
    // 110 with clip starting at 50, n = 100, and columns 50 to 109 take entries 40 to 99.
    const int first = (vertical ? box.Top : box.Left) - start;
    const int last = (vertical ? box.Bottom : box.Right) - start - 1;
    for (int i = first; i <= last; ++i) {
        TColor c = table[static_cast<std::size_t>(i)];
        if (vertical)
            for (int x = box.Left; x < box.Right; ++x)
                target.SetPixel(x, start + i, c);
        else
            for (int y = box.Top; y < box.Bottom; ++y)
                target.SetPixel(start + i, y, c);
    }
}

void GradientFill(TBitmap& target, const TRect& rect, TColor from, bool vertical, TColor to)
{
    // Clips only to the bitmap itself.
    GradientFill(target, rect, from, vertical, to, TRect{0, 0, target.Width(), target.Height()});
}

void ReplaceMagenta(TBitmap& bitmap, TColor colour)
{
    // Conversion runs first, so the bitmap ends up 24 bits per pixel even when no pixel is
    // magenta.
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    colour = ResolveColour(colour);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) == clMagenta)
                bitmap.SetPixel(x, y, colour);
}

void MirrorBitmap(TBitmap& bitmap)
{
    const int bpp = bitmap.BytesPerPixel();
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        // Swaps pixel l with pixel r, BytesPerPixel bytes at a time, moving inward; the middle
        // pixel of an odd width stays put.
        for (int l = 0, r = bitmap.Width() - 1; l < r; ++l, --r)
            std::swap_ranges(row + l * bpp, row + (l + 1) * bpp, row + r * bpp);
    }
}

void FlipBitmap(TBitmap& bitmap)
{
    // Swaps whole rows of RowBytes bytes from the outside in; an odd middle row is left alone.
    for (int top = 0, bottom = bitmap.Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bitmap.ScanLine(top), bitmap.ScanLine(top) + bitmap.RowBytes(), bitmap.ScanLine(bottom));
}

void RotateLeft(TBitmap& bitmap)
{
    // With W = 3 and H = 2, dest(0, 0) reads source(2, 0), the top-right pixel.
    const int w = bitmap.Width();
    // Counter-clockwise: the right column becomes the top row.
    Rotate(bitmap, [w](int x, int y) { return std::pair{w - 1 - y, x}; });
}

void RotateRight(TBitmap& bitmap)
{
    // With H = 2, dest(0, 0) reads source(0, 1), the bottom-left pixel.
    const int h = bitmap.Height();
    // Clockwise: the left column becomes the top row, read from the bottom.
    Rotate(bitmap, [h](int x, int y) { return std::pair{y, h - 1 - x}; });
}

} // namespace orlent
