#include "calc/StockCode.h"

#include <gtest/gtest.h>

#include <string>

namespace orlent {
namespace {

// The code as read ("600000 main"), or "error: <message>".
std::string Code(const std::string& text)
{
    try {
        const TStockCode code = ParseStockCode(text);
        return std::string(code.Digits()) + " " + BoardName(code.board);
    } catch (const EExchangeRule& e) {
        return "error: " + e.Message();
    }
}

TEST(StockCodeTest, CodesReadInTheFormsTradersWrite)
{
    struct Case {
        std::string text;
        const char* want; // a prefix for errors
    };
    const Case cases[] = {
        {"600000", "600000 main"},
        {"600000.SH", "600000 main"},
        {"SH600000", "600000 main"},
        {"sh600000", "600000 main"},
        {"600000.sh", "600000 main"},
        {"000001.SZ", "000001 main"},
        {"SZ000001", "000001 main"},
        {"300750.SZ", "300750 chinext"},
        {"688981.SH", "688981 star"},
        {"830799.BJ", "830799 bse"},
        {"BJ830799", "830799 bse"},
        {"bj920002", "920002 bse"},
        {"  600000 ", "600000 main"},
        {"\t000001.SZ\t", "000001 main"},
        // Any number of blanks after a code, as before it.
        {"600000           ", "600000 main"},
        {"600000.SH" + std::string(40, ' '), "600000 main"},
        {"６０００００　　　　　　　　　　　　", "600000 main"},
        // Full-width digits, letters and dot, in UTF-8 and in GBK.
        {"６０００００", "600000 main"},
        {"\xA3\xB6\xA3\xB0\xA3\xB0\xA3\xB0\xA3\xB0\xA3\xB0", "600000 main"},
        {"６０００００．ＳＨ", "600000 main"},
        {"ｓｚ０００００１", "000001 main"},
        {"\xA1\xA1" "600000" "\xA1\xA1", "600000 main"},
        {"\xE3\x80\x80" "600000", "600000 main"},
        // Leading zeros a spreadsheet stripped.
        {"1", "000001 main"},
        {"2594", "002594 main"},
        {"1979", "001979 main"},
        {"1.SZ", "000001 main"},
        // A market that contradicts the code.
        {"SZ600000", "error: code 'SZ600000': 600000 trades in Shanghai (SH), not with SZ"},
        {"830799.SZ", "error: code '830799.SZ': 830799 trades in Beijing (BJ), not with SZ"},
        {"688981.BJ", "error: code '688981.BJ': 688981 trades in Shanghai (SH), not with BJ"},
        {"510300.SZ", "error: code '510300.SZ': 510300 trades in Shanghai (SH), not with SZ"},
        {"900901.SZ", "error: code '900901.SZ': 900901 trades in Shanghai (SH), not with SZ"},
        // With SH, 000001 is the index, not 平安银行.
        {"000001.SH", "error: 000001.SH is the Shanghai Composite index: an index has no price limit"},
        // Not codes of these markets, or not codes at all.
        {"250001", "error: unsupported code '250001': A shares, CDRs, ETFs, LOFs, closed-end funds, REITs, "
                   "convertible and public exchangeable bonds and B shares of SSE, SZSE and BSE, written 600000, "
                   "600000.SH or SH600000"},
        {"6000000", "error: unsupported code '6000000'"},
        {"600000.HK", "error: unsupported code '600000.HK'"},
        {"HK600000", "error: unsupported code 'HK600000'"},
        {"600000.SH.SH", "error: unsupported code"},
        {"SH600000.SH", "error: unsupported code"},
        {"SH", "error: unsupported code"},
        {"6000 00", "error: unsupported code"},
        {"", "error: unsupported code ''"},
        {"   ", "error: unsupported code"},
        {"60000x", "error: unsupported code"},
        {"代码", "error: unsupported code"},
        {"12345678901234567890", "error: unsupported code"},
        {"-1", "error: unsupported code"},
    };
    for (const auto& c : cases) {
        const std::string got = Code(c.text);
        EXPECT_EQ(got.substr(0, std::string(c.want).size()), c.want) << "'" << c.text << "' got " << got;
        EXPECT_EQ(TryParseStockCode(c.text).has_value(), got.rfind("error", 0) != 0) << c.text;
    }
    EXPECT_EQ(BoardOfCode("300750.SZ"), bdChiNext);
}

// Every type by its code, as the facts list the ranges, and the market a
// bare code is read in where two markets share a prefix.
TEST(StockCodeTest, EveryTypeReadsByItsCode)
{
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"510300", "510300 etf"},          {"518880", "518880 etf"},          {"520830", "520830 etf"},
        {"563300", "563300 etf"},          {"159915", "159915 etf"},          {"159995.SZ", "159995 etf"},
        {"588000", "588000 etf-star-chinext"}, {"589000", "589000 etf-star-chinext"},
        {"501018", "501018 lof"},          {"502010", "502010 lof"},          {"161725", "161725 lof"},
        {"169101", "169101 lof"},          {"500001", "500001 closed-fund"},  {"505888", "505888 closed-fund"},
        {"184801", "184801 closed-fund"},  {"508060", "508060 reit"},         {"180101", "180101 reit"},
        {"181001", "181001 reit"},         {"113050", "113050 convertible"},  {"110059", "110059 convertible"},
        {"111001", "111001 convertible"},  {"118001", "118001 convertible"},  {"123001", "123001 convertible"},
        {"127045", "127045 convertible"},  {"128001", "128001 convertible"},  {"132001", "132001 exchangeable"},
        {"120001", "120001 exchangeable"}, {"900901", "900901 b-sh"},         {"SH900901", "900901 b-sh"},
        {"200002", "200002 b-sz"},         {"200002.SZ", "200002 b-sz"},      {"689009", "689009 star"},
        {"920819", "920819 bse"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Code(c.text), c.want) << c.text;
}

// Codes that have no daily limit are refused with the reason.
TEST(StockCodeTest, CodesWithoutADailyLimitSayWhy)
{
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"000001.SH", "000001.SH is the Shanghai Composite index: an index has no price limit"},
        {"SH000300", "SH000300 is an index: an index has no price limit"},
        {"930050", "930050 is an index: an index has no price limit"},
        {"399006", "399006 is an index: an index has no price limit"},
        {"395001", "395001 is an index: an index has no price limit"},
        {"899050", "899050 is an index: an index has no price limit"},
        {"204001", "204001 is a repo: repos are quoted as rates, with no price limit"},
        {"131810", "131810 is a repo: repos are quoted as rates, with no price limit"},
        {"019547", "019547 is a bond: bonds other than convertible and public exchangeable bonds trade within "
                   "declaration ranges, not a daily limit"},
        {"112001", "112001 is a bond: "},
        {"143001", "143001 is a bond: "},
        {"360001", "360001 is a preferred share: "},
        {"140001", "140001 is a preferred share: "},
        {"137001", "137001 is a private exchangeable bond: "},
        {"117001", "117001 is a private exchangeable bond: "},
        {"732001", "732001 is a subscription or placing code: subscription and placing codes are not traded"},
        {"519001", "519001 is a subscription or placing code: "},
        {"150001", "150001 is a graded fund: graded funds were wound up by 2020-12-31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Code(c.text).substr(0, 7 + std::string(c.want).size()), "error: " + std::string(c.want)) << c.text;
        EXPECT_FALSE(TryParseStockCode(c.text)) << c.text;
    }
}

