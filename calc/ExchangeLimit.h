#pragma once
// A stock's limit prices under the exchanges' rules: the board from the
// code, the rate from the rule table by date, risk warning and listing day,
// and the exchanges' rounding: half up to the cent on the exact decimal
// price, in integer cents and basis points.

#include "calc/ExchangeRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlent {

using TCents = int64_t;
inline constexpr TCents kMaxPriceCents = 9'999'999; // 99,999.99
// A listing day beyond this is no listing's any more; it bounds the walk back
// over weekdays that finds the listing's era.
inline constexpr int32_t kMaxListingDay = 100000;

// Raises EExchangeRule "unsupported code ..." for B shares and anything
// that is not an A share of the four boards.
TBoard BoardOfCode(std::string_view code);
// ST, *ST, SST or S*ST at the start of the name.
bool IsRiskWarningName(std::string_view name);
// 1 for a name beginning with "N" (the first day), 2 for "C" (days 2 to 5 of
// a registration-era listing, which all trade alike), 0 otherwise.
int32_t ListingDayFromName(std::string_view name);

// The price exactly as typed: digits with at most two decimals, above zero
// and at most 99,999.99; blanks around it are allowed. Raises EExchangeRule.
TCents ParseExchangePrice(std::string_view text);
// price x (1 + bp/10000) or price x (1 - bp/10000), half up to the cent.
TCents LimitUpCents(TCents price, int32_t bp);
TCents LimitDownCents(TCents price, int32_t bp);
std::string FormatCents(TCents cents);
void AppendCents(std::string& out, TCents cents);

struct TExchangeStock {
    std::string_view code;
    std::string_view name;
    bool riskWarning = false; // besides what the name says
    int32_t listingDay = 0;   // 0: the name decides
    std::optional<TDay> listed;
};

struct TExchangeLimit {
    TBoard board = bdMain;
    bool limited = false;
    int32_t upBp = 0;   // the first day's rates
    int32_t downBp = 0;
    TCents up = 0;
    TCents down = 0;
};

// The limit prices on `date` of a stock whose reference price is `price`;
// with days > 0, the prices after that many consecutive limit days, each
// from the previous day's limit under the rule of `date`. Raises
// EExchangeRule for a date the table has no rule for, a listing whose era
// the date leaves open, and a chain through days without limit.
TExchangeLimit GetExchangeLimit(const TExchangeRuleTable& table, const TExchangeStock& stock, TDay date,
                                TCents price, int32_t days = 0);

// "10%", "2.5%", "+44%/-36%" or "none".
std::string FormatRate(const TExchangeLimit& limit);

} // namespace orlent
