// Window outlines: opaque runs of skin images, region-data batches, the
// rebuild decision and the outline of a whole frame.
#include "skin/geometry/SkinRegion.h"
#include "tests/skin/FrameTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orlent;
using test::PictureImage;

namespace {

// Flattens the batches in order, so tests compare rectangle lists however they were split.
std::vector<TRect> AllRects(const TRegionRects& region)
{
    std::vector<TRect> out;
    for (const TRegionBatch& b : region)
        out.insert(out.end(), b.Rects.begin(), b.Rects.end());
    return out;
}

TEST(RegionFromBitmap, OpaqueRunsBecomeOnePixelRowsMovedByTheOffset)
{
    const TBitmap image = PictureImage({
        "MaaMbM",
        "MMMMMM",
        "cMMMMd",
    });
    const std::vector<TRect> expected = {
        {11, 20, 13, 21}, {14, 20, 15, 21}, {10, 22, 11, 23}, {15, 22, 16, 23},
    };
    EXPECT_EQ(AllRects(RegionFromBitmap(image, 10, 20)), expected);
    TBitmap image32 = image;
    // The same picture in 32-bit format must give the same rectangles.
    image32.SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(AllRects(RegionFromBitmap(image32, 10, 20)), expected);
}

TEST(RegionFromBitmap, KeyToleranceIsOneAboveOnEachChannel)
{
    struct Case {
        TColor colour;
        bool transparent;
    };
    const Case cases[] = {
        {MakeColor(255, 0, 255), true},  {MakeColor(255, 1, 255), true},  {MakeColor(255, 2, 255), false},
        {MakeColor(254, 0, 255), false}, {MakeColor(255, 0, 254), false}, {MakeColor(0, 0, 0), false},
    };
    for (const Case& c : cases) {
        TBitmap pixel(1, 1);
        pixel.SetPixel(0, 0, c.colour);
        EXPECT_EQ(RegionFromBitmap(pixel, 0, 0).empty(), c.transparent) << std::hex << c.colour;
        EXPECT_EQ(IsKeyColour(ColorRed(c.colour), ColorGreen(c.colour), ColorBlue(c.colour), clMagenta, 1),
                  c.transparent);
    }
    // The range is capped at 255 and follows the key given.
    EXPECT_TRUE(IsKeyColour(11, 20, 30, MakeColor(10, 20, 30), 1));
    EXPECT_TRUE(IsKeyColour(10, 20, 30, MakeColor(10, 20, 30), -1));
    EXPECT_FALSE(IsKeyColour(11, 20, 30, MakeColor(10, 20, 30), -1));
    EXPECT_TRUE(IsKeyColour(255, 255, 255, MakeColor(254, 255, 255), 5));
}

TEST(RegionFromBitmap, RectanglesAreHandedOverInBatchesOf2000)
{
    // 4500 single-pixel runs: alternate opaque and magenta pixels.
    TBitmap image(90, 100);
    // Odd columns are magenta, so each row has 45 separate one-pixel runs at even x, 4500 in all.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 90; ++x)
            image.SetPixel(x, y, x % 2 ? clMagenta : MakeColor(1, 2, 3));
    const TRegionRects region = RegionFromBitmap(image, -5, 7);
    ASSERT_EQ(region.size(), 3u);
    // Rectangles are split 2000 per batch: 2000, 2000 and the remaining 500.
    EXPECT_EQ(region[0].Rects.size(), 2000u);
    EXPECT_EQ(region[1].Rects.size(), 2000u);
    EXPECT_EQ(region[2].Rects.size(), 500u);
    // 45 runs per row: the first batch holds rows 0 to 44 (the last one
    // only up to its 20th run), bounded by the runs it holds.
    EXPECT_EQ(region[0].Bound, (TRect{-5, 7, -5 + 89, 7 + 45}));
    // Batch 1 ends after 4000 runs, that is 88 full rows plus 40 runs of row 88. Batch 2 therefore
    // starts at row 88 and runs to row 99. The rightmost opaque pixel is x = 88, so the bound's
    // right edge is -5 + 89.
    EXPECT_EQ(region[2].Bound, (TRect{-5, 7 + 88, -5 + 89, 7 + 100}));
    EXPECT_EQ(RegionRectCount(region), 4500u);
}

TEST(RegionDataBuffer, HeaderThenRectangles)
{
    const TRegionBatch batch{{1, 2, 30, 40}, {{1, 2, 3, 3}, {5, 39, 30, 40}}};
    const std::vector<std::uint8_t> buffer = RegionDataBuffer(batch);
    // Expects a 32-byte header followed by 16 bytes per rectangle.
    ASSERT_EQ(buffer.size(), 32u + 2 * 16u);
    std::int32_t fields[16];
    std::memcpy(fields, buffer.data(), buffer.size()); // the test hosts are little-endian
    // The header reads 32, 1, the rectangle count 2, 0, then the bound 1, 2, 30, 40; each
    // rectangle follows as left, top, right, bottom.
    const std::int32_t expected[16] = {32, 1, 2, 0, 1, 2, 30, 40, 1, 2, 3, 3, 5, 39, 30, 40};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(fields[i], expected[i]) << i;
}

TEST(RegionRebuild, KeepsTheRegionWhileOnlyThePositionChanges)
{
    struct Case {
        const char* what;
        TRegionState state;
        TRegionAction expected;
    };
    // Positionally, the cases differ in a skinned flag, a number (1, 3 or 6), an MDI-child flag, a
    // show value (0, 1 or 2), the new width and height, and the previous width and height. Only
    // equal sizes keep the region, and a previous size of 0 x 0 forces a build.
    const Case cases[] = {
        {"same size", {true, 1, false, 0, 300, 200, 300, 200}, TRegionAction::raKeep},
        {"new width", {true, 1, false, 0, 301, 200, 300, 200}, TRegionAction::raBuild},
        {"first region", {true, 1, false, 0, 300, 200, 0, 0}, TRegionAction::raBuild},
        {"re-skinning", {true, 3, false, 0, 300, 200, 300, 200}, TRegionAction::raBuild},
        {"normal MDI child", {true, 1, true, 0, 300, 200, 300, 200}, TRegionAction::raBuild},
        {"maximized MDI child", {true, 1, true, 1, 300, 200, 0, 0}, TRegionAction::raNone},
        {"minimized MDI child", {true, 1, true, 2, 300, 200, 0, 0}, TRegionAction::raNone},
        {"maximized window", {true, 1, false, 1, 300, 200, 0, 0}, TRegionAction::raBuild},
        {"frame not skinned", {false, 1, false, 0, 300, 200, 0, 0}, TRegionAction::raNone},
        {"destroyed", {true, 6, false, 0, 300, 200, 0, 0}, TRegionAction::raNone},
        {"zero height", {true, 1, false, 0, 300, 0, 0, 0}, TRegionAction::raNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideRegionRebuild(c.state), c.expected) << c.what;
}

// A side image with two frames of 3 x 10: the active frame has its top-left
// pixel cut, the inactive frame its two top pixels; a 6 px high top piece
// with a magenta row; a 2 px bottom piece with a magenta left pixel.
struct FrameRegionFixture : ::testing::Test {
    TBitmap side = PictureImage({
        "MaaMMa", "aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa",
    });
    TBitmap top = PictureImage({"MMMMMMMM", "bbbbbbbb", "bbbbbbbb"});
    TBitmap bottom = PictureImage({"Mccccccc", "cccccccc"});
    TBorderPieces pieces;
    // Read as left 3, caption 3, right 3, bottom 2 and no menu bar, in a 20 x 15 window.
    TFrameMetrics metrics{3, 3, 3, 2, 0};
    void SetUp() override
    {
        pieces.Left = {&side, 2, 1, 1, 1, 1};
        pieces.Right = {&side, 2, 1, 1, 1, 1};
        pieces.Top = {&top, 1, 1, 1, 0, 0};
        pieces.Bottom = {&bottom, 1, 1, 1, 0, 0};
    }
    TRegionRects Build(int kind = 0, bool active = true) const
    {
        return BuildFrameRegion(pieces, metrics, 20, 15, kind, active);
    }
};

TEST_F(FrameRegionFixture, TransparentPiecesCutTheOutline)
{
    const TRegionRects region = Build();
    // The right piece starts at x = 20 - 3 = 17, and its first column comes from the same M pixel
    // as the left piece's column 0.
    EXPECT_FALSE(RegionContains(region, 0, 0));          // left piece, active frame
    EXPECT_TRUE(RegionContains(region, 1, 0));
    EXPECT_FALSE(RegionContains(region, 17, 0));         // right piece, same frame
    EXPECT_FALSE(RegionContains(region, 10, 0));         // the caption's magenta row
    EXPECT_TRUE(RegionContains(region, 10, 1));
    // The bottom piece spans x 3 to 17 at rows 13 and 14, so its 8-px image is stretched over 14
    // columns.
    EXPECT_FALSE(RegionContains(region, 3, 13));         // bottom piece
    EXPECT_FALSE(RegionContains(region, 4, 13));         // magenta stretched over two columns
    EXPECT_TRUE(RegionContains(region, 5, 13));
    EXPECT_TRUE(RegionContains(region, 10, 8));          // client
    EXPECT_FALSE(RegionContains(region, 20, 8));
    const TRegionRects inactive = Build(0, false);
    EXPECT_FALSE(RegionContains(inactive, 0, 0));
    // The inactive frame has both of its top pixels M, so (1, 0) is cut as well.
    EXPECT_FALSE(RegionContains(inactive, 1, 0));
}

TEST_F(FrameRegionFixture, TransZeroPiecesCountWholeEvenWithMagenta)
{
    // Trans 0 makes a piece count as opaque, so the caption's magenta row no longer cuts, while
    // the left piece still cuts (0, 0).
    pieces.Top.Trans = 0;
    const TRegionRects region = Build();
    for (int x = 3; x < 17; ++x)
        EXPECT_TRUE(RegionContains(region, x, 0)) << x;
    EXPECT_FALSE(RegionContains(region, 0, 0));
}

TEST_F(FrameRegionFixture, WithoutTransparentPiecesTheWindowRectangle)
{
    for (TBorderPiece* p : {&pieces.Left, &pieces.Right, &pieces.Top, &pieces.Bottom})
        p->Trans = 0;
    const TRegionRects region = Build();
    // When no piece is transparent, the whole window becomes a single rectangle.
    ASSERT_EQ(RegionRectCount(region), 1u);
    EXPECT_EQ(region[0].Rects[0], (TRect{0, 0, 20, 15}));
}

TEST_F(FrameRegionFixture, NoCaptionFrameIsItsClientAndThinBottomIsWhole)
{
    // With kBorderNoCaption and empty metrics, the region is the whole window as one rectangle,
    // even though the pieces are transparent.
    const TRegionRects client = BuildFrameRegion(pieces, {}, 20, 15, kBorderNoCaption, true);
    ASSERT_EQ(RegionRectCount(client), 1u);
    EXPECT_EQ(client[0].Rects[0], (TRect{0, 0, 20, 15}));

    metrics.BottomHeight = 1;
    const TRegionRects thin = Build();
    // With a 1-px bottom, (3, 14) stays inside although that spot of the bottom image is magenta.
    EXPECT_TRUE(RegionContains(thin, 3, 14));
}

TEST_F(FrameRegionFixture, APieceWithoutImageCountsWhole)
{
    const TBitmap none;
    pieces.Left.Image = &none;
    const TRegionRects region = Build();
    // (0, 0) and (2, 14) both lie in the imageless left piece and stay inside the region.
    EXPECT_TRUE(RegionContains(region, 0, 0));
    EXPECT_TRUE(RegionContains(region, 2, 14));
}

TEST(FrameRegion, ShippedSkinRoundsTheWindowCorners)
{
    const test::ShippedFrame frame;
    ASSERT_FALSE(frame.left.Empty());
    ASSERT_FALSE(frame.top.Empty());
    const TBorderPieces& pieces = frame.pieces;
    const TFrameMetrics& m = frame.metrics;
    const int w = frame.width, h = frame.height;
    const TRegionRects region = BuildFrameRegion(pieces, m, w, h, 0, true);
    // The four window corners are cut, while the edge midpoints and the centre stay inside.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        EXPECT_FALSE(RegionContains(region, x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{w / 2, 0}, {0, h / 2}, {w - 1, h / 2}, {w / 2, h - 1}, {w / 2, h / 2}})
        EXPECT_TRUE(RegionContains(region, x, y)) << x << "," << y;
}

} // namespace