// BSE codes of 43, 83, 87 and 88 stop trading when their stocks move to 920
// codes: six on 2025-05-06, the rest on 2025-10-09.
TEST(StockCodeTest, RetiredBseCodesAreRefusedFromTheirMove)
{
    struct Case {
        const char* code;
        const char* date;
        const char* error; // nullptr: still in use
    };
    const Case cases[] = {
        {"830799", "2025-05-05", nullptr},
        {"830799", "2025-05-06", "830799 trades as 920799 since 2025-05-06: BSE stocks trade under 920 codes"},
        {"839167", "2025-06-02", "839167 trades as 920167 since 2025-05-06"},
        {"833000", "2025-05-06", nullptr},
        {"833000", "2025-10-08", nullptr},
        {"833000", "2025-10-09", "BSE stocks trade under 920 codes since 2025-10-09: 833000 is no BSE stock on 2025-10-09"},
        {"430047", "2026-01-05", "BSE stocks trade under 920 codes since 2025-10-09"},
        {"870204", "2025-10-10", "BSE stocks trade under 920 codes since 2025-10-09"},
        {"889999", "2025-10-10", "BSE stocks trade under 920 codes since 2025-10-09"},
        {"920799", "2026-01-05", nullptr},
        {"600000", "2026-01-05", nullptr},
    };
    for (const auto& c : cases) {
        const TStockCode code = ParseStockCode(c.code);
        const TDay day = *ParseIsoDate(c.date);
        if (!c.error) {
            EXPECT_NO_THROW(RequireCodeInUse(code, day)) << c.code << " " << c.date;
            continue;
        }
        try {
            RequireCodeInUse(code, day);
            ADD_FAILURE() << c.code << " " << c.date << " accepted";
        } catch (const EExchangeRule& e) {
            EXPECT_EQ(e.Message().substr(0, std::string(c.error).size()), c.error);
        }
    }
}

