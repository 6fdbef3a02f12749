#pragma once
// Owners for GDI and module handles: one owner each, movable, never copied.

#include <windows.h>

#include <utility>

namespace orlent {

template <typename Handle, typename Deleter>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : mHandle(h) {}
    UniqueHandle(UniqueHandle&& other) noexcept : mHandle(std::exchange(other.mHandle, Handle{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.mHandle, Handle{}));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const { return mHandle; }
    explicit operator bool() const { return mHandle != Handle{}; }
    Handle release() { return std::exchange(mHandle, Handle{}); }
    void reset(Handle h = Handle{})
    {
        if (mHandle)
            Deleter{}(mHandle);
        mHandle = h;
    }

private:
    Handle mHandle{};
};

struct GdiObjectDeleter {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DcDeleter {
    void operator()(HDC h) const { DeleteDC(h); }
};
struct IconDeleter {
    void operator()(HICON h) const { DestroyIcon(h); }
};
struct ModuleDeleter {
    void operator()(HMODULE h) const { FreeLibrary(h); }
};

using UniqueFont = UniqueHandle<HFONT, GdiObjectDeleter>;
using UniqueBitmap = UniqueHandle<HBITMAP, GdiObjectDeleter>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectDeleter>;
using UniqueRegion = UniqueHandle<HRGN, GdiObjectDeleter>;
using UniqueDC = UniqueHandle<HDC, DcDeleter>;
using UniqueIcon = UniqueHandle<HICON, IconDeleter>;
using UniqueModule = UniqueHandle<HMODULE, ModuleDeleter>;

// A DC borrowed with GetDC, given back on scope exit.
class WindowDC {
public:
    explicit WindowDC(HWND wnd) : mWnd(wnd), mDC(GetDC(wnd)) {}
    ~WindowDC() { ReleaseDC(mWnd, mDC); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return mDC; }

private:
    HWND mWnd;
    HDC mDC;
};

// Selects an object into a DC and puts the previous one back on scope exit,
// so the object is never deleted while still selected.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ obj) : mDC(dc), mOld(SelectObject(dc, obj)) {}
    ~SelectGuard() { SelectObject(mDC, mOld); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC mDC;
    HGDIOBJ mOld;
};

} // namespace orlent
