/*
 * Runs the two CSV entry points end to end over string streams. ProcessCalcCsv appends limit-up
 * and limit-down prices to code,name,price lines, and ProcessExchangeCsv also appends board and
 * rate, judged by the builtin rule table, a trading date and a trading calendar. Each run writes
 * accepted lines to the output with their original endings, writes one numbered message per bad
 * line to the errors stream, and returns the count of bad lines. Program, Exchange and Named each
 * wrap one run and collect those three results. The fixture fixes the float environment and the
 * '.' separator that price parsing and printing read.
 */
#include "calc/CalcCsv.h"
#include "calc/LimitPrice.h"
#include "base/NumText.h"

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
    // Restores '.' because FastPriceTextMatchesThePicture switches the separator to ',' partway
    // through.
    void TearDown() override { SetDecimalSeparator('.'); }
};

// One run's result: the bad-line count, everything written out, and every error message.
struct CsvResult {
    long bad;
    std::string out;
    std::string errors;
};

// UTF-8 is the default code page. Passing CP_GBK changes how double-byte names split into
// characters, which decides whether a name carries a risk mark.
CsvResult Program(const std::string& input, int codePage = CP_UTF8_TEXT)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream errors;
    const long bad = ProcessCalcCsv(in, out, errors, codePage);
    return {bad, out.str(), errors.str()};
}

// Runs the builtin rule table as of the given ISO date. The parsed date is dereferenced directly,
// so every caller passes a date text that parses.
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
// The fixed explanation appended to every unsupported-code error; ExchangeBadLinesSayWhy compares
// it verbatim.
const std::string kAccepted = "only A shares of the main board, ChiNext, STAR and BSE, written 600000, 600000.SH or "
                              "SH600000 (also SZ and BJ, any case, full-width; 1 for 000001)";

TEST_F(CalcCsvTest, FastPriceTextMatchesThePicture)
{
    // Reference path: the cents are divided into a single and printed through kPricePicture. Its
    // final character is dropped so the text compares with AppendPriceText's output.
    auto viaPicture = [](int32_t cents) {
        std::string text = FormatPicture(kPricePicture, RoundToSingle(static_cast<long double>(cents) / 100.0L));
        text.pop_back();
        return text;
    };
    // AppendPriceText appends, so starting from "x" also checks that existing text is kept.
    // substr(1) removes the "x" before comparing.
    auto fast = [](int32_t cents) {
        std::string text = "x";
        AppendPriceText(text, cents);
        return text.substr(1);
    };
    // Every cent from -200.00 to 200.00 is compared one by one.
    for (int32_t cents = -20000; cents <= 20000; ++cents)
        ASSERT_EQ(fast(cents), viaPicture(cents)) << cents;
    // Strided through the range where a single still holds every cent, and
    // over the edge where the stored single prints a cent off.
    for (int32_t cents = 20000; cents < 13'107'200; cents += 997)
        ASSERT_EQ(fast(cents), viaPicture(cents)) << cents;
    // Every cent from 131,071.00 to 131,074.00 is compared, across 131,072.00, where the stored
    // single no longer holds each cent.
    for (int32_t cents = 13'107'100; cents <= 13'107'400; ++cents)
        ASSERT_EQ(fast(cents), viaPicture(cents)) << cents;
    for (int32_t cents : {13'107'201, 214'748'364, INT32_MAX, -13'107'201, INT32_MIN + 1})
        EXPECT_EQ(fast(cents), viaPicture(cents)) << cents;
    // 13,107,201 cents is 131,072.01, yet both paths print 131072.02. The fast path matches what
    // the single prints, not the exact cents.
    EXPECT_EQ(fast(13'107'201), "131072.02");
    // The fast path reads the same separator as the picture does.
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
    // Each line gets its two prices inserted before its own ending, and a header line gets two
    // column names. A last line without an ending takes the ending of the line before it, and a
    // lone CR or CR LF standing alone is a blank line and is skipped. Quoted code and price come
    // back bare, while a name holding a comma or quotes stays quoted. Worked: 12.34 × 1.1 = 13.574
    // prints 13.57, and 12.34 × 0.9 = 11.106 prints 11.11. A *ST name gets 5 %, so 10 gives 10.50
    // and 9.50. 0.01 gives 0.01 both ways.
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
        {"input ends in a CR", "1,a,10\r\n2,b,10\r", "1,a,10,11.00,9.00\r\n2,b,10,11.00,9.00\r"},
        {"lone CR ends lines", "1,a,10\r2,b,10\r3,c,10", "1,a,10,11.00,9.00\r2,b,10,11.00,9.00\r3,c,10,11.00,9.00\r"},
        {"mixed endings", "1,a,10\r\r\n2,b,10\n\r3,c,10\r\n", "1,a,10,11.00,9.00\r2,b,10,11.00,9.00\n3,c,10,11.00,9.00\r\n"},
        {"lone CR at the end", "1,a,10\n\r", "1,a,10,11.00,9.00\n"},
        {"blank lines skipped", "\n\r\n1,a,10\n", "1,a,10,11.00,9.00\n"},
        {"quoted name holding a comma", "600000,\"N南,方\",8.88\n", "600000,\"N南,方\",8.88,12.79,4.97\n"},
        {"all fields quoted", "\"600000\",\"浦发\"\"银行\"\"\",\"9.26\"\n", "600000,\"浦发\"\"银行\"\"\",9.26,10.19,8.33\n"},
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
    // The same two bytes read under GBK form one character, so the name has no risk mark and keeps
    // 10 %.
    EXPECT_EQ(Program("1,\xB0\x53,10\n", CP_GBK).out, "1,\xB0\x53,10,11.00,9.00\n");
}

