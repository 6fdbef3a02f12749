#pragma once
// Text for pictures composed without a window system: a built-in 5 x 7 pixel
// font for printable ASCII (other characters show as an empty box), measured
// and drawn through the caption text interface, so the same layout code
// places it that places the system's caption font.

#include "skin/geometry/CaptionLayout.h"

#include <string_view>

namespace orlent {

// Draw-text format bits the device honours.
inline constexpr unsigned kTextCenter = 0x1;
inline constexpr unsigned kTextRight = 0x2;
inline constexpr unsigned kTextVCenter = 0x4;
inline constexpr unsigned kTextEndEllipsis = 0x8000;

class TPreviewTextDevice : public TCaptionTextDevice {
public:
    static constexpr int kAdvance = 6;     // 5 pixels and one of space
    static constexpr int kLineHeight = 9;  // 7 rows and room below

    TTextSize MeasureText(std::wstring_view text) override;
    // One line in rect, clipped to it: left, centred or right, at the top or
    // centred vertically; with the ellipsis format a text too wide for rect
    // is cut and ends in "...".
    void PaintText(TBitmap& target, const TRect& rect, std::wstring_view text, TColor colour,
                   unsigned format) override;
};

} // namespace orlent
