/*
 * Builds a skinned window frame, either on one window-sized bitmap (PaintFrame) or as separately
 * sized bitmaps with their positions (ComposeFrameParts). Both paint Left, Right and Bottom first.
 * The caption strip is then built from a copy of what lies under the caption, so it carries the
 * top ends of the side pieces. The strip gets the Top piece, then the caption text, then the
 * caption-button hook, so the buttons sit over the text. The menu-bar band comes last.
 */
#include "skin/geometry/FrameCompose.h"

#include <algorithm>

namespace orlent {

namespace {

// Clamped to the bitmap, so a rectangle partly or wholly outside writes only what falls inside.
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
    // A minimized strip covers the whole window and starts from the background, not from the
    // window's pixels.
    if (look.Minimized) {
        strip = TBitmap(width, window.Height());
        strip.Fill(look.Background);
    } else {
        strip = TBitmap(width, m.CaptionHeight);
        CopyRect(strip, 0, 0, window, {0, 0, width, m.CaptionHeight});
    }
    const TRect area = BorderPieceRect(TBorderSide::bsTop, m, width, window.Height());
    DrawBorderPiece(strip, area, TBorderSide::bsTop, look.Pieces->Top, look.Active);
    layout = DrawCaptionText(strip, area, caption, device, look.Title, look.Window, look.Active,
                             look.TitleTextActive, look.TitleTextNoActive);
    if (hooks.DrawCaptionButtons)
        hooks.DrawCaptionButtons(strip, layout);
    return strip;
}

TCaptionLayout PaintFrame(TBitmap& window, const TFrameLook& look, std::wstring_view caption,
                          TCaptionTextDevice& device, const TFrameHooks& hooks)
{
    if (!look.Pieces)
        return {};
    const int width = window.Width(), height = window.Height();
    const TFrameMetrics& m = look.Metrics;
    if (!look.Minimized) {
        // Drawn before the strip, which copies the caption rows back with these pieces' top ends
        // in them.
        for (TBorderSide side : {TBorderSide::bsLeft, TBorderSide::bsRight, TBorderSide::bsBottom})
            DrawBorderPiece(window, BorderPieceRect(side, m, width, height), side, (*look.Pieces)[side], look.Active);
    }
    TCaptionLayout layout;
    const TBitmap strip = ComposeCaptionStrip(window, look, caption, device, hooks, layout);
    CopyRect(window, 0, 0, strip, {0, 0, strip.Width(), strip.Height()});
    if (look.Minimized)
        return layout;
    const TRect band = MenuBarRect(m, width);
    // A hook paints the band on the window as it stands; without one the band is filled with the
    // background, and only when it has height.
    if (hooks.DrawMenuBar)
        hooks.DrawMenuBar(window, band);
    else if (m.MenuBarHeight > 0)
        FillRect(window, band, look.Background);
    return layout;
}

TFrameParts ComposeFrameParts(const TFrameLook& look, int width, int height, std::wstring_view caption,
                              TCaptionTextDevice& device, const TFrameHooks& hooks)
{
    TFrameParts out;
    if (!look.Pieces || width <= 0 || height <= 0)
        return out;
    const TFrameMetrics& m = look.Metrics;
    // What the strip starts from: the background, with the top ends of the
    // side pieces where they reach into the caption.
    TBitmap under(width, look.Minimized ? height : m.CaptionHeight);
    under.Fill(look.Background);
    if (!look.Minimized) {
        for (TBorderSide side : {TBorderSide::bsLeft, TBorderSide::bsRight, TBorderSide::bsBottom}) {
            const TRect r = BorderPieceRect(side, m, width, height);
            if (r.Width() <= 0 || r.Height() <= 0)
                continue;
            TBitmap piece = ComposeBorderPiece(side, (*look.Pieces)[side], r.Width(), r.Height(), look.Active);
            if (piece.Empty())
                continue;
            if (side != TBorderSide::bsBottom)
                CopyRect(under, r.Left, 0, piece, {0, 0, r.Width(), std::min(r.Height(), m.CaptionHeight)});
            // Parts end up in PaintFrame's order: Left, Right, Bottom, strip, menu bar.
            out.Parts.push_back(TFramePart{std::move(piece), r.Left, r.Top});
        }
    }
    TBitmap strip = ComposeCaptionStrip(under, look, caption, device, hooks, out.Caption);
    out.Parts.push_back(TFramePart{std::move(strip), 0, 0});
    if (look.Minimized || m.MenuBarHeight <= 0)
        return out;
    const TRect band = MenuBarRect(m, width);
    // Side widths that together reach the window width leave no band.
    if (band.Width() <= 0)
        return out;
    TBitmap bar(band.Width(), band.Height());
    bar.Fill(look.Background);
    if (hooks.DrawMenuBar)
        hooks.DrawMenuBar(bar, TRect{0, 0, band.Width(), band.Height()});
    out.Parts.push_back(TFramePart{std::move(bar), band.Left, band.Top});
    return out;
}

} // namespace orlent
