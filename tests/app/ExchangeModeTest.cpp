// The window's answers under the exchanges' rules, on the texts of its
// boxes: the hint beside the name box, what each button reads, and the
// result texts.
#include "app/ExchangeMode.h"
#include "base/ProgramFile.h"
#include "base/Calendar.h"

#include <gtest/gtest.h>

#include <functional>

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
        {"830799", kJune2025, "（已改为920代码）"},
        {"833000", kDecember2026, "（已改为920代码）"},
        {"833000", kJune2025, "（北交所 ±30%）"},
        {"920001", kDecember2026, "（北交所 ±30%）"},
        {"688981 N中芯", kDecember2026, "（科创板 不设涨跌幅）"},
        {"", kDecember2026, "（请填写股票代码）"},
        {"   ", kDecember2026, "（请填写股票代码）"},
        // Every other type: its name, band and a currency other than the yuan.
        {"510300", kDecember2026, "（ETF ±10%）"},
        {"159915 创业板ETF", kDecember2026, "（ETF ±20%）"},
        {"588000", kDecember2026, "（ETF ±20%）"},
        {"161725", kDecember2026, "（LOF ±10%）"},
        {"184801", kDecember2026, "（封闭式基金 ±10%）"},
        {"508060", kDecember2026, "（REITs ±10%）"},
        {"113050", kDecember2026, "（可转债 ±20%）"},
        {"113050", kJanuary2020, "（可转债 不设涨跌幅）"},
        {"132001", kDecember2026, "（可交换债 ±20%）"},
        {"900901", kDecember2026, "（B股 ±10% 美元）"},
        {"200002", kDecember2026, "（B股 ±10% 港元）"},
        {"900901 *ST", kDecember2026, "（B股 ST ±5% 美元）"},
        {"000001.SH", kDecember2026, "（不支持的代码）"},
        {"399006", kDecember2026, "（不支持的代码）"},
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
        // The risk-warning button reads the stock as orlent-calc --kind st
        // does: the warning beside the name's marks, so a listing's first
        // day keeps its missing limit (N中芯 688981 gave 12.06 / 8.04).
        {"600000", ebRiskWarning, kJune2025, "10.00", "10.50", "9.50"},
        {"600000 N新股", ebRiskWarning, kJune2025, "10.00", "不设涨跌幅", "不设涨跌幅"},
        {"N中芯 688981", ebRiskWarning, kDecember2026, "10.05", "不设涨跌幅", "不设涨跌幅"},
        {"C中芯 688981", ebRiskWarning, kDecember2026, "10.05", "不设涨跌幅", "不设涨跌幅"},
        {"S佳通 600182", ebRiskWarning, kDecember2026, "10.00", "10.50", "9.50"},
        {"*ST东方 600001", ebAsNamed, kDecember2026, "3.33", "3.66", "3.00"},
        // The BSE rounds inward: 13.065 is 13.06 up there, 7.035 is 7.04 down.
        {"920799", ebAsNamed, kDecember2026, "10.05", "13.06", "7.04"},
        // Funds, bonds and Shanghai B shares to 0.001.
        {"510300", ebAsNamed, kDecember2026, "4.709", "5.180", "4.238"},
        {"113050", ebFirstDay, kDecember2026, "100", "157.300", "56.700"},
        {"900901", ebAsNamed, kDecember2026, "0.665", "0.732", "0.599"},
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
    EXPECT_THROW(WindowExchangeLimit("688981", ebFirstDay, 10000, kDecember2026, 2), EExchangeRule);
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
        WindowExchangeLimit("*ST东方 600001", ebAsNamed, 10000, *ParseIsoDate("2026-07-02"), 3, builtin);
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
    EXPECT_TRUE(HoldsStockCode("399006")); // refused later, with its reason
    EXPECT_TRUE(HoldsStockCode("平安 000001.SZ"));
    EXPECT_FALSE(HoldsStockCode("宁德时代"));
    EXPECT_FALSE(HoldsStockCode(""));
    EXPECT_FALSE(HoldsStockCode("  "));
    EXPECT_EQ(PriceFromBox("10,05", ','), 10050);
    EXPECT_EQ(PriceFromBox("10.05", '.'), 10050);
    EXPECT_EQ(PriceFromBox("4,709", ','), 4709);
    EXPECT_THROW(PriceFromBox(".", '.'), EExchangeRule);
    EXPECT_THROW(WindowExchangeLimit("399006", ebAsNamed, 10000, kDecember2026), EExchangeRule);
    // A cent code refuses a third decimal the box let through before the code changed.
    EXPECT_THROW(WindowExchangeLimit("600000", ebAsNamed, 4709, kDecember2026), EExchangeRule);
    // The price box's decimals follow the code in the name box.
    struct DecimalsCase {
        const char* box;
        int decimals;
    };
    for (const DecimalsCase& c : {DecimalsCase{"510300", 3}, DecimalsCase{"沪深300ETF 510300", 3},
                                  DecimalsCase{"113050", 3}, DecimalsCase{"900901", 3}, DecimalsCase{"200002", 2},
                                  DecimalsCase{"600000", 2}, DecimalsCase{"", 2}, DecimalsCase{"宁德时代", 2},
                                  DecimalsCase{"399006", 2}})
        EXPECT_EQ(ExchangePriceDecimals(c.box, kDecember2026), c.decimals) << c.box;
}

