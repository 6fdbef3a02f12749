#include "calc/LimitPrice.h"

#include "base/NumText.h"

#include <bit>
#include <cmath>

namespace orlent {

namespace {

constexpr float kRegularRate = 0.1f;
constexpr float kSpecialRate = 0.05f;
constexpr float kNewRate = 0.44f;

// The int64 range an x87 integer store accepts, as extended values.
constexpr long double kInt64Low = -9223372036854775808.0L;
constexpr long double kInt64HighExclusive = 9223372036854775808.0L;

// Thousandfold rounded to an integer (nearest, ties to even), then its last
// digit rounded half up into the cents.
int32_t CentsOf(float raw)
{
    // rint rounds in the current mode (nearest, ties to even) like
    // nearbyint; it only may raise the inexact flag, which is masked and read
    // by nobody, and it is one instruction where nearbyint saves and restores
    // the whole floating-point environment on every call.
    const long double thousandfold = std::rint(static_cast<long double>(raw) * 1000.0L);
    if (!(thousandfold >= kInt64Low && thousandfold < kInt64HighExclusive))
        throw EInvalidOp(SInvalidOp);
    const int64_t wide = static_cast<int64_t>(thousandfold);
    if (wide < INT32_MIN || wide > INT32_MAX)
        throw EPriceOutOfRange(SPriceOutOfRange);
    const int32_t n = static_cast<int32_t>(wide);
    const int32_t r = n % 10;
    int32_t m = (n - r) / 10;
    if (r > 4)
        ++m;
    return m;
}

constexpr int32_t kExactCentsLimit = 13'107'200; // 131,072.00

float PriceOfCents(int32_t cents) { return RoundToSingle(static_cast<long double>(cents) / 100.0L); }

// Bit equality: -0 and 0 compare equal but print differently.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

} // namespace

float GetRate(StockKind kind)
{
    if (kind == skRegular)
        return kRegularRate;
    if (kind == skSpecial)
        return kSpecialRate;
    return kNewRate;
}

TZDTCents CalcZDTCents(float rate, float price)
{
    const long double r = rate;
    const long double p = price;
    const float rawDown = RoundToSingle((1.0L - r) * p);
    const float rawUp = RoundToSingle((1.0L + r) * p);
    // Down before up, as the rule orders it: when both leave the range the
    // down price's error is the one raised.
    const int32_t down = CentsOf(rawDown);
    const int32_t up = CentsOf(rawUp);
    return TZDTCents{up, down};
}

void AppendPriceText(std::string& out, int32_t cents)
{
    // Below 131,072 a single holds every cent closely enough that the
    // picture prints exactly the cents; above, it prints the stored single,
    // which can be a cent off, so the general path stays in charge there.
    if (cents <= -kExactCentsLimit || cents >= kExactCentsLimit) {
        std::string text = FormatPicture(kPricePicture, PriceOfCents(cents));
        text.pop_back();
        out += text;
        return;
    }
    AppendCentsText(out, cents, DecimalSeparator());
}

TZDT CalcZDT(float rate, float price)
{
    const TZDTCents cents = CalcZDTCents(rate, price);
    const float down = PriceOfCents(cents.down);
    const float up = PriceOfCents(cents.up);
    TZDT pair;
    pair.ztPrice = FormatPicture(kPricePicture, up);
    pair.dtPrice = FormatPicture(kPricePicture, down);
    return pair;
}

TZDT GetZDT(StockKind kind, float price) { return CalcZDT(GetRate(kind), price); }

TZDT GetSeriesZDT(StockKind kind, int32_t count, float price)
{
    float upPrice = price;
    float downPrice = price;
    TZDT up;
    TZDT down;
    for (int32_t day = 1; day <= count; ++day) {
        // A new stock moves by 44 % on its first day only; every other kind
        // keeps its own rate every day.
        const StockKind dayKind = (kind == skNew && day > 1) ? skRegular : kind;
        up = GetZDT(dayKind, upPrice);
        down = GetZDT(dayKind, downPrice);
        // Each day starts from the previous day's price as displayed.
        const float nextUp = RoundToSingle(ParseFloatText(up.ztPrice));
        const float nextDown = RoundToSingle(ParseFloatText(down.dtPrice));
        // From day 2 on every day uses the same rate, so once neither chain
        // moved the remaining days repeat these texts: a pasted count of
        // two thousand million must not hold the window for an hour.
        if (day > 1 && SameBits(nextUp, upPrice) && SameBits(nextDown, downPrice))
            break;
        upPrice = nextUp;
        downPrice = nextDown;
    }
    return TZDT{up.ztPrice, down.dtPrice};
}

StockKind KindFromName(std::string_view name, int codePage)
{
    if (name.empty())
        return skRegular;
    if (ContainsChar(name, 'S', codePage))
        return skSpecial;
    if (ContainsChar(name, 'N', codePage))
        return skNew;
    return skRegular;
}

} // namespace orlent
