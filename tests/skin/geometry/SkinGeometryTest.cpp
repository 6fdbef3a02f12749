// The nine-slice composer and the border pieces on hand-made images whose
// pixels carry their own coordinates.
#include "skin/geometry/SkinGeometry.h"
#include "tests/skin/FrameTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace orlent;
using test::CoordImage;
using test::SourceX;
using test::SourceY;

namespace {

// What GDI's StretchBlt gives in colour-on-colour mode along one axis
// (recorded under Wine; the Windows test checks many more sizes against GDI).
TEST(StretchSourceIndex, MatchesColourOnColourStretching)
{
    struct Case {
        int src, dst;
        bool vertical;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {10, 25, false, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 8, 9, 9}},
        {10, 25, true, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 8, 9, 9}},
        {3, 7, false, {0, 0, 1, 1, 1, 2, 2}},
        {4, 9, true, {0, 0, 1, 1, 1, 2, 2, 3, 3}},
        {2, 5, false, {0, 0, 0, 1, 1}},
        {1, 4, false, {0, 0, 0, 0}},
        {6, 6, true, {0, 1, 2, 3, 4, 5}},
        {7, 3, false, {1, 4, 6}},
        {7, 3, true, {0, 2, 5}},
        {13, 5, false, {2, 4, 7, 9, 12}},
        {13, 5, true, {0, 3, 5, 8, 10}},
        {10, 4, false, {2, 4, 7, 9}},
        {10, 4, true, {0, 3, 5, 8}},
        {12, 11, false, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}},
        {12, 11, true, {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11}},
        {9, 4, true, {0, 2, 5, 7}},
        {6, 1, false, {4}},
        {2, 1, false, {0}},
        {6, 1, true, {0}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (int i = 0; i < c.dst; ++i)
            got.push_back(StretchSourceIndex(i, c.dst, c.src, c.vertical));
        EXPECT_EQ(got, c.expected) << c.src << " -> " << c.dst << (c.vertical ? " rows" : " columns");
    }
}

// Three frames of 8 x 6 side by side, margins 2, 1, 3, 2.
struct SliceFixture : ::testing::Test {
    TBitmap image = CoordImage(24, 6);
    TNineSlice Slice(int frame, bool tile = false) const
    {
        TNineSlice s;
        s.Image = &image;
        s.Margins = {2, 1, 3, 2};
        s.FrameCount = 3;
        s.FrameNumber = frame;
        s.Tile = tile;
        return s;
    }
};

TEST_F(SliceFixture, CornersKeepTheirSizeAndEdgesStretchBetweenThem)
{
    // Frame 2 is 8 px wide, so the output middle is 20 - 2 - 3 = 15 columns by 11 - 1 - 2 = 8
    // rows, stretched from a source middle of 3 x 3.
    const TBitmap out = ComposeNineSlice(20, 11, Slice(2));
    ASSERT_EQ(out.Width(), 20);
    ASSERT_EQ(out.Height(), 11);
    // Frame 2 starts at x = 8: corners are copied one to one.
    EXPECT_EQ(SourceX(out, 0, 0), 8);
    EXPECT_EQ(SourceX(out, 1, 0), 9);
    // Output column 17 is the first column of the 3-px right margin, which maps to source x = 8 +
    // 8 - 3 = 13.
    EXPECT_EQ(SourceX(out, 17, 0), 13);
    EXPECT_EQ(SourceX(out, 19, 10), 15);
    EXPECT_EQ(SourceY(out, 19, 10), 5);
    EXPECT_EQ(SourceY(out, 0, 9), 4);
    // The middle (2, 1)-(17, 9) comes from the source middle (10, 1)-(13, 4).
    for (int y = 1; y < 9; ++y)
        for (int x = 2; x < 17; ++x) {
            // Columns use the three-argument form of StretchSourceIndex and rows pass true, so
            // each axis follows its own rounding rule.
            EXPECT_EQ(SourceX(out, x, y), 10 + StretchSourceIndex(x - 2, 15, 3));
            EXPECT_EQ(SourceY(out, x, y), 1 + StretchSourceIndex(y - 1, 8, 3, true));
        }
    // Edges stretch along one axis only.
    EXPECT_EQ(SourceX(out, 0, 5), 8);
    EXPECT_EQ(SourceY(out, 0, 5), 1 + StretchSourceIndex(4, 8, 3, true));
    // The top edge at any x reads source row 0, and the bottom output row 10 reads source row 5,
    // the last of the 2-px bottom margin.
    EXPECT_EQ(SourceY(out, 10, 0), 0);
    EXPECT_EQ(SourceY(out, 10, 10), 5);
}

