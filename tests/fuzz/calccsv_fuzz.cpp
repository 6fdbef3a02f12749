// The CSV batch path on arbitrary bytes, under both rule sets and both code
// pages, by position and by header names (tab or comma, GBK or UTF-8, ="..."
// cells, title and data-source lines, --next-day's close): every non-empty
// line (LF, CR LF and a lone CR end lines) is written, reported or counted as
// skipped; no error line breaks across lines and their numbers rise; a file
// refused whole writes nothing.
//
// The first byte picks the rules, the code page and --next-day; the second,
// when not 0, a small line limit and reads of a few bytes at a time, so that
// inputs of fuzzing size reach the edges of the reader's buffer (a long
// line's CR as the last byte of a read).

#include "calc/CalcCsv.h"
#include "base/NumText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

namespace {

// Hands out at most `chunk` bytes per read, as a pipe may.
class TChunkedInput : public std::streambuf {
public:
    TChunkedInput(const std::string& data, size_t chunk) : chunk_(static_cast<std::streamsize>(chunk))
    {
        char* begin = const_cast<char*>(data.data());
        setg(begin, begin, begin + data.size());
    }

protected:
    std::streamsize xsgetn(char* out, std::streamsize count) override
    {
        const std::streamsize n = std::min({count, chunk_, static_cast<std::streamsize>(egptr() - gptr())});
        std::memcpy(out, gptr(), static_cast<size_t>(n));
        gbump(static_cast<int>(n));
        return n;
    }

private:
    std::streamsize chunk_;
};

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

long NumberAt(std::string_view text, size_t& at)
{
    long n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        n = n * 10 + (text[at++] - '0');
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    orlent::InitFloatEnvironment();
    const int mode = data[0] % 3;
    orlent::TCsvOptions options;
    options.nextDay = (data[0] / 3) % 2 == 1;
    size_t chunk = SIZE_MAX;
    if (data[1] != 0) {
        options.maxLineBytes = 8 + (data[1] & 15) * 4;
        chunk = 1 + (data[1] >> 4);
    }
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    std::istringstream whole(input);
    TChunkedInput chunked(input, chunk);
    std::istream in(&chunked);
    std::istream& source = chunk == SIZE_MAX ? static_cast<std::istream&>(whole) : in;
    std::ostringstream out;
    std::ostringstream errors;
    long bad = 0;
    try {
        // 2024-06-03, a trading day: on a closed day every line is refused
        // alike.
        if (mode == 2)
            bad = orlent::ProcessExchangeCsv(source, out, errors, orlent::TExchangeRuleTable::Builtin(), 19877,
                                             orlent::TTradingCalendar::Builtin(),
                                             options);
        else
            bad = orlent::ProcessCalcCsv(source, out, errors, mode == 0 ? orlent::CP_GBK : orlent::CP_UTF8_TEXT,
                                         options);
    } catch (const orlent::ECsvFile&) {
        if (!out.str().empty())
            __builtin_trap();
        return 0;
    }
    const std::string written = out.str();
    const std::string reported = errors.str();
    // "line N: ..." lines in rising order, then at most one "skipped ..."
    // line whose numbers add up to the lines skipped.
    long lines = 0;
    long lastNumber = 0;
    long skipped = 0;
    bool summary = false;
    for (size_t at = 0; at < reported.size();) {
        const size_t end = reported.find('\n', at);
        if (end == std::string::npos || summary)
            __builtin_trap();
        const std::string_view line(reported.data() + at, end - at);
        if (line.starts_with("line ")) {
            size_t digits = 5;
            const long number = NumberAt(line, digits);
            if (number <= lastNumber)
                __builtin_trap();
            lastNumber = number;
            ++lines;
        } else if (line.starts_with("skipped ")) {
            summary = true;
            for (size_t i = 0; i < line.size(); ++i)
                if (line[i] >= '0' && line[i] <= '9')
                    skipped += NumberAt(line, i);
        } else {
            __builtin_trap();
        }
        at = end + 1;
    }
    if (bad != lines)
        __builtin_trap();
    // Rows of a file read by names are written even when reported.
    const size_t nonEmpty = NonEmptyLines(input);
    const size_t outLines = Newlines(written);
    if (outLines + static_cast<size_t>(bad + skipped) < nonEmpty || outLines + static_cast<size_t>(skipped) > nonEmpty)
        __builtin_trap();
    return 0;
}
