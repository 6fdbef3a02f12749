/*
 * Turns skin bitmaps into window outlines made of one-pixel-high rectangles, which
 * TRegionCollector gathers into bounded batches and RegionDataBuffer lays out as bytes.
 * RegionFromBitmap scans each row for runs of pixels outside the key range. BuildFrameRegion joins
 * the client rectangle with each border piece, taken either as its drawn opaque pixels or as its
 * whole rectangle. DecideRegionRebuild tells the caller whether that costly build is needed at
 * all. Uniting only appends batches and never merges them, so rectangles may overlap or repeat.
 */
#include "skin/geometry/SkinRegion.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace orlent {

namespace {

constexpr int kChannelMax = 255;

// Writes the low byte first, so 0x01020304 is written as 04 03 02 01.
void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutRect(std::vector<std::uint8_t>& out, const TRect& r)
{
    // Negative coordinates keep their two's-complement bits through the cast.
    for (int v : {r.Left, r.Top, r.Right, r.Bottom})
        PutLE32(out, static_cast<std::uint32_t>(v));
}

// Inverted rectangles count as empty too, so a window smaller than its frame adds nothing instead
// of a negative area.
bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Fills region-data buffers of up to kRegionBatchRects rectangles, keeping
// each buffer's running bounding box.
class TRegionCollector {
public:
    void Add(const TRect& rect)
    {
        // The first rectangle sets the bound outright, so the box covers only this batch's own
        // rectangles.
        if (mBatch.Rects.empty()) {
            mBatch.Bound = rect;
        } else {
            mBatch.Bound.Left = std::min(mBatch.Bound.Left, rect.Left);
            mBatch.Bound.Top = std::min(mBatch.Bound.Top, rect.Top);
            mBatch.Bound.Right = std::max(mBatch.Bound.Right, rect.Right);
            mBatch.Bound.Bottom = std::max(mBatch.Bound.Bottom, rect.Bottom);
        }
        // Capacity grows in steps of kRegionGrowRects instead of by push_back's own growth.
        if (mBatch.Rects.size() == mBatch.Rects.capacity())
            mBatch.Rects.reserve(mBatch.Rects.size() + kRegionGrowRects);
        mBatch.Rects.push_back(rect);
        // A full batch is handed over at once, so no buffer holds more than kRegionBatchRects
        // rectangles, and the next Add starts a fresh bound.
        if (mBatch.Rects.size() == kRegionBatchRects)
            Flush();
    }
    TRegionRects Finish()
    {
        // Pushes the partly filled last batch. mRegion is moved out afterwards, so one collector
        // yields one region.
        Flush();
        return std::move(mRegion);
    }

private:
    void Flush()
    {
        if (!mBatch.Rects.empty())
            mRegion.push_back(std::move(mBatch));
        // Resets the moved-from batch to a defined empty state, so the next Add takes the
        // first-rectangle branch.
        mBatch = {};
    }
    TRegionBatch mBatch;
    TRegionRects mRegion;
};

struct TKeyRange {
    std::array<int, 3> Low, High;  // blue, green, red: the byte order of a pixel
};

// The key is the low end of each channel and the tolerance raises only the high end, capped at
// 255; a negative tolerance counts as 0. Magenta with tolerance 1 gives blue 255..255, green 0..1,
// red 255..255.
TKeyRange KeyRange(TColor key, int tolerance)
{
    const std::array<int, 3> low{ColorBlue(key), ColorGreen(key), ColorRed(key)};
    TKeyRange range{low, low};
    for (int& high : range.High)
        high = std::min(high + std::max(tolerance, 0), kChannelMax);
    return range;
}

// Reads only the first three bytes of a pixel, so the fourth byte of a 32-bit pixel is never
// compared.
bool InRange(const std::uint8_t* pixel, const TKeyRange& k)
{
    for (int c = 0; c < 3; ++c)
        if (pixel[c] < k.Low[c] || pixel[c] > k.High[c])
            return false;
    return true;
}

} // namespace

// With 3 rectangles the buffer is 32 + 3 * 16 = 80 bytes.
std::vector<std::uint8_t> RegionDataBuffer(const TRegionBatch& batch)
{
    std::vector<std::uint8_t> out;
    out.reserve(kRegionHeaderBytes + batch.Rects.size() * kRegionRectBytes);
    PutLE32(out, static_cast<std::uint32_t>(kRegionHeaderBytes));
    PutLE32(out, kRegionTypeRectangles);
    PutLE32(out, static_cast<std::uint32_t>(batch.Rects.size()));
    PutLE32(out, 0);
    PutRect(out, batch.Bound);
    for (const TRect& r : batch.Rects)
        PutRect(out, r);
    return out;
}

// Channels are cast to bytes, so values outside 0..255 wrap before the comparison.
bool IsKeyColour(int red, int green, int blue, TColor key, int tolerance)
{
    const std::uint8_t pixel[3] = {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                                   static_cast<std::uint8_t>(red)};
    return InRange(pixel, KeyRange(key, tolerance));
}

