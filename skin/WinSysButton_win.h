#pragma once
// The caption buttons, system menu and menu bar of a skinned frame. The frame
// painter owns one TCaptionButtons and calls it at fixed points: when its
// metrics change, while it composes the caption strip and the menu-bar band,
// for the mouse and menu messages of its window, and on its timer.

#include "skin/CaptionLayout.h"
#include "skin/SkinGeometry.h"

#include <windows.h>

namespace orlent {

class TWinSkinForm;

// Something in the frame that reacts to the mouse: a caption button or a
// menu-bar item. The frame keeps the one under the mouse or pressed.
class TNCObject {
public:
    virtual ~TNCObject() = default;
};

class TCaptionButtons {
public:
    explicit TCaptionButtons(TWinSkinForm& form);
    TCaptionButtons(const TCaptionButtons&) = delete;
    TCaptionButtons& operator=(const TCaptionButtons&) = delete;

    // After every computation of the frame metrics.
    void Build();
    // Into the caption strip, after the caption text.
    void Draw(TBitmap& strip, const TCaptionLayout& caption);
    // Room kept free of caption text for the right-aligned buttons.
    int Reserve() const;
    // Mouse, menu and command messages of the window; true when handled,
    // with result set.
    bool Message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The frame's 250 ms timer.
    void Tick();
    // After every full frame paint: nothing is hot any more.
    void ForgetHot();
    // Into the menu-bar band of the window picture.
    void DrawMenuBar(TBitmap& window, const TRect& band);
    // The frame lets go of the window.
    void Release();

private:
    TWinSkinForm& mForm;
};

} // namespace orlent
