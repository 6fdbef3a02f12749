#include "base/AsciiText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

using namespace orlent;

namespace {

// The runtime's conversion, as skin descriptions and dotted addresses use it.
TEST(AsciiText, IntegerTexts)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0", true, 0},           {"+5", true, 5},          {"  7", true, 7},        {"-0x10", true, -16},
        {"$ffffffff", true, -1},  {"$100000000", false, 0}, {"", false, 0},          {"-", false, 0},
        {"$", false, 0},          {"1 ", false, 0},         {"0x", false, 0},        {"2147483647", true, INT32_MAX},
        {"1e3", false, 0},        {"99999999999999999999", false, 0},
        {"X1f", true, 31},        {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0}, {"$80000000", true, INT32_MIN},
        {"\t1", false, 0},        {"0X7FFFFFFF", true, INT32_MAX},  {"-$1", true, -1},        {"12a", false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Header values: decimal only, nothing around the digits, the full range.
TEST(AsciiText, StrictDecimalTexts)
{
    int64_t wide = 0;
    EXPECT_TRUE(TryStrToInt64("-9223372036854775808", wide));
    EXPECT_EQ(wide, INT64_MIN);
    EXPECT_TRUE(TryStrToInt64("+9223372036854775807", wide));
    EXPECT_EQ(wide, INT64_MAX);
    for (const char* bad : {"9223372036854775808", "-9223372036854775809", "", "+", " 1", "1 ", "$10", "0x10"})
        EXPECT_FALSE(TryStrToInt64(bad, wide)) << bad;
    int32_t narrow = 0;
    EXPECT_TRUE(TryStrToInt32("-2147483648", narrow));
    EXPECT_EQ(narrow, INT32_MIN);
    EXPECT_FALSE(TryStrToInt32("2147483648", narrow));
}

// Only ASCII letters fold and only codes up to 32 trim: the bytes of GBK
// characters (0x81 and up) pass through both unchanged.
TEST(AsciiText, CaseAndTrimLeaveDoubleByteTextAlone)
{
    const std::string gbk = "\xC4\xE3\xBA\xC3"; // two GBK characters
    EXPECT_EQ(UpperCase("ab" + gbk + "z{"), "AB" + gbk + "Z{");
    EXPECT_EQ(LowerCase("AB" + gbk + "Z["), "ab" + gbk + "z[");
    EXPECT_TRUE(SameText("Content-Length", "CONTENT-length"));
    EXPECT_FALSE(SameText("a" + gbk, "A\xE4\xE3\xBA\xC3"));
    EXPECT_FALSE(SameText("ab", "abc"));
    EXPECT_TRUE(StartsWithText("Basic realm", "basic"));
    EXPECT_FALSE(StartsWithText("Bas", "basic"));
    EXPECT_EQ(Trim(" \t\r\n" + gbk + "\x01 "), gbk);
    EXPECT_EQ(TrimRight("  x \x7f\t "), "  x \x7f");
    const std::string text = "  [frame]  ";
    const std::string_view view = TrimView(text);
    EXPECT_EQ(view, "[frame]");
    EXPECT_EQ(view.data(), text.data() + 2);
    EXPECT_EQ(TrimView(" \x1f "), "");
}

// Files reach the tables from any system: every line ending ends one line,
// and a CR LF split from nothing is still one ending.
TEST(AsciiText, NextLineTakesEveryEnding)
{
    std::string_view text = "a\nb\r\nc\rd\r\r\ne";
    std::vector<std::string_view> lines;
    while (!text.empty())
        lines.push_back(NextLine(text));
    EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "c", "d", "", "e"}));
    std::string_view last = "x\r";
    EXPECT_EQ(NextLine(last), "x");
    EXPECT_TRUE(last.empty());
}

// A table's rows, numbered as the file's lines are: the mark and comments
// are no rows, a "#" later in a line is part of it.
TEST(AsciiText, NextTableRowSkipsTheMarkBlanksAndComments)
{
    std::string_view text = "\xEF\xBB\xBF# note\r\n\na,b#c\n\xEF\xBB\xBF" "d\n#\n";
    std::vector<std::pair<std::string_view, int>> rows;
    std::string_view row;
    int lineNumber = 0;
    while (NextTableRow(text, row, lineNumber))
        rows.emplace_back(row, lineNumber);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string_view, int>>{{"a,b#c", 3}, {"\xEF\xBB\xBF" "d", 4}}));
    EXPECT_EQ(lineNumber, 5);
}

} // namespace
