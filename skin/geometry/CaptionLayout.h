#pragma once
// Where the caption text of a skinned frame goes: alignment, right-to-left
// windows, the room kept for right-aligned caption buttons, clipping on the
// right and the shift of dialog frames. Text is measured and drawn through a
// small interface, so the layout runs without a window system.

#include "skin/file/Bitmap.h"
#include "skin/file/ImgUtil.h"
#include "skin/geometry/SkinGeometry.h"

#include <span>
#include <string>
#include <string_view>

namespace orlent {

struct TTextSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TTextSize&) const = default;
};

// Draw-text formats of the caption: one line, no prefix, ellipsis at the end;
// right-to-left windows also align right with right-to-left reading.
inline constexpr unsigned kCaptionFormat = 0x8820;
inline constexpr unsigned kCaptionFormatRtl = 0x28822;

// The caption font of one window: measures a text (single line, no prefix,
// no clipping) and draws it into a bitmap.
class TCaptionTextDevice {
public:
    virtual ~TCaptionTextDevice() = default;
    virtual TTextSize MeasureText(std::wstring_view text) = 0;
    // Draws text inside rect of target in colour with the given format; the
    // background stays as it is.
    virtual void PaintText(TBitmap& target, const TRect& rect, std::wstring_view text, TColor colour,
                          unsigned format) = 0;
};

// The skin's title settings that place the caption text.
struct TCaptionTitle {
    int TextAlignment = 0;  // 0 left, 1 centre, 2 right
    int TextShift = 0;
    int TextShiftVert = 0;
    int TextRightClip = 0;
    int TXTBackleft = 0;
    int TXTBackRight = 0;
    const TBitmap* TextBack = nullptr;  // text background, two frames stacked (active, inactive)
};

// What the layout needs of the window.
struct TCaptionWindow {
    int BorderKind = 0;
    bool RightToLeft = false;
    bool Popup = false;    // WS_POPUP
    int Reserve = 0;       // room of the right-aligned caption buttons
};

// A caption button as far as the reserve is concerned.
struct TCaptionButtonSlot {
    int Align = 0;         // 1: aligned to the right edge
    int Xcoord = 0;        // offset from that edge
    bool Visible = false;
    bool HasImage = false;
};

inline constexpr int kCaptionAlignRight = 1;

// The largest Xcoord of the visible right-aligned buttons that have an image.
int CaptionReserve(std::span<const TCaptionButtonSlot> buttons);

// Two spaces before the window text and one after it.
std::wstring CaptionText(std::wstring_view windowText);

struct TCaptionLayout {
    TRect TextRect;       // the caption text rectangle the buttons align to
    TRect BackRect;       // where the text background goes (full area height)
    TRect DrawRect;       // TextRect less the background's side widths
    unsigned Format = kCaptionFormat;
};

// Lays out a text of the measured size inside area (the caption piece's
// rectangle). Offsets are taken from the area's left and top edge.
TCaptionLayout LayoutCaption(const TRect& area, TTextSize measured, const TCaptionTitle& title,
                             const TCaptionWindow& window);

// Measures, lays out and draws the caption text into target: the text
// background first when the skin has one, then the text in the active or
// inactive colour. Returns the layout, whose text rectangle the frame keeps.
TCaptionLayout DrawCaptionText(TBitmap& target, const TRect& area, std::wstring_view windowText,
                               TCaptionTextDevice& device, const TCaptionTitle& title, const TCaptionWindow& window,
                               bool active, TColor activeColour, TColor inactiveColour);

} // namespace orlent
