/*
 * Number text conversions: ParseFloatText and ParseIntText read values and raise EConvertError on
 * bad input, RoundToSingle narrows to float, and FormatPicture and AppendCentsText write numbers
 * out. The decimal separator is process-wide state read by both the float parser and the
 * formatter. FormatPicture turns a value into 18 significant digits, rounds those half up as text,
 * then lays them out by a parsed picture. InitFloatEnvironment sets the precision and rounding
 * mode this long double work and nearbyint run under.
 */
#include "base/NumText.h"

#include "base/SysUtils.h"

#include <array>
#include <atomic>
#include <cfenv>
#include <cmath>

namespace orlent {

namespace {

// Relaxed ordering: a reader sees some whole stored character, with no ordering against other
// data.
std::atomic<char> gDecimalSeparator{'.'};

constexpr int kExactPowersOfTen = 28; // 10^27 still fits a 64-bit significand exactly
// Exponent digits stop being read once the exponent reaches 500; any left over then fail the end
// check, so "1e5000" raises while "1e500" reads whole.
constexpr int kExponentReadLimit = 500;
// 18 decimal digits stay below 2^64, so the 64-bit long double significand holds them exactly.
constexpr int kSignificantDigits = 18;

const std::array<long double, kExactPowersOfTen>& ExactPowersOfTen()
{
    static const auto table = [] {
        std::array<long double, kExactPowersOfTen> t{};
        long double p = 1.0L;
        for (auto& entry : t) {
            entry = p;
            p *= 10.0L;
        }
        return t;
    }();
    return table;
}

// 10^k for k >= 0, exact up to 10^27 and by squaring beyond (an ulp or so
// off for huge k, which never matters once rounded to single).
long double PowerOfTen(int k)
{
    const auto& exact = ExactPowersOfTen();
    if (k < kExactPowersOfTen)
        return exact[k];
    long double result = 1.0L;
    long double base = 10.0L;
    // Binary powering: k 40 is 101000 in binary, so the result takes 10^8 and 10^32; the loop
    // stops once the result is infinite.
    for (int e = k; e > 0 && !std::isinf(result); e >>= 1) {
        if (e & 1)
            result *= base;
        base *= base;
    }
    return result;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Both conversions start alike: blanks (spaces only), then one optional sign.
// Returns whether the sign was "-".
bool SkipBlanksAndSign(std::string_view text, size_t& i)
{
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

[[noreturn]] void RaiseConvert(const char* message, std::string_view text)
{
    throw EConvertError(FormatMessageText(message, text));
}

// A value as 18 significant decimal digits: value = 0.d1d2...d18 × 10^exponent.
struct DecimalDigits {
    std::string digits; // empty for zero
    int exponent = 0;
};

DecimalDigits ToDecimalDigits(long double magnitude)
{
    DecimalDigits out;
    if (magnitude == 0.0L)
        return out;
    // The magnitude is scaled into [10^17, 10^18) so the rounded integer has exactly 18 digits.
    const long double low = PowerOfTen(kSignificantDigits - 1);
    const long double high = PowerOfTen(kSignificantDigits);
    // First guess: 123.4 has log10 2.09, floor 2, plus 1, so 0.1234 × 10^3.
    int exponent = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    long double scaled = 0.0L;
    // log10 can be one off next to a power of ten; settle the exponent on the
    // rounded 18-digit integer itself.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int shift = kSignificantDigits - exponent;
        scaled = shift >= 0 ? magnitude * PowerOfTen(shift) : magnitude / PowerOfTen(-shift);
        // nearbyint rounds in the current mode, which InitFloatEnvironment sets to nearest.
        scaled = std::nearbyint(scaled);
        if (scaled >= high)
            ++exponent;
        else if (scaled < low)
            --exponent;
        else
            break;
    }
    if (scaled >= high) { // 999...9.5 rounded up to 10^18
        scaled = low;
        ++exponent;
    }
    out.digits = std::to_string(static_cast<unsigned long long>(scaled));
    out.exponent = exponent;
    return out;
}

// Rounds the digits half up so that `decimals` digits follow the point.
void RoundHalfUp(DecimalDigits& d, int decimals)
{
    // keep counts digits up to the last wanted place: digits 1234 at exponent 3 (123.4) with 0
    // decimals keep 3, and the dropped '4' rounds down to "123".
    const int keep = d.exponent + decimals;
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // The value is below a tenth of the last wanted place, so it rounds to zero; 0.0004 with 2
    // decimals gives keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        // Carry through nines: digits 996 at exponent 1 (9.96) to 1 decimal turn "99" into "100"
        // at exponent 2, which the zero strip below leaves as "1", i.e. 10.
        for (; i >= 0 && d.digits[i] == '9'; --i)
            d.digits[i] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    // Trailing zeros carry no value; an empty result is zero with exponent 0, which FormatPicture
    // uses to leave off the sign.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// The layout a picture asks for: literal text around the digits, how many integer digits to pad
// to, the decimal places always and at most shown, and thousands grouping.
struct Picture {
    std::string prefix;
    std::string suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

Picture ParsePicture(std::string_view text)
{
    Picture p;
    bool seenPlaceholder = false;
    bool afterPoint = false;
    std::string pending; // literal text since the last placeholder
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';')
            break; // only the first section is used
        // Quoted text is literal; an unclosed quote runs to the end.
        if (c == '"' || c == '\'') {
            const size_t close = text.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? text.size() : close;
            pending.append(text.substr(i + 1, end - i - 1));
            i = end;
            continue;
        }
        const bool placeholder = c == '0' || c == '#' || c == '.' || c == ',';
        if (!placeholder) {
            pending += c;
            continue;
        }
        // Literal text before the first placeholder is the prefix; text between placeholders is
        // dropped by the clear.
        if (!seenPlaceholder)
            p.prefix = std::move(pending);
        pending.clear();
        seenPlaceholder = true;
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            // A comma before the point turns grouping on; one after it sets it off.
            p.grouping = !afterPoint;
        } else if (afterPoint) {
            ++p.maxDecimals;
            if (c == '0')
                p.minDecimals = p.maxDecimals;
        } else if (c == '0' || p.minIntegerDigits > 0) {
            ++p.minIntegerDigits;
        }
    }
    // With no placeholder at all, the whole text is the prefix.
    if (seenPlaceholder)
        p.suffix = std::move(pending);
    else
        p.prefix = std::move(pending);
    return p;
}

std::string GroupThousands(const std::string& digits)
{
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each group of three counted from the right: "1234567" gives
        // "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

char DecimalSeparator() { return gDecimalSeparator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) { gDecimalSeparator.store(separator, std::memory_order_relaxed); }

void InitFloatEnvironment()
{
#if defined(__i386__) || defined(__x86_64__)
    // Precision control 64-bit significand (bits 8-9 = 11), rounding to
    // nearest (bits 10-11 = 00); the exception masks stay as they are.
    unsigned short cw = 0;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    cw = static_cast<unsigned short>((cw & ~0x0F00u) | 0x0300u);
    __asm__ volatile("fldcw %0" : : "m"(cw));
#endif
    // Set on every processor; outside x86 this is the whole effect.
    std::fesetround(FE_TONEAREST);
}

long double ParseFloatText(std::string_view text)
{
    const char separator = DecimalSeparator();
    const size_t n = text.size();
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);

    long double mantissa = 0.0L;
    int fractionDigits = 0;
    const size_t numberStart = i;
    // Integer and fraction digits accumulate into one mantissa, and fractionDigits scales it back:
    // "12.5e1" gives 125, 1 fraction digit, exponent 1, scale 0, value 125.
    for (; i < n && IsDigit(text[i]); ++i)
        mantissa = mantissa * 10.0L + (text[i] - '0');
    // The separator is the process-wide one, so with ',' set "1.5" stops at '.' and fails the end
    // check.
    if (i < n && text[i] == separator) {
        for (++i; i < n && IsDigit(text[i]); ++i, ++fractionDigits)
            mantissa = mantissa * 10.0L + (text[i] - '0');
    }
    // Text with nothing numeric, such as "abc" or an empty text, raises here.
    if (i == numberStart)
        RaiseConvert(SInvalidFloat, text);

    int exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        for (; i < n && IsDigit(text[i]) && exponent < kExponentReadLimit; ++i)
            exponent = exponent * 10 + (text[i] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    // Trailing spaces pass; anything else left raises.
    while (i < n && text[i] == ' ')
        ++i;
    // A digit string too long for long double overflows the mantissa to infinity and is refused.
    if (i != n || std::isinf(mantissa))
        RaiseConvert(SInvalidFloat, text);

    const long long scale = static_cast<long long>(exponent) - fractionDigits;
    long double value = mantissa;
    if (scale > 0) {
        const long double power = PowerOfTen(static_cast<int>(std::min<long long>(scale, 1 << 20)));
        value = mantissa * power;
        // Overflow raises a conversion error rather than returning infinity.
        if (std::isinf(power) || std::isinf(value))
            RaiseConvert(SInvalidFloat, text);
    } else if (scale < 0) {
        // Underflow is silent: a vanishing scale yields zero.
        const long double power = PowerOfTen(static_cast<int>(std::min<long long>(-scale, 1 << 20)));
        value = std::isinf(power) ? 0.0L : mantissa / power;
    }
    // The sign goes on last, so "-0" yields negative zero.
    return negative ? -value : value;
}

int32_t ParseIntText(std::string_view text)
{
    const size_t n = text.size();
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);

    const bool hex = i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X' ||
                               (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')));
    if (hex) {
        i += text[i] == '0' ? 2 : 1;
        if (i == n)
            RaiseConvert(SInvalidInteger, text);
        uint32_t value = 0;
        for (; i < n; ++i) {
            const int digit = HexValue(text[i]);
            // Before the shift, a value above 0x0FFFFFFF would lose its top bits, so a ninth
            // significant digit raises; leading zeros keep value 0 and pass.
            if (digit < 0 || value > 0x0FFFFFFFu)
                RaiseConvert(SInvalidInteger, text);
            value = (value << 4) | static_cast<uint32_t>(digit);
        }
        // Negation wraps in 32 bits: "$FFFFFFFF" and "-$1" both give -1.
        return static_cast<int32_t>(negative ? 0u - value : value);
    }

    if (i == n)
        RaiseConvert(SInvalidInteger, text);
    int64_t value = 0;
    for (; i < n; ++i) {
        // At most 214748364 before the multiply keeps value * 10 + 9 at 2147483649, inside 64
        // bits; the exact range is checked after the sign, so "-2147483648" passes and
        // "2147483648" raises.
        if (!IsDigit(text[i]) || value > 214748364)
            RaiseConvert(SInvalidInteger, text);
        value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        RaiseConvert(SInvalidInteger, text);
    return static_cast<int32_t>(value);
}

float RoundToSingle(long double value)
{
    // The float conversion rounds in the current mode; finite input that overflows raises
    // EOverflow, while infinite input returns as infinity.
    const float single = static_cast<float>(value);
    if (std::isinf(single) && !std::isinf(value))
        throw EOverflow(SOverflow);
    if (std::isnan(value))
        throw EInvalidOp(SInvalidOp);
    return single;
}

std::string FormatPicture(std::string_view picture, long double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    const Picture p = ParsePicture(picture);
    DecimalDigits d = ToDecimalDigits(std::fabs(value));
    // Rounding works half up on the 18 decimal digits, not on the binary value.
    RoundHalfUp(d, p.maxDecimals);

    std::string integerDigits;
    std::string fraction;
    const int digitCount = static_cast<int>(d.digits.size());
    // Positions below the exponent are integer digits, zero-filled past the digits; at exponent 0
    // or less there are none, and the padding below supplies any required '0'.
    for (int pos = 0; pos < d.exponent; ++pos)
        integerDigits += pos < digitCount ? d.digits[pos] : '0';
    // Negative positions give leading fraction zeros: 0.05 is digit 5 at exponent -1, so two
    // decimals read '0' then '5'.
    for (int pos = d.exponent; pos < d.exponent + p.maxDecimals; ++pos)
        fraction += (pos >= 0 && pos < digitCount) ? d.digits[pos] : '0';
    // Optional '#' decimals are dropped while they are zero, down to minDecimals.
    while (static_cast<int>(fraction.size()) > p.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    if (static_cast<int>(integerDigits.size()) < p.minIntegerDigits)
        integerDigits.insert(0, p.minIntegerDigits - integerDigits.size(), '0');
    if (p.grouping)
        integerDigits = GroupThousands(integerDigits);

    std::string out;
    // The minus only shows when the rounded value is nonzero: -0.001 with "0.00" prints "0.00".
    if (value < 0 && !d.digits.empty())
        out += '-';
    out += p.prefix;
    out += integerDigits;
    if (!fraction.empty()) {
        // The point is the process-wide separator, while grouping always uses ','.
        out += DecimalSeparator();
        out += fraction;
    }
    out += p.suffix;
    return out;
}

// Cents as a fixed two-decimal amount with at least one integer digit: -5 gives "-0.05", 12345
// gives "123.45".
void AppendCentsText(std::string& out, int64_t cents, char separator)
{
    if (cents < 0)
        out += '-';
    // Negating as unsigned takes INT64_MIN's magnitude without signed overflow.
    uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    // 24 bytes hold the 19 digits of the largest magnitude plus the separator.
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    *--p = separator;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    out.append(p, end);
}

} // namespace orlent
