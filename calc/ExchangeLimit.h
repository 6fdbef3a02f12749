#pragma once
// A stock's limit prices under the exchanges' rules: the board from the
// code, the rate from the rule table by date, risk warning, unreformed share
// and listing day, and the row's rounding to the cent (half up or inward) on
// the exact decimal price, in integer cents and basis points.

#include "calc/ExchangeRules.h"
#include "calc/StockCode.h"
#include "calc/TradingCalendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The listing day, counted in trading days (the listing date is day 1);
    // 0: `listed` decides, else the name.
    int32_t listingDay = 0;
    // The listing date; with a listing day too, the two must agree.
    std::optional<TDay> listed;
};

// One day of a chain: its date, its limits and the row it trades under.
struct TExchangeDayLimit {
    TDay day = 0;
    TCents up = 0;
    TCents down = 0;
    const TExchangeRule* rule = nullptr;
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
    // The latest day whose place in the calendar the answer depends on:
    // beyond the calendar's last day it rests on weekdays alone.
    TDay latestDay = 0;
};

// The limit prices on `date` (a trading day) of a stock whose reference
// price is `price`; with days > 0, the prices after that many consecutive
// limit days (date the first), each from the previous day's limit, each day
// on its own trading day's rule. Listing days are counted in trading days;
// a listing day that reaches before the board's first listing row trades by
// the regular rule. With `eachDay`, every day of the chain is appended to
// it (the caller bounds `days`). Raises EExchangeRule for a code no board
// has, a board without rows, a closed day, a date the table has no rule
// for, and a chain through days without limit. The cost does not grow with
// the listing day, the size of the table or, without `eachDay`, the count
// of a chain that settles.
TExchangeLimit GetExchangeLimit(const TExchangeRuleTable& table, const TExchangeStock& stock, TDay date,
                                TCents price, int32_t days = 0,
                                const TTradingCalendar& calendar = TTradingCalendar::Builtin(),
                                std::vector<TExchangeDayLimit>* eachDay = nullptr);

// "10%", "2.5%", "+44%/-36%" or "none".
std::string FormatRate(const TExchangeLimit& limit);

} // namespace orlent
