/*
 * Draws skin bitmaps through clipped copies, tiling, and nearest-pixel stretching that follows
 * GDI's choice of source pixels. It also draws one frame of a multi-frame image as nine slices,
 * and derives frame metrics and rectangles from the four border pieces. Every pixel write goes
 * through StretchClipped or CopyClipped. These cut the destination to a clip and to the target
 * before touching scan lines, converting pixels when the bitmaps differ in bytes per pixel. A
 * border piece becomes a TNineSlice through BorderPieceSlice, which DrawBorderPiece draws in place
 * and ComposeBorderPiece into its own bitmap.
 */
#include "skin/geometry/SkinGeometry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orlent {

namespace {

TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    // Disjoint rectangles give an empty rectangle instead of negative sizes.
    if (r.Right < r.Left)
        r.Right = r.Left;
    if (r.Bottom < r.Top)
        r.Bottom = r.Top;
    return r;
}

TRect Bounds(const TBitmap& bitmap) { return {0, 0, bitmap.Width(), bitmap.Height()}; }

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

TRect Offset(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// Blue, green and red of one pixel; the fourth byte of 32-bit targets is 0,
// as GDI leaves it for opaque copies.
void CopyPixel(std::uint8_t* to, int toBytes, const std::uint8_t* from)
{
    std::memcpy(to, from, 3);
    if (toBytes == 4)
        to[3] = 0;
}

// Stretched copy of src (inside source) onto dst, writing only inside clip.
void StretchClipped(TBitmap& target, const TRect& dst, const TRect& clip, const TBitmap& source, const TRect& src)
{
    // Only the visible part is written, but source indices are taken relative to the whole dst, so
    // clipping never changes which source pixel lands where.
    const TRect visible = Intersect(Intersect(dst, clip), Bounds(target));
    if (IsEmpty(visible) || IsEmpty(src))
        return;
    const int dw = dst.Width(), dh = dst.Height();
    // The source column of each visible x is worked out once and reused on every row.
    std::vector<int> columns(static_cast<std::size_t>(visible.Width()));
    for (int x = visible.Left; x < visible.Right; ++x)
        columns[static_cast<std::size_t>(x - visible.Left)] = src.Left + StretchSourceIndex(x - dst.Left, dw, src.Width());
    const int toBytes = target.BytesPerPixel(), fromBytes = source.BytesPerPixel();
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        const std::uint8_t* from = source.ScanLine(src.Top + StretchSourceIndex(y - dst.Top, dh, src.Height(), true));
        std::uint8_t* to = target.ScanLine(y) + static_cast<std::size_t>(visible.Left) * toBytes;
        for (int column : columns) {
            CopyPixel(to, toBytes, from + static_cast<std::size_t>(column) * fromBytes);
            to += toBytes;
        }
    }
}

void CopyClipped(TBitmap& target, int x, int y, const TRect& clip, const TBitmap& source, const TRect& src)
{
    const TRect from = Intersect(src, Bounds(source));
    // Keep the source-to-target offset while cutting the source to the bitmap.
    const TRect dst = Offset(from, x - src.Left, y - src.Top);
    const TRect visible = Intersect(Intersect(dst, clip), Bounds(target));
    if (IsEmpty(visible))
        return;
    const int toBytes = target.BytesPerPixel(), fromBytes = source.BytesPerPixel();
    const int sx = from.Left + (visible.Left - dst.Left);
    for (int row = visible.Top; row < visible.Bottom; ++row) {
        const std::uint8_t* f = source.ScanLine(from.Top + (row - dst.Top)) + static_cast<std::size_t>(sx) * fromBytes;
        std::uint8_t* t = target.ScanLine(row) + static_cast<std::size_t>(visible.Left) * toBytes;
        // Same pixel size: one memcpy per row; otherwise pixel by pixel through CopyPixel.
        if (toBytes == fromBytes) {
            std::memcpy(t, f, static_cast<std::size_t>(visible.Width()) * toBytes);
            continue;
        }
        for (int col = 0; col < visible.Width(); ++col, t += toBytes, f += fromBytes)
            CopyPixel(t, toBytes, f);
    }
}