// Where traders write a code: in brackets after the name, any kind, in the
// box's UTF-8 or the system's GBK; two codes price nothing.
TEST(ExchangeModeTest, TheNameBoxFindsACodeInBracketsAndRefusesTwo)
{
    struct BoxCase {
        const char* box;
        const char* code; // nullptr: none; "" : refused as two codes
        const char* name;
    };
    const BoxCase cases[] = {
        {"宁德时代(300750)", "300750", "宁德时代"},
        {"宁德时代（300750）", "300750", "宁德时代"},
        {"宁德时代 (300750)", "300750", "宁德时代"},
        {"宁德时代[300750]", "300750", "宁德时代"},
        {"宁德时代【300750】", "300750", "宁德时代"},
        {"宁德时代［300750.SZ］", "300750", "宁德时代"},
        {"(600000)", "600000", ""},
        // GBK: （ and ）, and a name whose trail bytes hold '(' (0x28) and '[' (0x5B).
        {"\xC4\xFE\xB5\xC2\xCA\xB1\xB4\xFA\xA3\xA8" "300750\xA3\xA9", "300750", "\xC4\xFE\xB5\xC2\xCA\xB1\xB4\xFA"},
        {"\x81\x28\x81\x5B 600000", "600000", "\x81\x28\x81\x5B"},
        {"宁德时代", nullptr, "宁德时代"},
        {"沪深300ETF(510300)", "510300", "沪深300ETF"},
        {"600000 300750", "", ""},
        {"300750 600000", "", ""},
        {"宁德时代(300750) 600000.SH", "", ""},
        {"600000 30075", "", ""},
    };
    for (const BoxCase& c : cases) {
        if (c.code && *c.code == '\0') {
            try {
                ReadNameBox(c.box);
                ADD_FAILURE() << c.box << " was read";
            } catch (const EExchangeRule& e) {
                EXPECT_EQ(e.Reason(), erTwoCodes) << c.box;
                EXPECT_EQ(ExchangeMessage(e), "请只填写一个股票代码");
            }
            EXPECT_EQ(ExchangeHint(c.box, kDecember2026), "（请只填写一个股票代码）") << c.box;
            EXPECT_THROW(WindowExchangeLimit(c.box, ebAsNamed, 10000, kDecember2026), EExchangeRule) << c.box;
            continue;
        }
        const TStockText read = ReadNameBox(c.box);
        EXPECT_EQ(read.code ? std::string(read.code->Digits()) : std::string("none"), c.code ? c.code : "none")
            << c.box;
        EXPECT_EQ(read.name, c.name) << c.box;
    }
    EXPECT_EQ(ExchangeHint("宁德时代（300750）", kDecember2026), "（创业板 ±20%）");
}

