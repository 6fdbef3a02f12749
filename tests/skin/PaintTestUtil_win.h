#pragma once
// Driving painted windows in tests: the application's own loop for a while,
// pixels read back from the screen, mouse clicks and keys posted the way the
// window system delivers them, and the OK button of a message box.

// Portable headers first: <windows.h> would rewrite RGB and friends.
#include "skin/paint/frame/SkinGdi_win.h"

#include "framework/Forms_win.h"

#include <string>

namespace orlent::test {

// Runs the application's own loop (dialog keys included, so Tab moves the
// focus) until cond holds or ms passed; the final answer of cond.
template <typename F> bool RunUntil(F cond, int ms = 3000)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    while (!cond()) {
        if (static_cast<int>(end - GetTickCount()) <= 0)
            return cond();
        Application->ProcessMessages();
        Sleep(5);
    }
    return true;
}

// Runs the application's loop (dialog keys included) for a while.
inline void RunLoop(int milliseconds = 60)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        Application->ProcessMessages();
        Sleep(5);
    } while (GetTickCount() < end);
}

// What the screen shows where the window is.
inline TBitmap CaptureScreen(HWND wnd)
{
    RECT r;
    GetWindowRect(wnd, &r);
    TDibSection dib(r.right - r.left, r.bottom - r.top);
    UniqueDC memory(CreateCompatibleDC(nullptr));
    {
        SelectGuard select(memory.get(), dib.Handle());
        HDC screen = GetDC(nullptr);
        BitBlt(memory.get(), 0, 0, dib.Width(), dib.Height(), screen, r.left, r.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    return dib.ToBitmap();
}

inline std::wstring ClassNameOfWindow(HWND wnd)
{
    wchar_t name[256] = {};
    GetClassNameW(wnd, name, 256);
    return name;
}

inline std::wstring TextOfWindow(HWND wnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(wnd, text, 256);
    return text;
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

inline void PostKey(HWND wnd, WPARAM key)
{
    PostMessageW(wnd, WM_KEYDOWN, key, 1);
    PostMessageW(wnd, WM_KEYUP, key, 0xC0000001);
}

// The system box names its button in the user's language (its identifier
// is IDOK); the framework's box calls it "OK".
inline HWND OkButtonOf(HWND box)
{
    if (HWND ok = GetDlgItem(box, IDOK))
        return ok;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (TextOfWindow(child) == L"OK")
            return child;
    return nullptr;
}

} // namespace orlent::test
