#include "calc/ExchangeLimit.h"
#include "calc/LimitPrice.h"
#include "base/NumText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlent {
namespace {

TDay Day(const char* iso)
{
    const auto day = ParseIsoDate(iso);
    EXPECT_TRUE(day) << iso;
    return day.value_or(0);
}

struct Query {
    const char* code;
    const char* name;
    const char* date;
    const char* price;
    int32_t listingDay = 0;
    const char* listed = nullptr;
    bool st = false;
    int32_t days = 0;
};

// "UP\tDOWN", "none\tnone", or "error: <message>", as the tool prints them.
std::string Limits(const Query& q, const TExchangeRuleTable& table = TExchangeRuleTable::Builtin())
{
    try {
        TExchangeStock stock;
        stock.code = q.code;
        stock.name = q.name;
        stock.riskWarning = q.st;
        stock.listingDay = q.listingDay;
        if (q.listed)
            stock.listed = Day(q.listed);
        const TExchangeLimit limit = GetExchangeLimit(table, stock, Day(q.date), ParseExchangePrice(q.price), q.days);
        if (!limit.limited)
            return "none\tnone";
        return FormatCents(limit.up) + "\t" + FormatCents(limit.down);
    } catch (const EExchangeRule& e) {
        return "error: " + e.Message();
    }
}

std::string Describe(const Query& q)
{
    return std::string(q.code) + " '" + q.name + "' " + q.date + " " + q.price + " listing day " +
           std::to_string(q.listingDay) + (q.listed ? std::string(" listed ") + q.listed : "") + (q.st ? " st" : "") +
           " days " + std::to_string(q.days);
}

struct BoundaryCase {
    Query query;
    const char* want; // a prefix for errors
};

// Every row of the built-in table, the day before it takes effect and the
// day it does (and the last day of rows that end).
TEST(ExchangeLimitTest, EveryRuleRowHoldsFromItsDateAndNotTheDayBefore)
{
    const BoundaryCase cases[] = {
        // main, regular: 10 % from 1996-12-16.
        {{"600000", "", "1996-12-15", "10"}, "error: 1996-12-15 lies before the main board's first day"},
        {{"600000", "", "1996-12-16", "10"}, "11.00\t9.00"},
        {{"000001", "", "2024-05-10", "10"}, "11.00\t9.00"},
        // main, risk warning: 5 % from 1998-04-22 to 2026-07-05, then 10 %.
        {{"600001", "ST", "1998-04-21", "10"}, "error: no st rule for the main board on 1998-04-21"},
        {{"600001", "ST", "1998-04-22", "10"}, "10.50\t9.50"},
        {{"600001", "*ST", "2026-07-03", "10"}, "10.50\t9.50"},
        {{"600001", "*ST", "2026-07-06", "10"}, "11.00\t9.00"},
        {{"000002", "", "2026-07-03", "10", 0, nullptr, true}, "10.50\t9.50"},
        {{"000002", "", "2026-07-06", "10", 0, nullptr, true}, "11.00\t9.00"},
        // main, listings: no band on the first day before 2014-06-13, 44 %/36 %
        // up to 2023-04-09, five days without limit from 2023-04-10.
        {{"600002", "N", "1996-12-15", "10"}, "error: 1996-12-15 lies before"},
        {{"600002", "N", "1996-12-16", "10"}, "none\tnone"},
        {{"600002", "N", "2014-06-12", "10"}, "none\tnone"},
        {{"600002", "N", "2014-06-13", "10"}, "14.40\t6.40"},
        {{"600002", "N", "2023-04-07", "10"}, "14.40\t6.40"},
        {{"600002", "N", "2023-04-10", "10"}, "none\tnone"},
        {{"600002", "", "2014-06-13", "10", 2}, "11.00\t9.00"},
        {{"600002", "", "2023-04-14", "10", 5, "2023-04-10"}, "none\tnone"},
        {{"600002", "", "2023-04-17", "10", 6, "2023-04-10"}, "11.00\t9.00"},
        {{"600002", "", "2023-04-10", "10", 2, "2023-04-07"}, "11.00\t9.00"},
        // ChiNext: 10 % (ST 5 %) from 2009-10-30, 20 % for all from 2020-08-24.
        {{"300001", "", "2009-10-29", "10"}, "error: 2009-10-29 lies before the chinext board's first day"},
        {{"300001", "", "2009-10-30", "10"}, "11.00\t9.00"},
        {{"300001", "", "2020-08-21", "10"}, "11.00\t9.00"},
        {{"300750", "", "2020-08-24", "10"}, "12.00\t8.00"},
        {{"301001", "ST", "2009-10-30", "10"}, "10.50\t9.50"},
        {{"301001", "ST", "2020-08-21", "10"}, "10.50\t9.50"},
        {{"302132", "*ST", "2020-08-24", "10"}, "12.00\t8.00"},
        // ChiNext listings: as the main board's, registration from 2020-08-24.
        {{"300002", "N", "2014-06-12", "10"}, "none\tnone"},
        {{"300002", "N", "2014-06-13", "10"}, "14.40\t6.40"},
        {{"300002", "N", "2020-08-21", "10"}, "14.40\t6.40"},
        {{"300002", "N", "2020-08-24", "10"}, "none\tnone"},
        // STAR: 20 % from 2019-07-22, risk warning alike; five free days.
        {{"688001", "", "2019-07-19", "10"}, "error: 2019-07-19 lies before the star board's first day in the rules, 2019-07-22"},
        {{"688001", "", "2019-07-22", "10"}, "12.00\t8.00"},
        {{"689009", "*ST", "2019-07-22", "10"}, "12.00\t8.00"},
        {{"688001", "N", "2019-07-22", "10"}, "none\tnone"},
        {{"688001", "", "2019-07-26", "10", 5}, "none\tnone"},
        {{"688001", "", "2019-07-29", "10", 6}, "12.00\t8.00"},
        // BSE: 30 % from 2021-11-15; only the first day free.
        {{"830799", "", "2021-11-12", "10"}, "error: 2021-11-12 lies before the bse board's first day"},
        {{"830799", "", "2021-11-15", "10"}, "13.00\t7.00"},
        {{"430047", "ST", "2021-11-15", "10"}, "13.00\t7.00"},
        {{"920002", "N", "2021-11-15", "10"}, "none\tnone"},
        {{"870204", "", "2021-11-16", "10", 2}, "13.00\t7.00"},
    };
    for (const auto& c : cases) {
        const std::string got = Limits(c.query);
        EXPECT_EQ(got.substr(0, std::string(c.want).size()), c.want) << Describe(c.query) << "\n got " << got;
    }
}

TEST(ExchangeLimitTest, NamesMarkRiskWarningAndListingDays)
{
    const BoundaryCase cases[] = {
        // "C": days 2 to 5 of a registration-era listing, free whatever the day.
        {{"688001", "C中芯", "2024-01-03", "10"}, "none\tnone"},
        {{"300001", "C宁德", "2020-08-25", "10"}, "none\tnone"},
        {{"600002", "C新股", "2023-04-11", "10"}, "none\tnone"},
        // A given listing day wins over the name.
        {{"688001", "N中芯", "2024-01-10", "10", 6}, "12.00\t8.00"},
        // A BSE listing has one free day: its day 2 trades at 30 %.
        {{"830799", "C北交", "2024-01-03", "10"}, "13.00\t7.00"},
        // Listing days count trading days: day 3 on 2023-04-12 listed on
        // 2023-04-10, the first day of the registration rules; a listing on
        // 2023-04-06 is in its fifth day there and trades at 10 %.
        {{"600002", "", "2023-04-12", "10", 3}, "none\tnone"},
        {{"600002", "", "2023-04-12", "10", 0, "2023-04-06"}, "11.00\t9.00"},
        {{"600002", "", "2023-04-12", "10", 3, "2023-04-10"}, "none\tnone"},
        {{"600002", "", "2023-04-12", "10", 3, "2023-04-06"},
         "error: listing day 3 does not match the listing date 2023-04-06: 2023-04-12 is its trading day 5"},
        {{"600002", "", "2023-04-20", "10", 40}, "11.00\t9.00"},
        {{"600002", "", "2023-04-12", "10", 0, "2023-04-05"},
         "error: the listing date 2023-04-05 is not a trading day (Qingming Festival); the next is 2023-04-06"},
        {{"600002", "", "2023-04-12", "10", 3, "2023-04-13"}, "error: --listed 2023-04-13 lies after the date"},
    };
    for (const auto& c : cases) {
        const std::string got = Limits(c.query);
        EXPECT_EQ(got.substr(0, std::string(c.want).size()), c.want) << Describe(c.query) << "\n got " << got;
    }
}

TEST(ExchangeLimitTest, BoardFollowsTheCode)
{
    struct Case {
        const char* code;
        TBoard board;
    };
    const Case cases[] = {
        {"600000", bdMain},   {"601318", bdMain},    {"603288", bdMain},    {"605499", bdMain},
        {"000001", bdMain},   {"001979", bdMain},    {"002594", bdMain},    {"003816", bdMain},
        {"300750", bdChiNext}, {"301236", bdChiNext}, {"302132", bdChiNext}, {"688981", bdStar},
        {"689009", bdStar},   {"430047", bdBse},     {"830799", bdBse},     {"870204", bdBse},
        {"889999", bdBse},    {"920002", bdBse},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoardOfCode(c.code), c.board) << c.code;
    // B shares, funds, indices and malformed codes.
    for (const char* code : {"900901", "200002", "510300", "000300x", "60000", "6000000", "604000", "688a01", "",
                             "999999", "400001", "921000"}) {
        try {
            BoardOfCode(code);
            ADD_FAILURE() << code << " was accepted";
        } catch (const EExchangeRule& e) {
            EXPECT_EQ(e.Message().rfind("unsupported code '" + std::string(code) + "'", 0), 0u) << e.Message();
        }
    }
}

TEST(ExchangeLimitTest, PricesAreReadExactlyInCents)
{
    struct Good {
        const char* text;
        TCents cents;
    };
    for (const Good g : {Good{"10", 1000}, Good{"0.01", 1}, Good{"12.3", 1230}, Good{"12.30", 1230},
                         Good{"12.300", 1230}, Good{" 9.99 ", 999}, Good{"99999.99", 9999999}, Good{"007.5", 750},
                         Good{".5", 50}, Good{"3.", 300}, Good{"+1", 100}})
        EXPECT_EQ(ParseExchangePrice(g.text), g.cents) << g.text;

    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {"2.675", "'2.675' has more than 2 decimals: prices are quoted in cents"},
        {"10.001", "'10.001' has more than 2 decimals: prices are quoted in cents"},
        {"0", "'0' is zero: a price lies above zero"},
        {"0.00", "'0.00' is zero: a price lies above zero"},
        {"-1", "'-1' is negative: a price lies above zero"},
        {"100000", "'100000' lies above 99999.99"},
        {"99999999999999999999999", "'99999999999999999999999' lies above 99999.99"},
        {"abc", "'abc' is not a price (digits with at most 2 decimals)"},
        {"1e2", "'1e2' is not a price (digits with at most 2 decimals)"},
        {"", "'' is not a price (digits with at most 2 decimals)"},
        {".", "'.' is not a price (digits with at most 2 decimals)"},
        {"1,5", "'1,5' is not a price (digits with at most 2 decimals)"},
    };
    for (const auto& b : bad) {
        try {
            ParseExchangePrice(b.text);
            ADD_FAILURE() << b.text << " was accepted";
        } catch (const EExchangeRule& e) {
            EXPECT_EQ(e.Message(), b.message);
        }
    }
}

