#pragma once
// Window outlines from skin images: the opaque pixels of a bitmap as
// one-pixel-high rectangles, gathered in region-data batches the way the
// window system takes them, and the outline of a whole skinned frame with the
// decision when it has to be made again. The Windows edge turns each batch
// into a region and ORs them together.

#include "skin/file/Bitmap.h"
#include "skin/file/ImgUtil.h"
#include "skin/geometry/SkinGeometry.h"

#include <cstdint>
#include <vector>

namespace orlent {

// Rectangles per region-data buffer handed over at once, and the step by
// which the buffer grows while it fills.
inline constexpr std::size_t kRegionBatchRects = 2000;
inline constexpr std::size_t kRegionGrowRects = 500;
// Per-channel tolerance above the key colour: red 255, green 0 or 1, blue 255
// is transparent too, as skins saved through lossy tools often carry it.
inline constexpr int kRegionKeyTolerance = 1;

// One region-data buffer: its rectangles and their bounding box.
struct TRegionBatch {
    TRect Bound;
    std::vector<TRect> Rects;
};

// A region as the union of its batches.
using TRegionRects = std::vector<TRegionBatch>;

// Size of the region-data header and of one rectangle in it.
inline constexpr std::size_t kRegionHeaderBytes = 32;
inline constexpr std::size_t kRegionRectBytes = 16;
inline constexpr std::uint32_t kRegionTypeRectangles = 1;

// The batch laid out as a region-data buffer: a 32-byte header (size 32,
// type rectangles, count, size 0, bounding box) and the rectangles, all
// little-endian 32-bit fields.
std::vector<std::uint8_t> RegionDataBuffer(const TRegionBatch& batch);

// Is the pixel within tolerance above the key on each channel (capped at 255)?
bool IsKeyColour(int red, int green, int blue, TColor key, int tolerance);

// Every run of non-key pixels of each row becomes a rectangle one pixel high,
// moved by (dx, dy). Rows that are key colour from end to end add nothing.
TRegionRects RegionFromBitmap(const TBitmap& bitmap, int dx, int dy, TColor key = clMagenta,
                              int tolerance = kRegionKeyTolerance);

// A region of one rectangle; none for an empty rectangle.
TRegionRects RectRegion(const TRect& rect);
// ORs from into to.
void UniteRegion(TRegionRects& to, TRegionRects from);
bool RegionContains(const TRegionRects& region, int x, int y);
std::size_t RegionRectCount(const TRegionRects& region);

// What a region rebuild does for the window as it is now.
enum class TRegionAction {
    raNone,   // no region for this window (frame not skinned, destroyed, MDI child not normal, zero size)
    raKeep,   // the region made for this size stays
    raBuild,  // make a new region
};

// The frame painter's state that the decision reads. Skin states: 3 re-skinning,
// 6 destroyed. Window states: 0 normal, 1 maximized, 2 minimized.
struct TRegionState {
    bool FrameSkinning = true;
    int SkinState = 1;
    bool MdiChild = false;
    int WindowState = 0;
    int Width = 0, Height = 0;          // the window now
    int LastWidth = 0, LastHeight = 0;  // the window when the last region was made
};

inline constexpr int kSkinStateReskinning = 3;
inline constexpr int kSkinStateDestroyed = 6;
inline constexpr int kWindowMaximized = 1;
inline constexpr int kWindowMinimized = 2;

// Building the region from bitmaps is costly, so a window that only moved
// keeps its region; a re-skin and an MDI child always rebuild.
TRegionAction DecideRegionRebuild(const TRegionState& state);

// The outline of a width x height skinned window: the client rectangle plus
// each border piece, cut to the piece's opaque pixels when its Trans is 1
// (drawn in the active or inactive look) or whole otherwise. Without any
// transparent piece it is the window rectangle; a frame without caption is
// its client rectangle alone.
TRegionRects BuildFrameRegion(const TBorderPieces& pieces, const TFrameMetrics& metrics, int width, int height,
                              int borderKind, bool active);

} // namespace orlent
