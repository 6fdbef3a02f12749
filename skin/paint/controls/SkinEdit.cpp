/*
 * Decides from window and client sizes whether an edit box has a border and whether its printed
 * copy is framed, and draws the flat border onto a bitmap of the window's size. DrawEditBorder
 * takes the three rectangles from EditBorderLines and frames each with FrameRect, which builds the
 * four edges out of clipped fills.
 */
#include "skin/paint/controls/SkinEdit.h"

#include <algorithm>

namespace orlent {

namespace {

constexpr int kPrintMargin = 2;

void FillClipped(TBitmap& target, int left, int top, int right, int bottom, TColor colour)
{
    // The loops are clamped to the bitmap, so an edge lying partly or wholly outside it is cut
    // short or skipped rather than written out of range.
    for (int y = std::max(top, 0); y < std::min(bottom, target.Height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, target.Width()); ++x)
            target.SetPixel(x, y, colour);
}

} // namespace

bool EditHasBorder(int windowWidth, int windowHeight, int clientWidth, int clientHeight)
{
    // Both sizes must differ; a client exactly as wide as its window counts as borderless even
    // when the heights differ.
    return clientWidth != windowWidth && clientHeight != windowHeight;
}

bool EditPrintFramed(int windowWidth, int windowHeight, int clientWidth, int clientHeight)
{
    return clientWidth <= windowWidth - kPrintMargin && clientHeight <= windowHeight - kPrintMargin;
}

TEditBorder EditBorderLines(int width, int height, TColor shadow)
{
    // For a 10x8 window: shadow on (0,0,10,8), white on (1,1,9,7) and (2,2,8,6). Below 5 pixels in
    // either direction the innermost rectangle is empty, and FrameRect skips it.
    return {TEditBorderLine{{0, 0, width, height}, shadow}, TEditBorderLine{{1, 1, width - 1, height - 1}, clWhite},
            TEditBorderLine{{2, 2, width - 2, height - 2}, clWhite}};
}

void FrameRect(TBitmap& target, const TRect& r, TColor colour)
{
    // Like FrameRect, an empty rectangle draws nothing.
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    FillClipped(target, r.Left, r.Top, r.Right, r.Top + 1, colour);
    FillClipped(target, r.Left, r.Bottom - 1, r.Right, r.Bottom, colour);
    FillClipped(target, r.Left, r.Top, r.Left + 1, r.Bottom, colour);
    FillClipped(target, r.Right - 1, r.Top, r.Right, r.Bottom, colour);
}

void DrawEditBorder(TBitmap& target, TColor shadow)
{
    for (const TEditBorderLine& line : EditBorderLines(target.Width(), target.Height(), shadow))
        FrameRect(target, line.Rect, line.Colour);
}

} // namespace orlent