TEST_F(SliceFixture, FramesStackedVerticallyStartAtTheirRow)
{
    // An 8 x 18 image holds three 8 x 6 frames stacked, so frame 3 starts at row 2 * 6 = 12.
    TBitmap stacked = CoordImage(8, 18);
    TNineSlice s = Slice(3);
    s.Image = &stacked;
    s.VerticalFrames = true;
    // The output has the frame's own size, so every pixel copies one to one and the bottom-right
    // pixel reads (7, 17).
    const TBitmap out = ComposeNineSlice(8, 6, s);
    EXPECT_EQ(SourceY(out, 0, 0), 12);
    EXPECT_EQ(SourceY(out, 7, 5), 17);
    EXPECT_EQ(SourceX(out, 7, 5), 7);
}

TEST_F(SliceFixture, MarginsThatDoNotFitCollapseInPairs)
{
    // 4 px is narrower than 2 + 3: the whole frame width is stretched; the
    // height still fits, so the top and bottom rows keep their margins.
    const TBitmap narrow = ComposeNineSlice(4, 6, Slice(1));
    // Frame 1 starts at x = 0, so the 4 output columns take StretchSourceIndex(x, 4, 8) over all 8
    // frame columns, with no left or right margin left.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(SourceX(narrow, x, 0), StretchSourceIndex(x, 4, 8)) << x;
    EXPECT_EQ(SourceY(narrow, 0, 0), 0);
    EXPECT_EQ(SourceY(narrow, 0, 5), 5);
    // 2 px is lower than 1 + 2: rows stretch over the whole frame height.
    const TBitmap low = ComposeNineSlice(8, 2, Slice(1));
    EXPECT_EQ(SourceY(low, 0, 0), StretchSourceIndex(0, 2, 6, true));
    EXPECT_EQ(SourceY(low, 0, 1), StretchSourceIndex(1, 2, 6, true));
    EXPECT_EQ(SourceX(low, 7, 1), 7);
    // Margins as large as a skin can give collapse too, though their sum
    // does not fit an int.
    TNineSlice huge = Slice(1);
    // INT_MAX + INT_MAX does not fit an int, yet both pairs must still collapse: the 4 x 2 output
    // reads like the whole 8 x 6 frame stretched.
    huge.Margins = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    const TBitmap whole = ComposeNineSlice(4, 2, huge);
    EXPECT_EQ(SourceX(whole, 3, 1), StretchSourceIndex(3, 4, 8));
    EXPECT_EQ(SourceY(whole, 3, 1), StretchSourceIndex(1, 2, 6, true));
}

TEST(NineSlice, TiledTenPixelMiddleInto25ShowsTwoTilesAndHalfAThird)
{
    // With a left margin of 2 and no other margins, the source middle is columns 2 to 11 (10
    // wide). The 27-px output leaves a 25-px middle: two full tiles plus 5 columns, which x % 10
    // reproduces.
    TBitmap image = CoordImage(12, 3);
    TNineSlice s;
    s.Image = &image;
    s.Margins = {2, 0, 0, 0};
    s.Tile = true;
    const TBitmap out = ComposeNineSlice(27, 3, s);
    for (int x = 0; x < 25; ++x)
        EXPECT_EQ(SourceX(out, 2 + x, 1), 2 + x % 10) << x;
    // The height matches the 3-row image, so rows copy one to one, and the last output column
    // shows source column 2 + 24 % 10.
    EXPECT_EQ(SourceY(out, 26, 2), 2);
}

