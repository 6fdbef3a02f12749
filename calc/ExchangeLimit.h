#pragma once
// A stock's limit prices under the exchanges' rules: the board from the
// code, the rate from the rule table by date, risk warning, unreformed share
// and listing day, and the row's rounding to the cent (half up or inward) on
// the exact decimal price, in integer cents and basis points.

#include "calc/ExchangeRules.h"
#include "calc/StockCode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlent {

using TCents = int64_t;
inline constexpr TCents kMaxPriceCents = 9'999'999; // 99,999.99
// A listing day beyond this is no listing's any more.
inline constexpr int32_t kMaxListingDay = 100000;

// The price exactly as typed: digits with at most two decimals, above zero
// and at most 99,999.99; blanks around it are allowed. Raises EExchangeRule.
TCents ParseExchangePrice(std::string_view text);
// price x (1 + bp/10000) or price x (1 - bp/10000) to the cent: half up, or
// inward (the limit-up down, the limit-down up).
TCents LimitUpCents(TCents price, int32_t bp, TRounding rounding = rdHalfUp);
TCents LimitDownCents(TCents price, int32_t bp, TRounding rounding = rdHalfUp);
std::string FormatCents(TCents cents);
void AppendCents(std::string& out, TCents cents);

struct TExchangeStock {
    std::string_view code; // in any form ParseStockCode reads
    std::string_view name; // its marks count (ReadNameMarks)
    bool riskWarning = false; // besides what the name says
    bool unreformed = false;  // besides what the name says; refused where no row exists
    // The first day of a delisting arrangement period, or a relisting day:
    // no limit (SZSE trading rules 2023, 3.3.15; SSE the same).
    bool noLimitDay = false;
    int32_t listingDay = 0; // 0: the name decides
    std::optional<TDay> listed;
};

struct TExchangeLimit {
    TBoard board = bdMain;
    bool limited = false;
    int32_t upBp = 0;   // the first day's rates
    int32_t downBp = 0;
    TCents up = 0;
    TCents down = 0;
    // The row of the first day (its rounding and source note); nullptr for
    // a day without limit outside the table.
    const TExchangeRule* rule = nullptr;
};

// The limit prices on `date` of a stock whose reference price is `price`;
// with days > 0, the prices after that many consecutive limit days (date
// the first), each from the previous day's limit. Each day's rule is that of
// its own date; without the exchanges' holidays the date of a later day is
// known only within a range of weekdays, so a chain that may reach a rule
// change with another effect is refused, naming the change's date. Raises
// EExchangeRule for a code no board has, a board without rows, a date the
// table has no rule for, a listing whose era the date leaves open, and a
// chain through days without limit. The cost does not grow with the listing
// day or the size of the table.
TExchangeLimit GetExchangeLimit(const TExchangeRuleTable& table, const TExchangeStock& stock, TDay date,
                                TCents price, int32_t days = 0);

// "10%", "2.5%", "+44%/-36%" or "none".
std::string FormatRate(const TExchangeLimit& limit);

} // namespace orlent
