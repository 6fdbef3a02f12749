#pragma once
// Conversions between numbers and texts that the calculator relies on, the
// process-wide decimal separator they share, and the floating-point set-up.

#include <cstdint>
#include <string>
#include <string_view>

namespace orlent {

// The user's decimal symbol; "." until the platform settings were read.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
// Windows: reads the user's regional decimal symbol ("." when none can be
// read). Call at start-up and again when the system reports a settings change.
// Native builds keep ".".
void ReadDecimalSeparatorFromSettings();

// Extended precision throughout: x87 with a 64-bit significand, round to
// nearest. Overflow, invalid operation and division by zero are detected by
// explicit checks, not by unmasked hardware traps (system libraries are not
// built for those).
void InitFloatEnvironment();

// Text to extended; raises EConvertError "'%s' is not a valid floating point value".
long double ParseFloatText(std::string_view text);
// Text to signed 32-bit integer; raises EConvertError "'%s' is not a valid integer value".
int32_t ParseIntText(std::string_view text);
// Rounds to single precision (nearest, ties to even); raises EOverflow when
// the value does not fit.
float RoundToSingle(long double value);
// Formats with a picture of digit places: "0" (always shown), "#" (shown when
// significant), one decimal point ".", "," for thousands grouping, and literal
// text before and after the digits (quoted or plain). The calculator uses "0.00 ".
std::string FormatPicture(std::string_view picture, long double value);

// Appends a whole number of cents as "[-]units<separator>cc": what the picture
// "0.00" prints for it, without going through a binary fraction.
void AppendCentsText(std::string& out, int64_t cents, char separator);

} // namespace orlent
