/*
 * Byte-wise text helpers: ASCII case folding and comparison, trimming, integer parsing and line
 * splitting. TryStrToInt reads runtime-style text with a hexadecimal prefix, while TryStrToInt32
 * narrows a strictly decimal TryStrToInt64 result, so only the former takes leading spaces or hex.
 * NextTableRow builds on NextLine, and the caller's line counter is the only state they carry.
 */
#include "base/AsciiText.h"

#include <algorithm>
#include <limits>

namespace orlent {
namespace {

constexpr unsigned kDecimal = 10;
constexpr unsigned kHexadecimal = 16;
// The hexadecimal limit lets every 32-bit pattern through; the sign is applied afterwards by
// wrapping.
constexpr uint64_t kAnyPattern32 = 0xFFFFFFFFull;

bool IsTrimmed(char c)
{
    // The unsigned cast keeps bytes of 0x80 and above, which are negative as plain char, from
    // counting as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

int DigitValue(char c, unsigned base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Letters count only in base 16, so "1a" fails as decimal.
    if (base == kHexadecimal && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == kHexadecimal && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of a hexadecimal prefix at text[at], or 0 when there is none.
size_t HexPrefix(std::string_view text, size_t at)
{
    if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X'))
        return 1;
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
        return 2;
    return 0;
}

} // namespace

char UpperChar(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperChar);
    return out;
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerChar);
    return out;
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperChar(x) == UpperChar(y); });
}

bool StartsWithText(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimView(std::string_view text)
{
    while (!text.empty() && IsTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Trim(std::string_view text)
{
    return std::string(TrimView(text));
}

std::string TrimRight(std::string_view text)
{
    while (!text.empty() && IsTrimmed(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool TryStrToInt(std::string_view text, int32_t& value)
{
    size_t at = 0;
    // Only spaces are skipped, and only in front: "12 " fails.
    while (at < text.size() && text[at] == ' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const size_t prefix = HexPrefix(text, at);
    const unsigned base = prefix != 0 ? kHexadecimal : kDecimal;
    at += prefix;
    // A sign or prefix with no digits after it, such as "-" or "$", fails.
    if (at >= text.size())
        return false;
    // Decimal allows one more on the negative side, so "-2147483648" passes while "2147483648"
    // fails.
    const uint64_t limit = base == kHexadecimal ? kAnyPattern32
                                                : (negative ? uint64_t{1} << 31 : uint64_t{INT32_MAX});
    uint64_t acc = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at], base);
        if (digit < 0)
            return false;
        acc = acc * base + static_cast<unsigned>(digit);
        // Checked after every digit, acc is at most 0xFFFFFFFF before the next multiply, so the
        // 64-bit product cannot overflow.
        if (acc > limit)
            return false;
    }
    // Negating in 32-bit unsigned wraps: "-$1" gives 0xFFFFFFFF, that is -1, and "-2147483648"
    // gives 0x80000000, INT32_MIN.
    const auto bits = static_cast<uint32_t>(negative ? 0u - static_cast<uint32_t>(acc) : acc);
    value = static_cast<int32_t>(bits);
    return true;
}

bool TryStrToInt64(std::string_view text, int64_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    // Accumulate towards the negative side, which holds one more value.
    int64_t acc = 0;
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        const int digit = text[i] - '0';
        // Integer division truncates toward zero, so this bound is the ceiling and the test passes
        // exactly when acc * 10 - digit stays at or above lowest; acc -922337203685477580 with
        // digit 8 lands on lowest itself.
        if (acc < (lowest + digit) / 10)
            return false;
        acc = acc * 10 - digit;
    }
    // Only a negative text may reach lowest: "9223372036854775808" fails, "-9223372036854775808"
    // passes.
    if (!negative && acc == lowest)
        return false;
    value = negative ? acc : -acc;
    return true;
}

bool TryStrToInt32(std::string_view text, int32_t& value)
{
    int64_t wide = 0;
    // Hexadecimal text fails here, since the 64-bit reader takes decimal digits only.
    if (!TryStrToInt64(text, wide) || wide < std::numeric_limits<int32_t>::min() ||
        wide > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

std::string_view NextLine(std::string_view& text)
{
    const size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos)
        text = {};
    else
        text.remove_prefix(end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1));
    return line;
}

bool NextTableRow(std::string_view& text, std::string_view& row, int& lineNumber)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    while (!text.empty()) {
        row = NextLine(text);
        // The mark is dropped only when the counter reaches 1, that is, on the first line when the
        // caller starts from 0.
        if (++lineNumber == 1 && row.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            row.remove_prefix(kByteOrderMark.size());
        // Only empty lines are skipped; a line of spaces is returned as a row.
        if (!row.empty() && row[0] != '#')
            return true;
    }
    return false;
}

} // namespace orlent
