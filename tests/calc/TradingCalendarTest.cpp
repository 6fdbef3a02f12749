#include "calc/TradingCalendar.h"

#include "base/Calendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace orlent {
namespace {

TDay Day(const char* text)
{
    const auto day = ParseIsoDate(text);
    EXPECT_TRUE(day) << text;
    return day.value_or(0);
}

std::string Text(std::optional<TDay> day) { return day ? FormatIsoDate(*day) : "none"; }

// The built-in table is the project's copy of the market facts kept beside
// the repository; the two must not drift. A clean clone without them has
// nothing to compare.
TEST(TradingCalendarTest, BuiltinTableIsTheSharedMarketFile)
{
    const char* path = ORLENT_SHARED_CLOSURES;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        GTEST_SKIP() << path << " is absent: nothing to compare the built-in closures with";
    std::string shared;
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        shared.append(block, got);
    std::fclose(file);
    EXPECT_EQ(std::string(kBuiltinClosures), shared);
}

// The published counts of trading days, and the closures the calendar
// notes name as exchange-only or one-off, all from the built-in table.
TEST(TradingCalendarTest, BuiltinTableGivesThePublishedCounts)
{
    const TTradingCalendar& c = TTradingCalendar::Builtin();
    EXPECT_EQ(c.FirstDay(), Day("1990-12-19"));
    EXPECT_EQ(c.LastDay(), Day("2026-12-31"));
    EXPECT_EQ(c.TradingDaysBetween(c.FirstDay() - 1, Day("2026-12-31")), 8797);
    const std::pair<int, int> perYear[] = {{2020, 243}, {2021, 243}, {2022, 242}, {2023, 242},
                                           {2024, 242}, {2025, 243}, {2026, 242}};
    for (const auto& [year, days] : perYear) {
        const auto lastOfYear = static_cast<TDay>(DaysFromCivil(year, 12, 31));
        EXPECT_EQ(c.TradingDaysBetween(lastOfYear - (IsLeapYear(year) ? 366 : 365), lastOfYear), days) << year;
    }
    struct Case {
        const char* day;
        const char* reason; // empty: a trading day
    };
    const Case cases[] = {
        {"1990-12-18", "before the first trading day, 1990-12-19"},
        {"1990-12-19", ""},
        {"1997-07-01", "Hong Kong handover"},
        {"2008-08-08", ""},
        {"2020-01-31", "Spring Festival (COVID-19 extension)"},
        {"2024-02-09", "Spring Festival Eve (exchange-only)"},
        {"2026-10-01", "National Day"},
        {"2026-10-03", "weekend"},
        {"2026-10-08", ""},
        {"2027-10-01", ""}, // beyond the table: a weekday trades
        {"2027-10-02", "weekend"},
    };
    for (const Case& k : cases) {
        const TDay day = Day(k.day);
        EXPECT_EQ(c.ClosedReason(day), k.reason) << k.day;
        EXPECT_EQ(c.IsTradingDay(day), !*k.reason) << k.day;
    }
}

// Every question against a walk day by day, from before the first trading
// day to beyond the table's end, on the built-in table and on one extended
// by a later year.
TEST(TradingCalendarTest, AnswersAgreeWithAWalkDayByDay)
{
    TTradingCalendar extended = TTradingCalendar::Builtin();
    extended.Extend("date,reason,source\n2027-02-08,Spring Festival,test\n2027-02-09,Spring Festival,test\n");
    for (const TTradingCalendar* c : {&TTradingCalendar::Builtin(), static_cast<const TTradingCalendar*>(&extended)}) {
        const TDay from = Day("1990-12-01");
        const TDay to = Day("2028-02-01");
        std::vector<TDay> trading;
        std::vector<int64_t> before(static_cast<size_t>(to - from + 1)); // trading days before each day
        // Trading days past `to` too, for the counts forward from it.
        for (TDay day = from; day <= to + 400; ++day) {
            if (day <= to)
                before[static_cast<size_t>(day - from)] = static_cast<int64_t>(trading.size());
            if (c->IsTradingDay(day))
                trading.push_back(day);
        }
        for (TDay day = from; day <= to; ++day) {
            const int64_t b = before[static_cast<size_t>(day - from)];
            const bool open = c->IsTradingDay(day);
            // The day's bit against the table and the weekday themselves.
            ASSERT_EQ(open, c->ClosedReason(day).empty()) << FormatIsoDate(day);
            const int64_t upTo = b + (open ? 1 : 0);
            ASSERT_EQ(c->TradingDaysBetween(from, day), upTo) << FormatIsoDate(day);
            ASSERT_EQ(c->NextTradingDay(day), trading[static_cast<size_t>(upTo)]) << FormatIsoDate(day);
            ASSERT_EQ(Text(c->PreviousTradingDay(day)), b > 0 ? FormatIsoDate(trading[static_cast<size_t>(b - 1)]) : "none")
                << FormatIsoDate(day);
            for (int64_t count : {0, 1, 4, 5, 250, -1, -4, -250}) {
                const int64_t index = count > 0 ? upTo + count - 1 : count < 0 ? b + count : b;
                ASSERT_EQ(Text(c->TradingDayFrom(day, count)),
                          index < 0 ? "none" : FormatIsoDate(trading[static_cast<size_t>(index)]))
                    << FormatIsoDate(day) << " " << count;
            }
        }
    }
    EXPECT_EQ(extended.LastDay(), Day("2027-12-31"));
    EXPECT_EQ(extended.NextTradingDay(Day("2027-02-05")), Day("2027-02-10"));
}

TEST(TradingCalendarTest, LongCountsReachTheFarEndsWithoutAWrap)
{
    const TTradingCalendar& c = TTradingCalendar::Builtin();
    // Beyond the table every weekday trades: 100,000 trading days from the
    // first are 8,797 in the table and 91,203 weekdays after it.
    const auto far = c.TradingDayFrom(c.FirstDay(), 99999);
    ASSERT_TRUE(far);
    EXPECT_EQ(*far, WeekdaysAfter(Day("2026-12-31"), 100000 - 8797));
    EXPECT_EQ(c.TradingDayFrom(*far, -99999), c.FirstDay());
    EXPECT_EQ(c.TradingDaysBetween(c.FirstDay(), *far), 99999);
    EXPECT_FALSE(c.TradingDayFrom(Day("2026-10-08"), -100000));
    EXPECT_FALSE(c.TradingDayFrom(Day("9999-12-30"), 2));
    EXPECT_EQ(c.TradingDayFrom(Day("9999-12-30"), 1), Day("9999-12-31"));
    for (int64_t count : {INT64_MAX, INT64_MIN, int64_t{INT32_MAX}, -int64_t{INT32_MAX}})
        EXPECT_FALSE(c.TradingDayFrom(Day("2026-10-08"), count)) << count;
    EXPECT_EQ(c.NextTradingDay(INT32_MIN), c.FirstDay());
    EXPECT_GT(c.NextTradingDay(Day("9999-12-31")), Day("9999-12-31"));
    EXPECT_FALSE(c.PreviousTradingDay(INT32_MIN));
    EXPECT_EQ(c.TradingDaysBetween(INT32_MIN, c.FirstDay()), 1);
    EXPECT_EQ(c.TradingDaysBetween(Day("2026-10-08"), Day("2026-09-30")), -1);
}

TEST(TradingCalendarTest, AFileAddsYearsAndCorrectsDays)
{
    TTradingCalendar c = TTradingCalendar::Builtin();
    // A byte-order mark, CR LF, comments, a reason in Chinese and a row
    // without a source.
    c.Extend("\xEF\xBB\xBF"
             "date,reason,source\r\n# 2027 as published\r\n\r\n2027-10-01,国庆节\r\n2026-09-30,storm,press report\r\n");
    EXPECT_EQ(c.LastDay(), Day("2027-12-31"));
    EXPECT_EQ(c.ClosedReason(Day("2027-10-01")), "国庆节");
    EXPECT_EQ(c.ClosedReason(Day("2026-09-30")), "storm");
    EXPECT_EQ(c.NextTradingDay(Day("2026-09-29")), Day("2026-10-08"));
    // A day the table has takes the file's reason; coverage never shrinks.
    c.Extend("2026-10-01,National Day (corrected)\n");
    EXPECT_EQ(c.ClosedReason(Day("2026-10-01")), "National Day (corrected)");
    EXPECT_EQ(c.LastDay(), Day("2027-12-31"));
    EXPECT_EQ(c.TradingDaysBetween(Day("2026-12-31"), Day("2027-12-31")), 260);

    struct Case {
        const char* text;
        const char* error;
    };
    const Case bad[] = {
        {"2027-10-01\n", "closures line 1: expected date,reason,source"},
        {"date,reason\n2027-10-01,\n", "closures line 2: the reason is empty"},
        {"# a\n2027-02-30,x\n", "closures line 2: the date must be YYYY-MM-DD"},
        {"20271001,x\n", "closures line 1: the date must be YYYY-MM-DD"},
        {"2027-10-02,x\n", "closures line 1: 2027-10-02 is a Saturday: the file lists weekdays only, a weekend never "
                           "trades"},
        {"1990-12-18,x\n", "closures line 1: 1990-12-18 lies before the first trading day, 1990-12-19"},
        {"2027-10-01,a\r2027-10-04,b\r2027-10-01,c\r", "closures line 3: 2027-10-01 is listed twice (also line 1)"},
        {"date,reason\ndate,reason\n", "closures line 2: the date must be YYYY-MM-DD"},
    };
    for (const Case& k : bad) {
        TTradingCalendar before = c;
        try {
            c.Extend(k.text);
            ADD_FAILURE() << k.text << " was read";
        } catch (const ETradingCalendar& e) {
            EXPECT_EQ(e.Message(), k.error);
        }
        EXPECT_EQ(c.LastDay(), before.LastDay()) << k.text;
        EXPECT_TRUE(c.IsTradingDay(Day("2027-10-04"))) << k.text;
    }
    EXPECT_THROW(c.Extend(std::string(kMaxClosuresFileBytes + 1, '#')), ETradingCalendar);

    // A file may name the last year a date can: weekends and its closure
    // hold there as near.
    c.Extend("9999-12-30,far\n");
    EXPECT_EQ(c.LastDay(), Day("9999-12-31"));
    for (TDay day = Day("9999-11-01"); day <= Day("9999-12-31"); ++day)
        EXPECT_EQ(c.IsTradingDay(day), WeekdayOf(day) < 5 && day != Day("9999-12-30")) << FormatIsoDate(day);
    EXPECT_EQ(c.TradingDaysBetween(Day("9999-12-24"), Day("9999-12-31")), 4);
}

} // namespace
} // namespace orlent
