// The geometry reaches GDI unchanged: regions from region-data batches cover
// exactly the opaque pixels, and the composer's colour-on-colour stretching
// gives the pixels of GDI's own StretchBlt in COLORONCOLOR mode.
#include "skin/geometry/SkinGeometry.h"
#include "skin/geometry/SkinRegion.h"
#include "tests/skin/FrameTestUtil.h"

#include "skin/win/SkinGdi_win.h"

#include <gtest/gtest.h>

#include <string>

using namespace orlent;
using test::CoordImage;

namespace {

TBitmap As32(TBitmap b)
{
    b.SetPixelFormat(TPixelFormat::pf32bit);
    return b;
}

// Empty when equal, else the first pixel that differs.
std::string FirstDifference(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return "sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.Pixel(x, y)) + " vs " +
                       std::to_string(b.Pixel(x, y));
    return {};
}

// A memory DC with a bitmap selected for the test's lifetime.
struct MemoryDC {
    UniqueDC dc{CreateCompatibleDC(nullptr)};
    SelectGuard select;
    explicit MemoryDC(const TDibSection& dib) : select(dc.get(), dib.Handle()) {}
};

// The nine parts drawn by GDI in the composer's order, as a painter working
// on device contexts would draw them.
TBitmap GdiNineSlice(int w, int h, const TNineSlice& s)
{
    // source holds the whole image, every frame; each StretchBlt below reads from inside f, the
    // frame's rectangle within it, so the other frames never reach the result.
    TDibSection source(*s.Image), result(w, h);
    MemoryDC from(source), to(result);
    SetStretchBltMode(to.dc.get(), COLORONCOLOR);
    const TRect f = NineSliceFrame(s);
    int l = s.Margins.Left, t = s.Margins.Top, r = s.Margins.Right, b = s.Margins.Bottom;
    // Margins that do not fit are dropped in pairs, not shrunk: with w=7 and left/right 3 and 5, 7
    // < 8 zeroes both, so the middle stretches over the full width while the top and bottom
    // margins stay.
    if (w < l + r)
        l = r = 0;
    if (h < t + b)
        t = b = 0;
    const int fw = f.Width(), fh = f.Height();
    // Any rectangle with a non-positive extent on either side is skipped, so dropped margins and
    // an empty middle issue no StretchBlt at all.
    auto part = [&](bool drawn, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        if (drawn && dw > 0 && dh > 0 && sw > 0 && sh > 0)
            StretchBlt(to.dc.get(), dx, dy, dw, dh, from.dc.get(), f.Left + sx, f.Top + sy, sw, sh, SRCCOPY);
    };
    // The parts are drawn in a fixed order, with the bottom-right corner, right edge and bottom
    // edge last. Tiles that run past the middle are therefore overwritten by those later parts, as
    // in the composer.
    part(l > 0 && t > 0, 0, 0, l, t, 0, 0, l, t);
    part(l > 0 && b > 0, 0, h - b, l, b, 0, fh - b, l, b);
    part(r > 0 && t > 0, w - r, 0, r, t, fw - r, 0, r, t);
    part(l > 0, 0, t, l, h - t - b, 0, t, l, fh - t - b);
    part(t > 0, l, 0, w - l - r, t, l, 0, fw - l - r, t);
    const int mw = fw - l - r, mh = fh - t - b;
    if (s.Tile && mw > 0 && mh > 0) {
        // Tiles are copied unscaled from the middle's top-left. With l=3, mw=4 and w-r=35, tiles
        // start at x=3, 7, …, 31, and the last one ends exactly at 35. Any overshoot lands under
        // the right and bottom parts drawn afterwards.
        for (int y = t; y < h - b; y += mh)
            for (int x = l; x < w - r; x += mw)
                BitBlt(to.dc.get(), x, y, mw, mh, from.dc.get(), f.Left + l, f.Top + t, SRCCOPY);
    } else {
        part(true, l, t, w - l - r, h - t - b, l, t, mw, mh);
    }
    part(r > 0 && b > 0, w - r, h - b, r, b, fw - r, fh - b, r, b);
    part(r > 0, w - r, t, r, h - t - b, fw - r, t, r, fh - t - b);
    part(b > 0, l, h - b, w - l - r, b, l, fh - b, fw - l - r, b);
    return result.ToBitmap();
}

TEST(SkinGdi, StretchingAgreesWithStretchBltColourOnColour)
{
    // sh = 41 - sw pairs every source width with a complementary height, so each of the 1600 runs
    // mixes shrinking and enlarging. For example, 1x40 to 40x1 widens 40 times and flattens 40
    // times.
    for (int sw = 1; sw <= 40; ++sw)
        for (int dw = 1; dw <= 40; ++dw) {
            const int sh = 41 - sw, dh = 41 - dw;
            const TBitmap source = CoordImage(sw, sh, 0, TPixelFormat::pf32bit);
            TDibSection src(source), dst(dw, dh);
            {
                MemoryDC from(src), to(dst);
                SetStretchBltMode(to.dc.get(), COLORONCOLOR);
                StretchBlt(to.dc.get(), 0, 0, dw, dh, from.dc.get(), 0, 0, sw, sh, SRCCOPY);
            }
            TBitmap mine(dw, dh, TPixelFormat::pf32bit);
            StretchCopy(mine, {0, 0, dw, dh}, source, {0, 0, sw, sh});
            ASSERT_EQ(FirstDifference(dst.ToBitmap(), mine), "") << sw << "x" << sh << " -> " << dw << "x" << dh;
        }
}

TEST(SkinGdi, ComposedPiecesAgreeWithGdiPixelForPixel)
{
    const TBitmap frames = CoordImage(36, 14, 5);
    struct Case {
        int w, h;
        TRect margins;
        bool tile;
        int frame;
    };
    // The cases cover both tiling modes and every frame. 7x9 drops the horizontal margins (3+5 >
    // 7) but keeps the vertical ones (4+2 ≤ 9). 12x14 with margins 6,7,6,7 keeps all of them and
    // leaves a 0x0 middle that is never drawn.
    const Case cases[] = {
        {40, 30, {3, 4, 5, 2}, false, 1}, {40, 30, {3, 4, 5, 2}, true, 2},  {7, 9, {3, 4, 5, 2}, false, 3},
        {25, 14, {1, 0, 0, 0}, true, 1},  {5, 3, {0, 0, 0, 0}, false, 2},   {100, 7, {4, 2, 4, 2}, true, 3},
        {11, 50, {2, 6, 2, 6}, false, 1}, {12, 14, {6, 7, 6, 7}, false, 2},
    };
    for (const Case& c : cases) {
        TNineSlice s;
        s.Image = &frames;
        s.Margins = c.margins;
        s.Tile = c.tile;
        s.FrameCount = 3;
        s.FrameNumber = c.frame;
        // As32 puts the composed bitmap in 32-bit format, so FirstDifference compares pixels
        // against the readback of GdiNineSlice's 32-bit DIB.
        EXPECT_EQ(FirstDifference(As32(ComposeNineSlice(c.w, c.h, s)), GdiNineSlice(c.w, c.h, s)), "")
            << c.w << "x" << c.h << " tile " << c.tile << " frame " << c.frame;
    }
}

TEST(SkinGdi, ShippedCaptionPieceAgreesWithGdi)
{
    const TBitmap top = test::AssetImage("top.bmp");
    ASSERT_FALSE(top.Empty());
    TNineSlice s;
    s.Image = &top;
    s.VerticalFrames = true;
    s.FrameCount = 2;
    s.FrameNumber = 2;
    s.Margins = {12, 0, 12, 0};
    // The height passed is half the image's height, one of the two frames; 410 is wider than the
    // image, so the middle between the 12 px sides is stretched.
    EXPECT_EQ(FirstDifference(As32(ComposeNineSlice(410, top.Height() / 2, s)), GdiNineSlice(410, top.Height() / 2, s)),
              "");
}

TEST(SkinGdi, RegionCoversExactlyTheOpaquePixels)
{
    // A ragged outline with more than one batch of rectangles.
    TBitmap image(300, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            image.SetPixel(x, y, (x * 7 + y * 3) % 5 < 2 || x < y % 9 ? clMagenta : MakeColor(x, y, 1));
    const TRegionRects rects = RegionFromBitmap(image, 3, -2);
    ASSERT_GT(rects.size(), 1u);
    const UniqueRegion region = CreateSkinRegion(rects);
    ASSERT_TRUE(region);
    // The loops start at y = -2 and run x up to 304, past the 300x40 image, so points outside it
    // are checked against RegionContains as well.
    for (int y = -2; y < 40; ++y)
        for (int x = 0; x < 305; ++x)
            ASSERT_EQ(PtInRegion(region.get(), x, y) != FALSE, RegionContains(rects, x, y)) << x << "," << y;

    // An empty rectangle list still yields a valid region, one with no area.
    const UniqueRegion empty = CreateSkinRegion({});
    RECT box;
    EXPECT_EQ(GetRgnBox(empty.get(), &box), NULLREGION);
}

TEST(SkinGdi, ShippedFrameOutlineBecomesOneRegion)
{
    const test::ShippedFrame frame;
    ASSERT_FALSE(frame.left.Empty());
    const TBorderPieces& pieces = frame.pieces;
    const TFrameMetrics& m = frame.metrics;
    const int w = frame.width, h = frame.height;
    const TRegionRects rects = BuildFrameRegion(pieces, m, w, h, 0, false);
    const UniqueRegion region = CreateSkinRegion(rects);
    RECT box;
    // COMPLEXREGION means the outline needed more than one rectangle; the box must span the full
    // width and reach the bottom.
    ASSERT_EQ(GetRgnBox(region.get(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, w);
    EXPECT_EQ(box.bottom, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(PtInRegion(region.get(), x, y) != FALSE, RegionContains(rects, x, y)) << x << "," << y;
    // The top-left corner lies outside the outline and the centre inside it.
    EXPECT_FALSE(PtInRegion(region.get(), 0, 0));
    EXPECT_TRUE(PtInRegion(region.get(), w / 2, h / 2));
}

TEST(SkinGdi, ComposedBitmapReachesTheDeviceInOneCopy)
{
    const TBitmap picture = CoordImage(17, 9, 4);
    TDibSection screen(30, 20);
    {
        MemoryDC dc(screen);
        PaintBitmap(dc.dc.get(), 5, 6, picture);
    }
    const TBitmap shown = screen.ToBitmap();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x)
            ASSERT_EQ(shown.Pixel(x + 5, y + 6), picture.Pixel(x, y)) << x << "," << y;
    // The pixel one column left of the picture's first column must stay 0, so the copy wrote
    // nothing left of x = 5.
    EXPECT_EQ(shown.Pixel(4, 6), 0);
}

} // namespace
