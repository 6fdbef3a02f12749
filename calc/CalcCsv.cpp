#include "calc/CalcCsv.h"

#include "calc/ExchangeLimit.h"
#include "calc/LimitPrice.h"
#include "calc/NumText.h"

#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace orlent {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr size_t kOutputFlushBytes = 64 * 1024;

// Reads lines in blocks: a line is a view into the buffer, valid until the
// next call. A line beyond kMaxCsvLineBytes is skipped up to its end and
// reported by its flag, so no line is held whole however long it is.
class TCsvLineReader {
public:
    explicit TCsvLineReader(std::istream& in) : in_(in), buffer_(new char[kBufferBytes]) {}

    struct TLine {
        std::string_view text; // without its ending
        std::string_view ending; // "\n", "\r\n" or "" at the end of the input
        bool tooLong = false;
    };

    bool Next(TLine& line)
    {
        line.tooLong = false;
        for (;;) {
            const char* start = buffer_.get() + begin_;
            const size_t available = end_ - begin_;
            const void* newline = std::memchr(start, '\n', available);
            if (newline) {
                const size_t length = static_cast<const char*>(newline) - start;
                begin_ += length + 1;
                if (skipping_ || length > kMaxCsvLineBytes + 1) {
                    skipping_ = false;
                    line.tooLong = true;
                    line.text = {};
                    line.ending = "\n";
                    return true;
                }
                Split(start, length, true, line);
                return true;
            }
            if (eof_) {
                if (available == 0 && !skipping_)
                    return false;
                begin_ = end_;
                if (skipping_) {
                    skipping_ = false;
                    line.tooLong = true;
                    line.text = {};
                    line.ending = {};
                    return true;
                }
                Split(start, available, false, line);
                return true;
            }
            if (available > kMaxCsvLineBytes) {
                skipping_ = true;
                begin_ = end_;
            }
            Refill();
        }
    }

private:
    static constexpr size_t kBufferBytes = kMaxCsvLineBytes + 64 * 1024;

    void Split(const char* start, size_t length, bool newline, TLine& line)
    {
        // A CR before the LF belongs to the ending; so does a CR that ends
        // the input, the rest of an ending cut short.
        if (length > 0 && start[length - 1] == '\r') {
            line.text = std::string_view(start, length - 1);
            line.ending = newline ? "\r\n" : "";
        } else {
            line.text = std::string_view(start, length);
            line.ending = newline ? "\n" : "";
        }
    }

    void Refill()
    {
        const size_t kept = end_ - begin_;
        std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
        begin_ = 0;
        end_ = kept;
        const std::streamsize got =
            in_.rdbuf() ? in_.rdbuf()->sgetn(buffer_.get() + end_, static_cast<std::streamsize>(kBufferBytes - end_)) : 0;
        if (got <= 0)
            eof_ = true;
        else
            end_ += static_cast<size_t>(got);
    }

    std::istream& in_;
    std::unique_ptr<char[]> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool skipping_ = false;
};

// Output gathered in blocks: one stream write per 64 KiB, not per line.
class TCsvWriter {
public:
    explicit TCsvWriter(std::ostream& out) : out_(out) { text_.reserve(kOutputFlushBytes + kMaxCsvLineBytes + 256); }
    ~TCsvWriter() { Flush(); }
    std::string& Text() { return text_; }
    void EndLine(std::string_view ending, std::string_view lastEnding)
    {
        // The last line of a file without a final newline ends like the
        // lines before it.
        text_ += ending.empty() ? lastEnding : ending;
        if (text_.size() >= kOutputFlushBytes)
            Flush();
    }
    void Flush()
    {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    std::ostream& out_;
    std::string text_;
};

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Well-formed UTF-8 (no check on what the characters are).
bool IsUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0x80)
            return false;
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Valid UTF-8 never hides an ASCII byte inside a character, so such a line
// reads alike either way; anything else is in the system's double-byte code
// page, or GBK where the system itself uses UTF-8.
int LineCodePage(std::string_view line, int codePage)
{
    if (IsAscii(line) || IsUtf8(line))
        return CP_UTF8_TEXT;
    return codePage == CP_UTF8_TEXT ? CP_GBK : codePage;
}

