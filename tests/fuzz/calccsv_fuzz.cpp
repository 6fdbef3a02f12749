// The CSV batch path on arbitrary bytes, under both rule sets and both code
// pages: every non-empty line (LF, CR LF and a lone CR end lines; quoted
// fields, code forms and name marks included) gives exactly one output line
// or one error line, and no error line breaks across lines, whatever the
// input holds.

#include "calc/CalcCsv.h"
#include "base/NumText.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Lines end at LF, CR LF or a lone CR, as the reader takes them.
size_t NonEmptyLines(std::string_view text)
{
    size_t count = 0;
    bool firstLine = true;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1));
        if (firstLine && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        firstLine = false;
        if (!line.empty())
            ++count;
    }
    return count;
}

// Line ends in the output: each line keeps the ending it came with.
size_t Newlines(const std::string& text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i)
        count += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    orlent::InitFloatEnvironment();
    const int mode = data[0] % 3;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream errors;
    long bad = 0;
    // 2024-06-03, a trading day: on a closed day every line is refused alike.
    if (mode == 2)
        bad = orlent::ProcessExchangeCsv(in, out, errors, orlent::TExchangeRuleTable::Builtin(), 19877);
    else
        bad = orlent::ProcessCalcCsv(in, out, errors, mode == 0 ? orlent::CP_GBK : orlent::CP_UTF8_TEXT);
    const std::string written = out.str();
    const std::string reported = errors.str();
    if (static_cast<size_t>(bad) != Newlines(reported))
        __builtin_trap();
    if (Newlines(written) + Newlines(reported) != NonEmptyLines(input))
        __builtin_trap();
    return 0;
}
