#pragma once
// Frame geometry on plain bitmaps: the nine-slice composer that turns a skin
// image with fixed end margins into a bitmap of any size, the colour-on-colour
// stretch it uses, and the placement and composition of the four border
// pieces. Push buttons, menus and caption buttons use the composer too; the
// frame painter only copies the results to the window.

#include "skin/file/Bitmap.h"
#include "skin/file/ImgUtil.h"

namespace orlent {

// Source index of destination pixel `at` when `srcSize` pixels are stretched
// to `dstSize` with the colour-on-colour rule (one source pixel per
// destination pixel, no mixing), as GDI's StretchBlt does in COLORONCOLOR
// mode: enlarging samples each pixel centre, rounding exact halves down, on
// both axes; shrinking keeps the last column of each step but the row
// nearest to the step's start, so `vertical` picks the axis.
int StretchSourceIndex(int at, int dstSize, int srcSize, bool vertical = false);

// Copies src (clipped to source) stretched onto dst (clipped to target) with
// the colour-on-colour rule. An empty source or destination copies nothing.
void StretchCopy(TBitmap& target, const TRect& dst, const TBitmap& source, const TRect& src);
// Unscaled copy of src to (x, y), clipped to both bitmaps.
void CopyRect(TBitmap& target, int x, int y, const TBitmap& source, const TRect& src);

// One image cut into frames with fixed end margins.
struct TNineSlice {
    const TBitmap* Image = nullptr;
    TRect Margins;                // Left, Top, Right, Bottom: the fixed end parts
    bool VerticalFrames = false;  // frames stacked top to bottom instead of side by side
    bool Tile = false;            // repeat the middle instead of stretching it
    int FrameCount = 1;
    int FrameNumber = 1;          // counted from 1
};

// The part of the image holding the chosen frame. A frame count below 1
// counts as 1 and the frame number is kept inside 1..count, so a skin with a
// bad count draws its first frame instead of reading outside the image.
TRect NineSliceFrame(const TNineSlice& slice);

// Draws the slice over dst of target, in the order top-left, bottom-left,
// top-right corner, left edge, top edge, middle, bottom-right corner, right
// edge, bottom edge, so that middle tiles running past the middle are covered
// by the parts drawn after it (or cut by the bitmap's edge where those
// margins are 0). Margins that do not fit the destination become 0 in pairs.
void DrawNineSlice(TBitmap& target, const TRect& dst, const TNineSlice& slice);
// A new width x height bitmap (24 bits per pixel, black where nothing is
// drawn) holding the slice; empty for a negative or zero size or no image.
TBitmap ComposeNineSlice(int width, int height, const TNineSlice& slice);

// The four border pieces of a skinned frame.
enum class TBorderSide { bsLeft, bsRight, bsTop, bsBottom };

struct TBorderPiece {
    const TBitmap* Image = nullptr;
    int Frame = 1;       // frame count
    int Stretch = 1;     // 1 stretches the middle, anything else tiles it
    int Trans = 1;       // 1: magenta pixels are cut from the window region
    int TopHeight = 0;   // first end margin (top for Left/Right, left for Top/Bottom)
    int BotHeight = 0;   // second end margin
};

// Frame sizes in pixels around the client area.
struct TFrameMetrics {
    int LeftWidth = 0;
    int CaptionHeight = 0;
    int RightWidth = 0;
    int BottomHeight = 0;
    int MenuBarHeight = 0;
};

// Border kinds of a frame: 0 sizeable, 1 fixed single, 2 no caption, 3 dialog.
inline constexpr int kBorderNoCaption = 2;
inline constexpr int kBorderDialog = 3;

// Pieces in the order Left, Right, Top, Bottom.
struct TBorderPieces {
    TBorderPiece Left, Right, Top, Bottom;
    const TBorderPiece& operator[](TBorderSide side) const;
};

// Sizes of one frame of each piece: horizontal pieces stack their frames, so
// their height is divided by the count; vertical pieces divide their width.
// A frame without caption has no frame at all. The menu bar height is kept.
TFrameMetrics ComputeFrameMetrics(const TBorderPieces& pieces, int borderKind, int menuBarHeight = 0);

// Where a piece goes in a width x height window (origin at the window's
// top-left corner); widths or heights may come out negative for windows
// smaller than their frame, and such pieces are not drawn.
TRect BorderPieceRect(TBorderSide side, const TFrameMetrics& metrics, int width, int height);
// The band of the menu bar below the caption.
TRect MenuBarRect(const TFrameMetrics& metrics, int width);
// The client rectangle inside the frame.
TRect ClientRect(const TFrameMetrics& metrics, int width, int height);

// The composer's arguments for a piece: frames stacked for Top and Bottom,
// side by side for Left and Right; frame 1 when active or when the piece has
// one frame only, else frame 2.
TNineSlice BorderPieceSlice(TBorderSide side, const TBorderPiece& piece, bool active);
// Draws the piece over dst of target; nothing for a negative width or height
// or an empty image.
void DrawBorderPiece(TBitmap& target, const TRect& dst, TBorderSide side, const TBorderPiece& piece, bool active);
// The piece alone, composed at width x height.
TBitmap ComposeBorderPiece(TBorderSide side, const TBorderPiece& piece, int width, int height, bool active);

} // namespace orlent
