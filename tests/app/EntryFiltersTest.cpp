// The price and count boxes under the exchanges' rules, as tables of the
// text before the selection, the key or paste, and the text after it.
#include "app/EntryFilters.h"

#include "app/KeyFilters.h"

#include <gtest/gtest.h>

#include <string>

namespace orlent {
namespace {

struct KeyCase {
    const char* head;
    char key;
    const char* tail;
    bool accepted;
};

// A-share prices: to the cent.
constexpr int kCentDecimals = 2;

void CheckKeys(TEntryKind kind, char separator, std::initializer_list<KeyCase> cases, int decimals = kCentDecimals)
{
    for (const KeyCase& c : cases) {
        char key = c.key;
        FilterEntryKey(key, kind, c.head, c.tail, separator, decimals);
        EXPECT_EQ(key != 0, c.accepted) << "\"" << c.head << "\" + " << static_cast<int>(c.key) << " + \"" << c.tail
                                        << "\"";
        if (key != 0) {
            EXPECT_EQ(key, c.key);
        }
    }
}

TEST(EntryFiltersTest, PriceKeysAreJudgedByTheTextTheyMake)
{
    CheckKeys(ekPrice, '.', {
        // A digit goes in wherever the caret stands, as long as the text
        // keeps at most two decimals.
        {"", '9', "12.34", true},    {"12", '9', ".34", true},    {"12.3", '9', "4", false},
        {"12.34", '5', "", false},   {"12.", '3', "", true},      {"", '.', "", true},
        {"12", '.', "", true},       {"12.", '.', "", false},     {"1", '.', "234", false},
        {"12", '.', "3", true},      {"", '.', "12", true},       {"", '.', "123", false},      {"1", '.', "2.3", false},
        // A selection replaced: head and tail are what lies around it.
        {"", '9', "", true},         {"1", '5', "", true},
        // Backspace and the clipboard keys pass; their text is judged elsewhere.
        {"12.34", kBackspace, "", true}, {"", kCtrlC, "12.34", true}, {"", kCtrlV, "", true},
        {"12.34", kCtrlX, "", true},
        {"", '-', "1", false},       {"", '+', "", false},        {"1", ',', "", false},
        {"1", ' ', "", false},       {"", 'a', "", false},        {"", '\x01', "", false},
        {"", '\xC4', "", false},     {"", 0x7F, "", false},
    });
}

TEST(EntryFiltersTest, PriceKeysFollowTheDecimalSymbol)
{
    CheckKeys(ekPrice, ',', {
        {"10", ',', "", true}, {"10", '.', "", false}, {"10,1", '2', "", true}, {"", '5', "10,12", true},
        {"1", '2', "0,12", true}, {"10,12", '3', "", false},
    });
}

TEST(EntryFiltersTest, CountKeysAllowThreeDigitsAnywhere)
{
    CheckKeys(ekCount, '.', {
        {"", '5', "", true},   {"9", '9', "9", true},   {"99", '9', "9", false}, {"", '1', "99", true},
        {"", 'a', "", false},  {"1", '.', "", false},   {"999", kBackspace, "", true},
        {"", kCtrlV, "999", true}, {"99", '-', "", false},
    });
}

TEST(EntryFiltersTest, APasteIsJudgedWholeInItsPlace)
{
    struct PasteCase {
        TEntryKind kind;
        const char* head;
        const char* pasted;
        const char* tail;
        const char* inserted; // nullptr: refused
    };
    const PasteCase cases[] = {
        {ekPrice, "", "12.34", "", "12.34"},
        {ekPrice, "", "12.345", "", nullptr},
        {ekPrice, "", "-1", "", nullptr},
        {ekPrice, "", "abc", "", nullptr},
        {ekPrice, "", "1.2.3", "", nullptr},
        {ekPrice, "", "", "", nullptr},
        {ekPrice, "", " \r\n", "", nullptr},
        // Copied cells and the program's own results carry blanks around the
        // price; inside it nothing is forgiven.
        {ekPrice, "", "11.00 ", "", "11.00"},
        {ekPrice, "", "\t204.11\r\n", "", "204.11"},
        {ekPrice, "", "1 2", "", nullptr},
        // The text around the selection counts.
        {ekPrice, "1", "2.3", "", "2.3"},
        {ekPrice, "1.", "23", "", "23"},
        {ekPrice, "1.2", "3", "", "3"},
        {ekPrice, "1.23", "4", "", nullptr},
        {ekPrice, "12", ".5", ".5", nullptr},
        {ekPrice, "", "9", "12.34", "9"},
        {ekCount, "", "12", "", "12"},
        {ekCount, "", "1234", "", nullptr},
        {ekCount, "9", "12", "", "12"},
        {ekCount, "99", "12", "", nullptr},
        {ekCount, "", "1.5", "", nullptr},
        {ekCount, "", "-1", "", nullptr},
    };
    for (const PasteCase& c : cases) {
        const std::optional<std::string> got = AcceptedPaste(c.kind, c.head, c.pasted, c.tail, '.', kCentDecimals);
        if (c.inserted) {
            EXPECT_EQ(got, std::optional<std::string>(c.inserted)) << c.head << "|" << c.pasted << "|" << c.tail;
        } else {
            EXPECT_EQ(got, std::nullopt) << c.head << "|" << c.pasted << "|" << c.tail;
        }
    }
}

TEST(EntryFiltersTest, EntriesAreDigitsWithTheTicksDecimals)
{
    for (const char* text : {"", ".", "0", "12.", "12.3", "12.34", ".05", "123456789"})
        EXPECT_TRUE(IsPriceEntry(text, '.', kCentDecimals)) << text;
    for (const char* text : {"12.345", "1.2.3", "-1", "+1", "1e5", " 1", "1,5", "abc", ".."})
        EXPECT_FALSE(IsPriceEntry(text, '.', kCentDecimals)) << text;
    // A fund's tick of 0.001 takes a third decimal, never a fourth.
    for (const char* text : {"4.709", "4.70", ".001"})
        EXPECT_TRUE(IsPriceEntry(text, '.', 3)) << text;
    for (const char* text : {"4.7091", "4.7.0"})
        EXPECT_FALSE(IsPriceEntry(text, '.', 3)) << text;
    CheckKeys(ekPrice, '.', {{"4.70", '9', "", true}, {"4.709", '1', "", false}, {"4.7", '0', "9", true}}, 3);
    CheckKeys(ekPrice, '.', {{"4.70", '9', "", false}});
    EXPECT_EQ(AcceptedPaste(ekPrice, "", "4.709", "", '.', 3), std::optional<std::string>("4.709"));
    EXPECT_EQ(AcceptedPaste(ekPrice, "", "4.709", "", '.', kCentDecimals), std::nullopt);
    for (const char* text : {"", "0", "000", "999"})
        EXPECT_TRUE(IsCountEntry(text)) << text;
    for (const char* text : {"1000", "1.", "-1", "a"})
        EXPECT_FALSE(IsCountEntry(text)) << text;
}

// A refusal says why in the hint line; the reason is judged on the text the
// box would hold, as the filter judges it.
TEST(EntryFiltersTest, ARefusalNamesItsReason)
{
    struct FaultCase {
        TEntryKind kind;
        const char* text;
        int decimals;
        TEntryFault fault;
        const char* hint;
    };
    const FaultCase cases[] = {
        {ekPrice, "4.709", 2, efDecimals, "（价格最多两位小数）"},
        {ekPrice, "4.7091", 3, efDecimals, "（价格最多三位小数）"},
        {ekPrice, "1,234.50", 2, efNotDigits, "（价格只能填写数字和小数点）"},
        {ekPrice, "¥12.34", 2, efNotDigits, "（价格只能填写数字和小数点）"},
        {ekPrice, "12.34元", 2, efNotDigits, "（价格只能填写数字和小数点）"},
        {ekPrice, "-5", 2, efNotDigits, "（价格只能填写数字和小数点）"},
        {ekPrice, "1.2.3", 2, efTwoSeparators, "（价格只能有一个小数点）"},
        {ekPrice, "12.", 2, efNone, ""},
        {ekCount, "1000", 0, efCountDigits, "（次数最多三位数）"},
        {ekCount, "1a", 0, efNotDigits, "（次数只能填写数字）"},
        {ekCount, "999", 0, efNone, ""},
    };
    for (const FaultCase& c : cases) {
        EXPECT_EQ(EntryFault(c.kind, c.text, '.', c.decimals), c.fault) << c.text;
        EXPECT_EQ(EntryFaultHint(c.fault, c.kind, c.decimals), c.hint) << c.text;
        EXPECT_EQ(IsEntry(c.kind, c.text, '.', c.decimals), c.fault == efNone) << c.text;
    }
    EXPECT_EQ(PasteFault(ekPrice, "", " \r\n", "", '.', 2), efEmptyPaste);
    EXPECT_EQ(PasteFault(ekPrice, "1.2", "34", "", '.', 2), efDecimals);
    EXPECT_EQ(PasteFault(ekPrice, "", " 12.34 ", "", '.', 2), efNone);
}

// What an input method in full-width mode types stands for its half-width
// key; the stops for the user's decimal symbol.
TEST(EntryFiltersTest, FullWidthDigitsAndStopsAreTheirHalfWidthKeys)
{
    EXPECT_EQ(HalfWidthEntryChar(U'０', '.'), '0');
    EXPECT_EQ(HalfWidthEntryChar(U'５', '.'), '5');
    EXPECT_EQ(HalfWidthEntryChar(U'９', '.'), '9');
    EXPECT_EQ(HalfWidthEntryChar(U'．', '.'), '.');
    EXPECT_EQ(HalfWidthEntryChar(U'。', '.'), '.');
    EXPECT_EQ(HalfWidthEntryChar(U'。', ','), ',');
    for (char32_t other : {U'1', U'.', U'，', U'／', U'：', U'Ａ', U'元', char32_t(0xFF10 - 1), char32_t(0xFF1A)})
        EXPECT_EQ(HalfWidthEntryChar(other, '.'), 0) << static_cast<uint32_t>(other);
}

} // namespace
} // namespace orlent
