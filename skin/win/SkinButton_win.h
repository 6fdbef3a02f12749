#pragma once
// TSkinButton: paints a push button from the skin's button image (one frame
// per state), keeps the hover and pressed look itself and, since it takes
// the left mouse button away from the control, raises the click itself.

#include "skin/paint/controls/SkinButton.h"
#include "skin/win/SkinGdi_win.h"
#include "skin/win/WinSubClass_win.h"

#include <memory>
#include <string>

namespace orlent {

class TSkinButton : public TSkinControl {
public:
    TSkinButton();
    ~TSkinButton() override;

    // Shows the parent's background around the image (Tag 5555 or xoTransparent).
    bool Transparent() const { return mTransparent; }
    // The frame the last paint showed, 0 before the first.
    int LastFrame() const { return mLastFrame; }
    const TButtonState& State() const { return mState; }

protected:
    void OnAttached() override;
    bool Before(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void After(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Paint(HDC dc, const RECT& rect) override;

private:
    void Feed(TButtonEvent event);
    void RaiseClick();
    bool IsDefault() const;
    // Fills the face with the background: the skin colour, or what the
    // parent paints under the button.
    void Background(int width, int height);
    void DrawCaption(HDC dc, int width, int height, int frame, bool focused);

    // The work bitmap each paint is composed in before one copy to the screen.
    struct TWork {
        TWork(int width, int height);
        TDibSection Dib;
        UniqueDC DC;
        SelectGuard Select;
    };
    std::unique_ptr<TWork> mWork;
    TBitmap mFace{0, 0, TPixelFormat::pf32bit};
    TButtonState mState;
    bool mTransparent = false;
    std::wstring mCaption;
    int mLastFrame = 0;
};

} // namespace orlent
