/*
 * Converts between header date texts and TDateTime day counts in local time. The local offset
 * comes from comparing the local and UTC broken-down forms of the current instant.
 * DateTimeToInternetStr clamps the value, splits it into whole days and seconds, and writes
 * weekday, date, time and the current numeric zone. StrInternetToDateTime skips a weekday, picks
 * '-' or blank as the date separator, and reads day and month in either order. It then reads year
 * and time in either order and moves a numeric zone over to local time. A result of 0 is the
 * failure value.
 */
#include "net/IdDateTime.h"

#include "base/Calendar.h"
#include "net/IdTextUtils.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace orlent {
namespace {

// In the order of WeekdayOf: Monday first.
constexpr std::array<const char*, kDaysPerWeek> WeekdayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// MonthIndex turns a position here into a month number from 1 to 12.
constexpr std::array<const char*, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Day 0 of the day count is 1899-12-30, 25569 days before 1970-01-01.
constexpr int64_t UnixEpochDay = 25569;
// The clamp range of DateTimeToInternetStr. LastDay + 1 is the first moment past the last day.
constexpr TDateTime FirstDay = -693593.0;  // 0001-01-01
constexpr TDateTime LastDay = 2958465.0;   // 9999-12-31
// The date texts are plain ASCII: no double-byte characters to step over.
constexpr int AsciiCodePage = 0;

// Breaks the same instant down as local time or as UTC. The reentrant variants write into out.
std::tm BrokenDown(std::time_t t, bool local)
{
    std::tm out{};
#ifdef _WIN32
    local ? localtime_s(&out, &t) : gmtime_s(&out, &t);
#else
    local ? localtime_r(&t, &out) : gmtime_r(&t, &out);
#endif
    return out;
}

// Reads the fields as if they were UTC, so the local and UTC readings of one instant differ by the
// offset. At UTC+8, local 20:00 against UTC 12:00 on the same date gives 28800 seconds.
int64_t SecondsOf(const std::tm& tm)
{
    return DaysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday)) *
               86400 +
           tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

