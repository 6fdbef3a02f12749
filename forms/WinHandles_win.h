#pragma once
// Owners for GDI and module handles: one owner each, movable, never copied.

#include <windows.h>

#include <atomic>
#include <optional>
#include <utility>

namespace orlent {

// Every owner counts the handles it holds, per kind, so tests can show that
// repeated painting leaves nothing behind.
template <typename Handle, typename Deleter>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : mHandle(h) { Count(h, 1); }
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
    Handle release()
    {
        Count(mHandle, -1);
        return std::exchange(mHandle, Handle{});
    }
    void reset(Handle h = Handle{})
    {
        if (mHandle) {
            Count(mHandle, -1);
            Deleter{}(mHandle);
        }
        mHandle = h;
        Count(h, 1);
    }
    // Handles of this kind held by owners now.
    static long Live() { return sLive.load(); }

private:
    static void Count(Handle h, long step)
    {
        if (h)
            sLive += step;
    }
    Handle mHandle{};
    static inline std::atomic<long> sLive{0};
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
struct RegKeyDeleter {
    void operator()(HKEY h) const { RegCloseKey(h); }
};

using UniqueFont = UniqueHandle<HFONT, GdiObjectDeleter>;
using UniqueBitmap = UniqueHandle<HBITMAP, GdiObjectDeleter>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectDeleter>;
using UniqueRegion = UniqueHandle<HRGN, GdiObjectDeleter>;
using UniqueDC = UniqueHandle<HDC, DcDeleter>;
using UniqueIcon = UniqueHandle<HICON, IconDeleter>;
using UniqueModule = UniqueHandle<HMODULE, ModuleDeleter>;
using UniqueRegKey = UniqueHandle<HKEY, RegKeyDeleter>;

// A DC borrowed with GetDC (the client area) or GetWindowDC (the whole
// window, frame included), given back on scope exit.
class WindowDC {
public:
    enum Area { Client, WholeWindow };
    explicit WindowDC(HWND wnd, Area area = Client)
        : mWnd(wnd), mDC(area == WholeWindow ? GetWindowDC(wnd) : GetDC(wnd))
    {
        if (mDC)
            ++sLive;
    }
    ~WindowDC()
    {
        if (mDC) {
            ReleaseDC(mWnd, mDC);
            --sLive;
        }
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return mDC; }
    static long Live() { return sLive.load(); }

private:
    HWND mWnd;
    HDC mDC;
    static inline std::atomic<long> sLive{0};
};

// The DC a paint message names, or else the window's own (frame included),
// borrowed for the paint and given back afterwards.
class TPaintDC {
public:
    TPaintDC(HWND wnd, HDC given)
    {
        if (!given)
            mOwn.emplace(wnd, WindowDC::WholeWindow);
        mDC = given ? given : mOwn->get();
    }
    TPaintDC(const TPaintDC&) = delete;
    TPaintDC& operator=(const TPaintDC&) = delete;
    HDC get() const { return mDC; }

private:
    std::optional<WindowDC> mOwn;
    HDC mDC = nullptr;
};

// WM_PAINT's DC: the one in wParam, or else BeginPaint's, ended on scope exit.
class TClientPaintDC {
public:
    TClientPaintDC(HWND wnd, HDC given) : mWnd(wnd), mDC(given ? given : BeginPaint(wnd, &mPaint)), mOwn(!given) {}
    ~TClientPaintDC()
    {
        if (mOwn)
            EndPaint(mWnd, &mPaint);
    }
    TClientPaintDC(const TClientPaintDC&) = delete;
    TClientPaintDC& operator=(const TClientPaintDC&) = delete;
    HDC get() const { return mDC; }

private:
    PAINTSTRUCT mPaint{};
    HWND mWnd;
    HDC mDC;
    bool mOwn;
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

// Saves a DC's state (clipping, selections, modes) and restores it on scope
// exit, so a throw in between leaves the DC as it was handed over.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : mDC(dc), mLevel(SaveDC(dc)) {}
    ~SavedDC()
    {
        if (mLevel)
            RestoreDC(mDC, mLevel);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC mDC;
    int mLevel;
};

// GDI objects and device contexts held by owners now, borrowed DCs included.
inline long LiveGdiHandles()
{
    return UniqueFont::Live() + UniqueBitmap::Live() + UniqueBrush::Live() + UniqueRegion::Live() + UniqueDC::Live() +
           WindowDC::Live();
}

// Fills with one colour through the DC's own brush: painting the form and its
// labels on every repaint then creates no GDI object at all.
inline void FillSolid(HDC dc, const RECT& r, COLORREF colour)
{
    const COLORREF previous = SetDCBrushColor(dc, colour);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(dc, previous);
}

} // namespace orlent
