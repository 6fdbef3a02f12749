#pragma once
// The whole skinned frame composed on a bitmap the size of the window: border
// pieces, the caption strip (piece, text, caption buttons) built off screen
// and copied once, and the menu-bar band. The frame painter hands the result
// to the window unchanged.

#include "skin/geometry/CaptionLayout.h"
#include "skin/geometry/SkinGeometry.h"

#include <functional>
#include <string_view>
#include <vector>

namespace orlent {

// Everything about one window and its skin that the frame picture depends on.
struct TFrameLook {
    const TBorderPieces* Pieces = nullptr;  // without pieces nothing is painted
    TFrameMetrics Metrics;
    bool Active = true;
    bool Minimized = false;
    TColor Background = 0;  // the skin's background colour, already resolved
    TCaptionTitle Title;
    TCaptionWindow Window;
    TColor TitleTextActive = 0;
    TColor TitleTextNoActive = 0;
};

// Parts drawn by other painters: the caption buttons into the caption strip
// (after the text, so they sit on top of it), and the menu bar into its band.
struct TFrameHooks {
    std::function<void(TBitmap& strip, const TCaptionLayout& caption)> DrawCaptionButtons;
    std::function<void(TBitmap& window, const TRect& band)> DrawMenuBar;
};

// The caption strip: a copy of what the window shows under it (background
// for a minimized window, whose strip is the whole window), then the Top
// piece, the caption text and the caption buttons.
TBitmap ComposeCaptionStrip(const TBitmap& window, const TFrameLook& look, std::wstring_view caption,
                            TCaptionTextDevice& device, const TFrameHooks& hooks, TCaptionLayout& layout);

// Paints the frame of a window the size of `window`, in the order Left,
// Right, Bottom, caption strip, menu bar; a minimized window gets only its
// caption strip. Returns the caption layout the caption buttons align to.
TCaptionLayout PaintFrame(TBitmap& window, const TFrameLook& look, std::wstring_view caption,
                          TCaptionTextDevice& device, const TFrameHooks& hooks = {});

// One bitmap of a frame paint and where it goes in the window.
struct TFramePart {
    TBitmap Image;
    int X = 0;
    int Y = 0;
};

struct TFrameParts {
    std::vector<TFramePart> Parts;  // in painting order
    TCaptionLayout Caption;
};

// What one frame paint copies to the window, each part composed at its own
// size: Left, Right and Bottom pieces, the caption strip (which carries the
// top ends of the side pieces) and the menu-bar band. Copied in order onto a
// window background they give PaintFrame's picture, without ever composing a
// bitmap of the whole window. The menu bar hook receives a bitmap of the
// band's size with the band at its origin. A minimized window gets its strip
// alone, the size of the window.
TFrameParts ComposeFrameParts(const TFrameLook& look, int width, int height, std::wstring_view caption,
                              TCaptionTextDevice& device, const TFrameHooks& hooks = {});

} // namespace orlent
