// The window's name box reading on arbitrary bytes, GBK or UTF-8: a text
// reads as a code and a name, or is refused with EExchangeRule, and nothing
// else escapes. What the reading owes its users, checked on every input that
// reads:
// - a code is six digits of a board, the one its digits name;
// - the marks are those of the name as read;
// - a market written as a word before the text, when it is the code's, and
//   blanks after the text change nothing ("SH 600000 浦发银行" reads as
//   "600000 浦发银行", never as a name with an "S" mark).

#include "calc/StockCode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace orlent;

namespace {

constexpr const char* kMarketWords[] = {"SH ", "SZ ", "BJ "};
// Past the room any code form needs, so blanks after a code cannot count.
constexpr size_t kTrailingBlanks = 20;

bool SameReading(const TStockText& a, const TStockText& b)
{
    return a.code.has_value() == b.code.has_value() && (!a.code || a.code->Digits() == b.code->Digits()) &&
           a.name == b.name && a.marks.riskWarning == b.marks.riskWarning &&
           a.marks.unreformed == b.marks.unreformed && a.marks.listingDay == b.marks.listingDay;
}

// The market letters of a code's board, from a form that names it.
int MarketIndex(const TStockCode& code)
{
    for (int m = 0; m < 3; ++m)
        if (TryParseStockCode(std::string(kMarketWords[m], 2) + std::string(code.Digits())))
            return m;
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TStockText read;
    try {
        read = ReadStockText(text);
    } catch (const EExchangeRule&) {
        return 0;
    }
    if (read.code) {
        for (char c : read.code->Digits())
            if (c < '0' || c > '9')
                std::abort();
        if (BoardOfCode(read.code->Digits()) != read.code->board)
            std::abort();
    }
    const TNameMarks marks = ReadNameMarks(read.name);
    if (marks.riskWarning != read.marks.riskWarning || marks.unreformed != read.marks.unreformed ||
        marks.listingDay != read.marks.listingDay)
        std::abort();

    // A lead byte of GBK at the end would take the first blank as its trail.
    if (text.empty() || static_cast<unsigned char>(text.back()) < 0x80) {
        if (!SameReading(ReadStockText(text + std::string(kTrailingBlanks, ' ')), read))
            std::abort();
    }
    if (read.code) {
        const std::string marked = kMarketWords[MarketIndex(*read.code)] + text;
        if (!SameReading(ReadStockText(marked), read))
            std::abort();
    }
    return 0;
}