// The source middle is cut out once and laid from the middle's top-left
// corner while the position is still inside the middle; a tile may run past
// the middle's right and bottom edge up to the clip.
void TileClipped(TBitmap& target, const TRect& middle, const TRect& clip, const TBitmap& source, const TRect& src)
{
    if (IsEmpty(src) || IsEmpty(middle))
        return;
    // The tile shares the source's pixel format, so every copy from it takes the memcpy path.
    TBitmap tile(src.Width(), src.Height(), source.PixelFormat());
    CopyClipped(tile, 0, 0, Bounds(tile), source, src);
    for (int y = middle.Top; y < middle.Bottom; y += tile.Height())
        for (int x = middle.Left; x < middle.Right; x += tile.Width())
            CopyClipped(target, x, y, clip, tile, Bounds(tile));
}

struct TSliceParts {
    TRect TopLeft, BottomLeft, TopRight, LeftEdge, TopEdge, Middle, BottomRight, RightEdge, BottomEdge;
};

// The nine parts of a w x h rectangle with margins l, t, r, b, at (x, y).
TSliceParts Parts(int x, int y, int w, int h, int l, int t, int r, int b)
{
    TSliceParts p;
    // E.g. 100 x 30 at (0, 0) with margins 10, 5, 10, 5: Middle is {10, 5, 90, 25} and TopRight
    // {90, 0, 100, 5}.
    p.TopLeft = {x, y, x + l, y + t};
    p.BottomLeft = {x, y + h - b, x + l, y + h};
    p.TopRight = {x + w - r, y, x + w, y + t};
    p.LeftEdge = {x, y + t, x + l, y + h - b};
    p.TopEdge = {x + l, y, x + w - r, y + t};
    p.Middle = {x + l, y + t, x + w - r, y + h - b};
    p.BottomRight = {x + w - r, y + h - b, x + w, y + h};
    p.RightEdge = {x + w - r, y + t, x + w, y + h - b};
    p.BottomEdge = {x + l, y + h - b, x + w - r, y + h};
    return p;
}

// A source part outside its frame (margins larger than the frame) is cut to
// the frame, so a bad skin never reads a neighbouring frame or past the image.
TSliceParts ClipParts(TSliceParts p, const TRect& frame)
{
    for (TRect* r : {&p.TopLeft, &p.BottomLeft, &p.TopRight, &p.LeftEdge, &p.TopEdge, &p.Middle, &p.BottomRight,
                     &p.RightEdge, &p.BottomEdge})
        *r = Intersect(*r, frame);
    return p;
}

} // namespace

// Maps a destination index to a source index. Growing, each pixel samples its centre: 2 to 4 gives
// 0, 0, 1, 1. Shrinking 4 to 2 gives 0, 2 vertically and 1, 3 horizontally. Results are clamped
// into the source.
int StretchSourceIndex(int at, int dstSize, int srcSize, bool vertical)
{
    // Widened so products of large sizes cannot overflow.
    const long long s = srcSize, d = dstSize, i = at;
    if (d <= 0 || s <= 0)
        return 0;
    long long index;
    if (s <= d)
        index = ((2 * i + 1) * s - 1) / (2 * d);
    else if (vertical)
        index = (2 * i * s + d) / (2 * d);
    else if (d == 1)
        index = s - 2;  // GDI's step never reaches the last column of a one-pixel-wide result
    else
        index = ((2 * i + 2) * s + d) / (2 * d) - 1;
    return static_cast<int>(std::clamp<long long>(index, 0, s - 1));
}

void StretchCopy(TBitmap& target, const TRect& dst, const TBitmap& source, const TRect& src)
{
    // The source is cut to its bitmap first, so the scale follows the cut size.
    StretchClipped(target, dst, Bounds(target), source, Intersect(src, Bounds(source)));
}

