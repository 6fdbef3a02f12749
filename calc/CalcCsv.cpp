#include "calc/CalcCsv.h"

#include "calc/ExchangeLimit.h"
#include "calc/LimitPrice.h"
#include "base/NumText.h"
#include "calc/StockCode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orlent {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr size_t kOutputFlushBytes = 64 * 1024;

// Reads lines in blocks: a line is a view into the buffer, valid until the
// next call. LF, CR LF and a lone CR each end a line. A line beyond
// kMaxCsvLineBytes is skipped up to its end and reported by its flag, so no
// line is held whole however long it is.
class TCsvLineReader {
public:
    explicit TCsvLineReader(std::istream& in) : in_(in), buffer_(new char[kBufferBytes]) {}

    struct TLine {
        std::string_view text; // without its ending
        std::string_view ending; // "\n", "\r\n", "\r" or "" at the end of the input
        bool tooLong = false;
    };

    bool Next(TLine& line)
    {
        line.tooLong = false;
        for (;;) {
            const char* start = buffer_.get() + begin_;
            const size_t available = end_ - begin_;
            const void* lf = std::memchr(start, '\n', available);
            const size_t lfAt = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : available;
            const void* cr = std::memchr(start, '\r', lfAt);
            const size_t crAt = cr ? static_cast<size_t>(static_cast<const char*>(cr) - start) : available;
            // A CR as the last byte read may be the first half of CR LF.
            const bool crWaits = crAt + 1 == available && !lf && !eof_;
            if ((lf || cr) && !crWaits) {
                const size_t length = std::min(lfAt, crAt);
                std::string_view ending = "\n";
                if (crAt < lfAt)
                    ending = lf && crAt + 1 == lfAt ? std::string_view("\r\n") : std::string_view("\r");
                begin_ += length + ending.size();
                return Deliver(std::string_view(start, length), ending, line);
            }
            if (eof_) {
                if (available == 0 && !skipping_)
                    return false;
                begin_ = end_;
                return Deliver(std::string_view(start, available), {}, line);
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

    bool Deliver(std::string_view text, std::string_view ending, TLine& line)
    {
        line.ending = ending;
        if (skipping_ || text.size() > kMaxCsvLineBytes) {
            skipping_ = false;
            line.tooLong = true;
            line.text = {};
        } else {
            line.text = text;
        }
        return true;
    }

    void Refill()
    {
        const size_t kept = end_ - begin_;
        std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
        begin_ = 0;
        end_ = kept;
        std::streamsize got = 0;
        try {
            if (in_.rdbuf())
                got = in_.rdbuf()->sgetn(buffer_.get() + end_, static_cast<std::streamsize>(kBufferBytes - end_));
        } catch (const std::exception&) {
            // A stream that raises on a read error ends here; the caller
            // sees the stream's bad state.
            in_.setstate(std::ios::badbit);
        }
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
    // False once the output has failed: nothing further can arrive.
    bool EndLine(std::string_view ending, std::string_view lastEnding)
    {
        // The last line of a file without a final newline ends like the
        // lines before it.
        text_ += ending.empty() ? lastEnding : ending;
        if (text_.size() >= kOutputFlushBytes)
            Flush();
        return out_.good();
    }
    void Flush()
    {
        if (out_.good())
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

// Valid UTF-8 never hides an ASCII byte inside a character, so such a line
// reads alike either way; anything else is in the system's double-byte code
// page, or GBK where the system itself uses UTF-8.
int LineCodePage(std::string_view line, int codePage)
{
    if (IsAscii(line) || IsUtf8Text(line))
        return CP_UTF8_TEXT;
    return codePage == CP_UTF8_TEXT ? CP_GBK : codePage;
}

bool IsNumber(std::string_view text)
{
    try {
        ParseFloatText(text);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void ReportLine(std::ostream& errors, long lineNumber, std::string_view message)
{
    errors << "line " << lineNumber << ": " << EscapeForTerminal(message) << '\n';
}

// The fields a line holds, read by RFC 4180: a field may be quoted, a quote
// inside it doubled, and then it may hold commas. A quoted field never spans
// lines here: every line is one record. Views point into the line, or into
// `unquoted` for a field that held doubled quotes.
constexpr size_t kMaxFields = 4;
constexpr size_t kCode = 0;
constexpr size_t kName = 1;
constexpr size_t kPrice = 2;
constexpr size_t kListingDay = 3;

struct TCsvFields {
    std::string_view field[kMaxFields];
    size_t count = 0; // may exceed kMaxFields; only the first ones are kept
    bool quoted = false; // the line held a quote: written back field by field
    std::string unquoted;
};

// Splits `line`; returns an error message, or nullptr.
const char* SplitCsvLine(std::string_view line, TCsvFields& f)
{
    f.count = 0;
    f.quoted = std::memchr(line.data(), '"', line.size()) != nullptr;
    if (!f.quoted) {
        // The common case: no quote, every comma separates.
        for (;;) {
            const size_t comma = line.find(',');
            if (f.count < kMaxFields)
                f.field[f.count] = line.substr(0, comma);
            ++f.count;
            if (comma == std::string_view::npos)
                return nullptr;
            line.remove_prefix(comma + 1);
        }
    }
    f.unquoted.clear();
    // Unquoted text is never longer than the line: views into it stay put.
    f.unquoted.reserve(line.size());
    size_t i = 0;
    for (;;) {
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            const size_t begin = f.unquoted.size();
            for (++i;; ++i) {
                if (i >= line.size())
                    return "a quoted field is not closed on its line";
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        f.unquoted += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                f.unquoted += line[i];
            }
            value = std::string_view(f.unquoted).substr(begin);
            if (i < line.size() && line[i] != ',')
                return "text after a field's closing quote";
        } else {
            // A quote inside an unquoted field is taken as it stands.
            const size_t comma = line.find(',', i);
            value = line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
            i += value.size();
        }
        if (f.count < kMaxFields)
            f.field[f.count] = value;
        ++f.count;
        if (i >= line.size())
            return nullptr;
        ++i; // the comma
    }
}

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a
// line break, with its quotes doubled.
void AppendCsvField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The line as it came when it held no quote (its fields need none), else
// its fields written back.
void AppendLine(std::string& out, std::string_view line, const TCsvFields& f)
{
    if (!f.quoted) {
        out += line;
        return;
    }
    for (size_t i = 0; i < std::min(f.count, kMaxFields); ++i) {
        if (i > 0)
            out += ',';
        AppendCsvField(out, f.field[i]);
    }
}

// What a line may hold: three fields, or the listing day as a fourth where
// the mode and the header allow it.
std::string FieldCountFault(size_t count, size_t allowed, bool listingDayMode)
{
    if (count < 3)
        return "expected code,name,price";
    std::string why = std::to_string(count) + " fields, expected " +
                      (allowed == 4 ? "3 or 4 (code,name,price,listing_day)" : "3 (code,name,price)");
    if (listingDayMode && allowed == 3 && count == 4)
        return why + ": a listing-day column needs a header line naming it, and a price takes a decimal point, "
                     "not a comma";
    return why + ": a field holding a comma must be quoted";
}

// The loop both rule sets share: line endings, the byte-order mark, the
// header, field counts, line numbers and reporting. `process` appends a
// data line's new columns and raises Exception for a bad line.
template <typename Process>
long ProcessLines(std::istream& in, std::ostream& out, std::ostream& errors, std::string_view columns,
                  bool listingDayMode, Process process)
{
    TCsvLineReader reader(in);
    TCsvWriter writer(out);
    std::string& text = writer.Text();
    long bad = 0;
    long lineNumber = 0;
    bool first = true;
    size_t allowed = 3;
    std::string_view lastEnding = "\n";
    TCsvLineReader::TLine line;
    TCsvFields fields;
    auto fail = [&](std::string_view why) {
        ReportLine(errors, lineNumber, why);
        ++bad;
    };
    while (reader.Next(line)) {
        ++lineNumber;
        if (line.tooLong) {
            fail("longer than " + std::to_string(kMaxCsvLineBytes) + " bytes");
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
        const bool header = first;
        first = false;
        if (const char* why = SplitCsvLine(body, fields)) {
            fail(why);
            continue;
        }
        // A header names its columns: its code is no code and its price no
        // number. A first line with a code is data, right or wrong.
        if (header && fields.count >= 3 && !TryParseStockCode(fields.field[kCode]) &&
            !IsNumber(fields.field[kPrice])) {
            const size_t most = listingDayMode ? kMaxFields : 3;
            if (fields.count > most) {
                fail(FieldCountFault(fields.count, most, false));
                continue;
            }
            allowed = fields.count;
            AppendLine(text, body, fields);
            text += columns;
            if (!writer.EndLine(line.ending, lastEnding))
                break;
            continue;
        }
        if (fields.count < 3 || fields.count > allowed) {
            fail(FieldCountFault(fields.count, allowed, listingDayMode));
            continue;
        }
        const size_t mark = text.size();
        try {
            AppendLine(text, body, fields);
            process(fields, body, text);
        } catch (const Exception& e) {
            text.resize(mark);
            fail(e.Message());
            continue;
        }
        if (!writer.EndLine(line.ending, lastEnding))
            break;
    }
    writer.Flush();
    return bad;
}

// Empty, a whole number of trading days from 1 to kMaxListingDay, or the
// listing date (a date is never such a number: eight digits lie beyond it).
void ReadListingField(std::string_view text, TExchangeStock& stock)
{
    if (text.empty())
        return;
    if (const auto listed = ParseDate(text)) {
        stock.listed = *listed;
        return;
    }
    int32_t day = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            day = 0;
            break;
        }
        day = day * 10 + (c - '0');
        if (day > kMaxListingDay)
            break;
    }
    if (day < 1 || day > kMaxListingDay)
        throw EExchangeRule("listing day '" + std::string(text) + "' must be empty, a whole number from 1 to " +
                            std::to_string(kMaxListingDay) + ", or the listing date YYYY-MM-DD");
    stock.listingDay = day;
}

} // namespace

long ProcessCalcCsv(std::istream& in, std::ostream& out, std::ostream& errors, int codePage)
{
    return ProcessLines(in, out, errors, ",limit_up,limit_down", false,
                        [codePage](const TCsvFields& f, std::string_view line, std::string& text) {
                            const StockKind kind = KindFromName(f.field[kName], LineCodePage(line, codePage));
                            const TZDTCents cents =
                                CalcZDTCents(GetRate(kind), RoundToSingle(ParseFloatText(f.field[kPrice])));
                            text += ',';
                            AppendPriceText(text, cents.up);
                            text += ',';
                            AppendPriceText(text, cents.down);
                        });
}

namespace {

// The board and rate columns of a batch take a few texts that repeat from
// line to line in any order; each is made once, with the comma before it.
class TColumnTexts {
public:
    const std::string& Board(const TExchangeLimit& limit)
    {
        std::string& text = boards_[limit.board * kCurrencies + limit.currency];
        if (text.empty()) {
            text = ",";
            text += BoardName(limit.board);
            // The yuan goes without saying.
            if (limit.currency != cuCny)
                text += std::string(" (") + CurrencyName(limit.currency) + ")";
        }
        return text;
    }
    const std::string& Rate(const TExchangeLimit& limit)
    {
        const uint64_t key = (static_cast<uint64_t>(limit.upBp) << 32) | (static_cast<uint64_t>(limit.downBp) << 2) |
                             (limit.limited ? 2u : 0u) | (limit.bandAssumed ? 1u : 0u);
        for (const auto& [k, text] : rates_)
            if (k == key)
                return text;
        std::string text = "," + FormatRate(limit);
        if (limit.bandAssumed)
            text += std::string(" (") + SBandAssumed + ")";
        // A user's table may hold any number of rates: the oldest goes.
        if (rates_.size() == kMaxRates)
            rates_.erase(rates_.begin());
        rates_.emplace_back(key, std::move(text));
        return rates_.back().second;
    }

private:
    static constexpr int kCurrencies = cuHkd + 1;
    static constexpr size_t kMaxRates = 16;
    std::array<std::string, kBoardCount * kCurrencies> boards_;
    std::vector<std::pair<uint64_t, std::string>> rates_;
};

} // namespace

long ProcessExchangeCsv(std::istream& in, std::ostream& out, std::ostream& errors, const TExchangeRuleTable& table,
                        TDay date, const TTradingCalendar& calendar)
{
    TColumnTexts columns;
    return ProcessLines(
        in, out, errors, ",limit_up,limit_down,board,rate", true,
        [&](const TCsvFields& f, std::string_view, std::string& text) {
            TExchangeStock stock;
            stock.code = f.field[kCode];
            stock.name = f.field[kName];
            if (f.count > kListingDay)
                ReadListingField(f.field[kListingDay], stock);
            const TExchangeLimit limit =
                GetExchangeLimit(table, stock, date, ParseExchangePrice(f.field[kPrice]), 0, calendar);
            if (limit.limited) {
                text += ',';
                AppendPrice(text, limit.up, limit.tick);
                text += ',';
                AppendPrice(text, limit.down, limit.tick);
            } else {
                text += ",none,none";
            }
            text += columns.Board(limit);
            text += columns.Rate(limit);
        });
}

} // namespace orlent
