#pragma once
// A replaced window procedure as a resource: installing it saves the one in
// place, and removing it puts that back, but only while ours is still the one
// in place. When another layer subclassed the window after us, cutting it out
// of the chain would break it, so our procedure stays and only forwards.

#include <windows.h>

#include <functional>

namespace orlent {

class TWindowSubclass {
public:
    // Sees every message of the window while installed; passes on with
    // CallOld. An exception it lets out is shown in the application's error
    // box and the message answered 0.
    using THandler = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;

    TWindowSubclass() = default;
    ~TWindowSubclass() { Remove(); }
    TWindowSubclass(const TWindowSubclass&) = delete;
    TWindowSubclass& operator=(const TWindowSubclass&) = delete;

    // False when the window is already subclassed this way (one per window).
    // The unicode flag chooses the wide or narrow calls, as the window's own
    // procedure expects.
    bool Install(HWND wnd, THandler handler);
    void Remove();
    bool Installed() const { return mRecord != nullptr; }
    HWND Window() const { return mWnd; }
    // The procedure that was in place before; stays callable after Remove,
    // so a handler that removed itself can still pass its message on.
    LRESULT CallOld(UINT msg, WPARAM wParam, LPARAM lParam) const;
    WNDPROC OldProc() const { return mOld; }

    // Whether the window's procedure is ours (tests).
    static bool IsOurs(HWND wnd);

private:
    struct TRecord;
    static LRESULT CALLBACK Procedure(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND mWnd = nullptr;
    WNDPROC mOld = nullptr;
    bool mUnicode = true;
    TRecord* mRecord = nullptr;
};

} // namespace orlent
