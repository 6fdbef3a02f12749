#pragma once
// The painter of one popup-menu window (class "#32768"), created by the skin
// manager when such a window appears and freed when it is destroyed, and the
// note the painting side leaves before it opens a menu of its own, which the
// manager reads to decide whether the new menu window is skinned.

#include "skin/SkinManage.h"
#include "skin/WinSkinData_win.h"

#include "framework/WindowSubclass_win.h"

#include <windows.h>

#include <memory>

namespace orlent {

// The kind of the engine menu opening now (kMenuKindPopup when the engine
// opened none: the menu is someone else's popup, such as an edit box's).
int EngineMenuKind();
bool EngineMenuFromMenuBar();
// True while a menu opened by the engine is being tracked.
bool EngineMenuOpen();
// The manager resets the kind when the last popup painter goes.
void ResetEngineMenuKind();

// Marks an engine menu open for as long as it lives (menus nest inside
// TrackPopupMenu, so the previous note comes back afterwards).
class TEngineMenuScope {
public:
    TEngineMenuScope(int kind, bool fromMenuBar);
    ~TEngineMenuScope();
    TEngineMenuScope(const TEngineMenuScope&) = delete;
    TEngineMenuScope& operator=(const TEngineMenuScope&) = delete;

private:
    int mKind;
    bool mFromMenuBar;
    bool mWasOpen;
};

class TWinSkinPopMenu {
public:
    TWinSkinPopMenu(HWND wnd, TSkinData& data);
    virtual ~TWinSkinPopMenu() = default;
    TWinSkinPopMenu(const TWinSkinPopMenu&) = delete;
    TWinSkinPopMenu& operator=(const TWinSkinPopMenu&) = delete;

    HWND Handle() const { return mWnd; }
    // Lets go of the window before it goes away.
    void Detach() { mSubclass.Remove(); }
    bool Attached() const { return mSubclass.Installed(); }
    bool FromMenuBar = false;

    // The border as it is composed for a window of that size (empty without
    // a popup-border image in the skin); its outer 3 px go on screen.
    TBitmap ComposeBorder(int width, int height) const;

private:
    LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT PassOn(UINT msg, WPARAM wParam, LPARAM lParam) { return mSubclass.CallOld(msg, wParam, lParam); }
    bool PaintBorder(HDC dc);
    bool HasFrame() const;

    HWND mWnd;
    TSkinData& mData;
    TWindowSubclass mSubclass;
};

// The painter for a new popup-menu window, or none when the menu keeps the
// system look. fromMenuBar: the menu drops down from a skinned menu bar.
std::unique_ptr<TWinSkinPopMenu> CreatePopupMenuPainter(HWND wnd, TSkinData& data, bool fromMenuBar);

} // namespace orlent
