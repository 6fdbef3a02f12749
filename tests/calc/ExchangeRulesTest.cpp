/*
 * Tests the exchange-rule layer: calendar-day parsing and formatting, the built-in and
 * user-supplied rule tables, and the errors each one raises. Days are signed counts from
 * 1970-01-01, and a rule table maps a board, a kind and a day to at most one row. GetExchangeLimit
 * joins a stock's code and name to that table to give a limit in cents. Parse errors are checked
 * by message prefix, so the text after the prefix may grow without breaking the tests.
 */
#include "calc/ExchangeLimit.h"
#include "calc/ExchangeRules.h"
#include "calc/StockCode.h"

#include <gtest/gtest.h>

#include <string>

namespace orlent {
namespace {

TEST(ExchangeRulesTest, DatesAreRealCalendarDays)
{
    // Day 0 is 1970-01-01, so earlier dates are negative and each valid date must format back to
    // exactly the text it was parsed from.
    EXPECT_EQ(ParseIsoDate("1970-01-01"), 0);
    EXPECT_EQ(ParseIsoDate("1970-01-02"), 1);
    EXPECT_EQ(ParseIsoDate("1969-12-31"), -1);
    for (const char* text : {"2024-02-29", "2000-02-29", "2026-07-06", "1996-12-16", "1900-01-01", "9999-12-31"}) {
        const auto day = ParseIsoDate(text);
        ASSERT_TRUE(day) << text;
        EXPECT_EQ(FormatIsoDate(*day), text);
    }
    // Rejected inputs cover impossible days, unpadded fields, other separators, trailing blanks, a
    // sign, and years before 1900.
    for (const char* text : {"2023-02-29", "1900-02-29", "2024-04-31", "2024-13-01", "2024-00-10", "2024-01-00",
                             "2024-1-02", "24-01-02", "2024/01/02", "2024-01-02 ", "", "1899-12-31", "+024-01-02"})
        EXPECT_FALSE(ParseIsoDate(text)) << text;
    // The forms traders write, all alike.
    for (const char* text : {"2024-06-03", "20240603", "2024/06/03"})
        EXPECT_EQ(ParseDate(text), ParseIsoDate("2024-06-03")) << text;
    // ParseDate takes only zero-padded dashed, slashed or eight-digit forms; separators must
    // match, and validity is still checked, so 20230229 fails.
    for (const char* text : {"20230229", "2024/6/3", "2024/06-03", "2024060", "202406033", "2024.06.03"})
        EXPECT_FALSE(ParseDate(text)) << text;
    // Every day formats without a wrap, the far ends included.
    EXPECT_EQ(FormatIsoDate(INT32_MAX), "5881580-07-11");
    // The extremes of a 32-bit day still format, giving a seven-digit year or a negative one.
    EXPECT_EQ(FormatIsoDate(INT32_MIN), "-5877641-06-23");
    // 2023-04-10, the first day of the main board's registration rules, was a Monday.
    EXPECT_EQ(WeekdayOf(*ParseIsoDate("2023-04-10")), 0);
    // Weekdays run 0 for Monday to 6 for Sunday: 1969-12-28 is day -4, three days before a
    // Thursday, and gives 6.
    EXPECT_EQ(WeekdayOf(*ParseIsoDate("1969-12-28")), 6);
    EXPECT_EQ(DaysFromCivil(2026, 7, 6), *ParseIsoDate("2026-07-06"));
}

TEST(ExchangeRulesTest, BuiltinTableReadsAndNamesItsSources)
{
    const auto& table = TExchangeRuleTable::Builtin();
    ASSERT_FALSE(table.Rules().empty());
    for (const auto& rule : table.Rules()) {
        // Each built-in row's source note must name an exchange.
        EXPECT_NE(rule.source.find("SE"), std::string::npos) << rule.source; // SSE, SZSE or BSE
        EXPECT_FALSE(rule.source.empty());
    }
    EXPECT_EQ(FormatIsoDate(table.FirstDay(bdStar)), "2019-07-22");
    EXPECT_EQ(FormatIsoDate(table.FirstDay(bdBse)), "2021-11-15");
    EXPECT_EQ(FormatIsoDate(table.FirstDay(bdChiNext)), "2009-10-30");
    // A risk-warning main-board stock on 2026-07-06 gets a 1000 basis-point rate, 10 %, and its
    // source cites the notice behind it.
    const TExchangeRule* st = table.Find(bdMain, rkRiskWarning, *ParseIsoDate("2026-07-06"));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->upBp, 1000);
    EXPECT_NE(st->source.find("2026-04-24"), std::string::npos);
}

// A user's table: the built-in one with one row changed takes effect for
// that row alone.
TEST(ExchangeRulesTest, ARulesFileOverridesOneRow)
{
    // The replaced prefix is exactly 30 characters, so the old row's end date is swapped in place
    // and the rest of its line stays intact.
    std::string text = kBuiltinExchangeRules;
    const std::string from = "main,st,2026-07-06,,1000,0,";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    // Say the change came a month later: the risk-warning rate stays at 5 %
    // until then.
    text.replace(text.find("main,st,1998-04-22,2026-07-05,"), 30, "main,st,1998-04-22,2026-07-31,");
    text.replace(text.find(from), from.size(), "main,st,2026-08-03,,1000,0,");
    const TExchangeRuleTable table = TExchangeRuleTable::Parse(text);

    TExchangeStock stock;
    stock.code = "600001";
    stock.name = "*ST";
    auto up = [&](const TExchangeRuleTable& t, const char* date) {
        // The base price 1000 is in cents, so a 10 % limit prints 11.00 and a 5 % one prints
        // 10.50.
        return FormatCents(GetExchangeLimit(t, stock, *ParseIsoDate(date), 1000).up);
    };
    EXPECT_EQ(up(TExchangeRuleTable::Builtin(), "2026-07-06"), "11.00");
    EXPECT_EQ(up(table, "2026-07-06"), "10.50");
    EXPECT_EQ(up(table, "2026-07-31"), "10.50");
    // The new row starts on 2026-08-03, leaving the days after 2026-07-31 without a row, and none
    // of those days is looked up.
    EXPECT_EQ(up(table, "2026-08-03"), "11.00");
    stock.name = "";
    EXPECT_EQ(up(table, "2026-07-06"), "11.00"); // the regular row is untouched
    stock.code = "688001";
    // 688001 is a star-board code, so the same table gives its 20 % row: 12.00.
    EXPECT_EQ(up(table, "2026-07-06"), "12.00");
}

TEST(ExchangeRulesTest, RulesFilesReadCommentsEndingsAndMarks)
{
    // The table opens with leading marks, a comment and a blank line, and uses CRLF line ends. The
    // last field keeps its commas as one source note. "4400/3600" gives separate up and down
    // rates, "none" with 3 gives an unlimited row with free days, and an empty to-date becomes
    // kOpenEnd.
    const TExchangeRuleTable table = TExchangeRuleTable::Parse(
        "\xEF\xBB\xBF# a trader's table\r\n\r\nmain,regular,2000-01-01,,1000,0,own note, with a comma\r\n"
        "main,new,2000-01-01,2009-12-31,4400/3600,0,band\r\nmain,new,2010-01-01,,none,3,free days");
    ASSERT_EQ(table.Rules().size(), 3u);
    EXPECT_EQ(table.Rules()[0].source, "own note, with a comma");
    EXPECT_EQ(table.Rules()[1].upBp, 4400);
    EXPECT_EQ(table.Rules()[1].downBp, 3600);
    EXPECT_FALSE(table.Rules()[2].limited);
    EXPECT_EQ(table.Rules()[2].noLimitDays, 3);
    EXPECT_EQ(table.Rules()[2].to, kOpenEnd);
    // A board with no rows gives no match from Find and kOpenEnd from FirstDay, not an error.
    EXPECT_EQ(table.Find(bdChiNext, rkRegular, 20000), nullptr);
    EXPECT_EQ(table.FirstDay(bdStar), kOpenEnd);
}

// Line ends of every kind, the rounding column or none, and no rule at all.
TEST(ExchangeRulesTest, RulesFilesReadEveryLineEndAndTheRoundingColumn)
{
    // Bare CR line ends are read as well. Dates may use any form ParseDate accepts, and a rounding
    // word is a column of its own only when a comma follows it.
    const TExchangeRuleTable table = TExchangeRuleTable::Parse(
        "# own\rmain,regular,2000-01-01,,1000,0,half-up,a\rbse,regular,20211115,,3000,0,inward,b, with a comma\r\n"
        "star,regular,2019/07/22,,2000,0,inward note\n");
    ASSERT_EQ(table.Rules().size(), 3u);
    EXPECT_EQ(table.Rules()[0].rounding, rdHalfUp);
    EXPECT_EQ(table.Rules()[1].rounding, rdInward);
    EXPECT_EQ(table.Rules()[1].source, "b, with a comma");
    // A note that merely starts like a rounding word is a note.
    EXPECT_EQ(table.Rules()[2].rounding, rdHalfUp);
    EXPECT_EQ(table.Rules()[2].source, "inward note");
    // A text with nothing but blank lines and comments is refused as a whole.
    for (const char* text : {"", "# only\r# comments\r", "\r\n\n"}) {
        try {
            TExchangeRuleTable::Parse(text);
            ADD_FAILURE() << "accepted";
        } catch (const EExchangeRule& e) {
            EXPECT_EQ(e.Message(), "the rules hold no rule (only blank lines and comments)");
        }
    }
    // A board without rows says so, not a date from the far end of time.
    TExchangeStock stock;
    stock.code = "300750";
    try {
        // 300750 is a chinext code, a board this table lacks. GetExchangeLimit throws where Find
        // would only return nothing.
        GetExchangeLimit(table, stock, 20000, 1000);
        ADD_FAILURE() << "accepted";
    } catch (const EExchangeRule& e) {
        EXPECT_EQ(e.Message(), "no rule for board chinext in the rules file");
    }
}

// Lookups in a large table find the same rows as a scan would.
TEST(ExchangeRulesTest, LargeTablesAnswerByBinarySearch)
{
    // Row i covers days 10000+3i and 10001+3i, and every third day is a gap. The step of 7 lands
    // on every remainder: 10006 finds row 2 (upBp 3), while 10020 falls in a gap.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "main,regular," + FormatIsoDate(10000 + 3 * i) + "," + FormatIsoDate(10001 + 3 * i) + "," +
                std::to_string(1 + i) + ",0,r\n";
    const TExchangeRuleTable table = TExchangeRuleTable::Parse(text);
    for (TDay day = 9999; day < 10000 + 3 * 5000 + 2; day += 7) {
        const TExchangeRule* rule = table.Find(bdMain, rkRegular, day);
        const int i = (day - 10000) / 3;
        // A day hits no row when it comes before the first row, falls in a gap, or lies past row
        // 4999.
        if (day < 10000 || (day - 10000) % 3 == 2 || i >= 5000)
            EXPECT_EQ(rule, nullptr) << day;
        else
            ASSERT_TRUE(rule && rule->upBp == 1 + i) << day;
    }
}

// A text from outside quoted in an error keeps its bytes past a NUL.
TEST(ExchangeRulesTest, MessagesKeepTextPastANul)
{
    // Seven bytes, with a NUL at index 2. The expected prefix is 26 bytes: 18 for "unsupported
    // code '", then 2 digits, the NUL, and 5 more bytes.
    const std::string code("60\0" "0000", 7);
    try {
        BoardOfCode(code);
        ADD_FAILURE() << "accepted";
    } catch (const EExchangeRule& e) {
        EXPECT_EQ(e.Message().substr(0, 26), "unsupported code '60" + std::string(1, '\0') + "0000'");
    }
}

TEST(ExchangeRulesTest, BadRulesNameTheLineAndTheFault)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"main,regular,2000-01-01,,1000,0", "rules line 1: expected board,kind,from,to,rate,no_limit_days[,rounding],source"},
        {"# c\nnasdaq,regular,2000-01-01,,1000,0,x", "rules line 2: board must be main, chinext, star or bse"},
        {"main,special,2000-01-01,,1000,0,x", "rules line 1: kind must be regular, st, unreformed or new"},
        {"main,regular,2000-02-30,,1000,0,x", "rules line 1: from must be a date YYYY-MM-DD"},
        {"main,regular,2000-01-01,1999-12-31,1000,0,x", "rules line 1: to lies before from"},
        {"main,regular,2000-01-01,soon,1000,0,x", "rules line 1: to must be a date YYYY-MM-DD or empty"},
        {"main,regular,2000-01-01,,10%,0,x", "rules line 1: rate must be basis points"},
        {"main,regular,2000-01-01,,0,0,x", "rules line 1: rate must be basis points"},
        {"main,regular,2000-01-01,,1000/10000,0,x", "rules line 1: rate must be basis points"},
        {"main,regular,2000-01-01,,100001,0,x", "rules line 1: rate must be basis points"},
        {"main,regular,2000-01-01,,1000,-1,x", "rules line 1: no_limit_days must be a whole number from 0 to 250"},
        {"main,regular,2000-01-01,,none,0,x", "rules line 1: a regular, st or unreformed row needs a rate and 0 no-limit days"},
        {"main,st,2000-01-01,,500,2,x", "rules line 1: a regular, st or unreformed row needs a rate and 0 no-limit days"},
        {"main,new,2000-01-01,,4400/3600,5,x", "rules line 1: a listing row has either a first-day band or no-limit"},
        {"main,regular,2000-01-01,,1000,0,", "rules line 1: the source note is empty"},
        {"main,regular,2000-01-01,2010-12-31,1000,0,a\nmain,regular,2010-12-31,,1000,0,b",
         "rules line 2: overlaps an earlier main,regular row from 2000-01-01"},
    };
    for (const auto& c : cases) {
        try {
            TExchangeRuleTable::Parse(c.text);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const EExchangeRule& e) {
            EXPECT_EQ(e.Message().substr(0, std::string(c.message).size()), c.message) << e.Message();
        }
    }
}

} // namespace
} // namespace orlent
