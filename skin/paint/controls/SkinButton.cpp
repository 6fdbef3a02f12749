/*
 * Implements the skinned push button's rules. ButtonFrame picks the image frame from the look.
 * TButtonState turns mouse, space and focus events into state changes and effect bits for the
 * window code. The text helpers choose the colour, turn paired bars into line breaks, and centre
 * the measured text with its focus rectangle. ComposeButtonFace fills the background and draws the
 * nine-slice frame over it.
 */
#include "skin/paint/controls/SkinButton.h"

#include <algorithm>

namespace orlent {

int ButtonFrame(const TButtonLook& look)
{
    // Checks run in priority order: disabled beats pressed, pressed beats mouse over, and focus or
    // default shows only when nothing else applies.
    if (!look.Enabled)
        return kButtonFrameDisabled;
    if (look.Pressed)
        return kButtonFramePressed;
    if (look.MouseOver)
        return kButtonFrameMouseOver;
    if (look.Focused || look.Default)
        return kButtonFrameFocused;
    return kButtonFrameNormal;
}

unsigned TButtonState::Feed(TButtonEvent event, bool enabled, bool focused)
{
    switch (event) {
    case TButtonEvent::MouseMove: {
        // Each move asks for leave tracking, but only entering an enabled button repaints; a
        // disabled button never becomes MouseOver.
        unsigned effect = beTrackLeave;
        if (enabled && !MouseOver) {
            MouseOver = true;
            effect |= beRepaint;
        }
        return effect;
    }
    case TButtonEvent::LButtonDown:
        Pressed = true;
        MousePress = true;
        // MousePress marks the press as coming from the mouse; focus is requested only when the
        // button lacks it.
        return beRepaint | beMouseDown | (focused ? beNone : beFocus);
    case TButtonEvent::LButtonUp:
        // A space press sets Pressed alone, so a mouse release during it neither clicks nor clears
        // it.
        if (!Pressed || !MousePress)
            return beNone;
        Pressed = false;
        MousePress = false;
        return beRepaint | beClick;
    case TButtonEvent::MouseLeave:
        MouseOver = false;
        Pressed = false;
        MousePress = false;
        return beRepaint;
    case TButtonEvent::SpaceDown:
        Pressed = true;
        return beRepaint;
    case TButtonEvent::SpaceUp:
        Pressed = false;
        MousePress = false;
        return beRepaint;
    case TButtonEvent::FocusLost:
    case TButtonEvent::CaptureLost:
        // Losing focus or capture mid-press cancels without a click; with no press under way
        // nothing is repainted.
        if (!Pressed)
            return beNone;
        Pressed = false;
        MousePress = false;
        return beRepaint;
    }
    return beNone;
}

TColor ButtonTextColour(const TDataSkinButton& skin, int frame, bool enabled, TColor text, TColor grayText)
{
    if (!enabled)
        return grayText;
    // Colours layer: NormalColour2 replaces the given text colour, then the mouse-over or pressed
    // colour overrides it for that frame only.
    if (skin.HasNormalColour2)
        text = skin.NormalColour2;
    if (skin.HasMouseOverColour2 && frame == kButtonFrameMouseOver)
        text = skin.MouseOverColour2;
    if (skin.HasPressedColour2 && frame == kButtonFramePressed)
        text = skin.PressedColour2;
    return text;
}

std::wstring ButtonCaption(std::wstring_view caption)
{
    std::wstring text;
    text.reserve(caption.size());
    // Example: "A||B" gives "A\r\nB"; a single bar stays, and "|||" gives a line break followed by
    // one bar.
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'|' && i + 1 < caption.size() && caption[i + 1] == L'|') {
            text += L"\r\n";
            ++i;
        } else {
            text += caption[i];
        }
    }
    return text;
}

int ButtonMeasureWidth(int width) { return std::max(width - 2 * kButtonTextInset, 0); }

TButtonTextLayout LayoutButtonText(int width, int height, TTextSize measured)
{
    TButtonTextLayout layout;
    layout.MeasureWidth = ButtonMeasureWidth(width);
    const int x = (width - measured.Width) / 2;
    // The text is centred by integer division and raised 1 px. Example: width 75, height 23 and
    // text 40 by 13 give x 17, y 4.
    const int y = (height - measured.Height) / 2 - 1;
    layout.TextRect = {x, y, x + measured.Width, y + measured.Height};
    layout.FocusRect = {x - kButtonFocusMargin, y - kButtonFocusMargin, x + measured.Width + kButtonFocusMargin,
                        y + measured.Height + kButtonFocusMargin};
    return layout;
}

void CopyTransparent(TBitmap& target, int x, int y, const TBitmap& source, TColor key)
{
    const int fromBytes = source.BytesPerPixel(), toBytes = target.BytesPerPixel();
    // These bounds clip the source, placed at (x, y), to the target. Each row then steps by each
    // bitmap's own bytes per pixel, compares three bytes with the key in blue, green, red order,
    // and copies three bytes for every other pixel.
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int right = std::min(source.Width(), target.Width() - x);
    const int bottom = std::min(source.Height(), target.Height() - y);
    const std::uint8_t kb = ColorBlue(key), kg = ColorGreen(key), kr = ColorRed(key);
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* f = source.ScanLine(row) + static_cast<std::size_t>(left) * fromBytes;
        std::uint8_t* t = target.ScanLine(row + y) + static_cast<std::size_t>(left + x) * toBytes;
        for (int col = left; col < right; ++col, f += fromBytes, t += toBytes)
            if (f[0] != kb || f[1] != kg || f[2] != kr)
                std::copy(f, f + 3, t);
    }
}

void ComposeButtonFace(TBitmap& target, const TDataSkinButton& skin, int frame, const TColor* background)
{
    // The fill happens before the image check, so a skin without an image still gets a flat face.
    if (background)
        target.Fill(*background);
    if (skin.Image.Empty() || target.Empty())
        return;
    TNineSlice slice;
    slice.Image = &skin.Image;
    slice.Margins = skin.Margins();
    slice.Tile = skin.Tile == 1;
    slice.FrameCount = skin.Frame;
    slice.FrameNumber = frame;
    // With Trans 1 the slices are composed into a separate bitmap and then key-copied over the
    // background; otherwise they are drawn straight onto the target.
    if (skin.Trans == 1)
        CopyTransparent(target, 0, 0, ComposeNineSlice(target.Width(), target.Height(), slice));
    else
        DrawNineSlice(target, {0, 0, target.Width(), target.Height()}, slice);
}

} // namespace orlent
