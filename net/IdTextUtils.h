#pragma once
// Text operations the header, URI and cookie code share: the ASCII ones of
// the base, and cutting at a delimiter in the system code page.

#include "base/AsciiText.h"

#include <string>
#include <string_view>

namespace orlent {

// Cuts text at the first whole-character occurrence of delim: returns the
// part before it and leaves the part after it in text. Without delim the
// whole text is returned and text becomes empty.
std::string Fetch(std::string& text, std::string_view delim, int codePage);

} // namespace orlent