TEST_F(CalcCsvTest, BadLinesAreNumberedAndQuotedEscaped)
{
    // Ten bytes over kMaxCsvLineBytes on one line, so that line is reported only as longer than
    // the limit.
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
    // Only the first line can be a header, and only when its code is none.
    EXPECT_EQ(Program("1,a,10\ncode,name,price\n").errors, "line 2: 'price' is not a valid floating point value\n");
    EXPECT_EQ(Program("1,a,x\n2,b,10\n").errors, "line 1: 'x' is not a valid floating point value\n");
    // A name holding a comma unquoted is an error, never a shifted line.
    EXPECT_EQ(Program("600000,N南,方,8.88\n").errors,
              "line 1: 4 fields, expected 3 (code,name,price): a field holding a comma must be quoted\n");
    EXPECT_EQ(Program("code,name,price,day\n").errors,
              "line 1: 4 fields, expected 3 (code,name,price): a field holding a comma must be quoted\n");
    // A first line that does not split is an error, not a header.
    EXPECT_EQ(Program("price\n1,a,10\n").errors, "line 1: expected code,name,price\n");
}

TEST_F(CalcCsvTest, ExchangeRulesAppendBoardAndRate)
{
    // The header names its fourth column, so the fourth field is the listing day. The star line
    // with 3 days gets none and with 6 days gets 20 %, and an empty fourth field leaves the usual
    // rate. Names starting with N get none throughout. *ST at 0.09 is the edge case: 0.0945 and
    // 0.0855 both round back to 0.09.
    const CsvResult r = Exchange(kGbkHeader + ",上市天数\r\n"
                                 "600000,浦发银行,10\r\n"
                                 "000001," + kGbkName + ",12.34\r\n"
                                 "300750,宁德时代,1.15\r\n"
                                 "688981,N中芯,10\r\n"
                                 "688981,中芯国际,10,3\r\n"
                                 "688981,中芯国际,10,6\r\n"
                                 "830799,艾融软件,2.45,\r\n"
                                 "600001,*ST东方,0.09\r\n"
                                 "600002,N新股,10\r\n");
    EXPECT_EQ(r.out, kGbkHeader + ",上市天数,limit_up,limit_down,board,rate\r\n"
                                  "600000,浦发银行,10,11.00,9.00,main,10%\r\n"
                                  "000001," + kGbkName + ",12.34,13.57,11.11,main,10%\r\n"
                                  "300750,宁德时代,1.15,1.38,0.92,chinext,20%\r\n"
                                  "688981,N中芯,10,none,none,star,none\r\n"
                                  "688981,中芯国际,10,3,none,none,star,none\r\n"
                                  "688981,中芯国际,10,6,12.00,8.00,star,20%\r\n"
                                  "830799,艾融软件,2.45,,3.18,1.72,bse,30%\r\n"
                                  "600001,*ST东方,0.09,0.09,0.09,main,5%\r\n"
                                  "600002,N新股,10,none,none,main,none\r\n");
    EXPECT_EQ(r.errors, "");
    // The first-day band of an older listing.
    EXPECT_EQ(Exchange("600002,N新股,10\n", "2015-06-01").out, "600002,N新股,10,14.40,6.40,main,+44%/-36%\n");
}

