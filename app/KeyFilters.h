#pragma once
// What the price and count boxes let through. Each filter sees the typed
// character before the box applies it, with the box's current text and
// selection, and sets the character to 0 to discard it.

#include <string_view>

namespace orlent {

inline constexpr char kBackspace = 8;

// At most one "." and at most two characters after it, judged on the whole text.
void FilterFloatKey(char& key, std::string_view text, std::string_view selectedText);
// At most three digits.
void FilterIntKey(char& key, std::string_view text, std::string_view selectedText);

} // namespace orlent
