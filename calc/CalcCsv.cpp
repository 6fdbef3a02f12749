#include "calc/CalcCsv.h"

#include "calc/LimitPrice.h"
#include "calc/NumText.h"

#include <istream>
#include <ostream>
#include <string>

namespace orlent {

namespace {

std::string_view WithoutTrailingBlank(std::string_view text)
{
    if (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

long ProcessCalcCsv(std::istream& in, std::ostream& out, std::ostream& errors, int codePage)
{
    long bad = 0;
    long lineNumber = 0;
    std::string line;
    std::string result;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // The name sits between the first and the last comma, so a name
        // holding commas still reads.
        const size_t first = line.find(',');
        const size_t last = line.rfind(',');
        if (first == std::string::npos || first == last) {
            errors << "line " << lineNumber << ": expected code,name,price\n";
            ++bad;
            continue;
        }
        const std::string_view view(line);
        const std::string_view name = view.substr(first + 1, last - first - 1);
        const std::string_view price = view.substr(last + 1);
        if (lineNumber == 1 && price == "price") {
            out << line << ",limit_up,limit_down\n";
            continue;
        }
        try {
            const TZDT pair = GetZDT(KindFromName(name, codePage), RoundToSingle(ParseFloatText(price)));
            result.assign(line);
            result += ',';
            result += WithoutTrailingBlank(pair.ztPrice);
            result += ',';
            result += WithoutTrailingBlank(pair.dtPrice);
            result += '\n';
            out << result;
        } catch (const Exception& e) {
            errors << "line " << lineNumber << ": " << e.Message() << '\n';
            ++bad;
        }
    }
    return bad;
}

} // namespace orlent
