#pragma once
// The portable side of the skinned push button: which frame of the skin's
// button image a state shows, the click protocol as a state machine fed with
// the button's messages, the text colour and layout, and the face composed
// on a plain bitmap. The window-system painter (SkinButton_win) feeds it and
// draws the text and focus rectangle it places.

#include "skin/geometry/CaptionLayout.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/model/WinSkinData.h"

#include <string>
#include <string_view>

namespace orlent {

// Frames of the button image, counted from 1.
inline constexpr int kButtonFrameNormal = 1;
inline constexpr int kButtonFramePressed = 2;
inline constexpr int kButtonFrameDisabled = 3;
inline constexpr int kButtonFrameMouseOver = 4;
inline constexpr int kButtonFrameFocused = 5;

// A Tag that makes a button show its parent's background around the image.
inline constexpr int kTransparentButtonTag = 5555;

struct TButtonLook {
    bool Enabled = true;
    bool Pressed = false;
    bool MouseOver = false;
    bool Focused = false;
    bool Default = false; // the control's published Default
};

// Disabled 3, pressed 2, mouse over 4, focused or default 5, else 1: the
// first that holds.
int ButtonFrame(const TButtonLook& look);

// What the painter does after a message; several may be set.
enum TButtonEffect : unsigned {
    beNone = 0,
    beRepaint = 1,     // paint the button again
    beFocus = 2,       // give the button the focus
    beTrackLeave = 4,  // ask for WM_MOUSELEAVE
    beClick = 8,       // raise one click
    beMouseDown = 16,  // hand the press to the control's own mouse-down handling
};

enum class TButtonEvent {
    MouseMove,
    LButtonDown,
    LButtonUp,
    MouseLeave,
    SpaceDown,
    SpaceUp,
    FocusLost,   // WM_KILLFOCUS
    CaptureLost, // WM_CAPTURECHANGED, WM_CANCELMODE
};

// Mouse over and pressed as the painter keeps them. The painter takes the
// left button away from the control, so a click is raised here, once per
// press that began on the button and ends over it; a press that ends outside
// ends with the mouse leaving and raises nothing, and a release over the
// button of a press that began elsewhere is no click either. Space is
// clicked by the control itself. Losing the focus or the capture ends any
// press: the space key may come up in another window, and the control then
// never sees it.
struct TButtonState {
    bool MouseOver = false;
    bool Pressed = false;
    bool MousePress = false; // the press began with the left button on this button

    // enabled: WS_DISABLED clear; focused: the button has the focus.
    unsigned Feed(TButtonEvent event, bool enabled, bool focused);
};

// Text colour of the caption: the skin's colour for the frame shown where it
// gives one (normal, then mouse over on frame 4, pressed on frame 2), else
// `text`; disabled buttons use `grayText` whatever the skin says.
TColor ButtonTextColour(const TDataSkinButton& skin, int frame, bool enabled, TColor text, TColor grayText);

// "||" in a caption is a line break.
std::wstring ButtonCaption(std::wstring_view caption);

// The caption is measured inside the button less this much on every side.
inline constexpr int kButtonTextInset = 2;
// The focus rectangle lies this far outside the text block.
inline constexpr int kButtonFocusMargin = 2;

struct TButtonTextLayout {
    int MeasureWidth = 0; // the width the text is measured (and wrapped) in
    TRect TextRect;       // the measured block, centred, one pixel above the middle
    TRect FocusRect;
};
// The width to measure the caption in for a button `width` wide.
int ButtonMeasureWidth(int width);
TButtonTextLayout LayoutButtonText(int width, int height, TTextSize measured);

// The button face on target (the button's size): the background first
// (unless the parent's background is already there), then the chosen frame
// of the skin image by nine-part drawing with the skin's margins and tiling,
// magenta left out when the skin marks the image transparent. Nothing but
// the background when the skin has no button image.
void ComposeButtonFace(TBitmap& target, const TDataSkinButton& skin, int frame, const TColor* background);

// Copies source onto target at (x, y), leaving out the key colour.
void CopyTransparent(TBitmap& target, int x, int y, const TBitmap& source, TColor key = clMagenta);

} // namespace orlent