TEST(NineSlice, TilesRunningPastTheMiddleAreCoveredByTheRightAndBottomParts)
{
    // Middle of 3 x 3 tiled into 7 x 4: the third column of tiles and the
    // second row run past it and must not show over the right and bottom edge.
    TBitmap image = CoordImage(6, 5);
    // The source middle is columns 1 to 3 and rows 1 to 3. In the 10 x 6 output it fills 10 - 1 -
    // 2 = 7 columns (3 + 3 + 1) and 6 - 1 - 1 = 4 rows (3 + 1), so the last tiles are cut.
    TNineSlice s;
    s.Image = &image;
    s.Margins = {1, 1, 2, 1};
    s.Tile = true;
    const TBitmap out = ComposeNineSlice(10, 6, s);
    for (int y = 1; y < 5; ++y) {
        // Column 7 is the last middle column: 1 + (7 - 1) % 3 = 1. Columns 8 and 9 belong to the
        // right margin and read source columns 4 and 5.
        EXPECT_EQ(SourceX(out, 7, y), 1) << y;
        EXPECT_EQ(SourceX(out, 8, y), 4) << y;
        EXPECT_EQ(SourceX(out, 9, y), 5) << y;
    }
    for (int x = 1; x < 8; ++x)
        EXPECT_EQ(SourceY(out, x, 5), 4) << x;
    EXPECT_EQ(SourceX(out, 6, 4), 1 + (6 - 1) % 3);
    EXPECT_EQ(SourceY(out, 6, 4), 1 + (4 - 1) % 3);
}

TEST(NineSlice, DrawingInsideALargerBitmapStaysInsideItsRectangle)
{
    // The target starts fresh, and every pixel drawn from this image is expected to carry blue 7,
    // so the blue value tells drawn pixels from untouched ones.
    TBitmap image = CoordImage(12, 3, 7);
    TNineSlice s;
    s.Image = &image;
    s.Tile = true;
    s.Margins = {1, 0, 0, 0};
    TBitmap target(40, 5);
    // The rectangle reads as left 5, top 1, right 20, bottom 4, which gives a 15 x 3 area that the
    // inside test mirrors.
    DrawNineSlice(target, {5, 1, 20, 4}, s);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 5 && x < 20 && y >= 1 && y < 4;
            EXPECT_EQ(ColorBlue(target.Pixel(x, y)) == 7, inside) << x << "," << y;
        }
}

TEST(NineSlice, DegenerateInputsDrawNothingAndStayInBounds)
{
    TBitmap image = CoordImage(6, 6, 9);
    TNineSlice s;
    s.Image = &image;
    s.Margins = {3, 3, 3, 3}; // the source middle is empty
    // With 3 + 3 margins on a 6-px image no middle remains, so output (5, 5) stays 0, while the
    // corners still copy and (9, 9) reads source column 5.
    const TBitmap out = ComposeNineSlice(10, 10, s);
    EXPECT_EQ(out.Pixel(5, 5), 0);
    EXPECT_EQ(SourceX(out, 9, 9), 5);

    // A negative or zero width or height, or an empty source image, each give an empty bitmap.
    EXPECT_TRUE(ComposeNineSlice(-1, 5, s).Empty());
    EXPECT_TRUE(ComposeNineSlice(5, 0, s).Empty());
    const TBitmap none;
    s.Image = &none;
    EXPECT_TRUE(ComposeNineSlice(5, 5, s).Empty());

    // Margins wider than the frame, a frame count of 0 and a frame number
    // past the count read only the image (AddressSanitizer watches).
    s.Image = &image;
    s.Margins = {9, -2, 9, 40};
    s.FrameCount = 0;
    s.FrameNumber = 5;
    // Only the requested width is checked here; the point is that negative margins, margins past
    // the frame and a frame number past the count all compose without reading outside the image.
    const TBitmap odd = ComposeNineSlice(30, 50, s);
    EXPECT_EQ(odd.Width(), 30);
    s.FrameCount = 2;
    // With a count of 2, the 6-px image splits into 3-px frames, and frame 5 resolves to the
    // second one, columns 3 to 6.
    EXPECT_EQ(NineSliceFrame(s), (TRect{3, 0, 6, 6}));
}

