#pragma once
// The portable side of the skinned edit box: whether a box has a border to
// paint, and the flat border itself (one line in the skin's shadow colour
// outside, two white lines inside it, whatever the box's own colour).

#include "skin/file/ImgUtil.h"

#include <array>

namespace orlent {

struct TEditBorderLine {
    TRect Rect;    // framed one pixel wide, inside the rectangle
    TColor Colour;
};
using TEditBorder = std::array<TEditBorderLine, 3>;

// A box whose client area is as wide or as high as its window has no border.
bool EditHasBorder(int windowWidth, int windowHeight, int clientWidth, int clientHeight);
// The printed box gets its frame only when the client is at least 2 px
// narrower and lower than the window.
bool EditPrintFramed(int windowWidth, int windowHeight, int clientWidth, int clientHeight);

// The three nested lines of a width x height window, outermost first.
TEditBorder EditBorderLines(int width, int height, TColor shadow);

// Frames rect one pixel wide on target (clipped to it), as FrameRect does.
void FrameRect(TBitmap& target, const TRect& rect, TColor colour);
// Draws the three lines onto a bitmap of the window's size.
void DrawEditBorder(TBitmap& target, TColor shadow);

} // namespace orlent
