#include "calc/CalcCsv.h"
#include "calc/LimitPrice.h"
#include "calc/NumText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orlent {
namespace {

class CalcCsvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFloatEnvironment();
        SetDecimalSeparator('.');
    }
    void TearDown() override { SetDecimalSeparator('.'); }
};

struct CsvResult {
    long bad;
    std::string out;
    std::string errors;
};

CsvResult Program(const std::string& input, int codePage = CP_UTF8_TEXT)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream errors;
    const long bad = ProcessCalcCsv(in, out, errors, codePage);
    return {bad, out.str(), errors.str()};
}

CsvResult Exchange(const std::string& input, const char* date = "2024-06-03")
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream errors;
    const long bad = ProcessExchangeCsv(in, out, errors, TExchangeRuleTable::Builtin(), *ParseIsoDate(date));
    return {bad, out.str(), errors.str()};
}

// GBK bytes of 代码,名称,昨收 and 平安银行.
const std::string kGbkHeader = "\xB4\xFA\xC2\xEB,\xC3\xFB\xB3\xC6,\xD7\xF2\xCA\xD5";
const std::string kGbkName = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";
const std::string kAccepted = "only A shares of the main board, ChiNext, STAR and BSE, written 600000, 600000.SH or "
                              "SH600000 (also SZ and BJ, any case, full-width; 1 for 000001)";

TEST_F(CalcCsvTest, FastPriceTextMatchesThePicture)
{
    auto viaPicture = [](int32_t cents) {
        std::string text = FormatPicture(kPricePicture, RoundToSingle(static_cast<long double>(cents) / 100.0L));
        text.pop_back();
        return text;
    };
    auto fast = [](int32_t cents) {
        std::string text = "x";
        AppendPriceText(text, cents);
        return text.substr(1);
    };
    for (int32_t cents = -20000; cents <= 20000; ++cents)
        ASSERT_EQ(fast(cents), viaPicture(cents)) << cents;
    // Strided through the range where a single still holds every cent, and
    // over the edge where the stored single prints a cent off.
    for (int32_t cents = 20000; cents < 13'107'200; cents += 997)
        ASSERT_EQ(fast(cents), viaPicture(cents)) << cents;
    for (int32_t cents = 13'107'100; cents <= 13'107'400; ++cents)
        ASSERT_EQ(fast(cents), viaPicture(cents)) << cents;
    for (int32_t cents : {13'107'201, 214'748'364, INT32_MAX, -13'107'201, INT32_MIN + 1})
        EXPECT_EQ(fast(cents), viaPicture(cents)) << cents;
    EXPECT_EQ(fast(13'107'201), "131072.02");
    SetDecimalSeparator(',');
    EXPECT_EQ(fast(950), "9,50");
    EXPECT_EQ(fast(950), viaPicture(950));
}

TEST_F(CalcCsvTest, ProgramRulesKeepHeadersEndingsAndBytes)
{
    struct Case {
        const char* label;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "1,a,10\n2,b,0.01\n", "1,a,10,11.00,9.00\n2,b,0.01,0.01,0.01\n"},
        {"english header", "code,name,price\n1,a,10\n", "code,name,price,limit_up,limit_down\n1,a,10,11.00,9.00\n"},
        {"GBK header, CR LF", kGbkHeader + "\r\n000001," + kGbkName + ",12.34\r\n",
         kGbkHeader + ",limit_up,limit_down\r\n000001," + kGbkName + ",12.34,13.57,11.11\r\n"},
        {"UTF-8 mark kept", "\xEF\xBB\xBF代码,名称,昨收\n1,*ST东方,10\n",
         "\xEF\xBB\xBF代码,名称,昨收,limit_up,limit_down\n1,*ST东方,10,10.50,9.50\n"},
        {"mark, no header", "\xEF\xBB\xBF" "1,a,10\n", "\xEF\xBB\xBF" "1,a,10,11.00,9.00\n"},
        {"each line keeps its ending", "1,a,10\r\n2,b,10\n3,c,10\r\n",
         "1,a,10,11.00,9.00\r\n2,b,10,11.00,9.00\n3,c,10,11.00,9.00\r\n"},
        {"last line without newline", "1,a,10\r\n2,b,10", "1,a,10,11.00,9.00\r\n2,b,10,11.00,9.00\r\n"},
        {"input ends in a CR", "1,a,10\r\n2,b,10\r", "1,a,10,11.00,9.00\r\n2,b,10,11.00,9.00\r\n"},
        {"lone CR at the end", "1,a,10\n\r", "1,a,10,11.00,9.00\n"},
        {"blank lines skipped", "\n\r\n1,a,10\n", "1,a,10,11.00,9.00\n"},
        {"name holding commas", "600000,N南,方,8.88\n", "600000,N南,方,8.88,12.79,4.97\n"},
        // A GBK character whose trail byte is "S" (B0 53) is not an ST name,
        // though a UTF-8 system reads bytes.
        {"GBK trail byte", "1,\xB0\x53,10\n", "1,\xB0\x53,10,11.00,9.00\n"},
        // Prices above the single's exact range print as the window does.
        {"large", "1,a,131072.01\n", "1,a,131072.01,144179.22,117964.81\n"},
    };
    for (const auto& c : cases) {
        const CsvResult r = Program(c.in);
        EXPECT_EQ(r.out, c.out) << c.label;
        EXPECT_EQ(r.errors, "") << c.label;
        EXPECT_EQ(r.bad, 0) << c.label;
    }
    // A UTF-8 line on a GBK system: read as GBK the "S" after 中 would be
    // a trail byte (AD 53) and the name not an ST name.
    EXPECT_EQ(Program("1,中S,10\n", CP_GBK).out, "1,中S,10,10.50,9.50\n");
    EXPECT_EQ(Program("1,\xB0\x53,10\n", CP_GBK).out, "1,\xB0\x53,10,11.00,9.00\n");
}

