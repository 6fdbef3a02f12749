#pragma once
// The exchanges' price-limit rules as a table: one row per board, kind and
// date range, each with the notice it comes from. The built-in table is text
// in the same format a user's rules file has, so a rule change can be
// followed without a new build.

#include "base/Calendar.h"
#include "base/SysUtils.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

ORLENT_EXCEPTION_CLASS(EExchangeRule, Exception);

enum TBoard : uint8_t { bdMain, bdChiNext, bdStar, bdBse };
inline constexpr int kBoardCount = 4;

// rkRegular, rkRiskWarning and rkUnreformed rows apply by trading date;
// rkListing rows by the date the stock listed and say how its first days
// trade. rkUnreformed: shares that never finished the share-split reform
// (names beginning with "S").
enum TRuleKind : uint8_t { rkRegular, rkRiskWarning, rkListing, rkUnreformed };
inline constexpr int kRuleKindCount = 4;

// How a limit price comes to the cent: half up (SSE, SZSE), or inward, the
// band never wider than its rate (BSE: the limit-up cut down to the cent,
// the limit-down raised to it).
enum TRounding : uint8_t { rdHalfUp, rdInward };

const char* BoardName(TBoard board);
const char* RuleKindName(TRuleKind kind);
const char* RoundingName(TRounding rounding);

// Rates are kept in basis points: 1000 is 10 %.
inline constexpr int32_t kBasisPoints = 10000;

// A calendar date as days since 1970-01-01 (proleptic Gregorian).
using TDay = int32_t;
inline constexpr TDay kOpenEnd = INT32_MAX;

// "YYYY-MM-DD", a real calendar date from 1900 to 9999; nullopt otherwise.
std::optional<TDay> ParseIsoDate(std::string_view text);
// A date as traders write it: "YYYY-MM-DD", "YYYYMMDD" or "YYYY/MM/DD",
// from 1900 to 9999; nullopt otherwise.
std::optional<TDay> ParseDate(std::string_view text);
// Any TDay formats; kOpenEnd is never a date to show.
std::string FormatIsoDate(TDay day);
// Today's date in China (UTC+8, no daylight saving), from the system clock.
TDay TodayInChina();

struct TExchangeRule {
    TBoard board = bdMain;
    TRuleKind kind = rkRegular;
    TDay from = 0;
    TDay to = kOpenEnd; // inclusive
    // Rates in basis points of the reference price. A regular, risk-warning
    // or unreformed row always has both; a listing row has them only for a
    // first-day band.
    bool limited = true;
    int32_t upBp = 0;
    int32_t downBp = 0;
    // Listing rows: the first this many trading days have no limit at all.
    int32_t noLimitDays = 0;
    TRounding rounding = rdHalfUp;
    std::string source;
};

// Two rows that give every price the same limits.
bool SameEffect(const TExchangeRule& a, const TExchangeRule& b);

class TExchangeRuleTable {
public:
    // Lines "board,kind,from,to,rate,no_limit_days[,rounding],source"; "#"
    // starts a comment line; blank lines are skipped; LF, CR LF and a lone CR
    // end a line. Without the rounding column a row rounds half up. Raises
    // EExchangeRule naming the line of a fault, and for a text without rows.
    static TExchangeRuleTable Parse(std::string_view text);
    static const TExchangeRuleTable& Builtin();

    // The row of this board and kind in force on the day; nullptr when none.
    // A binary search, however long the table.
    const TExchangeRule* Find(TBoard board, TRuleKind kind, TDay day) const;
    // As Find, and `until` receives the last day the same answer holds (the
    // row's last day, or the day before the next row begins).
    const TExchangeRule* Find(TBoard board, TRuleKind kind, TDay day, TDay& until) const;
    // The earliest day any row of the board covers (kOpenEnd when none).
    TDay FirstDay(TBoard board) const;
    const std::vector<TExchangeRule>& Rules() const { return rules_; }

private:
    std::vector<TExchangeRule> rules_; // in the order of the text
    // Per board and kind, indexes into rules_ in order of `from`.
    std::vector<uint32_t> byDate_[kBoardCount * kRuleKindCount];
    TDay firstDay_[kBoardCount] = {kOpenEnd, kOpenEnd, kOpenEnd, kOpenEnd};
};

// The built-in table's text, as --rules-file expects it.
extern const char* const kBuiltinExchangeRules;

// A rules file is read whole; anything longer is not a table.
inline constexpr size_t kMaxRulesFileBytes = 1 << 20;

} // namespace orlent