int MonthIndex(std::string_view name)
{
    // Case-insensitive, and 0 for an unknown name, which TryEncodeDateTime later rejects.
    for (size_t i = 0; i < MonthNames.size(); ++i)
        if (SameText(name, MonthNames[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

bool IsWeekdayName(std::string_view name)
{
    for (const char* weekday : WeekdayNames)
        if (SameText(name, weekday))
            return true;
    return false;
}

std::string TwoDigits(int value)
{
    // Meant for 0 to 99: 7 gives "07".
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// Takes the next token up to delim, skipping blanks in front of it.
std::string NextToken(std::string& rest, std::string_view delim)
{
    rest = Trim(rest);
    return Fetch(rest, delim, AsciiCodePage);
}

// Works on its own copy of the text. "17:13:29" gives 17, 13, 29, and "17:13" leaves the seconds
// at 0. Ranges are checked later by TryEncodeDateTime.
bool ReadTime(std::string text, int& hour, int& minute, int& second)
{
    int32_t h = 0, m = 0, s = 0;
    if (!TryStrToInt32(Fetch(text, ":", AsciiCodePage), h) || !TryStrToInt32(Fetch(text, ":", AsciiCodePage), m))
        return false;
    if (!text.empty() && !TryStrToInt32(text, s))
        return false;
    hour = h;
    minute = m;
    second = s;
    return true;
}

// A numeric zone "+hhmm" or "-hhmm", in days.
bool ReadZone(std::string_view zone, TDateTime& offset)
{
    int32_t hhmm = 0;
    if (zone.size() != 5 || (zone[0] != '+' && zone[0] != '-') || !TryStrToInt32(zone.substr(1), hhmm))
        return false;
    // "+0530" reads as 530, which is 5 * 60 + 30 = 330 minutes, or 330/1440 of a day. "-0800"
    // gives -480/1440.
    const double minutes = (hhmm / 100) * 60 + hhmm % 100;
    offset = (zone[0] == '-' ? -minutes : minutes) / (24.0 * 60.0);
    return true;
}

} // namespace

TDateTime OffsetFromUTC()
{
    const std::time_t now = std::time(nullptr);
    // Always the offset of this moment, whatever date it is later applied to.
    return static_cast<double>(SecondsOf(BrokenDown(now, true)) - SecondsOf(BrokenDown(now, false))) / SecondsPerDay;
}

TDateTime Now()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(since).count();
    // Unix seconds become days, then shift to day 0 of 1899-12-30 and to local time. Unix second 0
    // at UTC+0 gives 25569.0.
    return seconds / SecondsPerDay + static_cast<double>(UnixEpochDay) + OffsetFromUTC();
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, TDateTime& value)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > static_cast<int>(DaysInMonth(year, static_cast<unsigned>(month))) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    // The day count is taken from 1970 and then shifted by UnixEpochDay: 1970-01-01 12:00:00 gives
    // 25569.5.
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + UnixEpochDay;
    value = static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / SecondsPerDay;
    return true;
}

std::string DateTimeToInternetStr(TDateTime value)
{
    // The negated test also sends NaN to FirstDay.
    if (!(value >= FirstDay))
        value = FirstDay;
    if (value >= LastDay + 1)
        value = LastDay;
    // Whole seconds, cut rather than rounded: an expiry of now must not move
    // half a second into the future.
    const int64_t total = static_cast<int64_t>(std::floor(value * SecondsPerDay + 1e-6));
    // Floor division for negative totals: a total of -1 gives day -1 and second 86399 of that day.
    const int64_t days = (total >= 0 ? total : total - 86399) / 86400;
    const int64_t secondOfDay = total - days * 86400;
    const TCivilDate date = CivilFromDays(days - UnixEpochDay);
    const int weekday = WeekdayOf(days - UnixEpochDay);

    // The current offset rounded to minutes: a third of a day gives 480 and so "+0800".
    const int offsetMinutes = static_cast<int>(std::lround(OffsetFromUTC() * 24.0 * 60.0));
    const int absOffset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    const std::string zone = (offsetMinutes < 0 ? "-" : "+") + TwoDigits(absOffset / 60) + TwoDigits(absOffset % 60);
    const int hour = static_cast<int>(secondOfDay / 3600);
    const int minute = static_cast<int>(secondOfDay / 60 % 60);
    const int second = static_cast<int>(secondOfDay % 60);
    return std::string(WeekdayNames[static_cast<size_t>(weekday)]) + ", " + std::to_string(date.dayOfMonth) + " " +
           MonthNames[date.month - 1] + " " + std::to_string(date.year) + " " + TwoDigits(hour) + ":" +
           TwoDigits(minute) + ":" + TwoDigits(second) + " " + zone;
}

TDateTime StrInternetToDateTime(std::string_view text)
{
    std::string rest = Trim(text);
    // "Sat, 12 Dec 2026" and "Sunday, 06-Nov-94" both lose their first word, since only its first
    // three letters are checked.
    if (rest.size() >= 3 && IsWeekdayName(std::string_view(rest).substr(0, 3)))
        Fetch(rest, " ", AsciiCodePage);
    rest = Trim(rest);

    const size_t blank = rest.find(' ');
    const size_t dash = rest.find('-');
    // A dash before the first blank means the RFC 850 form "06-Nov-94 08:49:37 GMT". A dash later,
    // as in "-0500", keeps the blank as separator.
    const std::string sep = dash != std::string::npos && dash >= 1 && dash < blank ? "-" : " ";

    int32_t day = 0, year = 0;
    const std::string first = NextToken(rest, sep);
    // asctime starts with the month ("Nov 6"), the other forms with the day ("12 Dec").
    int month = MonthIndex(first);
    if (month != 0) {
        if (!TryStrToInt32(NextToken(rest, sep), day))
            return 0;
    } else {
        if (!TryStrToInt32(first, day))
            return 0;
        month = MonthIndex(NextToken(rest, sep));
    }

    int hour = 0, minute = 0, second = 0;
    // The year always ends at a blank, so in "06-Nov-94 08:49:37" it is "94".
    const std::string yearText = NextToken(rest, " ");
    // In "Nov 6 08:49:37 1994" this token is the time, and the year comes after it.
    if (!TryStrToInt32(yearText, year)) {
        // asctime puts the time before the year.
        if (!ReadTime(yearText, hour, minute, second) || !TryStrToInt32(NextToken(rest, " "), year))
            return 0;
    } else if (rest.find(':') != std::string::npos) {
        if (!ReadTime(NextToken(rest, " "), hour, minute, second))
            return 0;
    }
    // Two-digit years: 0 to 79 are 2000 to 2079, and 80 to 99 are 1980 to 1999, so 94 gives 1994
    // and 26 gives 2026.
    if (year >= 0 && year < 80)
        year += 2000;
    else if (year >= 80 && year < 100)
        year += 1900;

    TDateTime value = 0;
    if (!TryEncodeDateTime(year, month, day, hour, minute, second, value))
        return 0;
    // A zone of four characters or fewer, such as "GMT" or none, counts as UTC. A longer one must
    // be numeric, or the whole text fails.
    const std::string zone = Trim(rest);
    if (zone.size() > 4) {
        TDateTime zoneOffset = 0;
        if (!ReadZone(zone, zoneOffset))
            return 0;
        // Subtracting the zone gives UTC: 17:00 "+0800" becomes 09:00 before the local offset is
        // added.
        value -= zoneOffset;
    }
    return value + OffsetFromUTC();
}

} // namespace orlent
