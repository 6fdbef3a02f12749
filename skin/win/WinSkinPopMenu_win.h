#pragma once
// The painter of one popup-menu window (kPopupMenuClassName), created by the
// skin manager when such a window appears and freed when it is destroyed,
// and the mark the painting side sets while a menu of its own is open.

#include "skin/manage/SkinManage.h"
#include "skin/win/WinSkinData_win.h"

#include "forms/WindowSubclass_win.h"

#include "base/ValueGuard.h"

#include <windows.h>

#include <memory>

namespace orlent {

// True while a menu opened by the engine is being tracked: the caption's
// timer and keyboard leave the frame alone meanwhile.
bool EngineMenuOpen();

// Marks an engine menu open for as long as it lives (menus nest inside
// TrackPopupMenu, so the previous mark comes back afterwards), and tells the
// skin manager which kind of menu opens, which it reads when the menu's
// window is created.
class TEngineMenuScope {
public:
    TEngineMenuScope(int kind, bool fromMenuBar);
    TEngineMenuScope(const TEngineMenuScope&) = delete;
    TEngineMenuScope& operator=(const TEngineMenuScope&) = delete;

private:
    TValueGuard<bool> mOpen;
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
