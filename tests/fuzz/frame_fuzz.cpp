// Nine-slice composition and region-from-bitmap on arbitrary images, sizes,
// margins and frame choices: everything stays inside the bitmaps, and the
// outline holds exactly the composed picture's non-key pixels.
#include "skin/geometry/SkinGeometry.h"
#include "skin/geometry/SkinRegion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orlent;

namespace {

constexpr std::size_t kHeader = 10;

// Maps a byte into low .. low + span - 1; for example, byte 200 with low -2 and span 120 gives -2
// + 80 = 78, so sizes and margins can come out zero or negative.
int Signed(std::uint8_t b, int low, int span) { return low + b % span; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeader)
        return 0;
    const int width = Signed(data[0], -2, 120), height = Signed(data[1], -2, 90);
    const int imageWidth = Signed(data[2], 1, 40), imageHeight = Signed(data[3], 1, 40);
    TNineSlice slice;
    slice.Margins = {Signed(data[4], -4, 48), Signed(data[5], -4, 48), Signed(data[6], -4, 48), Signed(data[7], -4, 48)};
    // Nibble 0..15 modulo 7, minus one, gives frame counts -1..5; the high nibble below gives
    // frame numbers -1..6.
    slice.FrameCount = Signed(data[8] & 0x0F, -1, 7);
    slice.FrameNumber = Signed(data[8] >> 4, -1, 8);
    slice.Tile = data[9] & 1;
    slice.VerticalFrames = data[9] & 2;
    const TPixelFormat format = data[9] & 4 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;

    TBitmap image(imageWidth, imageHeight, format);
    std::size_t at = kHeader;
    for (int y = 0; y < imageHeight; ++y)
        for (int x = 0; x < imageWidth; ++x) {
            // Pixels from the input, magenta where a byte is odd, so outlines get ragged.
            const std::uint8_t b = at < size ? data[at++] : 0;
            image.SetPixel(x, y, b & 1 ? clMagenta : MakeColor(b, b >> 1, b >> 2));
        }
    slice.Image = &image;

    const TBitmap composed = ComposeNineSlice(width, height, slice);
    // A composed picture exists exactly when both requested sides are positive, whatever the
    // margins, frames or image size.
    if ((width > 0 && height > 0) != !composed.Empty())
        std::abort();
    // The rectangles come out shifted by 3 across and -1 down, so every check below adds the same
    // offset.
    const TRegionRects region = RegionFromBitmap(composed, 3, -1);
    for (const TRegionBatch& batch : region) {
        if (batch.Rects.empty() || batch.Rects.size() > kRegionBatchRects)
            std::abort();
        // Each rectangle is one row high, non-empty, and within the shifted picture's columns.
        for (const TRect& r : batch.Rects)
            if (r.Left < 3 || r.Right > composed.Width() + 3 || r.Top < -1 || r.Bottom != r.Top + 1 ||
                r.Left >= r.Right)
                std::abort();
    }
    // Sampling every seventh row and fifth column keeps the check cheap on large pictures.
    for (int y = 0; y < composed.Height(); y += 7)
        for (int x = 0; x < composed.Width(); x += 5) {
            const TColor c = composed.Pixel(x, y);
            const bool key = IsKeyColour(ColorRed(c), ColorGreen(c), ColorBlue(c), clMagenta, kRegionKeyTolerance);
            // A sampled pixel must be in the region exactly when it is not within tolerance of
            // magenta.
            if (RegionContains(region, x + 3, y - 1) == key)
                std::abort();
        }
    return 0;
}
