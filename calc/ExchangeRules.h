#pragma once
// The exchanges' price-limit rules as a table: one row per board, kind and
// date range, each with the notice it comes from. The built-in table is text
// in the same format a user's rules file has, so a rule change can be
// followed without a new build.

#include "framework/SysUtils.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

ORLENT_EXCEPTION_CLASS(EExchangeRule, Exception);

enum TBoard : uint8_t { bdMain, bdChiNext, bdStar, bdBse };
inline constexpr int kBoardCount = 4;

// rkRegular and rkRiskWarning rows apply by trading date; rkListing rows by
// the date the stock listed and say how its first days trade.
enum TRuleKind : uint8_t { rkRegular, rkRiskWarning, rkListing };
inline constexpr int kRuleKindCount = 3;

const char* BoardName(TBoard board);
const char* RuleKindName(TRuleKind kind);

// Rates are kept in basis points: 1000 is 10 %.
inline constexpr int32_t kBasisPoints = 10000;

// A calendar date as days since 1970-01-01 (proleptic Gregorian).
using TDay = int32_t;
inline constexpr TDay kOpenEnd = INT32_MAX;

// "YYYY-MM-DD", a real calendar date from 1900 to 9999; nullopt otherwise.
std::optional<TDay> ParseIsoDate(std::string_view text);
std::string FormatIsoDate(TDay day);
TDay DayFromCivil(int year, unsigned month, unsigned dayOfMonth);
// 0 Monday ... 6 Sunday.
int WeekdayOf(TDay day);
// Today's date in China (UTC+8, no daylight saving), from the system clock.
TDay TodayInChina();

struct TExchangeRule {
    TBoard board = bdMain;
    TRuleKind kind = rkRegular;
    TDay from = 0;
    TDay to = kOpenEnd; // inclusive
    // Rates in basis points of the reference price. A regular or risk-warning
    // row always has both; a listing row has them only for a first-day band.
    bool limited = true;
    int32_t upBp = 0;
    int32_t downBp = 0;
    // Listing rows: the first this many trading days have no limit at all.
    int32_t noLimitDays = 0;
    std::string source;
};

class TExchangeRuleTable {
public:
    // Lines "board,kind,from,to,rate,no_limit_days,source"; "#" starts a
    // comment line; blank lines are skipped. Raises EExchangeRule naming the
    // line of the first fault.
    static TExchangeRuleTable Parse(std::string_view text);
    static const TExchangeRuleTable& Builtin();

    // The row of this board and kind in force on the day; nullptr when none.
    const TExchangeRule* Find(TBoard board, TRuleKind kind, TDay day) const;
    // The earliest day any row of the board covers (kOpenEnd when none).
    TDay FirstDay(TBoard board) const;
    const std::vector<TExchangeRule>& Rules() const { return rules_; }

private:
    std::vector<TExchangeRule> rules_;
    TDay firstDay_[kBoardCount] = {kOpenEnd, kOpenEnd, kOpenEnd, kOpenEnd};
};

// The built-in table's text, as --rules-file expects it.
extern const char* const kBuiltinExchangeRules;

// A rules file is read whole; anything longer is not a table.
inline constexpr size_t kMaxRulesFileBytes = 1 << 20;

} // namespace orlent
