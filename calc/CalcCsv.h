#pragma once
// Batch form of the calculator: lines "code,name,price" in, lines
// "code,name,price,limit_up,limit_down" out, the kind taken from the name.

#include <iosfwd>

namespace orlent {

// Processes every line; a bad line is reported on `errors` with its line
// number and skipped. Returns the number of bad lines.
long ProcessCalcCsv(std::istream& in, std::ostream& out, std::ostream& errors, int codePage);

} // namespace orlent