void CopyRect(TBitmap& target, int x, int y, const TBitmap& source, const TRect& src)
{
    CopyClipped(target, x, y, Bounds(target), source, src);
}

TRect NineSliceFrame(const TNineSlice& slice)
{
    if (!slice.Image)
        return {};
    // A count below 1 counts as 1 and the number is clamped into range. E.g. a 61-pixel-high image
    // with two vertical frames: frame 2 is {0, 30, width, 60}, and the last row belongs to no
    // frame.
    const int count = std::max(slice.FrameCount, 1);
    const int number = std::clamp(slice.FrameNumber, 1, count);
    const TBitmap& image = *slice.Image;
    if (slice.VerticalFrames) {
        const int fh = image.Height() / count;
        return {0, fh * (number - 1), image.Width(), fh * number};
    }
    const int fw = image.Width() / count;
    return {fw * (number - 1), 0, fw * number, image.Height()};
}

void DrawNineSlice(TBitmap& target, const TRect& dst, const TNineSlice& slice)
{
    if (!slice.Image || slice.Image->Empty() || dst.Width() <= 0 || dst.Height() <= 0)
        return;
    const TBitmap& image = *slice.Image;
    const TRect frame = NineSliceFrame(slice);
    const int w = dst.Width(), h = dst.Height();
    // Negative margins from a skin count as none.
    int l = std::max(slice.Margins.Left, 0), t = std::max(slice.Margins.Top, 0);
    int r = std::max(slice.Margins.Right, 0), b = std::max(slice.Margins.Bottom, 0);
    // Summed wide: a skin may give margins whose sum overflows an int.
    if (w < static_cast<long long>(l) + r)
        l = r = 0;
    if (h < static_cast<long long>(t) + b)
        t = b = 0;
    const TSliceParts to = Parts(dst.Left, dst.Top, w, h, l, t, r, b);
    // The source uses the same margins, laid out on the chosen frame.
    const TSliceParts from = ClipParts(Parts(frame.Left, frame.Top, frame.Width(), frame.Height(), l, t, r, b), frame);
    const TRect clip = Intersect(dst, Bounds(target));
    auto part = [&](bool drawn, const TRect& d, const TRect& s) {
        if (drawn)
            StretchClipped(target, d, clip, image, s);
    };
    // Top and left parts go before the middle and right and bottom parts after it, so the latter
    // cover any tile that ran past the middle.
    part(l > 0 && t > 0, to.TopLeft, from.TopLeft);
    part(l > 0 && b > 0, to.BottomLeft, from.BottomLeft);
    part(r > 0 && t > 0, to.TopRight, from.TopRight);
    part(l > 0, to.LeftEdge, from.LeftEdge);
    part(t > 0, to.TopEdge, from.TopEdge);
    if (slice.Tile)
        TileClipped(target, to.Middle, clip, image, from.Middle);
    else
        StretchClipped(target, to.Middle, clip, image, from.Middle);
    part(r > 0 && b > 0, to.BottomRight, from.BottomRight);
    part(r > 0, to.RightEdge, from.RightEdge);
    part(b > 0, to.BottomEdge, from.BottomEdge);
}

TBitmap ComposeNineSlice(int width, int height, const TNineSlice& slice)
{
    // Nonpositive sizes or no image give an empty bitmap.
    if (width <= 0 || height <= 0 || !slice.Image || slice.Image->Empty())
        return {};
    TBitmap result(width, height);
    DrawNineSlice(result, {0, 0, width, height}, slice);
    return result;
}

const TBorderPiece& TBorderPieces::operator[](TBorderSide side) const
{
    switch (side) {
    case TBorderSide::bsLeft: return Left;
    case TBorderSide::bsRight: return Right;
    case TBorderSide::bsTop: return Top;
    case TBorderSide::bsBottom: break;
    }
    return Bottom;
}

