#include "calc/LimitPrice.h"
#include "base/NumText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

namespace orlent {
namespace {

class CalcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFloatEnvironment();
        SetDecimalSeparator('.');
    }
    void TearDown() override { SetDecimalSeparator('.'); }
};

float Price(const char* text) { return RoundToSingle(ParseFloatText(text)); }

using LimitPriceTest = CalcTest;

TEST_F(LimitPriceTest, RatesAreTheExactSingles)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(GetRate(1)), 0x3DCCCCCDu);
    EXPECT_EQ(std::bit_cast<uint32_t>(GetRate(2)), 0x3D4CCCCDu);
    for (StockKind other : {3, 0, 7, -1, INT32_MAX})
        EXPECT_EQ(std::bit_cast<uint32_t>(GetRate(other)), 0x3EE147AEu) << other;
}

struct DayCase {
    StockKind kind;
    const char* price;
    const char* up;
    const char* down;
};

TEST_F(LimitPriceTest, DayLimitsMatchTheSinglePrecisionRule)
{
    const DayCase cases[] = {
        {1, "10", "11.00 ", "9.00 "},      {1, "12.34", "13.57 ", "11.11 "},
        {1, "10.05", "11.06 ", "9.05 "},   {1, "0.01", "0.01 ", "0.01 "},
        {1, "0", "0.00 ", "0.00 "},        {2, "0.09", "0.10 ", "0.09 "},
        {2, "0.89", "0.93 ", "0.85 "},     {2, "0.91", "0.96 ", "0.87 "},
        {2, "3.33", "3.50 ", "3.16 "},     {2, "10.1", "10.61 ", "9.60 "},
        {3, "10", "14.40 ", "5.60 "},      {3, "8.88", "12.79 ", "4.97 "},
        {3, "0.17", "0.25 ", "0.10 "},     {3, "10.17", "14.65 ", "5.70 "},
        {0, "10", "14.40 ", "5.60 "},      {7, "10", "14.40 ", "5.60 "},
        // Negative prices: truncation toward zero, no cent added, a leading minus.
        {1, "-10", "-11.00 ", "-9.00 "},   {1, "-12.34", "-13.57 ", "-11.10 "},
        // Largest limit-up price the 32-bit cents hold.
        {1, "1952257", "2147482.75 ", "1757031.25 "},
    };
    for (const auto& c : cases) {
        const TZDT pair = GetZDT(c.kind, Price(c.price));
        EXPECT_EQ(pair.ztPrice, c.up) << "kind " << c.kind << " price " << c.price;
        EXPECT_EQ(pair.dtPrice, c.down) << "kind " << c.kind << " price " << c.price;
    }
}

TEST_F(LimitPriceTest, RawValuesAreRoundedOnceToSingle)
{
    // The special-treatment half-thousandth cases: double precision would
    // give 0.09, 0.94 and 0.86; single precision decides the direction.
    const float up = RoundToSingle((1.0L + GetRate(2)) * Price("0.89"));
    EXPECT_EQ(up, 0.9344999790f);
    EXPECT_LT(static_cast<double>(up), 0.9345);
    EXPECT_EQ(GetZDT(2, Price("0.89")).ztPrice, "0.93 ") << "rounded up from the double product 0.9345";
}

TEST_F(LimitPriceTest, CentsAboveTheSingleRangePrintAsStored)
{
    // 13,107,201 cents is stored as 131072.015625 and prints a cent off.
    EXPECT_EQ(CalcZDT(0.0f, 131072.01f).ztPrice, "131072.02 ");
    EXPECT_EQ(CalcZDT(0.0f, 131071.99f).ztPrice, "131071.99 ");
}

