#pragma once
// Driving menus in Wine tests: the open menu window, and a timer that acts inside the menu
// loop TrackPopupMenu runs (the test's own code is blocked meanwhile).

#include "skin/manage/SkinManage.h"
#include "skin/win/SkinGdi_win.h"
#include "tests/skin/GuiTestSupport_win.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace orlent::test {

inline bool IsMenuWindow(HWND wnd)
{
    const std::wstring name = ClassNameOf(wnd);
    return std::equal(name.begin(), name.end(), kPopupMenuClassName.begin(), kPopupMenuClassName.end());
}

// Closes the open menu as the Escape key does.
inline void CloseMenu(HWND popup) { PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0); }

inline HWND OpenMenuWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM data) -> BOOL {
            if (IsMenuWindow(wnd) && IsWindowVisible(wnd)) {
                *reinterpret_cast<HWND*>(data) = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs `step` from a timer inside the menu loop that TrackPopupMenu starts,
// until it returns true (or 5 s passed, when the menu is ended).
class MenuRobot {
public:
    explicit MenuRobot(std::function<bool()> step) : mStep(std::move(step))
    {
        sActive = this;
        mTimer = SetTimer(nullptr, 0, 50, &Tick);
    }
    ~MenuRobot()
    {
        KillTimer(nullptr, mTimer);
        sActive = nullptr;
    }
    int Ticks = 0;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        MenuRobot* self = sActive;
        if (!self || self->mDone)
            return;
        if (++self->Ticks > 100 || self->mStep()) {
            self->mDone = true;
            if (self->Ticks > 100)
                EndMenu();
        }
    }
    static inline MenuRobot* sActive = nullptr;
    std::function<bool()> mStep;
    UINT_PTR mTimer = 0;
    bool mDone = false;
};

// Ends a menu loop of this thread that hangs: from `after` on, another
// thread posts Escape to every open menu window of this one until the
// watchdog goes. A loop stuck on one message never runs the robot's timer,
// so the test would otherwise hang instead of failing.
class MenuWatchdog {
public:
    explicit MenuWatchdog(std::chrono::milliseconds after) : mThreadId(GetCurrentThreadId())
    {
        mThread = std::thread([this, after] {
            std::unique_lock lock(mMutex);
            if (mCondition.wait_for(lock, after, [this] { return mStop; }))
                return;
            while (!mCondition.wait_for(lock, std::chrono::milliseconds(200), [this] { return mStop; })) {
                ++Fired;
                EnumThreadWindows(
                    mThreadId,
                    [](HWND wnd, LPARAM) -> BOOL {
                        if (IsMenuWindow(wnd) && IsWindowVisible(wnd))
                            PostMessageW(wnd, WM_KEYDOWN, VK_ESCAPE, 0);
                        return TRUE;
                    },
                    0);
            }
        });
    }
    ~MenuWatchdog()
    {
        {
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        mCondition.notify_all();
        mThread.join();
    }
    MenuWatchdog(const MenuWatchdog&) = delete;
    MenuWatchdog& operator=(const MenuWatchdog&) = delete;
    // Times it had to step in.
    std::atomic<int> Fired{0};

private:
    DWORD mThreadId;
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mStop = false;
    std::thread mThread;
};

// A robot step that counts every menu it finds open and closes it; with
// `untilFirst` the robot stops after the first, else it keeps watching.
inline std::function<bool()> CountAndCloseMenus(int& opened, bool untilFirst = true)
{
    return [&opened, untilFirst] {
        HWND popup = OpenMenuWindow();
        if (!popup)
            return false;
        ++opened;
        CloseMenu(popup);
        return untilFirst;
    };
}

// Real input through the system's queue, as a user's mouse gives it.
inline void MouseInput(DWORD flags, POINT screen)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &in, sizeof in);
}
inline void MouseMove(POINT screen) { MouseInput(0, screen); }
inline void LeftClick(POINT screen)
{
    MouseInput(MOUSEEVENTF_LEFTDOWN, screen);
    MouseInput(MOUSEEVENTF_LEFTUP, screen);
}
inline void RightClick(POINT screen)
{
    MouseInput(MOUSEEVENTF_RIGHTDOWN, screen);
    MouseInput(MOUSEEVENTF_RIGHTUP, screen);
}
inline void KeyInput(WORD key, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}
// A key pressed and let go, as a user's keyboard gives it.
inline void PressKey(WORD key)
{
    KeyInput(key, false);
    KeyInput(key, true);
}
// A key pressed while Alt is held.
inline void AltKey(WORD key)
{
    KeyInput(VK_MENU, false);
    KeyInput(key, false);
    KeyInput(key, true);
    KeyInput(VK_MENU, true);
}

// Counts the pixels of two pictures of the same size that differ.
inline int DifferentPixels(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
}

} // namespace orlent::test
