#pragma once
// The control painters of a skinned window: TSkinControl takes one control
// over (a framework control through its message method, a foreign window
// through its window procedure), splits each message into what the painter
// sees before and after the control, and gives derived painters one paint
// entry point. The free functions are where the frame painter hands its
// controls over: which controls get which painter, refresh and release.

#include "skin/paint/controls/WinSubClass.h"

#include "forms/Controls_win.h"
#include "forms/WindowSubclass_win.h"

#include <windows.h>

#include <memory>
#include <string>

namespace orlent {

class TWinSkinForm;
class TSkinData;

// Life states of a control painter.
inline constexpr int kControlAttached = 1;
inline constexpr int kControlWindowDestroyed = 6;

// One painter attached to one control; the frame painter keeps the list.
class TSkinControl {
public:
    // kind: what the mapping chose; the base class paints nothing, so kinds
    // without a painter of their own stay in their system look while the
    // window answers that it is skinned.
    explicit TSkinControl(TPainterKind kind = TPainterKind::None);
    virtual ~TSkinControl();
    TSkinControl(const TSkinControl&) = delete;
    TSkinControl& operator=(const TSkinControl&) = delete;

    // A framework control: its message method is replaced; with the colour
    // flag its Color follows the skin background while attached.
    void AttachControl(TWinSkinForm& frame, TWinControl& control, bool colourFlag);
    // A foreign window: its window procedure is replaced.
    void AttachWindow(TWinSkinForm& frame, HWND wnd);
    // Undoes colours and properties; the control's messages still pass here
    // (unskinned) until the painter is destroyed.
    virtual void Detach();
    // The skin changed: colours again, then a repaint.
    virtual void RefreshSkin();

    TPainterKind Kind() const { return mKind; }
    HWND Handle() const { return mWnd; }
    TWinControl* Control() const { return mControl; }
    bool Skinned() const { return mSkinned; }
    // Whether the control's Color follows the skin while attached; an
    // application's own painter sets it before it is attached.
    bool ColourFlag() const { return mColourFlag; }
    void SetColourFlag(bool on) { mColourFlag = on; }
    bool Attached() const { return mAttached; }
    int LifeState() const { return mLifeState; }

    // The message handler in place of the control's own.
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    // Returns whether the message goes on to the control; otherwise result
    // is the answer.
    virtual bool Before(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Runs once the control handled the message; result holds its answer.
    virtual void After(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void OnAttached() {}
    // Paints the whole window into dc, or into the window DC when null.
    virtual void PaintFrame(HDC dc = nullptr);
    // rect: the window rectangle at origin 0, 0.
    virtual void Paint(HDC dc, const RECT& rect) {}
    // WM_PAINT handled by the painter itself: the DC in wParam, or BeginPaint.
    void PaintClient(WPARAM wParam);
    void Repaint();
    LRESULT PassOn(UINT msg, WPARAM wParam, LPARAM lParam);

    TWinSkinForm* Frame() const { return mFrame; }
    TSkinData& Data() const { return *mData; }
    // The window class name, as the window system knows it.
    const std::wstring& ClassName() const { return mClassName; }
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

private:
    void Register(TWinSkinForm& frame, HWND wnd);
    void Restore();
    void SwitchParentBackground(bool attaching);
    void SkinColour();

    TPainterKind mKind;
    TWinSkinForm* mFrame = nullptr;
    TSkinData* mData = nullptr;
    TWinControl* mControl = nullptr;
    HWND mWnd = nullptr;
    std::wstring mClassName;
    TWndMethodHook mMethod;              // framework controls
    TWindowSubclass mSubclass;           // foreign windows
    bool mSkinned = true;
    bool mColourFlag = false;
    TColor mSavedColour = 0;
    bool mParentBackground = false;
    bool mEnabled = true;
    bool mAttached = false;
    int mLifeState = 0;
};

// The painter of the given kind: push buttons and edit boxes get theirs,
// every other kind the base class.
std::unique_ptr<TSkinControl> CreateControlPainter(TPainterKind kind);
// The painter a frame painter holds for a window, or none.
TSkinControl* FindControlPainter(TWinSkinForm& form, HWND wnd);

// Activation: the controls of a framework form.
void SkinFormControls(TWinSkinForm& form);
// Activation: the child windows of a foreign window such as a system dialog.
void SkinForeignChildren(TWinSkinForm& form);
// After a skin change: every painter re-reads the skin.
void RefreshControlPainters(TWinSkinForm& form);
// The frame lets go: every painter restores its control, newest first.
void ReleaseControlPainters(TWinSkinForm& form);
// A new child of a skinned foreign window (the manager's size-grip rule);
// true when a painter was attached.
bool ChooseForeignPainter(TWinSkinForm& form, HWND child);
// WM_SKIN_RESKINSCROLL: the control behind wnd recreated its window, so its
// scroll painter is made anew.
void ReskinScroll(TWinSkinForm& form, HWND wnd);

} // namespace orlent