TEST(NineSlice, ThirtyTwoBitSourcesGiveTheSamePixels)
{
    TBitmap image24 = CoordImage(9, 7, 3);
    TBitmap image32 = CoordImage(9, 7, 3, TPixelFormat::pf32bit);
    TNineSlice s;
    s.Margins = {2, 2, 2, 2};
    s.Image = &image24;
    const TBitmap a = ComposeNineSlice(23, 17, s);
    s.Image = &image32;
    // The same coordinates in 24-bit and 32-bit form must compose to equal bitmaps, compared as a
    // whole.
    EXPECT_EQ(ComposeNineSlice(23, 17, s), a);
}

// Two frames: the active one tagged 1, the inactive one tagged 2.
TBitmap TwoFrames(int frameWidth, int height, bool stacked)
{
    // The tag is 1 plus the frame index: x / frameWidth (or y / height when stacked) is 0 in the
    // first frame and 1 in the second.
    TBitmap image(stacked ? frameWidth : 2 * frameWidth, stacked ? 2 * height : height);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.SetPixel(x, y, MakeColor(0, 0, 1 + (stacked ? y / height : x / frameWidth)));
    return image;
}

TEST(BorderPiece, FrameOneUnlessInactiveWithTwoFrames)
{
    // The side image has two 4-px frames next to each other. The top image is 30 x 12 with two
    // 6-row frames stacked.
    const TBitmap side = TwoFrames(4, 20, false);
    const TBitmap top = TwoFrames(30, 6, true);
    struct Case {
        TBorderSide side;
        int frames;
        bool active;
        int expectedTag;
    };
    const Case cases[] = {
        {TBorderSide::bsLeft, 2, true, 1},   {TBorderSide::bsLeft, 2, false, 2},
        {TBorderSide::bsLeft, 1, false, 1},  {TBorderSide::bsTop, 2, false, 2},
        {TBorderSide::bsBottom, 2, true, 1}, {TBorderSide::bsTop, 1, false, 1},
    };
    for (const Case& c : cases) {
        TBorderPiece piece;
        const bool horizontal = c.side == TBorderSide::bsTop || c.side == TBorderSide::bsBottom;
        piece.Image = horizontal ? &top : &side;
        // Here Frame holds the frame count: with 2, an inactive piece reads frame 2, and with 1
        // the single frame is used whatever the active flag.
        piece.Frame = c.frames;
        const TBitmap out = ComposeBorderPiece(c.side, piece, 12, 12, c.active);
        // With one frame the whole image is that frame, so look where the
        // chosen frame starts.
        EXPECT_EQ(ColorBlue(out.Pixel(0, 0)), c.expectedTag)
            << static_cast<int>(c.side) << " frames " << c.frames << " active " << c.active;
    }
}