TEST(StockCodeTest, NameMarksReadAsPeopleTypeThem)
{
    struct Case {
        std::string name;
        bool risk;
        bool unreformed;
        int32_t listingDay;
    };
    const Case cases[] = {
        {"ST康美", true, false, 0},
        {"*ST东方", true, false, 0},
        {"*st东方", true, false, 0},
        {"st康美", true, false, 0},
        {"* ST东方", true, false, 0},
        {" *ST东方", true, false, 0},
        {"＊ＳＴ东方", true, false, 0},
        {"\xA3\xAA\xA3\xD3\xA3\xD4\xB6\xAB\xB7\xBD", true, false, 0}, // GBK ＊ＳＴ东方
        {"\xA1\xA1ST", true, false, 0},
        {"SST前锋", true, true, 0},
        {"S*ST天海", true, true, 0},
        {"s*st天海", true, true, 0},
        {"S佳通", false, true, 0},
        {"Ｓ佳通", false, true, 0},
        {"S", false, true, 0},
        {"N中芯", false, false, 1},
        {"n中芯", false, false, 0},
        {"C中芯", false, false, 2},
        {"Ｃ中芯", false, false, 2},
        {"", false, false, 0},
        {"平安ST", false, false, 0},
        {"*S", false, false, 0},
        {"NST", false, false, 1},
        {"中国C", false, false, 0},
        // A GBK character whose trail byte is "S" is no mark.
        {"\xB0\x53T", false, false, 0},
        // GBK 锛成 and 锝成: their bytes start the UTF-8 full-width forms
        // (EF BC B3 is Ｓ), but the text is GBK.
        {"\xEF\xBC\xB3\xC9", false, false, 0},
        {"\xEF\xBD\xB3\xC9", false, false, 0},
        // A market before the name is the code's, not a mark.
        {"SH 浦发银行", false, false, 0},
        {"sz", false, false, 0},
        {".SH*ST东方", true, false, 0},
        {".SHN中芯", false, false, 1},
        {"SHN中芯", false, true, 0},
    };
    for (const auto& c : cases) {
        const TNameMarks m = ReadNameMarks(c.name);
        EXPECT_EQ(m.riskWarning, c.risk) << c.name;
        EXPECT_EQ(m.unreformed, c.unreformed) << c.name;
        EXPECT_EQ(m.listingDay, c.listingDay) << c.name;
    }
}