// One line in, one line out or one error: every form of the table, with
// the header (if any) that comes before it.
TEST_F(CalcCsvTest, ExchangeLinesComeBackOrFailNeverReinterpreted)
{
    // The output header expected after the named listing_day header. Cases without a header expect
    // no header line, and their line is numbered 1 instead of 2.
    const std::string listingHeader = "code,name,price,listing_day\n";
    const std::string listingHeaderOut = "code,name,price,listing_day,limit_up,limit_down,board,rate\n";
    struct Case {
        const char* date;
        std::string header;
        std::string line;
        std::string out; // without the header's line
        std::string error;
    };
    // A four-field line with no header naming a listing day gets this one message, so "11,74" is
    // never read as price 11 and day 74.
    const std::string decimalComma = "4 fields, expected 3 (code,name,price): a listing-day column needs a header "
                                     "line naming it, and a price takes a decimal point, not a comma";
    // A listing day is not trimmed (" 6" fails), and a date may be compact (20260928). A quote
    // inside an unquoted field is kept, and the field is re-quoted on output. Blanks around a code
    // and full-width digits are accepted. A blank inside "* ST" means no risk mark, and an S
    // prefix gives 5 % on the main board while the chinext line stays at 20 %.
    const Case cases[] = {
        // A decimal comma or a thousands separator never passes as a listing day.
        {"2024-06-03", "", "000001,平安银行,11,74", "", decimalComma},
        {"2024-06-03", "", "600519,贵州茅台,1,420.00", "", decimalComma},
        {"2024-06-03", listingHeader, "600519,贵州茅台,1,420.00", "",
         "listing day '420.00' must be empty, a whole number from 1 to 100000, or the listing date YYYY-MM-DD"},
        {"2024-06-03", listingHeader, "600519,贵州茅台,1,420.00,", "",
         "5 fields, expected 3 or 4 (code,name,price,listing_day): a field holding a comma must be quoted"},
        {"2024-06-03", listingHeader, "688981,中芯国际,10, 6", "", "listing day ' 6' must be empty"},
        // The listing day as a date: trading days are counted from it (closed
        // 2026-10-01 to 10-07, so 10-09 is the fifth).
        {"2026-10-09", listingHeader, "301001,a,50,2026-09-28", "301001,a,50,2026-09-28,none,none,chinext,none", ""},
        {"2026-10-12", listingHeader, "301001,a,50,20260928", "301001,a,50,20260928,60.00,40.00,chinext,20%", ""},
        {"2026-10-12", listingHeader, "301001,a,50,2026-10-01", "",
         "the listing date 2026-10-01 is not a trading day (National Day); the next is 2026-10-08"},
        {"2026-10-12", listingHeader, "301001,a,50,2026-13-01", "", "listing day '2026-13-01' must be empty"},
        // A first line with a code is data, whatever its price.
        {"2024-06-03", "", "600000,浦发银行,9,26", "", decimalComma},
        {"2024-06-03", "", "600000,浦发银行,abc", "", "'abc' is not a price (digits with at most 2 decimals)"},
        // RFC 4180 quoting, read and written back.
        {"2024-06-03", "", "\"600000\",\"浦发银行\",\"9.26\"", "600000,浦发银行,9.26,10.19,8.33,main,10%", ""},
        {"2024-06-03", "", "600000,\"浦发,银行\",10", "600000,\"浦发,银行\",10,11.00,9.00,main,10%", ""},
        {"2024-06-03", "", "600000,\"N \"\"new\"\"\",10", "600000,\"N \"\"new\"\"\",10,none,none,main,none", ""},
        {"2024-06-03", "", "600000,\"11,74\",5", "600000,\"11,74\",5,5.50,4.50,main,10%", ""},
        {"2024-06-03", "", "600000,a,\"11,74\"", "", "'11,74' is not a price (digits with at most 2 decimals)"},
        {"2024-06-03", "", "600000,\"abc,10", "", "a quoted field is not closed on its line"},
        {"2024-06-03", "", "600000,\"a\"b,10", "", "text after a field's closing quote"},
        {"2024-06-03", "", "600000,a\"b,10", "600000,\"a\"\"b\",10,11.00,9.00,main,10%", ""},
        // Codes as traders and spreadsheets write them.
        {"2024-06-03", "", "600000.SH,a,10", "600000.SH,a,10,11.00,9.00,main,10%", ""},
        {"2024-06-03", "", "sh600000,a,10", "sh600000,a,10,11.00,9.00,main,10%", ""},
        {"2024-06-03", "", "SZ000001,a,10", "SZ000001,a,10,11.00,9.00,main,10%", ""},
        {"2024-06-03", "", "1,平安银行,10", "1,平安银行,10,11.00,9.00,main,10%", ""},
        {"2024-06-03", "", " 300750.SZ ,a,10", " 300750.SZ ,a,10,12.00,8.00,chinext,20%", ""},
        {"2024-06-03", "", "８３０７９９,a,10.05", "８３０７９９,a,10.05,13.06,7.04,bse,30%", ""},
        {"2024-06-03", "", "BJ830799,a,10.03", "BJ830799,a,10.03,13.03,7.03,bse,30%", ""},
        {"2024-06-03", "", "000001.SH,a,10", "",
         "code '000001.SH': 000001 trades in Shenzhen (SZ); with SH it is another security, such as an index"},
        // Marks as people type them; unreformed shares stay at 5 %.
        {"2024-06-03", "", "600001,*st东方,10", "600001,*st东方,10,10.50,9.50,main,5%", ""},
        {"2024-06-03", "", "600001,＊ＳＴ东方,10", "600001,＊ＳＴ东方,10,10.50,9.50,main,5%", ""},
        {"2026-09-01", "", "600001,* ST东方,10", "600001,* ST东方,10,11.00,9.00,main,10%", ""},
        {"2026-09-01", "", "600001,S佳通,10", "600001,S佳通,10,10.50,9.50,main,5%", ""},
        {"2026-09-01", "", "600001,S*ST天海,10", "600001,S*ST天海,10,10.50,9.50,main,5%", ""},
        {"2026-09-01", "", "300001,S名字,10", "300001,S名字,10,12.00,8.00,chinext,20%", ""},
    };
    for (const auto& c : cases) {
        const CsvResult r = Exchange(c.header + c.line + "\n", c.date);
        const std::string headerOut = c.header.empty() ? "" : listingHeaderOut;
        EXPECT_EQ(r.out, headerOut + (c.out.empty() ? "" : c.out + "\n")) << c.line;
        const std::string lineNumber = c.header.empty() ? "1" : "2";
        EXPECT_EQ(r.errors.substr(0, std::min(r.errors.size(), 8 + c.error.size())),
                  c.error.empty() ? "" : "line " + lineNumber + ": " + c.error)
            << c.line;
        EXPECT_EQ(r.bad, c.error.empty() ? 0 : 1) << c.line;
    }
}