TRegionRects RegionFromBitmap(const TBitmap& bitmap, int dx, int dy, TColor key, int tolerance)
{
    // Both pixel formats keep blue, green, red first, so the rows are read as
    // they are instead of converting the bitmap to 32 bits first.
    const TKeyRange range = KeyRange(key, tolerance);
    const int bytes = bitmap.BytesPerPixel();
    TRegionCollector collector;
    // Each inner pass skips a key run and then takes the opaque run after it. The row key, key, A,
    // A, key, B gives [2,4) and [5,6), moved by dx and spanning y+dy to y+dy+1.
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        int x = 0;
        while (x < bitmap.Width()) {
            while (x < bitmap.Width() && InRange(row + static_cast<std::size_t>(x) * bytes, range))
                ++x;
            const int start = x;
            while (x < bitmap.Width() && !InRange(row + static_cast<std::size_t>(x) * bytes, range))
                ++x;
            // A row that ends in key colour ends with an empty run, which adds nothing.
            if (x > start)
                collector.Add({start + dx, y + dy, x + dx, y + dy + 1});
        }
    }
    return collector.Finish();
}

TRegionRects RectRegion(const TRect& rect)
{
    if (IsEmptyRect(rect))
        return {};
    return {TRegionBatch{rect, {rect}}};
}

void UniteRegion(TRegionRects& to, TRegionRects from)
{
    // Only appends, so the rectangle count grows with every union; overlap does not matter for
    // containment.
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Right and bottom edges lie outside. A batch's bound rules out the whole batch before its
// rectangles are scanned.
bool RegionContains(const TRegionRects& region, int x, int y)
{
    for (const TRegionBatch& batch : region) {
        const TRect& b = batch.Bound;
        if (x < b.Left || x >= b.Right || y < b.Top || y >= b.Bottom)
            continue;
        for (const TRect& r : batch.Rects)
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
                return true;
    }
    return false;
}

std::size_t RegionRectCount(const TRegionRects& region)
{
    std::size_t count = 0;
    for (const TRegionBatch& batch : region)
        count += batch.Rects.size();
    return count;
}

// The no-region cases are tested first. After that, a window keeps its region only at the same
// size, when it is not an MDI child and no re-skin is running: a 400x300 window that moves keeps
// it, and one resized to 401 wide builds anew.
TRegionAction DecideRegionRebuild(const TRegionState& s)
{
    if (!s.FrameSkinning || s.SkinState == kSkinStateDestroyed)
        return TRegionAction::raNone;
    if (s.MdiChild && (s.WindowState == kWindowMaximized || s.WindowState == kWindowMinimized))
        return TRegionAction::raNone;
    if (s.Width <= 0 || s.Height <= 0)
        return TRegionAction::raNone;
    if (s.Width == s.LastWidth && s.Height == s.LastHeight && !s.MdiChild && s.SkinState != kSkinStateReskinning)
        return TRegionAction::raKeep;
    return TRegionAction::raBuild;
}

namespace {

// Minimum extent across a piece for its pixels to shape the outline; thinner
// pieces count whole.
constexpr int kMinShapedExtent = 2;

// Left and right pieces test the window height, not their own width. The top piece needs a caption
// wider than the two side widths. A piece that fails its test is added whole.
bool ShapesOutline(TBorderSide side, const TBorderPiece& piece, const TFrameMetrics& m, int width, int height)
{
    if (piece.Trans != 1)
        return false;
    switch (side) {
    case TBorderSide::bsLeft:
    case TBorderSide::bsRight: return height >= kMinShapedExtent;
    case TBorderSide::bsTop: return m.CaptionHeight >= kMinShapedExtent && width - m.RightWidth - m.LeftWidth > 0;
    case TBorderSide::bsBottom: break;
    }
    return m.BottomHeight >= kMinShapedExtent;
}

} // namespace

TRegionRects BuildFrameRegion(const TBorderPieces& pieces, const TFrameMetrics& metrics, int width, int height,
                              int borderKind, bool active)
{
    constexpr TBorderSide kSides[] = {TBorderSide::bsLeft, TBorderSide::bsRight, TBorderSide::bsTop,
                                      TBorderSide::bsBottom};
    // With no transparent piece, nothing is drawn and the outline is the whole window rectangle.
    const bool anyTransparent = std::any_of(std::begin(kSides), std::end(kSides),
                                            [&](TBorderSide side) { return pieces[side].Trans == 1; });
    if (!anyTransparent)
        return RectRegion({0, 0, width, height});
    // The client rectangle is always part of the region. It is computed with the menu bar height
    // set to 0.
    TRegionRects region = RectRegion(ClientRect({metrics.LeftWidth, metrics.CaptionHeight, metrics.RightWidth,
                                                 metrics.BottomHeight, 0},
                                                width, height));
    // Returns before any piece is added, so a frame without caption is outlined by its client
    // rectangle alone.
    if (borderKind == kBorderNoCaption)
        return region;
    for (TBorderSide side : kSides) {
        const TBorderPiece& piece = pieces[side];
        const TRect at = BorderPieceRect(side, metrics, width, height);
        if (ShapesOutline(side, piece, metrics, width, height)) {
            // A piece without image leaves its bitmap black, so it counts whole.
            TBitmap drawn(at.Width(), at.Height());
            // Drawn at the origin of its own bitmap; RegionFromBitmap then moves the runs by the
            // piece's top-left corner into window coordinates, with the default magenta key.
            DrawBorderPiece(drawn, {0, 0, at.Width(), at.Height()}, side, piece, active);
            UniteRegion(region, RegionFromBitmap(drawn, at.Left, at.Top));
        } else {
            UniteRegion(region, RectRegion(at));
        }
    }
    return region;
}

} // namespace orlent