// The exchanges round half up on the exact decimal; the program's float
// rule rounds the thousandfold first and in single precision, and binary
// doubles miss the half where the product is not exact.
TEST(ExchangeLimitTest, RoundingIsHalfUpOnTheExactDecimal)
{
    InitFloatEnvironment();
    SetDecimalSeparator('.');
    struct Case {
        const char* price;
        int32_t upBp;
        int32_t downBp;
        const char* up;
        const char* down;
        StockKind programKind; // 0: no program comparison
        const char* programUp;
        const char* programDown;
    };
    const Case cases[] = {
        // 1.15 x 1.1 = 1.265 exactly: up to 1.27 (a double product is 1.26499...).
        {"1.15", 1000, 1000, "1.27", "1.04", 0, nullptr, nullptr},
        // 26.75 x 1.1 = 29.425 and 2.45 x 1.1 = 2.695: exact halves round up.
        {"26.75", 1000, 1000, "29.43", "24.08", 0, nullptr, nullptr},
        {"2.45", 1000, 1000, "2.70", "2.21", 0, nullptr, nullptr},
        // 0.09 x 1.05 = 0.0945: the exchanges stay at 0.09, the program's
        // thousandfold goes to 95 and then up to 0.10.
        {"0.09", 500, 500, "0.09", "0.09", skSpecial, "0.10", "0.09"},
        {"0.49", 500, 500, "0.51", "0.47", skSpecial, "0.52", "0.47"},
        {"0.91", 500, 500, "0.96", "0.86", skSpecial, "0.96", "0.87"},
        {"1.09", 500, 500, "1.14", "1.04", skSpecial, "1.15", "1.04"},
        // 0.17 x 1.44 = 0.2448 and 0.17 x 0.64 = 0.1088.
        {"0.17", 4400, 3600, "0.24", "0.11", 0, nullptr, nullptr},
        // A limit-down can stay on the price, never below a cent.
        {"0.01", 1000, 1000, "0.01", "0.01", 0, nullptr, nullptr},
        {"0.01", 3000, 3000, "0.01", "0.01", 0, nullptr, nullptr},
        {"0.02", 3000, 3000, "0.03", "0.01", 0, nullptr, nullptr},
        // The top of the range: 99,999.99 x 1.3 still computes exactly.
        {"99999.99", 3000, 3000, "129999.99", "69999.99", 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const TCents price = ParseExchangePrice(c.price);
        EXPECT_EQ(FormatCents(LimitUpCents(price, c.upBp)), c.up) << c.price;
        EXPECT_EQ(FormatCents(LimitDownCents(price, c.downBp)), c.down) << c.price;
        if (c.programKind) {
            const TZDT program = GetZDT(c.programKind, RoundToSingle(ParseFloatText(c.price)));
            EXPECT_EQ(program.ztPrice, std::string(c.programUp) + " ") << c.price;
            EXPECT_EQ(program.dtPrice, std::string(c.programDown) + " ") << c.price;
        }
    }
}

TEST(ExchangeLimitTest, DaysChainEachDayFromThePreviousLimit)
{
    const BoundaryCase cases[] = {
        {{"600000", "", "2024-01-02", "10", 0, nullptr, false, 1}, "11.00\t9.00"},
        {{"600000", "", "2024-01-02", "10", 0, nullptr, false, 3}, "13.31\t7.29"},
        {{"600000", "", "2024-01-02", "10", 0, nullptr, false, 10}, "25.93\t3.48"},
        {{"600000", "ST", "2024-01-02", "10", 0, nullptr, false, 2}, "11.03\t9.03"},
        {{"300750", "", "2024-01-02", "10", 0, nullptr, false, 2}, "14.40\t6.40"},
        {{"830799", "", "2024-01-02", "10", 0, nullptr, false, 2}, "16.90\t4.90"},
        // The first-day band on day 1 only, then the board's rate.
        {{"600002", "N", "2015-06-01", "10", 0, nullptr, false, 2}, "15.84\t5.76"},
        // After the free days the chain runs at the board's rate.
        {{"688001", "", "2024-01-10", "10", 6, nullptr, false, 2}, "14.40\t6.40"},
        // A chain that settles ends at once, whatever the count.
        {{"600000", "", "2024-01-02", "0.01", 0, nullptr, false, 2000000000}, "0.01\t0.01"},
        {{"600000", "", "2024-01-02", "0.05", 0, nullptr, false, 2000000000}, "error: the limit-up chain passes"},
        // No chain through days without limit.
        {{"688001", "N", "2024-01-02", "10", 0, nullptr, false, 2}, "error: listing day 1 has no price limit"},
        {{"688001", "", "2024-01-08", "10", 5, nullptr, false, 1}, "error: listing day 5 has no price limit"},
    };
    for (const auto& c : cases) {
        const std::string got = Limits(c.query);
        EXPECT_EQ(got.substr(0, std::string(c.want).size()), c.want) << Describe(c.query) << "\n got " << got;
    }
}

// BSE reference prices where half up and inward differ: the published
// limit-up is cut down to the cent, the limit-down raised to it.
TEST(ExchangeLimitTest, BseLimitsRoundInward)
{
    struct Case {
        const char* price;
        const char* halfUp; // what half up would give, up and down
        const char* want;
    };
    const Case cases[] = {
        {"10.05", "13.07\t7.04", "13.06\t7.04"}, // 13.065 down, 7.035 up
        {"10.03", "13.04\t7.02", "13.03\t7.03"}, // 13.039, 7.021
        {"2.45", "3.19\t1.72", "3.18\t1.72"},    // 3.185, 1.715
        {"7.15", "9.30\t5.01", "9.29\t5.01"},    // 9.295, 5.005
        {"0.03", "0.04\t0.02", "0.03\t0.03"},    // 0.039, 0.021
        {"10", "13.00\t7.00", "13.00\t7.00"},    // exact: alike
    };
    TExchangeRule halfUp = *TExchangeRuleTable::Builtin().Find(bdBse, rkRegular, Day("2024-06-03"));
    ASSERT_EQ(halfUp.rounding, rdInward);
    for (const auto& c : cases) {
        const TCents price = ParseExchangePrice(c.price);
        EXPECT_EQ(FormatCents(LimitUpCents(price, 3000)) + "\t" + FormatCents(LimitDownCents(price, 3000)), c.halfUp)
            << c.price;
        EXPECT_EQ(Limits({"830799", "", "2024-06-03", c.price}), c.want) << c.price;
    }
    // The chain rounds inward every day.
    EXPECT_EQ(Limits({"830799", "", "2024-06-03", "10.05", 0, nullptr, false, 2}), "16.97\t4.93");
}

TEST(ExchangeLimitTest, UnreformedSharesStayAtFivePercent)
{
    const BoundaryCase cases[] = {
        {{"600001", "S佳通", "2026-07-03", "10"}, "10.50\t9.50"},
        {{"600001", "S佳通", "2026-07-06", "10"}, "10.50\t9.50"},
        {{"600001", "S*ST天海", "2026-09-01", "10"}, "10.50\t9.50"},
        {{"600001", "*ST东方", "2026-09-01", "10"}, "11.00\t9.00"},
        // Before the S mark an "S" name is read for its risk warning alone.
        {{"600001", "S佳通", "2006-09-29", "10"}, "11.00\t9.00"},
        {{"600001", "SST前锋", "2006-09-29", "10"}, "10.50\t9.50"},
        // No unreformed shares off the main board.
        {{"300001", "S名字", "2024-06-03", "10"}, "12.00\t8.00"},
    };
    for (const auto& c : cases) {
        const std::string got = Limits(c.query);
        EXPECT_EQ(got, c.want) << Describe(c.query);
    }
    TExchangeStock stock;
    stock.code = "300001";
    stock.unreformed = true;
    EXPECT_THROW(GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, Day("2024-06-03"), 1000), EExchangeRule);
    stock.code = "600001";
    EXPECT_EQ(GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, Day("2026-09-01"), 1000).up, 1050);
    stock.unreformed = false;
    stock.noLimitDay = true;
    EXPECT_FALSE(GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, Day("2026-09-01"), 1000).limited);
    EXPECT_THROW(GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, Day("2026-09-01"), 1000, 2), EExchangeRule);
}

