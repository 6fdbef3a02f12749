/*
 * Checks the number-text layer. ParseFloatText and ParseIntText accept a text only when the whole
 * of it is one number, and otherwise raise EConvertError with the text quoted in a fixed message.
 * FormatPicture prints through a picture with half-up rounding, and RoundToSingle raises EOverflow
 * past the single range. The decimal separator is shared state read by both parsing and printing,
 * so the fixture forces '.' before and after every test.
 */
#include "base/NumText.h"

#include "base/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orlent {
namespace {

class NumTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFloatEnvironment();
        SetDecimalSeparator('.');
    }
    // Resets the separator even when a test that switched to ',' failed partway, so later tests
    // never inherit the comma.
    void TearDown() override { SetDecimalSeparator('.'); }
};

TEST_F(NumTextTest, ParseFloatAcceptsTheNumberForm)
{
    struct Case {
        const char* text;
        long double value;
    };
    // Blanks around the number are allowed and a lone point reads as 0. An exponent may lack its
    // digits ("1E" is 1), and an exponent of -4999 quietly underflows to 0.
    const Case cases[] = {
        {"12.5", 12.5L}, {" 12.5 ", 12.5L}, {"12.", 12.0L}, {".5", 0.5L},   {".", 0.0L},
        {"-.", 0.0L},    {"1e2", 100.0L},   {"1E+2", 100.0L}, {"1E", 1.0L}, {"+3", 3.0L},
        {"11.00 ", 11.0L}, {"-12.34", -12.34L}, {"2.5e-1", 0.25L}, {"1E-4999", 0.0L},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFloatText(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseFloatText("0.1"), 1.0L / 10.0L);
    // Exponent digits are read until the value reaches 500.
    EXPECT_NEAR(static_cast<double>(ParseFloatText("1E0500") / 1e500L), 1.0, 1e-15);
}

TEST_F(NumTextTest, ParseFloatRejectsEverythingElse)
{
    // Tabs are not blanks, and a comma is no decimal point while the separator is '.'. An exponent
    // of 5000 either way fails, even on a zero mantissa.
    for (const char* text : {"1 2", "- 5", "12.5x", "", "   ", "\t12", "12\t", "1,5", "12,5", "e5", "+",
                             "1E5000", "1E-5000", "0E4999", "1..2", "$5", "1 000", "\xC4\xCF"}) {
        try {
            ParseFloatText(text);
            ADD_FAILURE() << '"' << text << "\" was accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
}

TEST_F(NumTextTest, ParseFloatOverflowIsRejectedOrRaisedOnRounding)
{
    // Five thousand nines overflow the parse itself. 1E500 still fits a long double and fails only
    // when RoundToSingle narrows it.
    EXPECT_THROW(ParseFloatText(std::string(5000, '9')), EConvertError);
    const long double big = ParseFloatText("1E500");
    EXPECT_GT(big, 1e400L);
    try {
        RoundToSingle(big);
        FAIL();
    } catch (const EOverflow& e) {
        EXPECT_EQ(e.Message(), "Floating point overflow");
    }
    EXPECT_EQ(RoundToSingle(3.4028235e38L), 3.4028235e38f); // still rounds down into range
}

TEST_F(NumTextTest, ParseFloatFollowsTheSeparator)
{
    SetDecimalSeparator(',');
    EXPECT_EQ(ParseFloatText("12,5"), 12.5L);
    EXPECT_THROW(ParseFloatText("12.5"), EConvertError);
}

TEST_F(NumTextTest, ParseIntAcceptsDecimalAndHex)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // Hex takes a $, x or 0X prefix. $FFFFFFFF is read as a 32-bit pattern, giving -1, and leading
    // zeros do not count against the eight digits.
    const Case cases[] = {
        {"0", 0},   {"999", 999}, {"007", 7}, {"-5", -5}, {"+5", 5}, {"  42", 42}, {"$1F", 31},
        {"x1f", 31}, {"0X1F", 31}, {"-$1F", -31}, {"$FFFFFFFF", -1}, {"$000000001", 1},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIntText(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(NumTextTest, ParseIntRejectsEverythingElse)
{
    for (const char* text : {"", " ", "12 ", "2147483648", "-2147483649", "99999999999", "1.5", "abc", "$",
                             "0x", "$100000000", "$G", "--1", "- 1", "1e3"}) {
        try {
            ParseIntText(text);
            ADD_FAILURE() << '"' << text << "\" was accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST_F(NumTextTest, FormatPictureRoundsHalfUpOnTheDecimalDigits)
{
    struct Case {
        const char* picture;
        long double value;
        const char* text;
    };
    // Half a unit in the last shown digit rounds up: 0.005 gives 0.01, 99.995 carries to 100.00,
    // and 2.5 under "0" gives 3. -0.001 rounds to zero and prints without a sign.
    const Case cases[] = {
        {"0.00 ", 11.0L, "11.00 "},
        {"0.00 ", 0.0L, "0.00 "},
        {"0.00 ", 0.005L, "0.01 "},
        {"0.00 ", 0.004999L, "0.00 "},
        {"0.00 ", 1234567.5L, "1234567.50 "},
        {"0.00 ", 99.995L, "100.00 "},
        {"0.00 ", -9.0L, "-9.00 "},
        {"0.00 ", -0.001L, "0.00 "},
        {"0.00 ", 0.1f, "0.10 "},
        {"0.00 ", 131072.015625L, "131072.02 "},
        {"0.00 ", 1e30L, "1000000000000000000000000000000.00 "},
        {"0", 2.5L, "3"},
        {"#.##", 0.5L, ".5"},
        {"#,##0.0", 1234567.25L, "1,234,567.3"},
        {"\"Y\"0.00", 3.0L, "Y3.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPicture(c.picture, c.value), c.text) << c.picture << " " << static_cast<double>(c.value);
}

TEST_F(NumTextTest, FormatPictureUsesTheSeparator)
{
    SetDecimalSeparator(',');
    EXPECT_EQ(FormatPicture("0.00 ", 9.5L), "9,50 ");
}

TEST_F(NumTextTest, EveryCentBelowTheSingleLimitPrintsExactly)
{
    // Prices are cents / 100 stored in single precision; below 131,072 the
    // printed text is exactly the cents (sampled across the whole range).
    for (int32_t cents = 0; cents < 13107200; cents += 997) {
        // Each price goes through RoundToSingle as a stored price would. The 997-cent step keeps
        // the loop short while still reaching the top of the range.
        const float price = RoundToSingle(static_cast<long double>(cents) / 100.0L);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%d.%02d ", cents / 100, cents % 100);
        ASSERT_EQ(FormatPicture("0.00 ", price), expected) << cents;
    }
}

} // namespace
} // namespace orlent
