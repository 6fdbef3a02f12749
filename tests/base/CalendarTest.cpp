#include "base/Calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace orlent;

namespace {

// Day by day across leap days, century rules and the epoch: the count and
// the date agree both ways, and the date steps as the calendar does.
TEST(Calendar, DaysAndDatesAgreeDayByDay)
{
    const int64_t from = DaysFromCivil(1599, 12, 25);
    const int64_t to = DaysFromCivil(2401, 3, 2);
    TCivilDate previous = CivilFromDays(from - 1);
    for (int64_t day = from; day <= to; ++day) {
        const TCivilDate date = CivilFromDays(day);
        ASSERT_EQ(DaysFromCivil(date.year, date.month, date.dayOfMonth), day);
        const bool monthEnded = previous.dayOfMonth == DaysInMonth(previous.year, previous.month);
        ASSERT_EQ(date.dayOfMonth, monthEnded ? 1u : previous.dayOfMonth + 1) << day;
        previous = date;
    }
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(DaysFromCivil(1899, 12, 30), -25569);
    EXPECT_EQ(DaysInMonth(1900, 2), 28u);
    EXPECT_EQ(DaysInMonth(2000, 2), 29u);
    EXPECT_EQ(DaysInMonth(2024, 2), 29u);
    EXPECT_EQ(DaysInMonth(2023, 2), 28u);
}

TEST(Calendar, WeekdaysKnownAndAtTheEndsOfTheRange)
{
    EXPECT_EQ(WeekdayOf(0), 3);                           // 1970-01-01, a Thursday
    EXPECT_EQ(WeekdayOf(DaysFromCivil(2023, 4, 10)), 0); // a Monday
    EXPECT_EQ(WeekdayOf(DaysFromCivil(1969, 12, 28)), 6); // a Sunday
    // Near either end of the count the days still step through the week.
    for (int64_t day : {INT64_MIN, INT64_MIN + 1, INT64_MAX - 2, INT64_MAX - 1}) {
        const int w = WeekdayOf(day);
        EXPECT_TRUE(w >= 0 && w < kDaysPerWeek) << day;
        EXPECT_EQ(WeekdayOf(day + 1), (w + 1) % kDaysPerWeek) << day;
    }
    // Friday 2024-05-31 plus one weekday is Monday 2024-06-03, and back.
    EXPECT_EQ(WeekdaysAfter(DaysFromCivil(2024, 5, 31), 1), DaysFromCivil(2024, 6, 3));
    EXPECT_EQ(WeekdaysBefore(DaysFromCivil(2024, 6, 3), 1), DaysFromCivil(2024, 5, 31));
}

} // namespace
