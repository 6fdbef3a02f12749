#pragma once
// The program keeps 8-bit texts in the system code page; the window system
// gets them as UTF-16.

#include <windows.h>

#include <string>
#include <string_view>

namespace orlent {

std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);
// Source texts (captions, messages) are written in UTF-8.
std::wstring Utf8ToWide(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
// A window's whole text.
std::wstring WindowTextOf(HWND wnd);

} // namespace orlent
