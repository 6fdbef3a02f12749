#pragma once
// The one set of helpers every GUI test shares, header-only so that both the
// skin and the application suites use it without linking each other: the
// message pump, waiting on a condition, the screen's pixels, a window's
// class name, and dialog templates built in memory.

#include "skin/win/SkinGdi_win.h"

#include "forms/Forms_win.h"
#include "forms/WinText_win.h"
#include "forms/WinHandles_win.h"

#include <windows.h>

#include <string>
#include <vector>

namespace orlent::test {

// Dispatches what the thread's queue holds: through the application's own
// loop when there is one (dialog keys included, so Tab moves the focus),
// else with a plain translate-and-dispatch loop.
inline void Pump()
{
    if (Application) {
        Application->ProcessMessages();
        return;
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A key as the keyboard's messages carry it (scan code, repeat count, the
// up transition), posted to the window and handled by the application's own
// loop (dialog navigation included), not sent straight into a control. Where
// focus or a menu loop matters, PressKey's real input is the one to use.
inline void PostKey(HWND target, WPARAM virtualKey)
{
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(target, WM_KEYDOWN, virtualKey, scan | 1);
    PostMessageW(target, WM_KEYUP, virtualKey, scan | 0xC0000001);
}

// Pumps messages until cond holds or ms passed; the final answer of cond.
template <typename F> bool PumpUntil(F cond, int ms = 3000)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
    for (;;) {
        Pump();
        if (cond())
            return true;
        if (GetTickCount64() > end)
            return false;
        Sleep(10);
    }
}

// Waits until this thread has read all the input sent to it so far, so that
// a check of what that input did not do is made after it was handled, not
// before it arrived. A key no window answers goes down behind that input;
// the thread's own key state changes only as the thread reads it. The limit
// is generous: a loaded machine delays the input, and only a fault uses it up.
inline bool InputRead(int ms = 10000)
{
    constexpr WORD kMarker = VK_F24;
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = kMarker;
    SendInput(1, &in, sizeof in);
    const bool down = PumpUntil([] { return (GetKeyState(kMarker) & 0x8000) != 0; }, ms);
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
    const bool up = PumpUntil([] { return (GetKeyState(kMarker) & 0x8000) == 0; }, ms);
    Pump(); // what handling the input posted
    return down && up;
}

// The screen's pixels under a rectangle, without alpha (the screen has none).
inline TBitmap CaptureScreen(const RECT& r)
{
    TDibSection dib(r.right - r.left, r.bottom - r.top);
    UniqueDC memory(CreateCompatibleDC(nullptr));
    {
        SelectGuard select(memory.get(), dib.Handle());
        WindowDC screen(nullptr);
        BitBlt(memory.get(), 0, 0, dib.Width(), dib.Height(), screen.get(), r.left, r.top, SRCCOPY);
    }
    TBitmap b = dib.ToBitmap();
    b.SetPixelFormat(TPixelFormat::pf24bit);
    return b;
}

// What the screen shows where the window is, its frame included.
inline TBitmap CaptureScreen(HWND wnd)
{
    RECT r{};
    GetWindowRect(wnd, &r);
    return CaptureScreen(r);
}

inline std::wstring ClassNameOf(HWND wnd)
{
    wchar_t name[256] = {};
    GetClassNameW(wnd, name, 256);
    return name;
}

// A dialog template in memory: the head with its title (and font, with
// DS_SETFONT), then items of the predefined classes.
class DialogTemplate {
public:
    // The predefined classes an item names by atom.
    enum : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082, ScrollBar = 0x0084, ComboBox = 0x0085 };

    DialogTemplate(DWORD style, short cx, short cy, const wchar_t* title = L"")
        : mWords(sizeof(DLGTEMPLATE) / sizeof(WORD), 0)
    {
        DLGTEMPLATE& head = Head();
        head.style = style;
        head.cx = cx;
        head.cy = cy;
        mWords.push_back(0); // no menu
        mWords.push_back(0); // the dialog class
        PutText(title);
        if (style & DS_SETFONT) {
            mWords.push_back(8);
            PutText(L"MS Shell Dlg");
        }
    }

    // A visible child item with no text and no creation data.
    void Add(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom)
    {
        if (mWords.size() % 2) // items start on a DWORD
            mWords.push_back(0);
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        const auto* words = reinterpret_cast<const WORD*>(&item);
        mWords.insert(mWords.end(), words, words + sizeof item / sizeof(WORD));
        mWords.push_back(0xFFFF);
        mWords.push_back(classAtom);
        mWords.push_back(0); // no text
        mWords.push_back(0); // no creation data
        ++Head().cdit;
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(mWords.data()); }

private:
    DLGTEMPLATE& Head() { return *reinterpret_cast<DLGTEMPLATE*>(mWords.data()); }
    void PutText(const wchar_t* text)
    {
        for (; *text; ++text)
            mWords.push_back(static_cast<WORD>(*text));
        mWords.push_back(0);
    }
    std::vector<WORD> mWords;
};

} // namespace orlent::test
