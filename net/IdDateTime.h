#pragma once
// Date-times of the HTTP headers: a day count with the time of day as
// fraction, counted from 1899-12-30, in local time. 0 means "none".

#include <cstdint>
#include <string>
#include <string_view>

namespace orlent {

using TDateTime = double;

inline constexpr double SecondsPerDay = 86400.0;

TDateTime Now();
// Local time minus UTC, in days, as it stands now.
TDateTime OffsetFromUTC();
// False when a field is out of its range.
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, TDateTime& value);

// "Sat, 12 Dec 2026 17:13:29 +0800": the local time of value with the local
// offset from UTC. Values outside the years 1 to 9999 are held at the limit.
std::string DateTimeToInternetStr(TDateTime value);
// Reads the date forms that servers send (RFC 1123, RFC 850, asctime, with
// or without weekday, with a numeric zone) into local time; 0 when the text
// cannot be read.
TDateTime StrInternetToDateTime(std::string_view text);

} // namespace orlent
