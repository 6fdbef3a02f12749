#pragma once
// Batch form of the calculator. The program's rules: lines "code,name,price"
// in, "code,name,price,limit_up,limit_down" out, the kind taken from the
// name. The exchanges' rules: lines "code,name,price[,listing_day]" in (the
// listing day a count of trading days or the listing date), the line with
// "limit_up,limit_down,board,rate" appended out.
//
// Both read files as traders have them: a first line whose price is not a
// number is a header and comes back with the new column names appended; a
// UTF-8 byte-order mark is kept; each line keeps its own ending (LF or
// CR LF); names pass byte for byte, whether GBK or UTF-8. A text quoted in an
// error message is escaped for the terminal.

#include "calc/ExchangeRules.h"
#include "calc/TradingCalendar.h"

#include <iosfwd>

namespace orlent {

// Lines longer than this are reported and skipped, never held whole.
inline constexpr size_t kMaxCsvLineBytes = 64 * 1024;

// Processes every line; a bad line is reported on `errors` with its line
// number and skipped. Returns the number of bad lines. `codePage` is the
// system's: a line that is not valid UTF-8 is read in it (in GBK when the
// system's is UTF-8) to find the characters of the name.
long ProcessCalcCsv(std::istream& in, std::ostream& out, std::ostream& errors, int codePage);

// The exchanges' rules of `table` on `date` for every line, listing days
// counted in the calendar's trading days.
long ProcessExchangeCsv(std::istream& in, std::ostream& out, std::ostream& errors, const TExchangeRuleTable& table,
                        TDay date, const TTradingCalendar& calendar = TTradingCalendar::Builtin());

} // namespace orlent
