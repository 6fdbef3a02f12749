#pragma once
// Driving painted windows in tests: the application's own loop for a while,
// mouse clicks posted the way the window system delivers them, and the OK
// button of a message box.

#include "tests/skin/GuiTestSupport_win.h"

#include <string>

namespace orlent::test {

// Runs the application's loop (dialog keys included) for a while.
inline void RunLoop(int milliseconds = 60)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        Pump();
        Sleep(5);
    } while (GetTickCount() < end);
}

// The cursor goes over the button, then a move, a press and a release
// arrive through the message queue.
inline void PostClick(HWND button)
{
    RECT r;
    GetWindowRect(button, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// The system box names its button in the user's language (its identifier
// is IDOK); the framework's box calls it "OK".
inline HWND OkButtonOf(HWND box)
{
    if (HWND ok = GetDlgItem(box, IDOK))
        return ok;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (WindowTextOf(child) == L"OK")
            return child;
    return nullptr;
}

} // namespace orlent::test
