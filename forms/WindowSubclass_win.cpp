#include "forms/WindowSubclass_win.h"

#include "forms/Forms_win.h"

#include <utility>

namespace orlent {

namespace {

constexpr const wchar_t* kRecordProp = L"OrlentSubclass";

} // namespace

// Lives in a window property for as long as our procedure is in the chain;
// without a handler it only forwards, and it goes with the window.
struct TWindowSubclass::TRecord {
    WNDPROC Old;
    bool Unicode;
    THandler Handler;
    bool Forwarding = false;  // removed under another layer: only passes on
    int Depth = 0;         // messages of the window being handled now
    bool Orphan = false;   // removed while a message was being handled
};

bool TWindowSubclass::Install(HWND wnd, THandler handler)
{
    if (mRecord || !IsWindow(wnd) || GetPropW(wnd, kRecordProp))
        return false;
    mWnd = wnd;
    mUnicode = IsWindowUnicode(wnd) != FALSE;
    mRecord = new TRecord{nullptr, mUnicode, std::move(handler)};
    SetPropW(wnd, kRecordProp, mRecord);
    const auto ours = reinterpret_cast<LONG_PTR>(&Procedure);
    mOld = reinterpret_cast<WNDPROC>(mUnicode ? SetWindowLongPtrW(wnd, GWLP_WNDPROC, ours)
                                              : SetWindowLongPtrA(wnd, GWLP_WNDPROC, ours));
    mRecord->Old = mOld;
    return true;
}

void TWindowSubclass::Remove()
{
    if (!mRecord)
        return;
    TRecord* record = std::exchange(mRecord, nullptr);
    const auto current = reinterpret_cast<WNDPROC>(mUnicode ? GetWindowLongPtrW(mWnd, GWLP_WNDPROC)
                                                            : GetWindowLongPtrA(mWnd, GWLP_WNDPROC));
    if (IsWindow(mWnd) && current == &Procedure) {
        if (mUnicode)
            SetWindowLongPtrW(mWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mOld));
        else
            SetWindowLongPtrA(mWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mOld));
        RemovePropW(mWnd, kRecordProp);
        // The handler may be removing itself from inside a message; the
        // record then goes when that message is done.
        if (record->Depth > 0)
            record->Orphan = true;
        else
            delete record;
    } else if (IsWindow(mWnd)) {
        record->Forwarding = true;  // freed at WM_NCDESTROY
    } else {
        delete record;
    }
}

LRESULT TWindowSubclass::CallOld(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    return mUnicode ? CallWindowProcW(mOld, mWnd, msg, wParam, lParam)
                    : CallWindowProcA(mOld, mWnd, msg, wParam, lParam);
}

bool TWindowSubclass::IsOurs(HWND wnd)
{
    const auto current = reinterpret_cast<WNDPROC>(IsWindowUnicode(wnd) ? GetWindowLongPtrW(wnd, GWLP_WNDPROC)
                                                                        : GetWindowLongPtrA(wnd, GWLP_WNDPROC));
    return current == &Procedure;
}

LRESULT CALLBACK TWindowSubclass::Procedure(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* record = static_cast<TRecord*>(GetPropW(wnd, kRecordProp));
    if (!record)
        return DefWindowProcW(wnd, msg, wParam, lParam);
    if (!record->Forwarding) {
        ++record->Depth;
        struct Leave {
            TRecord* r;
            ~Leave()
            {
                if (--r->Depth == 0 && r->Orphan)
                    delete r;
            }
        } leave{record};
        // The one guard of every replaced procedure: nothing may unwind
        // through the window system; the error goes to the error box.
        return GuardedCall([&] { return record->Handler(msg, wParam, lParam); });
    }
    const WNDPROC old = record->Old;
    const bool unicode = record->Unicode;
    if (msg == WM_NCDESTROY) {
        RemovePropW(wnd, kRecordProp);
        delete record;
    }
    return unicode ? CallWindowProcW(old, wnd, msg, wParam, lParam) : CallWindowProcA(old, wnd, msg, wParam, lParam);
}

} // namespace orlent
