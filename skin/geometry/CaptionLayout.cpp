/*
 * Places the caption text inside a caption piece's rectangle and draws it. LayoutCaption picks a
 * horizontal start from the alignment and centres the text vertically, adding half of
 * TextShiftVert. It then clips or shifts the right side by window kind, moves left-aligned dialog
 * text left, and converts the area-relative result to target coordinates. DrawCaptionText pads the
 * window text and measures it through the device. It lays the text out, then paints the optional
 * background before the text.
 */
#include "skin/geometry/CaptionLayout.h"

#include <algorithm>

namespace orlent {

namespace {

constexpr std::wstring_view kCaptionLeadIn = L"  ";
constexpr std::wstring_view kCaptionTail = L" ";

constexpr int kAlignCentre = 1;
constexpr int kAlignRight = 2;
// Right-to-left captions keep clear of the system's own right-side glyphs.
constexpr int kRtlShift = 10;
// Gap between a pop-up's caption text and its right-aligned buttons.
constexpr int kPopupButtonGap = 5;
// Dialog frames show no icon, so left-aligned text takes the icon's place.
constexpr int kDialogIconWidth = 16;
constexpr int kTextBackFrames = 2;

// Right-to-left windows mirror the alignment and keep Reserve free on the right. E.g. area 200,
// Reserve 40, text 60, centred: right-to-left gives (200 - 40 - 60) / 2 = 50, left-to-right (200 -
// 60) / 2 = 70.
int HorizontalStart(int areaWidth, int textWidth, const TCaptionTitle& title, const TCaptionWindow& window)
{
    if (window.RightToLeft) {
        switch (title.TextAlignment) {
        case kAlignCentre: return (areaWidth - window.Reserve - textWidth) / 2;
        case kAlignRight: return title.TextShift;
        default: return areaWidth - window.Reserve - textWidth;
        }
    }
    switch (title.TextAlignment) {
    case kAlignCentre: return (areaWidth - textWidth) / 2;
    case kAlignRight: return areaWidth - title.TextRightClip - textWidth;
    default: return title.TextShift;
    }
}

// A popup clips only when its buttons reserve more than the gap: area 300 with Reserve 40 gives a
// right limit of 255. Right-to-left text is moved, never clipped.
void ClipRight(TRect& text, int areaWidth, const TCaptionTitle& title, const TCaptionWindow& window)
{
    if (window.RightToLeft) {
        text.Left += kRtlShift;
        text.Right += kRtlShift;
        return;
    }
    if (window.Popup) {
        const int limit = areaWidth - window.Reserve - kPopupButtonGap;
        if (window.Reserve > kPopupButtonGap && limit < text.Right)
            text.Right = limit;
        return;
    }
    text.Right = std::min(text.Right, areaWidth - title.TextRightClip);
}

} // namespace

int CaptionReserve(std::span<const TCaptionButtonSlot> buttons)
{
    int reserve = 0;
    for (const TCaptionButtonSlot& b : buttons)
        if (b.Visible && b.Align == kCaptionAlignRight && b.HasImage)
            reserve = std::max(reserve, b.Xcoord);
    return reserve;
}

std::wstring CaptionText(std::wstring_view windowText)
{
    std::wstring text(kCaptionLeadIn);
    text += windowText;
    text += kCaptionTail;
    return text;
}

TCaptionLayout LayoutCaption(const TRect& area, TTextSize measured, const TCaptionTitle& title,
                             const TCaptionWindow& window)
{
    const int areaWidth = area.Width();
    // The width includes the background's side parts, so background and text share one rectangle;
    // DrawRect takes them off again.
    const int textWidth = measured.Width + title.TXTBackleft + title.TXTBackRight;
    const int x0 = HorizontalStart(areaWidth, textWidth, title, window);
    // E.g. area height 20, text height 14, TextShiftVert 5: 3 + 2 = 5.
    const int top = (area.Height() - measured.Height) / 2 + title.TextShiftVert / 2;
    TRect text{x0, top, x0 + textWidth, top + measured.Height};
    // A right-to-left text too wide to start inside the area starts at TextShift instead, keeping
    // its right edge.
    if (window.RightToLeft && x0 < 1)
        text.Left = title.TextShift;
    ClipRight(text, areaWidth, title, window);
    if (window.BorderKind == kBorderDialog && title.TextAlignment == 0)
        text.Left -= kDialogIconWidth;

    TCaptionLayout layout;
    layout.TextRect = {text.Left + area.Left, text.Top + area.Top, text.Right + area.Left, text.Bottom + area.Top};
    layout.BackRect = {layout.TextRect.Left, area.Top, layout.TextRect.Right, area.Bottom};
    layout.DrawRect = layout.TextRect;
    layout.DrawRect.Left += title.TXTBackleft;
    layout.DrawRect.Right -= title.TXTBackRight;
    layout.Format = window.RightToLeft ? kCaptionFormatRtl : kCaptionFormat;
    return layout;
}

TCaptionLayout DrawCaptionText(TBitmap& target, const TRect& area, std::wstring_view windowText,
                               TCaptionTextDevice& device, const TCaptionTitle& title, const TCaptionWindow& window,
                               bool active, TColor activeColour, TColor inactiveColour)
{
    const std::wstring text = CaptionText(windowText);
    const TCaptionLayout layout = LayoutCaption(area, device.MeasureText(text), title, window);
    // The background image holds two stacked frames, 1 for active and 2 for inactive; its side
    // margins keep the ends unstretched.
    if (title.TextBack && !title.TextBack->Empty()) {
        TNineSlice back;
        back.Image = title.TextBack;
        back.Margins = {title.TXTBackleft, 0, title.TXTBackRight, 0};
        back.VerticalFrames = true;
        back.FrameCount = kTextBackFrames;
        back.FrameNumber = active ? 1 : 2;
        DrawNineSlice(target, layout.BackRect, back);
    }
    device.PaintText(target, layout.DrawRect, text, active ? activeColour : inactiveColour, layout.Format);
    return layout;
}

} // namespace orlent
