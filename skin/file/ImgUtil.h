#pragma once
// Colour and bitmap operations the skin loader and the painters share.

#include "base/Geometry.h"
#include "skin/file/Bitmap.h"

#include <vector>

namespace orlent {

inline constexpr TColor clMagenta = MakeColor(255, 0, 255);
inline constexpr TColor clWhite = MakeColor(255, 255, 255);

// The platform's colour for system colour number index (Windows: the user's
// scheme; elsewhere the classic scheme).
TColor DefaultSysColour(int index);
// Negative colours are system colours: their low 8 bits name the entry.
TColor ResolveColour(TColor colour);

// Weighted mix: w below 100 is the percentage of c1, 100 and above per mille.
TColor Blend(TColor c1, TColor c2, int w);
// 0 to 255 from the colour's saturation; 200 for dark colours.
int SaturationScore(TColor colour);

// The gradient of n entries from a to b (both resolved), kept in a cache of
// 16 tables replaced in rotation. The reference stays valid until the next call.
const std::vector<TColor>& GradientTable(int n, TColor a, TColor b);
// Fills rect of target from `from` (first row or column) to `to`; only the
// part inside clip (and the bitmap) is painted.
void GradientFill(TBitmap& target, const TRect& rect, TColor from, bool vertical, TColor to, const TRect& clip);
void GradientFill(TBitmap& target, const TRect& rect, TColor from, bool vertical, TColor to);

// Converts to 24 bits per pixel and replaces exactly magenta by colour.
void ReplaceMagenta(TBitmap& bitmap, TColor colour);
void MirrorBitmap(TBitmap& bitmap);
void FlipBitmap(TBitmap& bitmap);
// Quarter turns; the result is Height wide, Width high and 24 bits per pixel.
void RotateLeft(TBitmap& bitmap);
void RotateRight(TBitmap& bitmap);

} // namespace orlent