// Switching the mode off leaves the name for the program's rules, without
// the code and market letters they would read as marks.
TEST(ExchangeModeTest, LeavingTheModeTakesTheCodeOutOfTheNameBox)
{
    const std::pair<const char*, const char*> cases[] = {
        {"600000.SH", ""},          {"浦发银行 600000.SH", "浦发银行"}, {"SH600000 浦发银行", "浦发银行"},
        {"*ST东方 600001", "*ST东方"}, {"宁德时代(300750)", "宁德时代"},  {"宁德时代", "宁德时代"},
        {"600000 300750", "600000 300750"}, {"", ""}, {"600000 SH 浦发银行", "浦发银行"},
        {"sh 600000", ""},
    };
    for (const auto& [box, name] : cases)
        EXPECT_EQ(NameWithoutCode(box), name) << box;
}

// Every refusal the window meets is worded in Chinese by its reason; the
// English stays the command line's.
TEST(ExchangeModeTest, RefusalsAreWordedInChineseByTheirReason)
{
    struct MessageCase {
        std::function<void()> compute;
        TExchangeReason reason;
        const char* message;
    };
    const MessageCase cases[] = {
        {[] { WindowExchangeLimit("399006", ebAsNamed, 10000, kDecember2026); }, erRefusedCode,
         "该代码的品种不能按涨跌幅计算（如指数、申购代码、普通债券）。"},
        {[] { WindowExchangeLimit("60000", ebAsNamed, 10000, kDecember2026); }, erUnsupportedCode, nullptr},
        {[] { WindowExchangeLimit("600000.SZ", ebAsNamed, 10000, kDecember2026); }, erWrongMarket, nullptr},
        {[] { WindowExchangeLimit("830799", ebAsNamed, 10000, kDecember2026); }, erRetiredCode, nullptr},
        {[] { PriceFromBox("100000", '.'); }, erPriceTooHigh, "价格不能高于99999.99。"},
        {[] { PriceFromBox("0", '.'); }, erZeroPrice, "价格必须大于0。"},
        {[] { PriceFromBox(".", '.'); }, erNotAPrice, nullptr},
        {[] { PriceFromBox("1.0001", '.'); }, erFinerThanMil, nullptr},
        {[] { WindowExchangeLimit("600000", ebAsNamed, 4709, kDecember2026); }, erFinerThanTick,
         "该股价格最多两位小数。"},
        // No chain was asked for: the day's own limit lies above the top.
        {[] { WindowExchangeLimit("600000", ebAsNamed, 99999990, kDecember2026); }, erLimitTooHigh,
         "涨停价将高于99999.99，不能计算。"},
        {[] { WindowExchangeLimit("600000", ebAsNamed, 90000000, kDecember2026, 5); }, erChainTooHigh, nullptr},
        {[] { WindowExchangeLimit("688981", ebFirstDay, 10000, kDecember2026, 2); }, erNoChain, nullptr},
    };
    for (const MessageCase& c : cases) {
        try {
            c.compute();
            ADD_FAILURE() << "no refusal for reason " << static_cast<int>(c.reason);
        } catch (const EExchangeRule& e) {
            EXPECT_EQ(e.Reason(), c.reason) << e.Message();
            const std::string message = ExchangeMessage(e);
            if (c.message) {
                EXPECT_EQ(message, c.message);
            }
            // Chinese, without the command line's English.
            EXPECT_EQ(message.find(e.Message()), std::string::npos) << message;
            EXPECT_GE(static_cast<unsigned char>(message[0]), 0xE0) << message;
        }
    }
    // A reason only the message describes keeps it, after a Chinese lead.
    const std::string closures = ExchangeMessage(EExchangeRule("closures.csv: closures line 2: x", erClosuresFile));
    EXPECT_EQ(closures.rfind("休市日文件有误", 0), 0u) << closures;
    EXPECT_NE(closures.find("closures line 2"), std::string::npos);
    EXPECT_NE(ExchangeMessage(EExchangeRule("rules line 3: bad")).find("rules line 3: bad"), std::string::npos);
}

} // namespace
} // namespace orlent