TEST_F(CalcCsvTest, BadLinesAreNumberedAndQuotedEscaped)
{
    std::string longLine(kMaxCsvLineBytes + 10, 'x');
    const CsvResult r = Program("code,name,price\n1,a,abc\n2,b,\x1B]0;title\x07\n3,c," + std::string("\xD7\xF2\xCA\xD5") +
                                "\nbroken\n4,d,a\\b\n" + longLine + "\n5,e,10\n6,f,1e500\n7,g,昨收\n8,h,10");
    EXPECT_EQ(r.out, "code,name,price,limit_up,limit_down\n5,e,10,11.00,9.00\n8,h,10,11.00,9.00\n");
    EXPECT_EQ(r.errors, "line 2: 'abc' is not a valid floating point value\n"
                        "line 3: '\\x1B]0;title\\x07' is not a valid floating point value\n"
                        "line 4: '\\xD7\\xF2\\xCA\\xD5' is not a valid floating point value\n"
                        "line 5: expected code,name,price\n"
                        "line 6: 'a\\\\b' is not a valid floating point value\n"
                        "line 7: longer than 65536 bytes\n"
                        "line 9: Floating point overflow\n"
                        "line 10: '昨收' is not a valid floating point value\n");
    EXPECT_EQ(r.bad, 8);
    // Only the first line can be a header.
    EXPECT_EQ(Program("1,a,10\ncode,name,price\n").errors, "line 2: 'price' is not a valid floating point value\n");
    // A first line that does not split is an error, not a header.
    EXPECT_EQ(Program("price\n1,a,10\n").errors, "line 1: expected code,name,price\n");
}

TEST_F(CalcCsvTest, ExchangeRulesAppendBoardAndRate)
{
    const CsvResult r = Exchange(kGbkHeader + "\r\n"
                                 "600000,浦发银行,10\r\n"
                                 "000001," + kGbkName + ",12.34\r\n"
                                 "300750,宁德时代,1.15\r\n"
                                 "688981,N中芯,10\r\n"
                                 "688981,中芯国际,10,3\r\n"
                                 "688981,中芯国际,10,6\r\n"
                                 "830799,艾融软件,2.45,\r\n"
                                 "600001,*ST东方,0.09\r\n"
                                 "600002,N新股,10\r\n"
                                 "600003,A,B,0.49\r\n");
    EXPECT_EQ(r.out, kGbkHeader + ",limit_up,limit_down,board,rate\r\n"
                                  "600000,浦发银行,10,11.00,9.00,main,10%\r\n"
                                  "000001," + kGbkName + ",12.34,13.57,11.11,main,10%\r\n"
                                  "300750,宁德时代,1.15,1.38,0.92,chinext,20%\r\n"
                                  "688981,N中芯,10,none,none,star,none\r\n"
                                  "688981,中芯国际,10,3,none,none,star,none\r\n"
                                  "688981,中芯国际,10,6,12.00,8.00,star,20%\r\n"
                                  "830799,艾融软件,2.45,,3.18,1.72,bse,30%\r\n"
                                  "600001,*ST东方,0.09,0.09,0.09,main,5%\r\n"
                                  "600002,N新股,10,none,none,main,none\r\n"
                                  "600003,A,B,0.49,0.54,0.44,main,10%\r\n");
    EXPECT_EQ(r.errors, "");
    // The first-day band of an older listing.
    EXPECT_EQ(Exchange("600002,N新股,10\n", "2015-06-01").out, "600002,N新股,10,14.40,6.40,main,+44%/-36%\n");
    // A header with the listing-day column comes back with the new columns.
    EXPECT_EQ(Exchange("\xEF\xBB\xBF代码,名称,昨收,上市天数\n688981,中芯国际,10,6\n").out,
              "\xEF\xBB\xBF代码,名称,昨收,上市天数,limit_up,limit_down,board,rate\n"
              "688981,中芯国际,10,6,12.00,8.00,star,20%\n");
}

TEST_F(CalcCsvTest, ExchangeBadLinesSayWhy)
{
    const CsvResult r = Exchange("code,name,price\n"
                                 "900901,B股,1.5\n"
                                 "600000,a,2.675\n"
                                 "688001,b,10\n"
                                 "600000,c,10,0\n"
                                 "600000,d,-3\n"
                                 "\xB0\x53\xB0,e,10\n"
                                 "600000,f,10\n",
                                 "2019-07-19");
    EXPECT_EQ(r.out, "code,name,price,limit_up,limit_down,board,rate\n600000,f,10,11.00,9.00,main,10%\n");
    EXPECT_EQ(r.errors,
              "line 2: unsupported code '900901': " + kAccepted + "\n"
              "line 3: '2.675' has more than 2 decimals: prices are quoted in cents\n"
              "line 4: 2019-07-19 lies before the star board's first day in the rules, 2019-07-22\n"
              "line 5: listing day '0' must be 1 to 100000\n"
              "line 6: '-3' is negative: a price lies above zero\n"
              "line 7: unsupported code '\\xB0S\\xB0': " + kAccepted + "\n");
    EXPECT_EQ(r.bad, 6);
}

} // namespace
} // namespace orlent