TEST_F(CalcCsvTest, ExchangeBadLinesSayWhy)
{
    const CsvResult r = Exchange("code,name,price,day\n"
                                 "900901,B股,1.5\n"
                                 "600000,a,2.675\n"
                                 "688001,b,10\n"
                                 "600000,c,10,0\n"
                                 "600000,d,-3\n"
                                 "\xB0\x53\xB0,e,10\n"
                                 "600000,f,10\n" +
                                     std::string("600000,g,1\0" "0\n", 13),
                                 "2019-07-19");
    EXPECT_EQ(r.out, "code,name,price,day,limit_up,limit_down,board,rate\n600000,f,10,11.00,9.00,main,10%\n");
    EXPECT_EQ(r.errors, "line 2: unsupported code '900901': " + kAccepted + "\n"
              "line 3: '2.675' has more than 2 decimals: prices are quoted in cents\n"
              "line 4: 2019-07-19 lies before the star board's first day in the rules, 2019-07-22\n"
              "line 5: listing day '0' must be empty, a whole number from 1 to 100000, or the listing date YYYY-MM-DD\n"
              "line 6: '-3' is negative: a price lies above zero\n"
              "line 7: unsupported code '\\xB0S\\xB0': " + kAccepted + "\n"
              "line 9: '1\\x000' is not a price (digits with at most 2 decimals)\n");
    EXPECT_EQ(r.bad, 7);
}