TEST(BorderPiece, EndMarginsRunAlongThePiece)
{
    TBorderPiece piece;
    piece.TopHeight = 3;
    piece.BotHeight = 5;
    piece.Stretch = 0;
    // For left and right, TopHeight and BotHeight become the top and bottom margins. For top and
    // bottom they become the left and right margins, so they always lie along the piece.
    EXPECT_EQ(BorderPieceSlice(TBorderSide::bsLeft, piece, true).Margins, (TRect{0, 3, 0, 5}));
    EXPECT_EQ(BorderPieceSlice(TBorderSide::bsTop, piece, true).Margins, (TRect{3, 0, 5, 0}));
    EXPECT_TRUE(BorderPieceSlice(TBorderSide::bsTop, piece, true).VerticalFrames);
    EXPECT_FALSE(BorderPieceSlice(TBorderSide::bsRight, piece, true).VerticalFrames);
    // Stretch 0 tiles the middle and Stretch 1 stretches it.
    EXPECT_TRUE(BorderPieceSlice(TBorderSide::bsRight, piece, true).Tile);
    piece.Stretch = 1;
    EXPECT_FALSE(BorderPieceSlice(TBorderSide::bsRight, piece, true).Tile);

    TBitmap target(5, 5);
    target.Fill(MakeColor(1, 2, 3));
    const TBitmap image = CoordImage(4, 4);
    piece.Image = &image;
    // The rectangle's right (2) lies left of its left (3), so nothing is drawn and (2, 2) keeps
    // the fill colour.
    DrawBorderPiece(target, {3, 0, 2, 5}, TBorderSide::bsLeft, piece, true);
    EXPECT_EQ(target.Pixel(2, 2), MakeColor(1, 2, 3));
}

TEST(FrameMetrics, OneFrameOfEachPieceAndNoneWithoutCaption)
{
    const TBitmap side = TwoFrames(4, 20, false), top = TwoFrames(30, 30, true), bottom = TwoFrames(30, 4, true);
    TBorderPieces pieces;
    pieces.Left = {&side, 2};
    pieces.Right = {&side, 2};
    pieces.Top = {&top, 2};
    pieces.Bottom = {&bottom, 2};
    // Widths are one frame each: side 8 / 2 = 4, caption 60 / 2 stacked = 30, bottom 8 / 2 = 4.
    // The last argument becomes the menu-bar height.
    const TFrameMetrics m = ComputeFrameMetrics(pieces, 0, 19);
    EXPECT_EQ(m.LeftWidth, 4);
    EXPECT_EQ(m.RightWidth, 4);
    EXPECT_EQ(m.CaptionHeight, 30);
    EXPECT_EQ(m.BottomHeight, 4);
    EXPECT_EQ(m.MenuBarHeight, 19);
    const TFrameMetrics none = ComputeFrameMetrics(pieces, kBorderNoCaption);
    EXPECT_EQ(none.LeftWidth + none.CaptionHeight + none.RightWidth + none.BottomHeight, 0);
    // With Frame 0 the caption takes the whole 60-px image height instead of half of it.
    pieces.Top.Frame = 0;
    EXPECT_EQ(ComputeFrameMetrics(pieces, 0).CaptionHeight, 60);
}

TEST(FrameMetrics, PiecesSurroundTheClientOfA410By352Window)
{
    // The fields read as left width, caption height, right width, bottom height and menu-bar
    // height, as the rectangles below show.
    const TFrameMetrics m{4, 30, 4, 4, 0};
    // The window is 410 + 4 + 4 = 418 wide and 352 + 30 + 4 = 386 high.
    const int w = 410 + 8, h = 352 + 34;
    EXPECT_EQ(BorderPieceRect(TBorderSide::bsLeft, m, w, h), (TRect{0, 0, 4, 386}));
    EXPECT_EQ(BorderPieceRect(TBorderSide::bsRight, m, w, h), (TRect{414, 0, 418, 386}));
    // The side pieces run the full height, and the top and bottom pieces fit between them, from x
    // 4 to 414.
    EXPECT_EQ(BorderPieceRect(TBorderSide::bsTop, m, w, h), (TRect{4, 0, 414, 30}));
    EXPECT_EQ(BorderPieceRect(TBorderSide::bsBottom, m, w, h), (TRect{4, 382, 414, 386}));
    EXPECT_EQ(ClientRect(m, w, h), (TRect{4, 30, 414, 382}));
    const TFrameMetrics withMenu{4, 30, 4, 4, 19};
    // A 19-px menu bar sits under the caption, from 30 to 49, and moves the client top down to 49.
    EXPECT_EQ(MenuBarRect(withMenu, w), (TRect{4, 30, 414, 49}));
    EXPECT_EQ(ClientRect(withMenu, w, h).Top, 49);
}

} // namespace