// A chain takes each trading day's rule, across rule changes and holidays.
TEST(ExchangeLimitTest, ChainsFollowEachTradingDaysRule)
{
    const BoundaryCase cases[] = {
        // 2026-07-02 and 07-03 at 5 %, 07-06 at 10 %.
        {{"600001", "*ST", "2026-07-02", "10", 0, nullptr, false, 3}, "12.13\t8.13"},
        {{"600001", "*ST", "2026-07-06", "10", 0, nullptr, false, 3}, "13.31\t7.29"},
        // ChiNext: 2020-08-20 and 08-21 at 10 %, 08-24 at 20 %.
        {{"300001", "", "2020-08-20", "10", 0, nullptr, false, 3}, "14.52\t6.48"},
        {{"300001", "*ST", "2020-08-24", "10", 0, nullptr, false, 2}, "14.40\t6.40"},
        // A chain that settles ends at once, also across a change.
        {{"600001", "*ST", "2026-06-01", "0.01", 0, nullptr, false, 2000000000}, "0.01\t0.01"},
        {{"600000", "", "2024-01-02", "0.01", 0, nullptr, false, 2000000000}, "0.01\t0.01"},
        // Closed days are no days of a chain, nor its start.
        {{"600000", "", "2026-10-01", "10", 0, nullptr, false, 2},
         "error: 2026-10-01 is not a trading day (National Day); the next is 2026-10-08"},
    };
    for (const auto& c : cases) {
        const std::string got = Limits(c.query);
        EXPECT_EQ(got.substr(0, std::string(c.want).size()), c.want) << Describe(c.query) << "\n got " << got;
    }

    // Each day with its date and rate: 24 trading days at 5 % from
    // 2026-06-01 (Dragon Boat Festival 06-19 closed), then 10 %.
    TExchangeStock stock;
    stock.code = "600001";
    stock.name = "*ST";
    std::vector<TExchangeDayLimit> each;
    const TExchangeLimit limit = GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, Day("2026-06-01"), 1000, 30,
                                                  TTradingCalendar::Builtin(), &each);
    ASSERT_EQ(each.size(), 30u);
    EXPECT_EQ(each.back().up, limit.up);
    EXPECT_EQ(each.back().down, limit.down);
    EXPECT_EQ(FormatIsoDate(each[23].day), "2026-07-03");
    EXPECT_EQ(each[23].rule->upBp, 500);
    EXPECT_EQ(FormatIsoDate(each[24].day), "2026-07-06");
    EXPECT_EQ(each[24].rule->upBp, 1000);
    for (size_t i = 1; i < each.size(); ++i)
        EXPECT_EQ(each[i].up, LimitUpCents(each[i - 1].up, each[i].rule->upBp)) << i;
    EXPECT_EQ(FormatIsoDate(each[14].day), "2026-06-22");
    // Across National Day 2026, and the latest day the answer rests on.
    stock.name = "";
    each.clear();
    const TExchangeLimit autumn = GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, Day("2026-09-29"), 1000, 4,
                                                   TTradingCalendar::Builtin(), &each);
    std::string dates;
    for (const auto& d : each)
        dates += FormatIsoDate(d.day) + " ";
    EXPECT_EQ(dates, "2026-09-29 2026-09-30 2026-10-08 2026-10-09 ");
    EXPECT_EQ(FormatIsoDate(autumn.latestDay), "2026-10-09");
}

