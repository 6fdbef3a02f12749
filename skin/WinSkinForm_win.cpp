/*
 * Subclasses a window for skinning. TakeOver stores this object in a window property and installs
 * SkinWindowProc, which looks the object up again on every message. Release, also run by the
 * destructor, restores the old procedure and removes the property. WindowMessage handles the frame
 * timer and the rescroll message itself and lets the caption buttons claim a message. Everything
 * else goes to the old procedure through the A or W call that matches the window.
 */
#include "skin/WinSkinForm_win.h"

#include "skin/SkinMessages.h"
#include "skin/WinSubClass_win.h"
#include "skin/WinSysButton_win.h"

namespace orlent {

namespace {

constexpr UINT_PTR kFrameTimerId = 0x5346;
constexpr UINT kFrameTimerMs = 250;
constexpr const wchar_t* kFormProp = L"OrlentSkinForm";

} // namespace

TWinSkinForm::TWinSkinForm(HWND wnd, TSkinData& data, TForm* form, std::string className)
    : mWnd(wnd), mData(&data), mForm(form), mClassName(std::move(className)),
      mButtons(std::make_unique<TCaptionButtons>(*this))
{
}

TWinSkinForm::~TWinSkinForm() { Release(); }

void TWinSkinForm::TakeOver()
{
    // A second TakeOver does nothing, so the saved procedure is never overwritten with
    // SkinWindowProc.
    if (mOldProc)
        return;
    mUnicode = IsWindowUnicode(mWnd) != FALSE;
    // The property is set before the procedure is swapped, so the first message already finds this
    // object.
    SetPropW(mWnd, kFormProp, this);
    mOldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(mWnd, GWLP_WNDPROC,
                                                           reinterpret_cast<LONG_PTR>(&SkinWindowProc)));
    mButtons->Build();
}

void TWinSkinForm::Release()
{
    if (!mOldProc)
        return;
    // Timer, buttons and control painters are released while the skin procedure is still
    // installed; only then is the old procedure restored.
    EnableTimer(false);
    mButtons->Release();
    ReleaseControlPainters(*this);
    mControlPainters.clear();
    SetWindowLongPtrW(mWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mOldProc));
    RemovePropW(mWnd, kFormProp);
    mOldProc = nullptr;
}

POINT TWinSkinForm::WindowPoint(POINT screen) const
{
    ScreenToClient(mWnd, &screen);
    // Screen to client, then shifted by the left border and by the caption and menu bar heights
    // into frame coordinates.
    screen.x += mMetrics.LeftWidth;
    screen.y += mMetrics.CaptionHeight + mMetrics.MenuBarHeight;
    return screen;
}

void TWinSkinForm::PaintFrame(HDC dc) { mButtons->ForgetHot(); }

void TWinSkinForm::RebuildRegion() {}

void TWinSkinForm::EnableTimer(bool on)
{
    // SetTimer and KillTimer are called only when the state changes.
    if (on == mTimerOn)
        return;
    mTimerOn = on;
    if (on)
        SetTimer(mWnd, kFrameTimerId, kFrameTimerMs, nullptr);
    else
        KillTimer(mWnd, kFrameTimerId);
}

LRESULT TWinSkinForm::PassOn(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // mUnicode was taken when the window was taken over.
    return mUnicode ? CallWindowProcW(mOldProc, mWnd, msg, wParam, lParam)
                    : CallWindowProcA(mOldProc, mWnd, msg, wParam, lParam);
}

LRESULT CALLBACK TWinSkinForm::SkinWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* form = static_cast<TWinSkinForm*>(GetPropW(wnd, kFormProp));
    // A window without the property, for example after Release, gets default handling.
    if (!form)
        return DefWindowProcW(wnd, msg, wParam, lParam);
    return GuardedCall([&] { return form->WindowMessage(msg, wParam, lParam); });
}

LRESULT TWinSkinForm::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == kFrameTimerId) {
        mButtons->Tick();
        return 0;
    }
    if (msg == WM_SKIN_RESKINSCROLL) {
        ReskinScroll(*this, mWnd);
        return 0;
    }
    LRESULT result = 0;
    // The buttons set result when they claim a message.
    if (mButtons->Message(msg, wParam, lParam, result))
        return result;
    return PassOn(msg, wParam, lParam);
}

} // namespace orlent
