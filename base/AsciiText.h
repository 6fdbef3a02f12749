#pragma once
// Text operations on 8-bit strings in any ASCII-based code page: case folding
// touches ASCII letters only, so the bytes of double-byte characters pass
// through unchanged; trimming removes blanks and control characters (codes of
// 32 or less), which no double-byte character uses as its first byte.

#include <cstdint>
#include <string>
#include <string_view>

namespace orlent {

char UpperChar(char c);
char LowerChar(char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
bool StartsWithText(std::string_view text, std::string_view prefix);

// Removes characters with codes of 32 or less at both ends; the view form
// keeps pointing into the text it was given.
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);
// The same at the end only.
std::string TrimRight(std::string_view text);

// The runtime's integer conversion: optional leading blanks and sign, then
// decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X";
// nothing after. Hexadecimal texts may spell any 32-bit pattern ("$FFFFFFFF"
// is -1); decimal ones must fit a signed 32-bit value. False for anything else.
bool TryStrToInt(std::string_view text, int32_t& value);

// Takes the next line off the front of `text` and returns it without its
// ending; LF, CR LF and a lone CR all end a line, as files from any system
// end them.
std::string_view NextLine(std::string_view& text);
// The next row of a table a user may keep (rules, closures): lines as
// NextLine reads them, a UTF-8 byte-order mark at the very start dropped,
// blank lines and lines starting with "#" passed over. False at the end;
// `lineNumber` counts every line read, so that a fault names its line.
bool NextTableRow(std::string_view& text, std::string_view& row, int& lineNumber);

// Decimal integers with an optional sign and nothing else around them; false
// when the text is not one or does not fit.
bool TryStrToInt32(std::string_view text, int32_t& value);
bool TryStrToInt64(std::string_view text, int64_t& value);

} // namespace orlent
