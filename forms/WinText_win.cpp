/*
 * Converts text between UTF-16 and the system code page or UTF-8 with two calls each, the first
 * measuring the length and the second filling a string of exactly that size, and reads a window's
 * whole text the same way.
 */
#include "forms/WinText_win.h"

#include <windows.h>

namespace orlent {

namespace {

std::wstring ToWide(UINT codePage, std::string_view text)
{
    // An empty input returns an empty string without calling the API, which rejects a zero length.
    if (text.empty())
        return {};
    // With a null buffer the call only returns the count needed; a failure returns 0 and so an
    // empty result.
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

} // namespace

std::wstring AnsiToWide(std::string_view text) { return ToWide(CP_ACP, text); }

std::wstring Utf8ToWide(std::string_view text) { return ToWide(CP_UTF8, text); }

std::string WideToAnsi(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Goes through UTF-16; characters the code page lacks become its default character.
std::string Utf8ToAnsi(std::string_view text) { return WideToAnsi(Utf8ToWide(text)); }

std::wstring WindowTextOf(HWND wnd)
{
    // One more than the length, for the null GetWindowTextW writes.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(wnd)) + 1, L'\0');
    // Cut to the count actually copied, which can be shorter if the text changed in between.
    text.resize(static_cast<size_t>(GetWindowTextW(wnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace orlent
