#pragma once
// A security's limit prices under the exchanges' rules: the board or type
// from the code (and, for an index fund, from its name or the band the
// trader states), the rate from the rule table by date, risk warning,
// unreformed share and listing day, and the row's rounding to its tick (half
// up or inward) on the exact decimal price, in integer thousandths and basis
// points.

#include "calc/ExchangeRules.h"
#include "calc/StockCode.h"
#include "calc/TradingCalendar.h"
#include "base/NumText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

inline constexpr TPrice kMaxPrice = 99'999'990; // 99,999.99
// A listing day beyond this is no listing's any more.
inline constexpr int32_t kMaxListingDay = 100000;

// The price exactly as typed: digits with at most three decimals (the finest
// tick), above zero and at most 99,999.99; blanks around it are allowed.
// Whether the security's tick takes the decimals is GetExchangeLimit's to
// say. Raises EExchangeRule.
TPrice ParseExchangePrice(std::string_view text);
// price x (1 + bp/10000) or price x (1 - bp/10000) to the tick: half up, or
// inward (the limit-up down, the limit-down up). The limit lies at least one
// tick from the price however small the band, and the limit-down never
// below one tick: no lower price exists. `price` is a multiple of `tick`.
TPrice LimitUpPrice(TPrice price, int32_t bp, TRounding rounding, TPrice tick);
TPrice LimitDownPrice(TPrice price, int32_t bp, TRounding rounding, TPrice tick);
// With the tick's decimals: "11.00", "5.180".
std::string FormatPrice(TPrice price, TPrice tick);
// Inline: a batch appends two prices per line.
inline void AppendPrice(std::string& out, TPrice price, TPrice tick)
{
    // Thousandths print as cents with the third decimal after them; a cent
    // tick has none.
    AppendCentsText(out, price / 10, '.');
    if (tick == kTickMil)
        out += static_cast<char>('0' + price % 10);
}

struct TExchangeStock {
    std::string_view code; // in any form ParseStockCode reads
    // Its marks count (ReadNameMarks), and for an ETF or LOF the index it
    // names ("创业板", "科创", "双创": a band of 20 %).
    std::string_view name;
    // An ETF's or LOF's band as the trader states it, in basis points; it
    // picks the fund row with that rate on the date. 0: the code and the
    // name decide.
    int32_t bandBp = 0;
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
    TPrice up = 0;
    TPrice down = 0;
    const TExchangeRule* rule = nullptr;
};

struct TExchangeLimit {
    TBoard board = bdMain; // or the security type
    bool limited = false;
    int32_t upBp = 0;   // the first day's rates
    int32_t downBp = 0;
    TPrice up = 0;
    TPrice down = 0;
    TPrice tick = kTickCent;
    TCurrency currency = cuCny;
    // An ETF or LOF without a name or a stated band: its broad-index band
    // was taken, and the caller should say so.
    bool bandAssumed = false;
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
// for, a chain through days without limit or band, a price finer than the
// security's tick, and a BSE code retired by the move to 920 codes. The cost
// does not grow with the listing day or the size of the table; a chain ends
// within a few hundred days, when its limit-up leaves the range.
TExchangeLimit GetExchangeLimit(const TExchangeRuleTable& table, const TExchangeStock& stock, TDay date,
                                TPrice price, int32_t days = 0,
                                const TTradingCalendar& calendar = TTradingCalendar::Builtin(),
                                std::vector<TExchangeDayLimit>* eachDay = nullptr);

// The tick of the stock's day row on `date`, for reading a price as typed;
// kTickCent where the stock is unknown or the rules leave the day open.
TPrice ExchangeTick(const TExchangeRuleTable& table, const TExchangeStock& stock, TDay date);

// Said beside the rate of an ETF or LOF whose broad-index band was taken
// for want of a name: "10% (no name)".
inline constexpr const char* SBandAssumed = "no name";

// "10%", "2.5%", "+44%/-36%" or "none".
std::string FormatRate(const TExchangeLimit& limit);
// A stated band as traders write it, a whole percent below 100: "20",
// "20%", "±20%" (the full-width percent sign too, UTF-8 or GBK); 0 when the
// text is none. A word of a name states a band only with its percent sign.
int32_t ParseBandText(std::string_view text, bool percentRequired = false);

} // namespace orlent
