#pragma once
// Rectangles, points and sizes in whole pixels, shared by every floor that
// lays out or paints: plain values, no platform types.

namespace orlent {

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TSize&) const = default;
};

// r moved (not resized) so that it lies within area: pushed back left and up
// from the right and bottom edges, then right and down from the left and top
// edges, so a rectangle larger than the area keeps its top-left corner in view.
TRect KeepWithin(const TRect& r, const TRect& area);

} // namespace orlent
