#pragma once
// The painter of one popup-menu window (class "#32768"), created by the skin
// manager when such a window appears and freed when it is destroyed.

#include "skin/WinSkinData_win.h"

#include <windows.h>

#include <memory>

namespace orlent {

class TWinSkinPopMenu {
public:
    TWinSkinPopMenu(HWND wnd, TSkinData& data);
    virtual ~TWinSkinPopMenu();
    TWinSkinPopMenu(const TWinSkinPopMenu&) = delete;
    TWinSkinPopMenu& operator=(const TWinSkinPopMenu&) = delete;

    HWND Handle() const { return mWnd; }
    // Lets go of the window before it goes away.
    void Detach();

private:
    HWND mWnd;
    TSkinData& mData;
};

// The painter for a new popup-menu window, or none when the menu keeps the
// system look. fromMenuBar: the menu drops down from a skinned menu bar.
std::unique_ptr<TWinSkinPopMenu> CreatePopupMenuPainter(HWND wnd, TSkinData& data, bool fromMenuBar);

} // namespace orlent
