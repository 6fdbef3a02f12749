#pragma once
// What the price and count boxes let through. Each filter sees the typed
// character before the box applies it, with the box's current text and
// selection, and sets the character to 0 to discard it.

#include <string_view>

namespace orlent {

inline constexpr char kBackspace = 8;

// At most one decimal separator and at most two characters after it, judged
// on the whole text. The separator is the one conversion accepts: a filter
// that admitted only "." would drop a typed "," silently in a locale whose
// symbol is ",", and "10,1" would become "101".
void FilterFloatKey(char& key, std::string_view text, std::string_view selectedText, char separator);
// At most three digits.
void FilterIntKey(char& key, std::string_view text, std::string_view selectedText);

} // namespace orlent
