#pragma once
// Reading the clipboard's text.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

namespace orlent {

// The clipboard's text, at most `limit` characters; nothing when it holds no
// text or more than that.
std::optional<std::wstring> ClipboardTextUpTo(HWND owner, size_t limit);

} // namespace orlent
