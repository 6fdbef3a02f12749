#include "base/Calendar.h"

namespace orlent {
namespace {

// Eras of 400 years, each year taken to start in March so that the leap day
// falls last.
constexpr int64_t kYearsPerEra = 400;
constexpr int64_t kDaysPerEra = 146097;
constexpr int64_t kCivilEpochShift = 719468; // 0000-03-01 to 1970-01-01
// 1970-01-01 was a Thursday.
constexpr int64_t kEpochWeekday = 3;

} // namespace

int64_t DaysFromCivil(int64_t year, unsigned month, unsigned dayOfMonth)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - (kYearsPerEra - 1)) / kYearsPerEra;
    const auto yearOfEra = static_cast<unsigned>(year - era * kYearsPerEra);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + dayOfMonth - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * kDaysPerEra + static_cast<int64_t>(dayOfEra) - kCivilEpochShift;
}

TCivilDate CivilFromDays(int64_t days)
{
    const int64_t z = days + kCivilEpochShift;
    const int64_t era = (z >= 0 ? z : z - (kDaysPerEra - 1)) / kDaysPerEra;
    const auto dayOfEra = static_cast<unsigned>(z - era * kDaysPerEra);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    TCivilDate date;
    date.dayOfMonth = dayOfYear - (153 * mp + 2) / 5 + 1;
    date.month = mp < 10 ? mp + 3 : mp - 9;
    date.year = int64_t{yearOfEra} + era * kYearsPerEra + (date.month <= 2);
    return date;
}

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(int64_t year, unsigned month)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int WeekdayOf(int64_t day)
{
    // The remainder first: a day near either end of the range cannot wrap.
    return static_cast<int>((day % kDaysPerWeek + kEpochWeekday + kDaysPerWeek) % kDaysPerWeek);
}

int64_t WeekdaysAfter(int64_t day, int64_t count)
{
    if (count <= 0)
        return day;
    // From a weekend, count from the Friday before it.
    int w = WeekdayOf(day);
    if (w >= kWeekdaysPerWeek) {
        day -= w - (kWeekdaysPerWeek - 1);
        w = kWeekdaysPerWeek - 1;
    }
    const int64_t rest = count % kWeekdaysPerWeek;
    day += count / kWeekdaysPerWeek * kDaysPerWeek + rest;
    return w + rest >= kWeekdaysPerWeek ? day + (kDaysPerWeek - kWeekdaysPerWeek) : day;
}

int64_t WeekdaysBefore(int64_t day, int64_t count)
{
    if (count <= 0)
        return day;
    // From a weekend, count from the Monday after it.
    int w = WeekdayOf(day);
    if (w >= kWeekdaysPerWeek) {
        day += kDaysPerWeek - w;
        w = 0;
    }
    const int64_t rest = count % kWeekdaysPerWeek;
    day -= count / kWeekdaysPerWeek * kDaysPerWeek + rest;
    return w - rest < 0 ? day - (kDaysPerWeek - kWeekdaysPerWeek) : day;
}

} // namespace orlent
