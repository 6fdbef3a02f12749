#pragma once
// The proleptic Gregorian calendar as a count of days since 1970-01-01, and
// the weekdays (Monday to Friday) of that count.

#include <cstdint>

namespace orlent {

struct TCivilDate {
    int64_t year = 1970;
    unsigned month = 1;      // 1 ... 12
    unsigned dayOfMonth = 1; // 1 ... 31
};

// Any month 1 ... 12 and day 1 ... 31 (a day past the month's end counts on
// into the next month); exact for every year a 64-bit day count holds.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned dayOfMonth);
TCivilDate CivilFromDays(int64_t days);
bool IsLeapYear(int64_t year);
unsigned DaysInMonth(int64_t year, unsigned month);

inline constexpr int kDaysPerWeek = 7;
inline constexpr int kWeekdaysPerWeek = 5;
// 0 Monday ... 6 Sunday; 5 and 6 are the weekend.
int WeekdayOf(int64_t day);
// The `count`-th weekday after `day` (`day` itself for 0), and the
// `count`-th weekday before it, in constant time; callers bound the result.
int64_t WeekdaysAfter(int64_t day, int64_t count);
int64_t WeekdaysBefore(int64_t day, int64_t count);

} // namespace orlent