// A line over the limit whose lone CR is the last byte a read brought
// ended there: the next line is the next line, at the full size and with a
// small buffer alike.
TEST_F(CalcCsvTest, LongLineEndingInALoneCrAtTheEndOfARead)
{
    struct Case {
        size_t maxLine;
        size_t lineBytes; // the long line with its CR fills the first read
    };
    // The cases are the full limit with a line of twice the limit less one byte, and a 16-byte
    // limit with lines of 31 and 20 bytes. Together they reach the read boundary at both buffer
    // sizes.
    for (const Case c : {Case{kMaxCsvLineBytes, 2 * kMaxCsvLineBytes - 1}, Case{16, 31}, Case{16, 20}}) {
        std::istringstream in(std::string(c.lineBytes, 'x') + "\r1,a,10\n2,b,10\r\n");
        std::ostringstream out;
        std::ostringstream errors;
        TCsvOptions options;
        // Shrinking maxLineBytes reaches the over-limit path with short input.
        options.maxLineBytes = c.maxLine;
        // Only the long line is bad. The CR after it ended it, so "1,a,10" comes out whole with
        // its own LF ending, neither joined to the long line nor preceded by a blank line.
        EXPECT_EQ(ProcessCalcCsv(in, out, errors, CP_UTF8_TEXT, options), 1) << c.maxLine;
        EXPECT_EQ(out.str(), "1,a,10,11.00,9.00\n2,b,10,11.00,9.00\r\n") << c.maxLine;
        EXPECT_EQ(errors.str(), "line 1: longer than " + std::to_string(c.maxLine) + " bytes\n") << c.maxLine;
    }
}

// Like Exchange, but passes the builtin trading calendar and the given TCsvOptions explicitly.
CsvResult Named(const std::string& input, const TCsvOptions& options = {}, const char* date = "2024-06-03")
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream errors;
    const long bad = ProcessExchangeCsv(in, out, errors, TExchangeRuleTable::Builtin(), *ParseIsoDate(date),
                                        TTradingCalendar::Builtin(), options);
    return {bad, out.str(), errors.str()};
}

// Cells as exports write them, each row written back as it came with its
// limit cells; a row without a result keeps its cells.
TEST_F(CalcCsvTest, ExportRowsKeepTheirCells)
{
    // A Chinese tab-separated header. Its output gains four Chinese column names, separated by
    // tabs like the input.
    const std::string header = "代码\t名称\t昨收\n";
    const std::string headerOut = "代码\t名称\t昨收\t涨停价\t跌停价\t板块\t涨跌幅限制\n";
    struct Case {
        const char* label;
        std::string row;
        std::string out;
        std::string error;
    };
    // Rows come back as typed, with blanks and formula wrappers included, while their values are
    // read trimmed and unwrapped. A failing row gets empty result cells so it reaches the header's
    // width plus four: "600000\tx" gains five tabs to make seven cells, and a four-cell row gains
    // four tabs. A row of empty cells comes back unchanged with no error.
    const Case cases[] = {
        {"blanks and full-width blanks", " 600000　\t　浦发银行 \t 10 ", " 600000　\t　浦发银行 \t 10 \t11.00\t9.00\tmain\t10%", ""},
        // B0 A1 is a GBK character, not the start of a full-width blank.
        {"GBK name ending in A1", "600000\t\xB0\xA1\xA1\xA1\t10", "600000\t\xB0\xA1\xA1\xA1\t10\t11.00\t9.00\tmain\t10%", ""},
        {"GBK risk warning padded", "600001\t\xA1\xA1*ST\xA1\xA1\t10", "600001\t\xA1\xA1*ST\xA1\xA1\t10\t10.50\t9.50\tmain\t5%",
         ""},
        {"quoted cell holding a tab", "600000\t\"a\tb\"\t10", "600000\t\"a\tb\"\t10\t11.00\t9.00\tmain\t10%", ""},
        {"formula cells", "=\"600000\"\t=\"*ST\"\t=\"10\"", "=\"600000\"\t=\"*ST\"\t=\"10\"\t10.50\t9.50\tmain\t5%", ""},
        {"short row padded under its header", "600000\tx", "600000\tx\t\t\t\t\t", "no price"},
        {"too many cells", "600000\tx\t10\t7", "600000\tx\t10\t7\t\t\t\t", "4 fields, the header has 3"},
        {"no value", "600000\tx\t--", "600000\tx\t--\t\t\t\t", "no price ('--')"},
        {"bad price", "600000\tx\t9.999", "600000\tx\t9.999\t\t\t\t", "'9.999' has more than 2 decimals"},
        {"unclosed quote", "600000\t\"x\t10", "600000\t\"x\t10\t\t\t\t", "a quoted field is not closed"},
        {"empty cells pass", "\t\t", "\t\t", ""},
    };
    for (const auto& c : cases) {
        const CsvResult r = Named(header + c.row + "\n");
        EXPECT_EQ(r.out, headerOut + c.out + "\n") << c.label;
        EXPECT_EQ(r.errors.substr(0, std::min(r.errors.size(), 8 + c.error.size())),
                  c.error.empty() ? "" : "line 2: " + c.error)
            << c.label;
        EXPECT_EQ(r.bad, c.error.empty() ? 0 : 1) << c.label;
    }
}

