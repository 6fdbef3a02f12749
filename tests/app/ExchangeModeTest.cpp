// The window's answers under the exchanges' rules, on the texts of its
// boxes: the hint beside the name box, what each button reads, and the
// result texts.
#include "app/ExchangeMode.h"
#include "base/ProgramFile.h"
#include "base/Calendar.h"

#include <gtest/gtest.h>

namespace orlent {
namespace {

const TDay kDecember2026 = static_cast<TDay>(DaysFromCivil(2026, 12, 14));
const TDay kJune2025 = static_cast<TDay>(DaysFromCivil(2025, 6, 3));
const TDay kJanuary2020 = static_cast<TDay>(DaysFromCivil(2020, 1, 2));

TEST(ExchangeModeTest, HintSaysWhatAppliesToTheStockAsTyped)
{
    struct HintCase {
        const char* box;
        TDay date;
        const char* hint;
    };
    const HintCase cases[] = {
        {"300750", kDecember2026, "（创业板 ±20%）"},
        {"300750 宁德时代", kDecember2026, "（创业板 ±20%）"},
        {"600001 *ST东方", kDecember2026, "（主板 ST ±10%）"},
        {"*ST东方 600001", kDecember2026, "（主板 ST ±10%）"},
        {"宁德时代300750", kDecember2026, "（创业板 ±20%）"},
        {"宁德时代", kDecember2026, "（请填写股票代码）"},
        {"S佳通 600182", kDecember2026, "（主板 未股改 ±5%）"},
        {"600001 *ST东方", kJune2025, "（主板 ST ±5%）"},
        {"600000", kDecember2026, "（主板 ±10%）"},
        {"688981", kDecember2026, "（科创板 ±20%）"},
        {"830799", kDecember2026, "（北交所 ±30%）"},
        {"920001", kDecember2026, "（北交所 ±30%）"},
        {"688981 N中芯", kDecember2026, "（科创板 不设涨跌幅）"},
        {"", kDecember2026, "（请填写股票代码）"},
        {"   ", kDecember2026, "（请填写股票代码）"},
        {"900901", kDecember2026, "（不支持的代码）"},
        {"200002", kDecember2026, "（不支持的代码）"},
        {"60000", kDecember2026, "（不支持的代码）"},
    };
    for (const HintCase& c : cases)
        EXPECT_EQ(ExchangeHint(c.box, c.date), c.hint) << c.box;
}

TEST(ExchangeModeTest, EachButtonReadsTheStockItsOwnWay)
{
    struct ButtonCase {
        const char* box;
        TExchangeButton button;
        TDay date;
        const char* price;
        const char* up;
        const char* down;
    };
    const ButtonCase cases[] = {
        // The example: ChiNext at 20 %, half up to the cent.
        {"300750", ebAsNamed, kDecember2026, "185.55", "222.66", "148.44"},
        {"600000", ebAsNamed, kDecember2026, "10.05", "11.06", "9.05"},
        // The risk-warning button takes the board's risk-warning rule
        // whatever the name says; the regular one reads it from the name.
        {"600000", ebRiskWarning, kJune2025, "10.00", "10.50", "9.50"},
        {"600000 N新股", ebRiskWarning, kJune2025, "10.00", "10.50", "9.50"},
        {"*ST东方 600001", ebAsNamed, kDecember2026, "3.33", "3.66", "3.00"},
        // The BSE rounds inward: 13.065 is 13.06 up there, 7.035 is 7.04 down.
        {"830799", ebAsNamed, kDecember2026, "10.05", "13.06", "7.04"},
        {"600001 *ST东方", ebAsNamed, kJune2025, "10.00", "10.50", "9.50"},
        {"600001 *ST东方", ebNone, kJune2025, "10.00", "10.50", "9.50"},
        // The new-stock button: the board's first listing day, which had a
        // band on the main board before registration and has none now.
        {"600000", ebFirstDay, kJanuary2020, "10.00", "14.40", "6.40"},
        {"600000", ebFirstDay, kDecember2026, "10.00", "不设涨跌幅", "不设涨跌幅"},
        {"688981", ebFirstDay, kDecember2026, "10.00", "不设涨跌幅", "不设涨跌幅"},
    };
    for (const ButtonCase& c : cases) {
        const TResultTexts texts = ExchangeResultTexts(
            WindowExchangeLimit(c.box, c.button, PriceFromBox(c.price, '.'), c.date));
        EXPECT_EQ(texts.up, c.up) << c.box << " " << c.button;
        EXPECT_EQ(texts.down, c.down) << c.box << " " << c.button;
    }
}

TEST(ExchangeModeTest, ChainsFollowTheBoardsRuleDayByDay)
{
    const TExchangeLimit chain = WindowExchangeLimit("300750", ebAsNamed, PriceFromBox("10.00", '.'), kDecember2026, 2);
    EXPECT_EQ(ExchangeResultTexts(chain).up, "14.40");
    EXPECT_EQ(ExchangeResultTexts(chain).down, "6.40");
    // A listing's day without limit cannot start a chain.
    EXPECT_THROW(WindowExchangeLimit("688981", ebFirstDay, 1000, kDecember2026, 2), EExchangeRule);
}

// While the exchanges are closed the window answers for the day they open;
// its chains take each trading day's rule.
TEST(ExchangeModeTest, TheDayIsTheNextTradingDayWhileTheExchangesAreClosed)
{
    const TTradingCalendar& builtin = TTradingCalendar::Builtin();
    auto day = [&](const char* iso) { return FormatIsoDate(ExchangeDay(*ParseIsoDate(iso), builtin)); };
    EXPECT_EQ(day("2026-10-01"), "2026-10-08");
    EXPECT_EQ(day("2026-10-03"), "2026-10-08");
    EXPECT_EQ(day("2024-02-09"), "2024-02-19");
    EXPECT_EQ(day("2026-12-14"), "2026-12-14");
    // *ST: 5 % on 2026-07-02 and 07-03, 10 % from 07-06.
    const TExchangeLimit chain =
        WindowExchangeLimit("*ST东方 600001", ebAsNamed, 1000, *ParseIsoDate("2026-07-02"), 3, builtin);
    EXPECT_EQ(ExchangeResultTexts(chain).up, "12.13");
    EXPECT_EQ(ExchangeResultTexts(chain).down, "8.13");
}

// closures.csv beside the program: read once, a good one extends the
// calendar, a bad one fails calculations with its name and line while the
// hint goes on with the built-in closures.
TEST(ExchangeModeTest, TheWindowsCalendarReadsClosuresBesideTheProgramOnce)
{
    int reads = 0;
    std::optional<std::string> file;
    auto reader = [&]() -> std::optional<std::string> {
        ++reads;
        return file;
    };
    const TDay national2027 = *ParseIsoDate("2027-10-01");

    TWindowCalendar none(reader);
    EXPECT_TRUE(none.ForCalculation().IsTradingDay(national2027));
    EXPECT_TRUE(none.ForHint().IsTradingDay(national2027));
    EXPECT_EQ(reads, 1);

    file = "date,reason,source\n2027-10-01,National Day,own\n";
    TWindowCalendar good(reader);
    EXPECT_EQ(FormatIsoDate(ExchangeDay(national2027, good.ForCalculation())), "2027-10-04");
    EXPECT_EQ(good.ForHint().LastDay(), *ParseIsoDate("2027-12-31"));

    file = "2027-10-01,National Day\n2027-10-02,National Day\n";
    TWindowCalendar bad(reader);
    EXPECT_TRUE(bad.ForHint().IsTradingDay(national2027));
    for (int i = 0; i < 2; ++i) {
        try {
            bad.ForCalculation();
            ADD_FAILURE() << "a bad closures.csv was taken";
        } catch (const EExchangeRule& e) {
            EXPECT_EQ(e.Message(), "closures.csv: closures line 2: 2027-10-02 is a Saturday: the file lists weekdays "
                                   "only, a weekend never trades");
        }
    }
    EXPECT_EQ(reads, 3);

    TWindowCalendar unreadable([]() -> std::optional<std::string> {
        throw EProgramFile("cannot read closures.csv: Permission denied");
    });
    EXPECT_TRUE(unreadable.ForHint().IsTradingDay(*ParseIsoDate("2026-10-08")));
    EXPECT_THROW(unreadable.ForCalculation(), EExchangeRule);
}

TEST(ExchangeModeTest, TheBoxesTextsAreReadAsTyped)
{
    EXPECT_TRUE(HoldsStockCode("300750"));
    EXPECT_TRUE(HoldsStockCode("900901")); // refused later, with its reason
    EXPECT_TRUE(HoldsStockCode("平安 000001.SZ"));
    EXPECT_FALSE(HoldsStockCode("宁德时代"));
    EXPECT_FALSE(HoldsStockCode(""));
    EXPECT_FALSE(HoldsStockCode("  "));
    EXPECT_EQ(PriceFromBox("10,05", ','), 1005);
    EXPECT_EQ(PriceFromBox("10.05", '.'), 1005);
    EXPECT_THROW(PriceFromBox(".", '.'), EExchangeRule);
    EXPECT_THROW(WindowExchangeLimit("900901", ebAsNamed, 1000, kDecember2026), EExchangeRule);
}

} // namespace
} // namespace orlent
