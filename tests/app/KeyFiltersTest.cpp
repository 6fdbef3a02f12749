/*
 * Table-driven checks of the two keystroke filters: each case gives a box's current text, its
 * selected part and one typed key, and Check runs the filter on a copy of that key. A filter
 * refuses a key by setting it to zero, and an accepted key must come back unchanged. The price
 * filter is run with '.' and ',' as the decimal symbol, the count filter once.
 */
#include "app/KeyFilters.h"

#include <gtest/gtest.h>

#include <string>

namespace orlent {
namespace {

// The filters receive only the text and the selected substring, never a caret position, so each
// expected verdict must hold wherever the caret sits.
struct KeyCase {
    const char* text;
    const char* selected;
    char key;
    bool accepted;
};

// Zero after the call means refused; any other value must equal the original key, so a filter that
// rewrote a key would also fail. The key is printed as a number because it may be a control code
// such as 22.
template <typename Filter> void Check(Filter filter, const KeyCase& c)
{
    char key = c.key;
    filter(key, c.text, c.selected);
    EXPECT_EQ(key != 0, c.accepted) << "text \"" << c.text << "\" selected \"" << c.selected << "\" key "
                                    << static_cast<int>(c.key);
    if (key != 0) {
        EXPECT_EQ(key, c.key);
    }
}

// Binds the separator so the four-argument FilterFloatKey takes the same three-argument call that
// Check makes on FilterIntKey.
auto PriceFilter(char separator)
{
    return [separator](char& key, std::string_view text, std::string_view selected) {
        FilterFloatKey(key, text, selected, separator);
    };
}

TEST(KeyFiltersTest, PriceBoxAdmitsOnePointAndTwoDecimals)
{
    // Two decimals are the limit: "12.34" refuses another digit unless part of the text is
    // selected, as replacing "1" frees a place, while selecting "12" still leaves ".34" and so
    // refuses a second point. Each backspace case is admitted.
    const KeyCase cases[] = {
        {"", "", '.', true},          {"", "", '5', true},          {"12.3", "", '4', true},
        {"12.34", "", '5', false},    {"12.34", "", kBackspace, true},
        {"12.34", "", '9', false},    // caret in front of the "1": still refused
        {"12.34", "1", '9', true},    {"12.34", "12", '.', false},  {"12.34", "12.34", '.', false},
        {"12", "", '.', true},        {"12.", "", '.', false},      {"12.", "", '0', true},
        {"123456789", "", '0', true}, {".5", "", '5', true},        {".55", "", '5', false},
        {"", "", '-', false},         {"", "", '+', false},         {"", "", ',', false},
        {"", "", ' ', false},         {"", "", 'a', false},         {"", "", 22, false}, // Ctrl+V
        {"", "", 3, false},           {"1", "1", 'a', false},       {"1.23", "3", kBackspace, true},
        {"", "", '\xC4', false},
    };
    for (const auto& c : cases)
        Check(PriceFilter('.'), c);
}

// Where the decimal symbol is "," the filter admits and judges by the comma;
// a "." would not convert there and is refused.
TEST(KeyFiltersTest, PriceBoxJudgesByTheCurrentDecimalSymbol)
{
    // With ',' as the symbol the "." in "1.5" is no decimal point, so no two-decimal limit applies
    // and '5' is admitted.
    const KeyCase cases[] = {
        {"", "", ',', true},        {"10", "", ',', true},      {"10,", "", '1', true},
        {"10,1", "", ',', false},   {"10,12", "", '3', false},  {"10,12", "", kBackspace, true},
        {"10", "", '.', false},     {"10,12", "1", '9', true},  {"1.5", "", '5', true},
    };
    for (const auto& c : cases)
        Check(PriceFilter(','), c);
}

TEST(KeyFiltersTest, CountBoxAdmitsThreeDigits)
{
    // Three digits are the limit unless a selection will be replaced; every non-digit key except
    // backspace is refused.
    const KeyCase cases[] = {
        {"", "", '0', true},    {"99", "", '9', true},     {"999", "", '1', false},
        {"999", "999", '5', true}, {"999", "", kBackspace, true}, {"5", "", 'a', false},
        {"", "", '.', false},   {"", "", '-', false},      {"12", "", 22, false},
        {"999", "9", kBackspace, true},
    };
    for (const auto& c : cases)
        Check(FilterIntKey, c);
}

} // namespace
} // namespace orlent