TEST_F(LimitPriceTest, OutOfRangePricesRaiseInsteadOfWrapping)
{
    // Regular limit-up of 1,952,258 is 2,147,483.8: its thousandfold passes 2^31.
    EXPECT_THROW(GetZDT(1, Price("1952258")), EPriceOutOfRange);
    EXPECT_THROW(GetZDT(3, Price("-1491309")), EPriceOutOfRange);
    try {
        GetZDT(1, 3e9f);
        FAIL();
    } catch (const EPriceOutOfRange& e) {
        EXPECT_STREQ(e.what(), SPriceOutOfRange);
    }
    // Beyond the 64-bit integer range: invalid operation.
    try {
        GetZDT(1, 1e30f);
        FAIL();
    } catch (const EInvalidOp& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    // Beyond the single range in the raw product: overflow.
    try {
        GetZDT(3, 3.4e38f);
        FAIL();
    } catch (const EOverflow& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

struct SeriesCase {
    StockKind kind;
    int32_t count;
    const char* price;
    const char* up;
    const char* down;
};

TEST_F(LimitPriceTest, SeriesStartsEachDayFromTheDisplayedPrice)
{
    const SeriesCase cases[] = {
        {1, 1, "10", "11.00 ", "9.00 "},   {1, 3, "10", "13.31 ", "7.29 "},
        {1, 10, "10", "25.93 ", "3.48 "},  {2, 2, "10", "11.03 ", "9.03 "},
        {3, 1, "10", "14.40 ", "5.60 "},   {3, 2, "10", "15.84 ", "5.04 "},
        {3, 3, "10", "17.42 ", "4.54 "},   {3, 5, "8.88", "18.73 ", "3.26 "},
        {0, 1, "10", "14.40 ", "5.60 "},   {0, 2, "10", "20.74 ", "3.14 "},
        {2, 3, "0.09", "0.12 ", "0.09 "},
    };
    for (const auto& c : cases) {
        const TZDT pair = GetSeriesZDT(c.kind, c.count, Price(c.price));
        EXPECT_EQ(pair.ztPrice, c.up) << "kind " << c.kind << " count " << c.count;
        EXPECT_EQ(pair.dtPrice, c.down) << "kind " << c.kind << " count " << c.count;
    }
}

TEST_F(LimitPriceTest, DownChainsSettleOnAFixedPrice)
{
    struct Settle {
        StockKind kind;
        int32_t day;
        const char* text;
    };
    for (const Settle s : {Settle{1, 50, "0.05 "}, Settle{2, 88, "0.10 "}, Settle{3, 45, "0.05 "},
                           Settle{0, 12, "0.01 "}}) {
        EXPECT_NE(GetSeriesZDT(s.kind, s.day - 1, 10.0f).dtPrice, s.text) << s.kind;
        EXPECT_EQ(GetSeriesZDT(s.kind, s.day, 10.0f).dtPrice, s.text) << s.kind;
        EXPECT_EQ(GetSeriesZDT(s.kind, s.day + 20, 10.0f).dtPrice, s.text) << s.kind;
    }
}

TEST_F(LimitPriceTest, CountOneEqualsTheDayLimits)
{
    for (StockKind kind : {0, 1, 2, 3, 9})
        for (const char* price : {"0.01", "8.88", "10.17", "99.99"}) {
            const TZDT day = GetZDT(kind, Price(price));
            const TZDT series = GetSeriesZDT(kind, 1, Price(price));
            EXPECT_EQ(series.ztPrice, day.ztPrice);
            EXPECT_EQ(series.dtPrice, day.dtPrice);
        }
}

TEST_F(LimitPriceTest, LongUpChainsEndInTheRangeError)
{
    EXPECT_NO_THROW(GetSeriesZDT(1, 128, 10.0f));
    EXPECT_THROW(GetSeriesZDT(1, 129, 10.0f), EPriceOutOfRange);
}

// Every day of the projection computed as the day before left it, with no
// shortcut: the texts after each day, or the error of the day that failed.
struct NaiveSeries {
    std::vector<TZDT> days;
    bool failed = false;
};

NaiveSeries ProjectDayByDay(StockKind kind, int32_t lastDay, float price)
{
    NaiveSeries series;
    float up = price, down = price;
    try {
        for (int32_t day = 1; day <= lastDay; ++day) {
            const StockKind dayKind = kind == skNew && day > 1 ? skRegular : kind;
            const TZDT upPair = GetZDT(dayKind, up), downPair = GetZDT(dayKind, down);
            series.days.push_back(TZDT{upPair.ztPrice, downPair.dtPrice});
            up = RoundToSingle(ParseFloatText(upPair.ztPrice));
            down = RoundToSingle(ParseFloatText(downPair.dtPrice));
        }
    } catch (const Exception&) {
        series.failed = true;
    }
    return series;
}

// The projection stops once both chains repeat; every count must still give
// the texts of running all its days, around the day the chains settle and
// for chains where only one side settles.
TEST_F(LimitPriceTest, SettledSeriesGiveTheTextsOfEveryDay)
{
    constexpr int32_t kDays = 160;
    for (StockKind kind : {0, 1, 2, 3, 7})
        for (const char* price : {"0", "-0", "0.01", "0.03", "0.09", "0.17", "-0.05", "10"}) {
            const NaiveSeries naive = ProjectDayByDay(kind, kDays, Price(price));
            for (int32_t count = 1; count <= kDays; ++count) {
                if (static_cast<size_t>(count) > naive.days.size()) {
                    EXPECT_THROW(GetSeriesZDT(kind, count, Price(price)), EPriceOutOfRange)
                        << "kind " << kind << " price " << price << " count " << count;
                    break;
                }
                const TZDT series = GetSeriesZDT(kind, count, Price(price));
                const TZDT& day = naive.days[static_cast<size_t>(count - 1)];
                ASSERT_EQ(series.ztPrice, day.ztPrice) << "kind " << kind << " price " << price << " count " << count;
                ASSERT_EQ(series.dtPrice, day.dtPrice) << "kind " << kind << " price " << price << " count " << count;
            }
        }
}

// A pasted count of 2^31 - 1 (three digits are all the filter lets through)
// returns at once: settled chains give their last texts, a growing up chain
// reaches the range error within a few hundred days.
TEST_F(LimitPriceTest, LargestCountReturnsAtOnce)
{
    const SeriesCase cases[] = {
        {1, INT32_MAX, "0.01", "0.01 ", "0.01 "}, {2, INT32_MAX, "0.05", "0.05 ", "0.05 "},
        {3, INT32_MAX, "0.03", "0.04 ", "0.02 "}, {0, INT32_MAX, "0", "0.00 ", "0.00 "},
    };
    for (const auto& c : cases) {
        const TZDT pair = GetSeriesZDT(c.kind, c.count, Price(c.price));
        EXPECT_EQ(pair.ztPrice, c.up) << "kind " << c.kind << " price " << c.price;
        EXPECT_EQ(pair.dtPrice, c.down) << "kind " << c.kind << " price " << c.price;
    }
    EXPECT_THROW(GetSeriesZDT(1, INT32_MAX, 10.0f), EPriceOutOfRange);
    EXPECT_THROW(GetSeriesZDT(2, INT32_MAX, 0.09f), EPriceOutOfRange); // the down chain never moves
}

TEST_F(LimitPriceTest, SeriesHonoursACommaSeparator)
{
    SetDecimalSeparator(',');
    const TZDT pair = GetSeriesZDT(3, 3, 10.0f);
    EXPECT_EQ(pair.ztPrice, "17,42 ");
    EXPECT_EQ(pair.dtPrice, "4,54 ");
}

TEST(KindFromNameTest, TestsCharactersNotBytes)
{
    struct Case {
        const char* name;
        int codePage;
        StockKind kind;
    };
    const Case cases[] = {
        {"", CP_GBK, 1},
        {"*ST\xB6\xAB\xB7\xBD", CP_GBK, 2}, // *ST东方
        {"N\xC4\xCF\xB7\xBD", CP_GBK, 3},   // N南方
        {"SN", CP_GBK, 2},
        {"st", CP_GBK, 1},
        {"abcN", CP_GBK, 3},
        // 昇兴股份: the trail byte of 昇 is "N" (0x95 0x4E); a regular stock.
        {"\x95\x4E\xD0\xCB\xB9\xC9\xB7\xDD", CP_GBK, 1},
        {"\x95\x53", CP_GBK, 1}, // a trail byte "S"
        {"\xE6\x98\x87\xE5\x85\xB4\xE8\x82\xA1\xE4\xBB\xBD", CP_UTF8_TEXT, 1}, // 昇兴股份 in UTF-8
        {"\xE6\x98\x87N", CP_UTF8_TEXT, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindFromName(c.name, c.codePage), c.kind) << c.name;
}

} // namespace
} // namespace orlent