bool IsNumber(std::string_view text)
{
    try {
        ParseFloatText(text);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

bool IsDigitsOrEmpty(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void ReportLine(std::ostream& errors, long lineNumber, std::string_view message)
{
    errors << "line " << lineNumber << ": " << EscapeForTerminal(message) << '\n';
}

struct TCsvFields {
    std::string_view code;
    std::string_view name;
    std::string_view price;
    std::string_view listingDay;
    bool hasListingDay = false;
};

// code,name,price: the name sits between the first and the last comma, so a
// name holding commas still reads.
bool SplitProgramLine(std::string_view line, TCsvFields& fields)
{
    fields = TCsvFields{};
    const size_t first = line.find(',');
    const size_t last = line.rfind(',');
    if (first == std::string_view::npos || first == last)
        return false;
    fields.code = line.substr(0, first);
    fields.name = line.substr(first + 1, last - first - 1);
    fields.price = line.substr(last + 1);
    return true;
}

// code,name,price[,listing_day]: the fourth field is taken when the field
// before it is a number and it is a whole number or empty (a spreadsheet
// writes an empty cell so).
bool SplitExchangeLine(std::string_view line, TCsvFields& fields)
{
    if (!SplitProgramLine(line, fields))
        return false;
    const size_t last = line.rfind(',');
    const size_t second = line.rfind(',', last - 1);
    if (second > fields.code.size() && IsDigitsOrEmpty(fields.price)) {
        const std::string_view price = line.substr(second + 1, last - second - 1);
        if (!price.empty() && IsNumber(price)) {
            fields.name = line.substr(fields.code.size() + 1, second - fields.code.size() - 1);
            fields.listingDay = fields.price;
            fields.price = price;
            fields.hasListingDay = true;
        }
    }
    return true;
}

// The loop both rule sets share: line endings, the byte-order mark, the
// header, line numbers and reporting. `process` appends a data line's output
// (without its ending) and raises Exception for a bad line.
template <typename Split, typename Process>
long ProcessLines(std::istream& in, std::ostream& out, std::ostream& errors, std::string_view columns,
                  Split split, Process process)
{
    TCsvLineReader reader(in);
    TCsvWriter writer(out);
    std::string& text = writer.Text();
    long bad = 0;
    long lineNumber = 0;
    bool first = true;
    std::string_view lastEnding = "\n";
    TCsvLineReader::TLine line;
    TCsvFields fields;
    while (reader.Next(line)) {
        ++lineNumber;
        if (line.tooLong) {
            errors << "line " << lineNumber << ": longer than " << kMaxCsvLineBytes << " bytes\n";
            ++bad;
            first = false;
            continue;
        }
        std::string_view body = line.text;
        if (lineNumber == 1 && body.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
            // The mark tells a spreadsheet the file is UTF-8; the output
            // keeps it for the same reason.
            text += kUtf8Bom;
            body.remove_prefix(kUtf8Bom.size());
        }
        if (!line.ending.empty())
            lastEnding = line.ending;
        if (body.empty())
            continue;
        if (!split(body, fields)) {
            errors << "line " << lineNumber << ": expected code,name,price\n";
            ++bad;
            first = false;
            continue;
        }
        if (first) {
            first = false;
            if (!IsNumber(fields.price)) {
                text += body;
                text += columns;
                writer.EndLine(line.ending, lastEnding);
                continue;
            }
        }
        const size_t mark = text.size();
        try {
            text += body;
            process(fields, body, text);
            writer.EndLine(line.ending, lastEnding);
        } catch (const Exception& e) {
            text.resize(mark);
            ReportLine(errors, lineNumber, e.Message());
            ++bad;
        }
    }
    writer.Flush();
    return bad;
}

} // namespace

long ProcessCalcCsv(std::istream& in, std::ostream& out, std::ostream& errors, int codePage)
{
    return ProcessLines(in, out, errors, ",limit_up,limit_down", SplitProgramLine,
                        [codePage](const TCsvFields& fields, std::string_view line, std::string& text) {
                            const StockKind kind = KindFromName(fields.name, LineCodePage(line, codePage));
                            const TZDTCents cents = CalcZDTCents(GetRate(kind), RoundToSingle(ParseFloatText(fields.price)));
                            text += ',';
                            AppendPriceText(text, cents.up);
                            text += ',';
                            AppendPriceText(text, cents.down);
                        });
}

long ProcessExchangeCsv(std::istream& in, std::ostream& out, std::ostream& errors, const TExchangeRuleTable& table,
                        TDay date)
{
    // Rate texts repeat from line to line; keep the last one.
    TExchangeLimit lastLimit;
    std::string lastRate = FormatRate(lastLimit);
    return ProcessLines(
        in, out, errors, ",limit_up,limit_down,board,rate", SplitExchangeLine,
        [&](const TCsvFields& fields, std::string_view, std::string& text) {
            TExchangeStock stock;
            stock.code = fields.code;
            stock.name = fields.name;
            if (fields.hasListingDay && !fields.listingDay.empty()) {
                int32_t day = 0;
                for (char c : fields.listingDay) {
                    day = day * 10 + (c - '0');
                    if (day > kMaxListingDay)
                        break;
                }
                if (day < 1 || day > kMaxListingDay)
                    throw EExchangeRule("listing day '" + std::string(fields.listingDay) + "' must be 1 to " +
                                        std::to_string(kMaxListingDay));
                stock.listingDay = day;
            }
            const TExchangeLimit limit = GetExchangeLimit(table, stock, date, ParseExchangePrice(fields.price));
            text += ',';
            if (limit.limited) {
                AppendCents(text, limit.up);
                text += ',';
                AppendCents(text, limit.down);
            } else {
                text += "none,none";
            }
            text += ',';
            text += BoardName(limit.board);
            text += ',';
            if (limit.limited != lastLimit.limited || limit.upBp != lastLimit.upBp || limit.downBp != lastLimit.downBp) {
                lastLimit = limit;
                lastRate = FormatRate(limit);
            }
            text += lastRate;
        });
}

} // namespace orlent