// Which first line is a header, and how it is read.
TEST_F(CalcCsvTest, HeadersReadByPositionOrByName)
{
    struct Case {
        const char* label;
        std::string in;
        std::string out;
        std::string errors;
    };
    // Title and source lines around a named header are skipped and reported in one summary line. A
    // one-field line before positional data is reported as a bad line instead.
    const Case cases[] = {
        // A fourth column is the listing day only where it is named so.
        {"unnamed fourth column kept", "a,b,c,d\n688981,中芯,10,3\n",
         "a,b,c,d,limit_up,limit_down,board,rate\n688981,中芯,10,3,12.00,8.00,star,20%\n", ""},
        {"named fourth column read", "a,b,c,上市天数\n688981,中芯,10,6\n",
         "a,b,c,上市天数,limit_up,limit_down,board,rate\n688981,中芯,10,6,12.00,8.00,star,20%\n", ""},
        {"listing day read by name", "名称\t上市天数\t代码\t昨收\n中芯\t6\t688981\t10\n",
         "名称\t上市天数\t代码\t昨收\t涨停价\t跌停价\t板块\t涨跌幅限制\n中芯\t6\t688981\t10\t12.00\t8.00\tstar\t20%\n", ""},
        {"names in another order", "名称,昨收,代码\n浦发银行,10,600000\n",
         "名称,昨收,代码,涨停价,跌停价,板块,涨跌幅限制\n浦发银行,10,600000,11.00,9.00,main,10%\n", ""},
        {"English names in any case", "Name\tCODE\tPrice\nx\t600000\t10\n",
         "Name\tCODE\tPrice\tlimit_up\tlimit_down\tboard\trate\nx\t600000\t10\t11.00\t9.00\tmain\t10%\n", ""},
        {"two title lines, a source line amid blank lines", "title one\r\n\r\ntitle two\r\n代码,名称,昨收,x\r\n600000,a,10,\r\n\r\n#数据来源:x\r\n",
         "代码,名称,昨收,x,涨停价,跌停价,板块,涨跌幅限制\r\n600000,a,10,,11.00,9.00,main,10%\r\n",
         "skipped 2 lines before the header and 1 after the data\n"},
        {"a lone word before data is a bad line", "word\n600000,a,10\n", "600000,a,10,11.00,9.00,main,10%\n",
         "line 1: expected code,name,price\n"},
        {"a source line after a positional file", "code,name,price\n600000,a,10\n数据来源:x\n",
         "code,name,price,limit_up,limit_down,board,rate\n600000,a,10,11.00,9.00,main,10%\n",
         "skipped 1 line after the data\n"},
    };
    for (const auto& c : cases) {
        const CsvResult r = Named(c.in);
        EXPECT_EQ(r.out, c.out) << c.label;
        EXPECT_EQ(r.errors, c.errors) << c.label;
    }
    std::string titles;
    for (size_t i = 0; i < 9; ++i)
        titles += "title\n";
    // Nine titles are more than the header search takes, so no header is found and all 11 lines
    // are bad: the nine titles, the named header and the tab-separated data line, none of them a
    // code,name,price line.
    const CsvResult many = Named(titles + "代码\t名称\t昨收\n600000\ta\t10\n");
    EXPECT_EQ(many.bad, 11) << "a file with more title lines than an export has is read as today";
}

// The output stream failing ends the run: nothing is read after it.
TEST_F(CalcCsvTest, FailedOutputStopsTheRun)
{
    std::string input;
    // Twenty thousand lines make an input far larger than one read. With badbit already set on the
    // output, the run has to stop before consuming all of it, which the stream position shows.
    for (int i = 0; i < 20000; ++i)
        input += "600000,a,10\n";
    std::istringstream in(input);
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    std::ostringstream errors;
    ProcessExchangeCsv(in, out, errors, TExchangeRuleTable::Builtin(), *ParseIsoDate("2024-06-03"));
    EXPECT_LT(in.tellg(), static_cast<std::streamoff>(input.size()));
}

} // namespace
} // namespace orlent
