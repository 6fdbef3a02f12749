#pragma once
// The exchanges' trading calendar: a trading day is a weekday on which the
// exchanges did not close. The closures are a table of dates with a reason
// and a source (calc/calendar/closures.csv, built into the programs); a
// user's file in the same columns adds later years or corrects a day without
// a new build. Beyond the last year a table names, every weekday counts as a
// trading day, and LastDay() tells callers where that guess begins.
//
// Every question is answered by binary searches over the closures, so a
// count of 100,000 trading days costs what a count of one does.

#include "calc/ExchangeRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

ORLENT_EXCEPTION_CLASS(ETradingCalendar, EExchangeRule);

// A closures file is read whole; anything longer is not a closures file.
inline constexpr size_t kMaxClosuresFileBytes = 1 << 20;
// The file a user puts beside the program to extend the built-in table.
inline constexpr const char* kClosuresFileName = "closures.csv";

class TTradingCalendar {
public:
    // No closures: every weekday from the first trading day trades.
    TTradingCalendar();
    // The built-in table (1990-12-19, the first trading day, through the end
    // of the last year it names).
    static const TTradingCalendar& Builtin();

    // Lines "date,reason[,source]": an optional header line "date,...", "#"
    // comment lines and blank lines are skipped; LF, CR LF and a lone CR end
    // a line; a UTF-8 byte-order mark is allowed. A date already in the
    // table takes the file's reason. The table then covers every year the
    // file names up to the latest, whole. Raises ETradingCalendar naming the
    // line of a fault ("closures line N: ..."), and leaves the table as it
    // was.
    void Extend(std::string_view text);

    bool IsTradingDay(TDay day) const;
    // Why the exchanges are closed on a day: "weekend", the closure's reason,
    // or that the day lies before the first trading day; empty for a
    // trading day.
    std::string ClosedReason(TDay day) const;
    // "2026-10-01 is not a trading day (National Day); the next is
    // 2026-10-08", for a closed day.
    std::string ClosedDayText(TDay day) const;
    // The first trading day strictly after `day`, and the last one strictly
    // before it (nullopt before the first trading day).
    TDay NextTradingDay(TDay day) const;
    // `day` itself when the exchanges trade on it, else the next trading day:
    // the day a price asked for "today" is for.
    TDay TradingDayOnOrAfter(TDay day) const { return IsTradingDay(day) ? day : NextTradingDay(day); }
    std::optional<TDay> PreviousTradingDay(TDay day) const;
    // The `count`-th trading day after `day` (count > 0), before it
    // (count < 0), or the first trading day on or after it (count == 0);
    // nullopt when that lies before the first trading day or after
    // 9999-12-31.
    std::optional<TDay> TradingDayFrom(TDay day, int64_t count) const;
    // The trading days d with from < d <= to (negative when to < from).
    int64_t TradingDaysBetween(TDay from, TDay to) const;

    // The first trading day, and the last day the table covers: after it
    // every weekday is taken for a trading day.
    TDay FirstDay() const;
    TDay LastDay() const { return lastDay_; }

private:
    // Closures on or before `day`; `day` may be any 64-bit day count.
    int64_t ClosuresUpTo(int64_t day) const;
    // Trading days from the first trading day through `day`.
    int64_t TradingDaysUpTo(int64_t day) const;
    // The n-th trading day from the first (n >= 1).
    int64_t NthTradingDay(int64_t n) const;

    TDay lastDay_;
    std::vector<TDay> closures_;       // sorted, weekdays only
    // The closures as one bit per day from the first trading day to the last
    // the table covers, and the closures before each word: counting and
    // testing a day take constant time, the index two and a half bits per
    // day. shutBits_ holds the weekends too, for the test alone.
    std::vector<uint64_t> closedBits_;
    std::vector<uint64_t> shutBits_;
    std::vector<int32_t> closedBefore_; // per word of closedBits_
    std::vector<uint32_t> reasonOf_;   // index into reasons_, per closure
    std::vector<std::string> reasons_; // each text once
};

// The built-in table's text, as a closures file holds it.
extern const char* const kBuiltinClosures;

} // namespace orlent