namespace {

// Splits a size evenly among frames, dropping the remainder; 0 or fewer frames leave it whole.
int FrameShare(int size, int frames) { return frames > 0 ? size / frames : size; }

int ImageWidth(const TBorderPiece& piece) { return piece.Image ? piece.Image->Width() : 0; }
int ImageHeight(const TBorderPiece& piece) { return piece.Image ? piece.Image->Height() : 0; }

bool IsHorizontal(TBorderSide side) { return side == TBorderSide::bsTop || side == TBorderSide::bsBottom; }

} // namespace

TFrameMetrics ComputeFrameMetrics(const TBorderPieces& pieces, int borderKind, int menuBarHeight)
{
    TFrameMetrics m;
    m.MenuBarHeight = menuBarHeight;
    // A frame without caption keeps only the menu-bar height; the other sizes stay at their
    // defaults.
    if (borderKind == kBorderNoCaption)
        return m;
    // A frame count of 0 would divide by zero; such a piece is one frame.
    m.CaptionHeight = FrameShare(ImageHeight(pieces.Top), pieces.Top.Frame);
    m.LeftWidth = FrameShare(ImageWidth(pieces.Left), pieces.Left.Frame);
    m.RightWidth = FrameShare(ImageWidth(pieces.Right), pieces.Right.Frame);
    m.BottomHeight = FrameShare(ImageHeight(pieces.Bottom), pieces.Bottom.Frame);
    return m;
}

TRect BorderPieceRect(TBorderSide side, const TFrameMetrics& m, int width, int height)
{
    switch (side) {
    // Left and Right span the full height, caption rows included; Top and Bottom fit between them.
    case TBorderSide::bsLeft: return {0, 0, m.LeftWidth, height};
    case TBorderSide::bsRight: return {width - m.RightWidth, 0, width, height};
    case TBorderSide::bsTop: return {m.LeftWidth, 0, width - m.RightWidth, m.CaptionHeight};
    case TBorderSide::bsBottom: break;
    }
    return {m.LeftWidth, height - m.BottomHeight, width - m.RightWidth, height};
}

TRect MenuBarRect(const TFrameMetrics& m, int width)
{
    // The menu band sits right under the caption between the side pieces, and the client area
    // starts below it.
    return {m.LeftWidth, m.CaptionHeight, width - m.RightWidth, m.CaptionHeight + m.MenuBarHeight};
}

TRect ClientRect(const TFrameMetrics& m, int width, int height)
{
    return {m.LeftWidth, m.CaptionHeight + m.MenuBarHeight, width - m.RightWidth, height - m.BottomHeight};
}

TNineSlice BorderPieceSlice(TBorderSide side, const TBorderPiece& piece, bool active)
{
    TNineSlice slice;
    slice.Image = piece.Image;
    // The end margins run along the piece: top and bottom for the sides,
    // left and right for the caption and the bottom edge.
    slice.Margins = IsHorizontal(side) ? TRect{piece.TopHeight, 0, piece.BotHeight, 0}
                                       : TRect{0, piece.TopHeight, 0, piece.BotHeight};
    slice.VerticalFrames = IsHorizontal(side);
    // Only Stretch 1 stretches the middle; any other value tiles it.
    slice.Tile = piece.Stretch != 1;
    slice.FrameCount = piece.Frame;
    // Inactive windows take frame 2 unless the piece has a single frame; with Frame 0,
    // NineSliceFrame clamps the number back to 1.
    slice.FrameNumber = active || piece.Frame == 1 ? 1 : 2;
    return slice;
}

void DrawBorderPiece(TBitmap& target, const TRect& dst, TBorderSide side, const TBorderPiece& piece, bool active)
{
    DrawNineSlice(target, dst, BorderPieceSlice(side, piece, active));
}

TBitmap ComposeBorderPiece(TBorderSide side, const TBorderPiece& piece, int width, int height, bool active)
{
    return ComposeNineSlice(width, height, BorderPieceSlice(side, piece, active));
}

} // namespace orlent
