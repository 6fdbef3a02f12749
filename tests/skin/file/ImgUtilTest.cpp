/*
 * Tests of the colour and bitmap helpers. They cover blending with a weight read as percent or per
 * mille, resolving system colours and scoring saturation. They also cover building and caching
 * gradient tables, filling clipped gradients, replacing magenta, and mirroring, flipping and
 * turning bitmaps. Numbered gives each pixel red x and green y, so a moved pixel shows where it
 * came from.
 */
#include "skin/file/ImgUtil.h"

#include <gtest/gtest.h>

using namespace orlent;

namespace {

constexpr TColor kBlack = 0;

TEST(Blend, WeightsInPercentBelowHundredElsePerMille)
{
    // The weight is the share of c1. At 99 it is 99 percent, so red is 200 * 0.99 = 198 and blue
    // is 200 * 0.01 = 2. At 100 it is read as per mille, so 10 percent gives 20 and 180. At 150 it
    // is 15 percent of white, 255 * 0.15 = 38.25, kept as 38.
    const TColor a = MakeColor(200, 100, 0), b = MakeColor(0, 100, 200);
    struct Case {
        TColor c1, c2;
        int w;
        TColor want;
    } cases[] = {
        {a, b, 0, b},
        {a, b, 99, MakeColor(198, 100, 2)},
        {a, b, 100, MakeColor(20, 100, 180)},
        {clWhite, kBlack, 150, MakeColor(38, 38, 38)},
        {a, b, 1000, a},
        {a, b, 50, MakeColor(100, 100, 100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Blend(c.c1, c.c2, c.w), c.want) << c.w;
}

TEST(Blend, SystemColoursAreResolvedFirst)
{
    // 0xFF00000F is expected to resolve to DefaultSysColour(15) before blending, while an ordinary
    // colour passes through unchanged.
    const TColor buttonFace = static_cast<TColor>(0xFF00000Fu);
    EXPECT_EQ(ResolveColour(buttonFace), DefaultSysColour(15));
    EXPECT_EQ(Blend(buttonFace, kBlack, 99), Blend(DefaultSysColour(15), kBlack, 99));
    EXPECT_EQ(ResolveColour(MakeColor(1, 2, 3)), MakeColor(1, 2, 3));
}

TEST(SaturationScore, Cases)
{
    // Greys of 128 and 159 score 200 while a grey of 200 scores 0, so for a grey its level alone
    // decides the score. Pure red and yellow score 255.
    struct Case {
        TColor colour;
        int want;
    } cases[] = {
        {MakeColor(255, 0, 0), 255}, {MakeColor(128, 128, 128), 200}, {MakeColor(200, 200, 200), 0},
        {MakeColor(159, 159, 159), 200}, {MakeColor(200, 100, 100), 128}, {MakeColor(255, 255, 0), 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaturationScore(c.colour), c.want) << std::hex << c.colour;
}

TEST(Gradient, TablesAndTheirEnds)
{
    // A one-entry table holds the midpoint rounded down: 255 / 2 gives 127, 101 / 2 gives 50 and
    // 10 / 2 gives 5. With three entries both ends are included and the middle entry is exact.
    EXPECT_EQ(GradientTable(1, MakeColor(0, 0, 0), MakeColor(255, 101, 10)), std::vector<TColor>{MakeColor(127, 50, 5)});
    EXPECT_EQ(GradientTable(3, MakeColor(0, 0, 0), MakeColor(10, 20, 30)),
              (std::vector<TColor>{MakeColor(0, 0, 0), MakeColor(5, 10, 15), MakeColor(10, 20, 30)}));
    // A falling channel may stop one short of its end.
    const std::vector<TColor> falling = GradientTable(4, MakeColor(255, 0, 0), MakeColor(0, 0, 0));
    EXPECT_EQ(falling.front(), MakeColor(255, 0, 0));
    EXPECT_EQ(falling.back(), MakeColor(1, 0, 0));
}

TEST(Gradient, CacheKeepsSixteenTables)
{
    // The same arguments return the same table by address, so callers get a reference into the
    // cache, not a fresh copy.
    const std::vector<TColor>* first = &GradientTable(77, MakeColor(1, 2, 3), MakeColor(4, 5, 6));
    EXPECT_EQ(&GradientTable(77, MakeColor(1, 2, 3), MakeColor(4, 5, 6)), first);
    for (int k = 0; k < 16; ++k)
        GradientTable(100 + k, MakeColor(1, 2, 3), MakeColor(4, 5, 6));
    // Rebuilt after sixteen others: same content, possibly another slot.
    const std::vector<TColor> again = GradientTable(77, MakeColor(1, 2, 3), MakeColor(4, 5, 6));
    EXPECT_EQ(again.size(), 77u);
    EXPECT_EQ(again.back(), MakeColor(4, 5, 6));
}

TEST(Gradient, FillPaintsOnlyTheVisiblePart)
{
    TBitmap target(6, 8);
    target.Fill(clMagenta);
    // The last rectangle clips the fill to y 0 to 3, while the gradient rectangle itself limits x
    // to 1 to 4. Every pixel outside both must keep the magenta fill.
    GradientFill(target, TRect{1, -2, 5, 8}, MakeColor(0, 0, 0), true, MakeColor(90, 0, 0), TRect{0, 0, 6, 4});
    // Rows 0..3 of the bitmap are rows 2..5 of a 10-row gradient 0..90.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) {
            bool painted = x >= 1 && x < 5 && y < 4;
            EXPECT_EQ(target.Pixel(x, y), painted ? MakeColor((y + 2) * 10, 0, 0) : clMagenta) << x << "," << y;
        }
    TBitmap row(4, 1);
    // A horizontal fill over four columns steps 10 per column from 0 to 30, so the last column
    // reaches the end colour exactly.
    GradientFill(row, TRect{0, 0, 4, 1}, MakeColor(0, 0, 0), false, MakeColor(0, 0, 30));
    EXPECT_EQ(row.Pixel(3, 0), MakeColor(0, 0, 30));
    EXPECT_EQ(row.Pixel(1, 0), MakeColor(0, 0, 10));
}

TBitmap Numbered(int w, int h)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, MakeColor(x, y, 7));
    return b;
}

TEST(BitmapOps, ReplaceMagentaOnlyExactly)
{
    // The 32-bit bitmap comes back at 24 bits. Only pure magenta is replaced; the neighbours one
    // step off in green or red stay as they were.
    TBitmap b(3, 1, TPixelFormat::pf32bit);
    b.SetPixel(0, 0, clMagenta);
    b.SetPixel(1, 0, MakeColor(255, 1, 255));
    b.SetPixel(2, 0, MakeColor(254, 0, 255));
    ReplaceMagenta(b, MakeColor(10, 20, 30));
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(b.Pixel(0, 0), MakeColor(10, 20, 30));
    EXPECT_EQ(b.Pixel(1, 0), MakeColor(255, 1, 255));
    EXPECT_EQ(b.Pixel(2, 0), MakeColor(254, 0, 255));
}

TEST(BitmapOps, MirrorFlipAndTurns)
{
    TBitmap b = Numbered(3, 2);
    MirrorBitmap(b);
    // Mirroring moves the pixel from (2, 1) to (0, 1); flipping then moves it on to (0, 0).
    EXPECT_EQ(b.Pixel(0, 1), MakeColor(2, 1, 7));
    FlipBitmap(b);
    EXPECT_EQ(b.Pixel(0, 0), MakeColor(2, 1, 7));

    TBitmap left = Numbered(3, 2);
    RotateLeft(left);
    ASSERT_EQ(left.Width(), 2);
    ASSERT_EQ(left.Height(), 3);
    EXPECT_EQ(left.Pixel(0, 0), MakeColor(2, 0, 7)); // the top-right corner turns to the top-left
    EXPECT_EQ(left.Pixel(0, 2), MakeColor(0, 0, 7));

    TBitmap right = Numbered(3, 2);
    RotateRight(right);
    EXPECT_EQ(right.Pixel(0, 0), MakeColor(0, 1, 7)); // the bottom-left corner turns to the top-left
    EXPECT_EQ(right.Pixel(1, 2), MakeColor(2, 0, 7));

    // A left turn then a right turn must restore the original, for wide, tall and square sizes.
    for (auto [w, h] : {std::pair{3, 2}, std::pair{1, 5}, std::pair{4, 4}}) {
        TBitmap turned = Numbered(w, h);
        RotateLeft(turned);
        RotateRight(turned);
        EXPECT_EQ(turned, Numbered(w, h));
    }
}

} // namespace
