/*
 * Paints a skinned frame into a bitmap of the whole window. PaintFrame draws the left, right and
 * bottom border pieces in place. ComposeCaptionStrip then builds the caption strip apart (top
 * border, caption text, then buttons from the hook), and PaintFrame copies it over the top. Last,
 * PaintFrame hands the menu bar band to a hook or fills it. A minimized window gets only the
 * strip, as tall as the window and filled with the background colour.
 */
#include "skin/FrameCompose.h"

#include <algorithm>

namespace orlent {

namespace {

// The rectangle is clamped to the bitmap, so its parts outside are skipped.
void FillRect(TBitmap& target, const TRect& rect, TColor colour)
{
    for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, target.Height()); ++y)
        for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, target.Width()); ++x)
            target.SetPixel(x, y, colour);
}

} // namespace

TBitmap ComposeCaptionStrip(const TBitmap& window, const TFrameLook& look, std::wstring_view caption,
                            TCaptionTextDevice& device, const TFrameHooks& hooks, TCaptionLayout& layout)
{
    const int width = window.Width();
    const TFrameMetrics& m = look.Metrics;
    TBitmap strip;
    if (look.Minimized) {
        strip = TBitmap(width, window.Height());
        strip.Fill(look.Background);
    } else {
        strip = TBitmap(width, m.CaptionHeight);
        // The strip starts as a copy of the window's caption rows, so pixels the top piece does
        // not cover keep their content.
        CopyRect(strip, 0, 0, window, {0, 0, width, m.CaptionHeight});
    }
    const TRect area = BorderPieceRect(TBorderSide::bsTop, m, width, window.Height());
    DrawBorderPiece(strip, area, TBorderSide::bsTop, look.Pieces->Top, look.Active);
    // The caption layout goes back to the caller and is what the button hook draws against.
    layout = DrawCaptionText(strip, area, caption, device, look.Title, look.Window, look.Active,
                             look.TitleTextActive, look.TitleTextNoActive);
    if (hooks.DrawCaptionButtons)
        hooks.DrawCaptionButtons(strip, layout);
    return strip;
}

TCaptionLayout PaintFrame(TBitmap& window, const TFrameLook& look, std::wstring_view caption,
                          TCaptionTextDevice& device, const TFrameHooks& hooks)
{
    // Without border pieces nothing is painted and an empty layout is returned.
    if (!look.Pieces)
        return {};
    const int width = window.Width(), height = window.Height();
    const TFrameMetrics& m = look.Metrics;
    if (!look.Minimized) {
        for (TBorderSide side : {TBorderSide::bsLeft, TBorderSide::bsRight, TBorderSide::bsBottom})
            DrawBorderPiece(window, BorderPieceRect(side, m, width, height), side, (*look.Pieces)[side], look.Active);
    }
    TCaptionLayout layout;
    const TBitmap strip = ComposeCaptionStrip(window, look, caption, device, hooks, layout);
    CopyRect(window, 0, 0, strip, {0, 0, strip.Width(), strip.Height()});
    if (look.Minimized)
        return layout;
    // Without a hook the band is filled only when the menu bar has height.
    const TRect band = MenuBarRect(m, width);
    if (hooks.DrawMenuBar)
        hooks.DrawMenuBar(window, band);
    else if (m.MenuBarHeight > 0)
        FillRect(window, band, look.Background);
    return layout;
}

} // namespace orlent
