#pragma once
// The day's limit prices of a stock and their projection over consecutive
// limit days, in single precision with the program's own cent rounding.

#include "base/SysUtils.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orlent {

// 1 regular stock, 2 special-treatment stock, 3 newly listed stock; every
// other value (0 before any kind was chosen) is accepted and gets 44 %.
using StockKind = int32_t;
inline constexpr StockKind skNone = 0;
inline constexpr StockKind skRegular = 1;
inline constexpr StockKind skSpecial = 2;
inline constexpr StockKind skNew = 3;

// One pair of limit prices as texts formatted with "0.00 " (so each ends in
// one blank). The caller owns the pair it receives.
struct TZDT {
    std::string ztPrice; // limit-up
    std::string dtPrice; // limit-down
};

// A result whose thousandfold leaves the signed 32-bit range would wrap to a
// wrong price; the calculator refuses it instead.
ORLENT_EXCEPTION_CLASS(EPriceOutOfRange, Exception);
inline constexpr const char* SPriceOutOfRange =
    "Price out of range: limit prices beyond 2147483.64 cannot be calculated";

inline constexpr const char* kPricePicture = "0.00 ";

float GetRate(StockKind kind);
TZDT CalcZDT(float rate, float price);
// CalcZDT's two prices in cents, before they are stored to single and
// formatted; the batch path formats them without the general picture code.
struct TZDTCents {
    int32_t up;
    int32_t down;
};
TZDTCents CalcZDTCents(float rate, float price);
// The text CalcZDT shows for a price in cents, without the picture's
// trailing blank, appended to `out`. Byte for byte FormatPicture's text of
// the single-precision price.
void AppendPriceText(std::string& out, int32_t cents);
TZDT GetZDT(StockKind kind, float price);
// Prices after `count` (at least 1) consecutive limit-up and limit-down days.
TZDT GetSeriesZDT(StockKind kind, int32_t count, float price);

// The kind a stock's name implies: empty 1, containing "S" 2, else
// containing "N" 3, else 1. Characters are tested, not bytes, so the trail
// byte of a double-byte character never counts.
StockKind KindFromName(std::string_view name, int codePage);

} // namespace orlent