// Listings whose first trading days meet a holiday: the fifth trading day
// of a STAR, ChiNext or registration-era main-board listing is still free,
// the sixth trades at the board's rate.
TEST(ExchangeLimitTest, ListingDaysCountTradingDaysAcrossHolidays)
{
    struct Case {
        const char* code;
        const char* listed;
        const char* date;
        const char* want;
    };
    const Case cases[] = {
        // Spring Festival 2024: closed 02-09 and 02-12 to 02-16.
        {"688001", "2024-02-05", "2024-02-19", "none\tnone"},
        {"688001", "2024-02-05", "2024-02-20", "12.00\t8.00"},
        {"600002", "2024-02-06", "2024-02-20", "none\tnone"},
        {"600002", "2024-02-06", "2024-02-21", "11.00\t9.00"},
        // Spring Festival 2025: closed 01-28 to 02-04.
        {"301001", "2025-01-23", "2025-02-06", "none\tnone"},
        {"301001", "2025-01-23", "2025-02-07", "12.00\t8.00"},
        // Labour Day 2025: closed 05-01 to 05-05.
        {"001001", "2025-04-28", "2025-05-07", "none\tnone"},
        {"001001", "2025-04-28", "2025-05-08", "11.00\t9.00"},
        // National Day 2026: closed 10-01 to 10-07.
        {"301001", "2026-09-28", "2026-10-09", "none\tnone"},
        {"301001", "2026-09-28", "2026-10-12", "12.00\t8.00"},
        {"688001", "2026-09-30", "2026-10-13", "none\tnone"},
        {"688001", "2026-09-30", "2026-10-14", "12.00\t8.00"},
        // BSE: only the first day is free.
        {"830799", "2026-09-30", "2026-10-08", "13.00\t7.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Limits({c.code, "", c.date, "10", 0, c.listed}), c.want) << c.code << " listed " << c.listed
                                                                            << " on " << c.date;
        // The same by the count of trading days: the date is day 5 or 6.
        const TTradingCalendar& calendar = TTradingCalendar::Builtin();
        const auto day = static_cast<int32_t>(1 + calendar.TradingDaysBetween(Day(c.listed), Day(c.date)));
        EXPECT_EQ(Limits({c.code, "", c.date, "10", day}), c.want) << c.code << " day " << day << " on " << c.date;
    }
    // A "C" name on the first day after the holiday.
    EXPECT_EQ(Limits({"688001", "C中芯", "2026-10-08", "10"}), "none\tnone");
    // Listing days that reach before the first listing row, or the first
    // trading day, trade by the regular rule.
    EXPECT_EQ(Limits({"600000", "", "2024-06-03", "10", 100000}), "11.00\t9.00");
    EXPECT_EQ(Limits({"600000", "", "2024-06-03", "10", 7000}), "11.00\t9.00");
    EXPECT_EQ(Limits({"600601", "", "2024-06-03", "10", 0, "1990-12-19"}), "11.00\t9.00");
    EXPECT_EQ(Limits({"600000", "", "1996-12-17", "10", 2}), "11.00\t9.00");
    // A gap between listing rows is the table's fault, not a listing beyond
    // their reach.
    const TExchangeRuleTable gap = TExchangeRuleTable::Parse("main,regular,1996-12-16,,1000,0,r\n"
                                                             "main,new,2000-01-04,2005-12-30,none,5,a\n"
                                                             "main,new,2010-01-04,,none,5,b\n");
    EXPECT_EQ(Limits({"600000", "", "2024-06-03", "10", 0, "2007-06-01"}, gap),
              "error: no listing rule for the main board on 2007-06-01");
    EXPECT_EQ(Limits({"600000", "", "2024-06-03", "10", 0, "1999-06-01"}, gap), "11.00\t9.00");
    EXPECT_EQ(Limits({"600000", "", "2000-01-07", "10", 0, "2000-01-04"}, gap), "none\tnone");
}

// Weekday counts in constant time agree with stepping day by day.
TEST(ExchangeLimitTest, WeekdayCountsMatchSteppingDayByDay)
{
    for (TDay start = Day("2024-01-01"); start < Day("2024-01-15"); ++start) {
        TDay after = start;
        TDay before = start;
        for (int64_t n = 0; n < 40; ++n) {
            ASSERT_EQ(WeekdaysAfter(start, n), after) << FormatIsoDate(start) << " +" << n;
            ASSERT_EQ(WeekdaysBefore(start, n), before) << FormatIsoDate(start) << " -" << n;
            do
                ++after;
            while (WeekdayOf(after) >= 5);
            do
                --before;
            while (WeekdayOf(before) >= 5);
        }
    }
}

TEST(ExchangeLimitTest, RatesPrintAsPercent)
{
    TExchangeLimit limit;
    EXPECT_EQ(FormatRate(limit), "none");
    limit.limited = true;
    limit.upBp = limit.downBp = 1000;
    EXPECT_EQ(FormatRate(limit), "10%");
    limit.upBp = limit.downBp = 250;
    EXPECT_EQ(FormatRate(limit), "2.5%");
    limit.upBp = limit.downBp = 1;
    EXPECT_EQ(FormatRate(limit), "0.01%");
    limit.upBp = 4400;
    limit.downBp = 3600;
    EXPECT_EQ(FormatRate(limit), "+44%/-36%");
}

} // namespace
} // namespace orlent
