/*
 * Reads the clipboard's Unicode text within a length limit: a scope object opens the clipboard and
 * closes it on every return, and the text is copied only while its memory is locked.
 */
#include "forms/Clipboard_win.h"

#include <algorithm>
#include <cwchar>

namespace orlent {

namespace {

class TClipboardScope {
public:
    explicit TClipboardScope(HWND owner) : mOpen(OpenClipboard(owner) != FALSE) {}
    ~TClipboardScope()
    {
        if (mOpen)
            CloseClipboard();
    }
    TClipboardScope(const TClipboardScope&) = delete;
    TClipboardScope& operator=(const TClipboardScope&) = delete;
    bool Open() const { return mOpen; }

private:
    bool mOpen;
};

} // namespace

std::optional<std::wstring> ClipboardTextUpTo(HWND owner, size_t limit)
{
    TClipboardScope clipboard(owner);
    HANDLE data = clipboard.Open() ? GetClipboardData(CF_UNICODETEXT) : nullptr;
    if (!data)
        return std::nullopt;
    const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (!text)
        return std::nullopt;
    // Scanning at most limit + 1 characters, never past the block, tells an overlong text apart:
    // limit 5 with "abcdefg" gives 6, so nothing is returned.
    const size_t length = wcsnlen(text, std::min(capacity, limit + 1));
    std::optional<std::wstring> result;
    if (length <= limit)
        result.emplace(text, length);
    GlobalUnlock(data);
    return result;
}

} // namespace orlent
