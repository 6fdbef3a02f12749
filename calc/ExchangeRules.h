#pragma once
// The exchanges' price-limit rules as a table: one row per board or
// security type, kind and date range, each with the notice it comes from. The built-in table is text
// in the same format a user's rules file has, so a rule change can be
// followed without a new build.

#include "base/Calendar.h"
#include "base/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

// Why a calculation by the exchanges' rules was refused, for a reader that
// words it in its own language (the window says it in Chinese); the message
// keeps the English the command line prints. erOther: a fault of a rules or
// closures file, or a rule the table leaves open, which only the message
// describes.
enum TExchangeReason : uint8_t {
    erOther,
    erUnsupportedCode, // no security this calculator prices
    erRefusedCode,     // an index or another code without a daily limit of its own
    erWrongMarket,     // the market letters name another exchange
    erRetiredCode,     // a BSE code retired by the move to 920 codes
    erNotAPrice,
    erFinerThanMil,    // more than three decimals
    erNegativePrice,
    erZeroPrice,
    erPriceTooHigh,    // above 99999.99
    erFinerThanTick,   // finer than the security's tick
    erLimitTooHigh,    // the day's limit-up lies above 99999.99
    erChainTooHigh,    // a later day of the chain does
    erNoChain,         // the day has no limit to chain from
    erClosedDay,
    erTwoCodes,        // the name box holds two codes
    erClosuresFile,    // closures.csv beside the program does not read
};

class EExchangeRule : public Exception {
public:
    explicit EExchangeRule(const std::string& message, TExchangeReason reason = erOther)
        : Exception(message), mReason(reason)
    {
    }
    const char* ClassName() const noexcept override { return "EExchangeRule"; }
    TExchangeReason Reason() const noexcept { return mReason; }

private:
    TExchangeReason mReason;
};

// The A-share boards, then every other security type with a daily band of
// its own. A type is a board of the table: its rows carry its band, tick and
// currency by date. An ETF or LOF on a STAR or ChiNext index (or both) is a
// type of its own, since its band follows the index, not the code.
enum TBoard : uint8_t {
    bdMain,
    bdChiNext,
    bdStar,
    bdBse,
    bdEtf,
    bdEtfStarChiNext,
    bdLof,
    bdLofStarChiNext,
    bdClosedFund,
    bdReit,
    bdConvertible,
    bdExchangeable,
    bdBShareSh,
    bdBShareSz,
};
inline constexpr int kBoardCount = 14;

// Funds that track an index; their band is the index's.
inline bool IsIndexFund(TBoard board)
{
    return board == bdEtf || board == bdEtfStarChiNext || board == bdLof || board == bdLofStarChiNext;
}

// rkRegular, rkRiskWarning and rkUnreformed rows apply by trading date;
// rkListing rows by the date the stock listed and say how its first days
// trade. rkUnreformed: shares that never finished the share-split reform
// (names beginning with "S").
enum TRuleKind : uint8_t { rkRegular, rkRiskWarning, rkListing, rkUnreformed };
inline constexpr int kRuleKindCount = 4;

// How a limit price comes to the tick: half up (SSE, SZSE), or inward, the
// band never wider than its rate (BSE: the limit-up cut down to the tick,
// the limit-down raised to it).
enum TRounding : uint8_t { rdHalfUp, rdInward };

enum TCurrency : uint8_t { cuCny, cuUsd, cuHkd };

// Prices in thousandths of the currency unit: the finest tick, 0.001, is 1.
using TPrice = int64_t;
inline constexpr TPrice kTickCent = 10;
inline constexpr TPrice kTickMil = 1;

const char* BoardName(TBoard board);
const char* RuleKindName(TRuleKind kind);
const char* RoundingName(TRounding rounding);
const char* CurrencyName(TCurrency currency);
// "0.01" or "0.001".
const char* TickName(TPrice tick);
// Decimals a price of this tick is written with: 2 or 3.
constexpr int TickDecimals(TPrice tick) { return tick == kTickMil ? 3 : 2; }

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
    // or unreformed row has none in an era without a daily band (convertible
    // bonds before 2022-08-01); a listing row has them only for a first-day
    // band.
    bool limited = true;
    int32_t upBp = 0;
    int32_t downBp = 0;
    // Listing rows: the first this many trading days have no limit at all.
    int32_t noLimitDays = 0;
    TRounding rounding = rdHalfUp;
    TPrice tick = kTickCent;
    TCurrency currency = cuCny;
    std::string source;
};

// Two rows that give every price the same limits.
bool SameEffect(const TExchangeRule& a, const TExchangeRule& b);

class TExchangeRuleTable {
public:
    TExchangeRuleTable() { std::fill(std::begin(firstDay_), std::end(firstDay_), kOpenEnd); }
    // Lines "board,kind,from,to,rate,no_limit_days[,rounding[,tick[,currency]]],source";
    // "#" starts a comment line; blank lines are skipped; LF, CR LF and a
    // lone CR end a line. The optional columns are one word each, read
    // without regard to case and blanks around; a one-word field followed
    // by another is always one of them, so a misspelt rounding is refused,
    // never taken for the source note. Without them a row rounds half up to
    // 0.01 CNY, as files written before the columns existed mean. Raises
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
    TDay firstDay_[kBoardCount];
};

// The built-in table's text, as --rules-file expects it.
extern const char* const kBuiltinExchangeRules;

// A rules file is read whole; anything longer is not a table.
inline constexpr size_t kMaxRulesFileBytes = 1 << 20;

} // namespace orlent