TEST(StockCodeTest, OneTextHoldsCodeNameOrBoth)
{
    struct Case {
        std::string text;
        const char* code; // "" for none
        std::string name;
        bool risk;
    };
    const Case cases[] = {
        {"300750", "300750", "", false},
        {"300750 宁德时代", "300750", "宁德时代", false},
        {"宁德时代 300750", "300750", "宁德时代", false},
        {"*ST东方 600001", "600001", "*ST东方", true},
        {"600001 * ST 东方", "600001", "* ST 东方", true},
        {"  000001.SZ　平安银行  ", "000001", "平安银行", false},
        {"宁德时代300750", "300750", "宁德时代", false},
        {"600001*ST东方", "600001", "*ST东方", true},
        {"宁德时代", "", "宁德时代", false},
        {"*ST东方", "", "*ST东方", true},
        {"", "", "", false},
        // GBK: 平安银行 then a GBK ideographic space and the code.
        {"\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0\xA1\xA1" "000001", "000001", "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0", false},
        // Seven digits glued to a name are no code.
        {"名字1234567", "", "名字1234567", false},
    };
    for (const auto& c : cases) {
        const TStockText t = ReadStockText(c.text);
        EXPECT_EQ(t.code ? std::string(t.code->Digits()) : "", c.code) << c.text;
        EXPECT_EQ(t.name, c.name) << c.text;
        EXPECT_EQ(t.marks.riskWarning, c.risk) << c.text;
    }
    // A word that can only be a code must read as one.
    for (const char* text : {"000001.SH 平安", "399006", "平安 SZ600000"}) {
        EXPECT_THROW(ReadStockText(text), EExchangeRule) << text;
    }
}

// A market typed as a word, or glued to the code, is the code's market: its
// "S" never reads as the unreformed mark, nor does it hide the marks after it.
TEST(StockCodeTest, MarketLettersGoWithTheCode)
{
    struct Case {
        std::string text;
        const char* code;
        std::string name;
        bool risk;
        bool unreformed;
        int32_t listingDay;
    };
    const Case cases[] = {
        {"sh 600000", "600000", "", false, false, 0},
        {"SH 600000 浦发银行", "600000", "浦发银行", false, false, 0},
        {"600000 SH", "600000", "", false, false, 0},
        {"sz 000001 平安银行", "000001", "平安银行", false, false, 0},
        {"ＳＨ　６０００００", "６０００００", "", false, false, 0},
        {"\xA3\xD3\xA3\xC8 600000", "600000", "", false, false, 0}, // GBK ＳＨ
        {"600001.SH*ST东方", "600001", "*ST东方", true, false, 0},
        {"688981.SHN中芯", "688981", "N中芯", false, false, 1},
        {"600000sh浦发银行", "600000", "浦发银行", false, false, 0},
        {"SH600000浦发银行", "600000", "浦发银行", false, false, 0},
        {"浦发银行SH600000", "600000", "浦发银行", false, false, 0},
        {"ＳＨ６０００００S佳通", "600000", "S佳通", false, true, 0},
        {"SH 600001*ST东方 ", "600001", "*ST东方", true, false, 0},
        {"浦发银行600000 sh", "600000", "浦发银行", false, false, 0},
        // A real mark after the market still counts.
        {"sh 600001 *ST东方", "600001", "*ST东方", true, false, 0},
        {"SH 600000 S佳通", "600000", "S佳通", false, true, 0},
        // The GBK name 锛成 (EF BC B3 C9) is no full-width "S".
        {"\xEF\xBC\xB3\xC9 600000", "600000", "\xEF\xBC\xB3\xC9", false, false, 0},
        {"600000" + std::string(11, ' '), "600000", "", false, false, 0},
    };
    for (const auto& c : cases) {
        const TStockText t = ReadStockText(c.text);
        ASSERT_TRUE(t.code) << c.text;
        EXPECT_EQ(t.code->Digits(), ParseStockCode(c.code).Digits()) << c.text;
        EXPECT_EQ(t.name, c.name) << c.text;
        EXPECT_EQ(t.marks.riskWarning, c.risk) << c.text;
        EXPECT_EQ(t.marks.unreformed, c.unreformed) << c.text;
        EXPECT_EQ(t.marks.listingDay, c.listingDay) << c.text;
    }
    // A market that is not the code's is refused, as "600000.SZ" is.
    for (const char* text : {"SZ 600000", "600000 sz 浦发银行", "SH600000 SZ", "000001.SH平安银行", "平安银行SH000001",
                             "SH 000001平安银行"}) {
        EXPECT_THROW(ReadStockText(text), EExchangeRule) << text;
    }
}

} // namespace
} // namespace orlent
