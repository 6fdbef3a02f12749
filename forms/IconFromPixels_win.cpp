/*
 * Builds an icon from 32-bit pixels: a DIB section receives the colour pixels as they are, a
 * monochrome mask is derived from the alpha channel, and CreateIconIndirect joins the two into an
 * icon that the returned owner holds.
 */
#include "forms/IconFromPixels_win.h"

#include <cstring>
#include <vector>

namespace orlent {

UniqueIcon IconFromPixels(std::span<const std::uint32_t> pixels, int size)
{
    // A pixel count other than size × size gives no icon, so the copy below can never read past
    // the span or write past the bitmap.
    if (size <= 0 || pixels.size() != static_cast<size_t>(size) * static_cast<size_t>(size))
        return {};
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = size;
    // A negative height makes the rows run top-down, matching the order of the pixels.
    header.bV5Height = -size;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    WindowDC screen(nullptr);
    UniqueBitmap colour(CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                         nullptr, 0));
    if (!colour)
        return {};
    std::memcpy(bits, pixels.data(), pixels.size_bytes());
    // The mask is what a drawing without alpha uses: set (transparent) where
    // the image is fully transparent. CreateBitmap without bits leaves it
    // undefined.
    const int maskStride = (size + 15) / 16 * 2; // rows of whole words
    // Monochrome rows are padded to 16-bit words, e.g. size 20 gives (20+15)/16*2 = 4 bytes per
    // row.
    std::vector<std::uint8_t> maskBits(static_cast<size_t>(maskStride) * static_cast<size_t>(size));
    // A bit is set only where alpha is 0; pixel x = 9 sets bit 0x80 >> 1 in byte 1 of its row.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (pixels[static_cast<size_t>(y * size + x)] >> 24 == 0)
                maskBits[static_cast<size_t>(y * maskStride + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    UniqueBitmap mask(CreateBitmap(size, size, 1, 1, maskBits.data()));
    // TRUE means an icon rather than a cursor; both bitmaps are deleted by their owners on return.
    ICONINFO info{TRUE, 0, 0, mask.get(), colour.get()};
    return UniqueIcon(CreateIconIndirect(&info));
}

} // namespace orlent
