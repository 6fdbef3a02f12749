#pragma once
// Small text operations the header, URI and cookie code share. Texts are
// 8-bit strings in the system code page; case folding touches ASCII letters
// only, so the bytes of double-byte characters pass through unchanged.

#include <cstdint>
#include <string>
#include <string_view>

namespace orlent {

// Removes blanks and control characters at both ends (or at the end only).
std::string Trim(std::string_view text);
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
bool StartsWithText(std::string_view text, std::string_view prefix);

// Cuts text at the first whole-character occurrence of delim: returns the
// part before it and leaves the part after it in text. Without delim the
// whole text is returned and text becomes empty.
std::string Fetch(std::string& text, std::string_view delim, int codePage);

// Decimal integers with an optional sign and nothing else around them; false
// when the text is not one or does not fit.
bool TryStrToInt32(std::string_view text, int32_t& value);
bool TryStrToInt64(std::string_view text, int64_t& value);

} // namespace orlent
