#pragma once
// TWinSkinForm: takes over one top-level window and draws its whole frame
// from the skin: border pieces, caption strip with text and caption buttons,
// menu bar, and the window's outline cut to the skin's transparent pixels.
// It owns the caption buttons and the control painters of that window and
// puts back every window procedure it replaced when it lets go.

#include "skin/geometry/CaptionLayout.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/paint/frame/WinSkinForm.h"
#include "skin/win/WinSkinData_win.h"

#include "forms/Forms_win.h"
#include "forms/WindowSubclass_win.h"

#include <memory>
#include <string>
#include <vector>

namespace orlent {

class TCaptionButtons;
class TGdiTextDevice;
class TNCObject;
class TSkinControl;

// A window's class name (class names are plain ASCII).
std::string ClassNameOf(HWND wnd);

class TWinSkinForm {
public:
    // form: the framework form behind wnd, or null for a foreign window.
    TWinSkinForm(HWND wnd, TSkinData& data, TForm* form, std::string className);
    ~TWinSkinForm();
    TWinSkinForm(const TWinSkinForm&) = delete;
    TWinSkinForm& operator=(const TWinSkinForm&) = delete;

    // Replaces the window procedure (and a form's message method) and reads
    // the frame; painting starts with WM_SKIN_ACTIVATE. False when the window
    // could not be taken over (taken already): nothing was changed.
    bool TakeOver();
    // Puts back everything replaced and frees the painters of the window.
    void Release();

    HWND Handle() const { return mWnd; }
    TForm* Form() const { return mForm; }
    TSkinData& SkinData() const { return *mData; }
    const std::string& ClassName() const { return mClassName; }

    const TFrameMetrics& Metrics() const { return mMetrics; }
    int LeftWidth() const { return mMetrics.LeftWidth; }
    int CaptionHeight() const { return mMetrics.CaptionHeight; }
    int RightWidth() const { return mMetrics.RightWidth; }
    int BottomHeight() const { return mMetrics.BottomHeight; }
    int MenuBarHeight() const { return mMetrics.MenuBarHeight; }

    int BorderKind() const { return mBorderKind; }
    unsigned CaptionButtonSet() const { return mButtonSet; }
    int FrameKind() const { return mFrameKind; }
    bool DialogClass() const { return mDialogClass; }
    bool RightToLeft() const { return mRightToLeft; }
    bool FrameSkinned() const { return mFrameSkinned; }
    bool Active() const { return mActive; }
    int WindowState() const { return mWindowState; }
    void SetWindowState(int state) { mWindowState = state; }
    int SkinState() const { return mSkinState; }
    HMENU SystemMenu() const { return mSystemMenu; }

    // A screen point in window coordinates: the client origin sits at
    // (left width, caption height + menu bar height), except for a minimized
    // MDI child.
    POINT WindowPoint(POINT screen) const;
    // Paints the frame into dc, or into the window's own DC when null.
    void PaintFrame(HDC dc = nullptr);
    void RebuildRegion();

    // The caption button or menu-bar item under the mouse or pressed.
    TNCObject* HotObject() const { return mHot; }
    void SetHotObject(TNCObject* object) { mHot = object; }
    // The caption text rectangle of the last paint, in window coordinates.
    const TRect& CaptionTextRect() const { return mCaptionText; }

    // The 250 ms frame timer; it runs only while the window is active.
    void EnableTimer(bool on);
    bool TimerEnabled() const { return mTimerOn; }

    TCaptionButtons& CaptionButtons() { return *mButtons; }
    std::vector<std::unique_ptr<TSkinControl>>& ControlPainters() { return mControlPainters; }

    // Passes a message on to the window procedure that was in place before.
    LRESULT PassOn(UINT msg, WPARAM wParam, LPARAM lParam);

    // Re-reads the frame metrics from the skin (after a skin load).
    void ReadSkin();
    // After a skin change: controls, metrics, layout and region anew.
    void Refresh();
    // The frame procedure or the form hook is handling a message now; the
    // manager then frees this painter only later.
    bool Busy() const { return mDepth > 0; }
    bool MdiChild() const { return mFrameKind == kFrameMdiChild; }

private:
    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Every window taken over: background, destruction, activation of the
    // skin, the engine's own queries; the rest goes on when the frame is skinned.
    LRESULT FirstStage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    // Top-level windows and MDI children: keeping the window state, the active
    // flag and the region up to date, and the system commands.
    LRESULT SecondStage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    // Once activated: the non-client area itself (size, hit test, painting,
    // caption buttons and menu bar).
    LRESULT ThirdStage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT FormHook(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT MdiClientMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT ButtonsOrPassOn(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    void Activate();
    void FirstLayout(bool refresh);
    // Sizes the window so the remembered client fits under the skinned frame.
    void LayOutToClient(bool refresh);
    RECT RestoredClient() const;
    void FinishLayout();
    // A widened dialog's children and labels move right by shift.
    void ShiftContent(int shift);
    void ForceFrameChange();
    void RestoreSystemFrame(const RECT& client);
    void StyleToggleOff();
    void StyleToggleOn();
    void ReadWindowState();
    std::wstring WindowText() const;
    void SaveFormColours();
    void SetFormColours(bool skinned);
    bool MaximizedMdiChild() const { return MdiChild() && mWindowState == kWindowMaximized; }

    HWND mWnd;
    TSkinData* mData;
    TForm* mForm;
    std::string mClassName;
    TWindowSubclass mSubclass;
    TWindowSubclass mMdiSubclass;
    TWndMethodHook mFormHook;
    TColor mSavedFormColour = 0;
    std::vector<std::pair<TLabel*, TColor>> mSavedLabelColours;
    HWND mOwner = nullptr;
    HWND mMdiClient = nullptr;
    DWORD mStyle = 0;
    DWORD mExStyle = 0;
    bool mChild = false;
    bool mSysMenuRemoved = false;
    bool mActivated = false;
    bool mLayoutAtRestore = false; // taken over while minimized
    bool mRegionOurs = false;
    int mRegionWidth = 0;
    int mRegionHeight = 0;
    RECT mRememberedClient{};
    int mDepth = 0;

    TFrameMetrics mMetrics;
    int mBorderKind = 0;
    unsigned mButtonSet = 0;
    int mFrameKind = kFrameNormal;
    bool mDialogClass = false;
    bool mRightToLeft = false;
    bool mFrameSkinned = false;
    bool mActive = true;
    int mWindowState = kWindowNormal;
    int mSkinState = ssWaiting;
    HMENU mSystemMenu = nullptr;
    bool mHasSystemMenu = false;
    TNCObject* mHot = nullptr;
    TRect mCaptionText;
    bool mTimerOn = false;

    std::unique_ptr<TCaptionButtons> mButtons;
    // The caption text's device, made once and given the current caption font.
    std::unique_ptr<TGdiTextDevice> mText;
    TGdiTextDevice& CaptionTextDevice();
    std::vector<std::unique_ptr<TSkinControl>> mControlPainters;
};

} // namespace orlent
