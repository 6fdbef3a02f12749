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
//
// Quote-terminal and broker exports are read by their header's names: the
// delimiter (tab or comma) is the header's, cells may be padded with ASCII or
// full-width blanks and written as ="..." (so a spreadsheet keeps a code's
// zeros), a line may end in a delimiter, title lines may come before the
// header and a data-source line after the data. Every other column is kept;
// every data row is written, in its order, a row without a result with empty
// limit cells and its reason reported. The limit columns are named in
// Chinese, in the header's encoding, when the header is Chinese. A header of
// the positional form above keeps today's reading.

#include "calc/ExchangeRules.h"
#include "calc/TradingCalendar.h"

#include <iosfwd>

namespace orlent {

// Lines longer than this are reported and skipped, never held whole.
inline constexpr size_t kMaxCsvLineBytes = 64 * 1024;

// A fault of the whole file: a workbook instead of text, a header without
// the columns the calculation needs. Nothing is written.
ORLENT_EXCEPTION_CLASS(ECsvFile, Exception);

struct TCsvOptions {
    // The file's name in messages.
    std::string_view source = "the input";
    // The reference price is the close (收盘, 现价, ...), for the next
    // trading day; such a file needs a header naming that column.
    bool nextDay = false;
    // Lines longer than this are reported and skipped. The reader holds
    // about twice as much, so small values let tests and fuzzing reach the
    // edges of its buffer.
    size_t maxLineBytes = kMaxCsvLineBytes;
};

// Processes every line; a bad line is reported on `errors` with its line
// number (and skipped, unless the file is read by header names). Lines
// skipped before the header and after the data are counted on one line at
// the end. Returns the number of bad lines; raises ECsvFile. `codePage` is
// the system's: a line that is not valid UTF-8 is read in it (in GBK when the
// system's is UTF-8) to find the characters of the name.
long ProcessCalcCsv(std::istream& in, std::ostream& out, std::ostream& errors, int codePage,
                    const TCsvOptions& options = {});

// The exchanges' rules of `table` on `date` for every line, listing days
// counted in the calendar's trading days.
long ProcessExchangeCsv(std::istream& in, std::ostream& out, std::ostream& errors, const TExchangeRuleTable& table,
                        TDay date, const TTradingCalendar& calendar = TTradingCalendar::Builtin(),
                        const TCsvOptions& options = {});

} // namespace orlent
