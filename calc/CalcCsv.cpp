#include "calc/CalcCsv.h"

#include "calc/ExchangeLimit.h"
#include "calc/LimitPrice.h"
#include "base/NumText.h"
#include "calc/StockCode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace orlent {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr size_t kOutputFlushBytes = 64 * 1024;

// Reads lines in blocks: a line is a view into the buffer, valid until the
// next call. LF, CR LF and a lone CR each end a line. A line beyond the
// limit is skipped up to its end and reported by its flag, so no line is
// held whole however long it is.
class TCsvLineReader {
public:
    TCsvLineReader(std::istream& in, size_t maxLineBytes)
        : in_(in), maxLine_(std::max<size_t>(maxLineBytes, 1)),
          bufferBytes_(maxLine_ + std::min(maxLine_, kReadBytes)), buffer_(new char[bufferBytes_])
    {
    }

    // Whether the input begins with `prefix` (read ahead as far as needed).
    bool StartsWith(std::string_view prefix)
    {
        while (end_ - begin_ < prefix.size() && !eof_)
            Refill();
        return std::string_view(buffer_.get() + begin_, end_ - begin_).substr(0, prefix.size()) == prefix;
    }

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
            if (available > maxLine_) {
                // A CR waiting for its LF is the end of this line, not of
                // the next: it stays for the next read to pair or not.
                skipping_ = true;
                begin_ = crWaits ? end_ - 1 : end_;
            }
            Refill();
        }
    }

private:
    static constexpr size_t kReadBytes = 64 * 1024;

    bool Deliver(std::string_view text, std::string_view ending, TLine& line)
    {
        line.ending = ending;
        if (skipping_ || text.size() > maxLine_) {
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
                got = in_.rdbuf()->sgetn(buffer_.get() + end_, static_cast<std::streamsize>(bufferBytes_ - end_));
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
    const size_t maxLine_;
    const size_t bufferBytes_;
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


// --- Files read by their header's names ---------------------------------

// A column's name as exports write it, in both encodings (the same bytes
// for an ASCII name, which is read in any case).
struct TColumnName {
    std::string_view utf8;
    std::string_view gbk;
};

constexpr TColumnName kCodeColumn[] = {{"代码", "\xB4\xFA\xC2\xEB"},
                                       {"证券代码", "\xD6\xA4\xC8\xAF\xB4\xFA\xC2\xEB"},
                                       {"股票代码", "\xB9\xC9\xC6\xB1\xB4\xFA\xC2\xEB"},
                                       {"code", "code"}};
constexpr TColumnName kNameColumn[] = {{"名称", "\xC3\xFB\xB3\xC6"},
                                       {"证券名称", "\xD6\xA4\xC8\xAF\xC3\xFB\xB3\xC6"},
                                       {"股票名称", "\xB9\xC9\xC6\xB1\xC3\xFB\xB3\xC6"},
                                       {"name", "name"}};
// The previous close, the reference of the day the file was written.
constexpr TColumnName kPreviousCloseColumn[] = {{"昨收", "\xD7\xF2\xCA\xD5"},
                                                {"昨收盘", "\xD7\xF2\xCA\xD5\xC5\xCC"},
                                                {"前收盘", "\xC7\xB0\xCA\xD5\xC5\xCC"},
                                                {"前收", "\xC7\xB0\xCA\xD5"},
                                                {"price", "price"}};
// The close (after the close, the last price is the close): the reference
// of the next trading day.
constexpr TColumnName kCloseColumn[] = {{"收盘", "\xCA\xD5\xC5\xCC"}, {"现价", "\xCF\xD6\xBC\xDB"},
                                        {"最新价", "\xD7\xEE\xD0\xC2\xBC\xDB"}, {"最新", "\xD7\xEE\xD0\xC2"},
                                        {"市价", "\xCA\xD0\xBC\xDB"}, {"close", "close"}};
// The listing field holds a count of trading days or the listing date.
constexpr TColumnName kListingDayColumn[] = {{"上市天数", "\xC9\xCF\xCA\xD0\xCC\xEC\xCA\xFD"},
                                             {"上市日期", "\xC9\xCF\xCA\xD0\xC8\xD5\xC6\xDA"},
                                             {"listing_day", "listing_day"},
                                             {"listing_date", "listing_date"},
                                             {"listed", "listed"},
                                             {"day", "day"},
                                             {"days", "days"}};
// The line a quote terminal writes after the data, "数据来源:..." or
// "#数据来源:...".
constexpr TColumnName kSourceMark = {"数据来源", "\xCA\xFD\xBE\xDD\xC0\xB4\xD4\xB4"};

struct TLimitColumn {
    std::string_view english;
    TColumnName chinese;
};
// The program's rules append the first two, the exchanges' all four.
constexpr TLimitColumn kLimitColumns[] = {{"limit_up", {"涨停价", "\xD5\xC7\xCD\xA3\xBC\xDB"}},
                                          {"limit_down", {"跌停价", "\xB5\xF8\xCD\xA3\xBC\xDB"}},
                                          {"board", {"板块", "\xB0\xE5\xBF\xE9"}},
                                          {"rate", {"涨跌幅限制", "\xD5\xC7\xB5\xF8\xB7\xF9\xCF\xDE\xD6\xC6"}}};
constexpr size_t kProgramLimitColumns = 2;
constexpr size_t kExchangeLimitColumns = 4;

// Workbooks begin so: a zip file (.xlsx) and a compound file (binary .xls).
constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Title lines are held back (by number) until the header shows they are
// titles; a file with more is no export.
constexpr size_t kMaxTitleLines = 8;

constexpr std::string_view kWideBlankUtf8 = "\xE3\x80\x80";
constexpr std::string_view kWideBlankGbk = "\xA1\xA1";

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimStart(std::string_view s)
{
    // At the start of a cell every byte begins a character, so both
    // encodings' full-width blanks read without doubt.
    for (;;) {
        if (!s.empty() && IsBlankByte(s.front()))
            s.remove_prefix(1);
        else if (s.starts_with(kWideBlankUtf8))
            s.remove_prefix(kWideBlankUtf8.size());
        else if (s.starts_with(kWideBlankGbk))
            s.remove_prefix(kWideBlankGbk.size());
        else
            return s;
    }
}

std::string_view TrimEnd(std::string_view s)
{
    while (!s.empty() && (IsBlankByte(s.back()) || s.ends_with(kWideBlankUtf8)))
        s.remove_suffix(IsBlankByte(s.back()) ? 1 : kWideBlankUtf8.size());
    if (!s.ends_with(kWideBlankGbk) || IsUtf8Text(s))
        return s;
    // A1 is a GBK trail byte too: only a walk from the start tells a blank
    // from the end of a character. One walk, however many blanks.
    size_t keep = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t width = static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size() ? 2 : 1;
        const std::string_view c = s.substr(i, width);
        i += width;
        if (c != kWideBlankGbk && !(width == 1 && IsBlankByte(c[0])))
            keep = i;
    }
    return s.substr(0, keep);
}

std::string_view TrimBlanks(std::string_view s)
{
    return TrimEnd(TrimStart(s));
}

bool IsColumn(std::string_view cell, const TColumnName& column)
{
    if (cell == column.utf8 || cell == column.gbk)
        return true;
    if (cell.size() != column.utf8.size() || !IsAscii(column.utf8))
        return false;
    for (size_t i = 0; i < cell.size(); ++i) {
        const char c = cell[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != column.utf8[i])
            return false;
    }
    return true;
}

bool IsColumnOf(std::string_view cell, std::span<const TColumnName> names)
{
    for (const auto& n : names)
        if (IsColumn(cell, n))
            return true;
    return false;
}

// The first column named by the earliest name of `names`: a header with
// both 收盘 and 现价 is read by its 收盘.
size_t FindColumn(const std::vector<std::string_view>& cells, std::span<const TColumnName> names)
{
    for (const auto& n : names)
        for (size_t i = 0; i < cells.size(); ++i)
            if (IsColumn(cells[i], n))
                return i;
    return std::string_view::npos;
}

std::string ColumnNames(std::span<const TColumnName> names)
{
    std::string list;
    for (const auto& n : names)
        list += (list.empty() ? "" : ", ") + std::string(n.utf8);
    return list;
}

bool IsSourceLine(std::string_view line)
{
    std::string_view s = TrimStart(line);
    if (s.starts_with("=\""))
        s.remove_prefix(2);
    else if (s.starts_with("\""))
        s.remove_prefix(1);
    if (s.starts_with("#"))
        s.remove_prefix(1);
    return s.starts_with(kSourceMark.utf8) || s.starts_with(kSourceMark.gbk);
}

// Exports write "--" where a value is missing.
bool IsNoValue(std::string_view cell)
{
    return !cell.empty() && cell.find_first_not_of('-') == std::string_view::npos;
}

// The cells of a line in a file read by names: blanks around a cell are no
// part of it; a cell may be quoted ("...", a quote inside doubled, the
// delimiter allowed inside) or written as a formula string (="..."). Views
// point into the line, or into `unquoted` for a cell that held doubled
// quotes.
struct TCells {
    std::vector<std::string_view> cell; // the first `wanted` of them
    size_t count = 0;
    std::string unquoted;
    bool formula = false; // some cell was written ="..."
};

// The first `byte` in `text` from `from` on, or the text's size: eight bytes
// at a time, as cells are short and a call to memchr per cell costs more
// than the search.
size_t FindByte(std::string_view text, size_t from, char byte)
{
    static_assert(std::endian::native == std::endian::little, "the first match is the lowest byte");
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    const uint64_t pattern = kOnes * static_cast<unsigned char>(byte);
    size_t i = from;
    for (; i + sizeof(uint64_t) <= text.size(); i += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        const uint64_t x = word ^ pattern;
        // A zero byte of x (a match) sets its high bit; a false mark lies
        // only above a true one, so the lowest mark is the first match.
        if (const uint64_t marks = (x - kOnes) & ~x & kHighs)
            return i + static_cast<size_t>(std::countr_zero(marks) / 8);
    }
    for (; i < text.size(); ++i)
        if (text[i] == byte)
            return i;
    return text.size();
}

// Splits `line`; returns an error message, or nullptr. A line without
// quotes (nearly every row) is split in one pass in which only the first
// `wanted` cells are kept, and of those only the ones `needed` marks are
// trimmed: a whole market's export has eighteen columns, of which a row
// reads three.
const char* SplitCells(std::string_view line, char delimiter, TCells& c, size_t wanted = std::string_view::npos,
                       const std::vector<char>* needed = nullptr)
{
    c.cell.clear();
    c.formula = false;
    c.count = 0;
    if (line.find('"') == std::string_view::npos) {
        size_t start = 0;
        for (;;) {
            const size_t end = FindByte(line, start, delimiter);
            const std::string_view raw = line.substr(start, end - start);
            const size_t at = c.cell.size();
            c.cell.push_back(!needed || (at < needed->size() && (*needed)[at]) ? TrimBlanks(raw) : raw);
            ++c.count;
            if (end == line.size())
                return nullptr;
            start = end + 1;
            if (c.cell.size() == wanted) {
                // The cells after the last delimiter counted, and the one
                // it opens.
                c.count += 1 + static_cast<size_t>(std::count(line.begin() + static_cast<ptrdiff_t>(start),
                                                              line.end(), delimiter));
                return nullptr;
            }
        }
    }
    c.unquoted.clear();
    c.unquoted.reserve(line.size()); // views into it stay put
    size_t i = 0;
    for (;;) {
        const size_t next = line.find(delimiter, i);
        const std::string_view lead =
            TrimStart(line.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i));
        if (!lead.starts_with('"') && !lead.starts_with("=\"")) {
            c.cell.push_back(TrimEnd(lead));
            c.count = c.cell.size();
            if (next == std::string_view::npos)
                return nullptr;
            i = next + 1;
            continue;
        }
        c.formula = c.formula || lead.front() == '=';
        const size_t begin = static_cast<size_t>(lead.data() - line.data()) + (lead.front() == '=' ? 2 : 1);
        bool doubled = false;
        size_t q = begin;
        for (;; ++q) {
            if (q >= line.size())
                return "a quoted field is not closed on its line";
            if (line[q] == '"') {
                if (q + 1 < line.size() && line[q + 1] == '"') {
                    doubled = true;
                    ++q;
                    continue;
                }
                break;
            }
        }
        std::string_view value = line.substr(begin, q - begin);
        if (doubled) {
            const size_t at = c.unquoted.size();
            for (size_t k = 0; k < value.size(); ++k) {
                c.unquoted += value[k];
                k += value[k] == '"';
            }
            value = std::string_view(c.unquoted).substr(at);
        }
        const size_t after = line.find(delimiter, q + 1);
        if (!TrimBlanks(line.substr(q + 1, after == std::string_view::npos ? std::string_view::npos : after - q - 1))
                 .empty())
            return "text after a field's closing quote";
        c.cell.push_back(value);
        c.count = c.cell.size();
        if (after == std::string_view::npos)
            return nullptr;
        i = after + 1;
    }
}

// How a file read by names holds its columns.
struct TNamedLayout {
    char delimiter = ',';
    size_t columns = 0; // without the empty cell of a trailing delimiter
    bool trailingDelimiter = false;
    size_t code = std::string_view::npos;
    size_t name = std::string_view::npos;
    size_t price = std::string_view::npos;
    size_t listingDay = std::string_view::npos;
    size_t wanted = 0; // the cells a row is read up to
    std::vector<char> needed; // of those, the ones read (bytes: read per cell of every row)
};

// What a row gives the calculation.
struct TRow {
    std::string_view code;
    std::string_view name;
    std::string_view price;
    std::string_view listingDay;
    bool hasListingDay = false;
};

std::string LineCount(long count)
{
    return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// "skipped 1 line before the header and 1 after the data"
std::string SkippedLines(long before, long after)
{
    std::string text = "skipped ";
    if (before > 0)
        text += LineCount(before) + " before the header";
    if (before > 0 && after > 0)
        text += " and " + std::to_string(after) + " after the data";
    else if (after > 0)
        text += LineCount(after) + " after the data";
    return text;
}

// The loop both rule sets share: line endings, the byte-order mark, the
// header, field counts, line numbers and reporting. `process` appends a
// data row's limit columns after `delimiter` and raises Exception for a
// row without a result.
template <typename Process>
long ProcessLines(std::istream& in, std::ostream& out, std::ostream& errors, const TCsvOptions& options,
                  size_t limitColumns, Process process)
{
    const bool listingDayMode = limitColumns == kExchangeLimitColumns;
    TCsvLineReader reader(in, options.maxLineBytes);
    if (reader.StartsWith(kZipMagic) || reader.StartsWith(kCompoundFileMagic))
        throw ECsvFile(std::string(options.source) +
                       " is an Excel workbook: save or export it as text (tab-separated) or CSV");
    TCsvWriter writer(out);
    std::string& text = writer.Text();
    std::string positionalColumns;
    for (size_t k = 0; k < limitColumns; ++k)
        positionalColumns += "," + std::string(kLimitColumns[k].english);

    enum class TLayout { kUndecided, kPositional, kNamed };
    TLayout layout = TLayout::kUndecided;
    long bad = 0;
    long lineNumber = 0;
    size_t allowed = 3;
    bool listingColumn = false;
    TNamedLayout named;
    long titleLines[kMaxTitleLines] = {};
    size_t titles = 0;
    long skippedBefore = 0;
    long skippedAfter = 0;
    std::string_view lastEnding = "\n";
    TCsvLineReader::TLine line;
    TCsvFields fields;
    TCells cells;
    std::string_view body;
    auto fail = [&](std::string_view why) {
        ReportLine(errors, lineNumber, why);
        ++bad;
    };
    // A data-source line fails as a row: it is counted, not reported.
    auto failRow = [&](std::string_view why) {
        if (IsSourceLine(body))
            ++skippedAfter;
        else
            fail(why);
    };
    auto refuse = [&](const std::string& why) {
        text.clear();
        return ECsvFile(std::string(options.source) + ": " + why);
    };
    // Data before any header: lines held back as titles were bad lines.
    auto noHeader = [&] {
        if (options.nextDay)
            throw refuse("line " + std::to_string(lineNumber) + " comes before any header, and the close is read by "
                         "its column's name (" + ColumnNames(kCloseColumn) + ")");
        for (size_t t = 0; t < titles; ++t) {
            ReportLine(errors, titleLines[t], FieldCountFault(1, 3, false));
            ++bad;
        }
        titles = 0;
        layout = TLayout::kPositional;
    };
    auto cellAt = [&](size_t column) {
        return column < cells.cell.size() ? cells.cell[column] : std::string_view();
    };

    while (reader.Next(line)) {
        ++lineNumber;
        if (line.tooLong) {
            if (layout == TLayout::kUndecided)
                noHeader();
            fail("longer than " + std::to_string(options.maxLineBytes) + " bytes");
            continue;
        }
        body = line.text;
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

        if (layout == TLayout::kUndecided) {
            const bool tab = body.find('\t') != std::string_view::npos;
            // A line without a delimiter before the header: a title, or a
            // bad first line.
            const bool titleLike = !tab && body.find_first_of(",\"") == std::string_view::npos;
            if (titleLike && titles < kMaxTitleLines) {
                titleLines[titles++] = lineNumber;
                continue;
            }
            const char delimiter = tab ? '\t' : ',';
            const bool split = !titleLike && !SplitCells(body, delimiter, cells) && !cells.cell.empty();
            if (!split || TryParseStockCode(cells.cell[0])) {
                noHeader();
            } else {
                const size_t code = FindColumn(cells.cell, kCodeColumn);
                const size_t price = FindColumn(cells.cell, options.nextDay ? std::span<const TColumnName>(kCloseColumn)
                                                                               : kPreviousCloseColumn);
                bool byNames = tab || titles > 0 || options.nextDay || cells.formula;
                bool positionalHeader = false;
                if (!byNames) {
                    // The header a comma file has today, read by position
                    // as it always was: code, name, price and a fourth
                    // column that is the listing day where it says so.
                    positionalHeader = !SplitCsvLine(body, fields) && fields.count >= 3 &&
                                       !TryParseStockCode(fields.field[kCode]) && !IsNumber(fields.field[kPrice]);
                    const bool inPlace = (code == std::string_view::npos || code == kCode) &&
                                         (price == std::string_view::npos || price == kPrice);
                    listingColumn = fields.count == kMaxFields &&
                                    IsColumnOf(TrimBlanks(fields.field[kListingDay]), kListingDayColumn);
                    if (positionalHeader && !(inPlace && (fields.count == 3 || listingColumn)) &&
                        code != std::string_view::npos && price != std::string_view::npos)
                        byNames = true;
                }
                if (byNames) {
                    if (code == std::string_view::npos || price == std::string_view::npos) {
                        std::string why = "the header on line " + std::to_string(lineNumber) + " has no ";
                        if (code == std::string_view::npos)
                            why += "code column (" + ColumnNames(kCodeColumn) + ")";
                        if (code == std::string_view::npos && price == std::string_view::npos)
                            why += " and no ";
                        if (price == std::string_view::npos && options.nextDay)
                            why += "close column (" + ColumnNames(kCloseColumn) + ")";
                        else if (price == std::string_view::npos)
                            why += "previous close column (" + ColumnNames(kPreviousCloseColumn) + ")";
                        if (price == std::string_view::npos && !options.nextDay &&
                            FindColumn(cells.cell, kCloseColumn) != std::string_view::npos)
                            why += "; after the close, --next-day reads the close";
                        throw refuse(why);
                    }
                    named.delimiter = delimiter;
                    named.trailingDelimiter = cells.cell.size() > 1 && cells.cell.back().empty() &&
                                              body.back() == delimiter;
                    named.columns = cells.cell.size() - named.trailingDelimiter;
                    named.code = code;
                    named.name = FindColumn(cells.cell, kNameColumn);
                    named.price = price;
                    named.listingDay = listingDayMode ? FindColumn(cells.cell, kListingDayColumn)
                                                      : std::string_view::npos;
                    named.wanted = 0;
                    named.needed.assign(cells.cell.size(), false);
                    for (const size_t column : {code, price, named.name, named.listingDay})
                        if (column != std::string_view::npos) {
                            named.wanted = std::max(named.wanted, column + 1);
                            named.needed[column] = true;
                        }
                    // The limit columns speak the header's language, in its
                    // encoding.
                    const std::string_view codeName = cells.cell[code];
                    text += body.substr(0, body.size() - named.trailingDelimiter);
                    for (size_t k = 0; k < limitColumns; ++k) {
                        const TLimitColumn& c = kLimitColumns[k];
                        text += delimiter;
                        text += IsAscii(codeName) ? c.english : IsUtf8Text(codeName) ? c.chinese.utf8 : c.chinese.gbk;
                    }
                    if (named.trailingDelimiter)
                        text += delimiter;
                    skippedBefore = static_cast<long>(titles);
                    titles = 0;
                    layout = TLayout::kNamed;
                    if (!writer.EndLine(line.ending, lastEnding))
                        break;
                    continue;
                }
                if (!positionalHeader) {
                    noHeader();
                } else {
                    layout = TLayout::kPositional;
                    // Today's header: its own faults as ever.
                    const size_t most = listingDayMode ? kMaxFields : 3;
                    if (fields.count > most) {
                        fail(FieldCountFault(fields.count, most, false));
                        continue;
                    }
                    allowed = fields.count;
                    listingColumn = listingColumn && listingDayMode;
                    AppendLine(text, body, fields);
                    text += positionalColumns;
                    if (!writer.EndLine(line.ending, lastEnding))
                        break;
                    continue;
                }
            }
        }

        // One call of `process` for both readings, so that it is inlined.
        TRow r;
        char delimiter = ',';
        bool rowTrailing = false;
        const size_t lineStart = text.size();
        std::string why;
        if (layout == TLayout::kNamed) {
            if (IsSourceLine(body)) {
                ++skippedAfter;
                continue;
            }
            delimiter = named.delimiter;
            rowTrailing = named.trailingDelimiter && body.back() == delimiter;
            const std::string_view row = body.substr(0, body.size() - rowTrailing);
            const char* fault = SplitCells(row, delimiter, cells, named.wanted, &named.needed);
            // Only a row with neither code nor price may be all blank: such
            // a row is split whole to tell.
            if (!fault && cellAt(named.code).empty() && cellAt(named.price).empty())
                fault = SplitCells(row, delimiter, cells);
            text += row;
            if (!fault && std::all_of(cells.cell.begin(), cells.cell.end(),
                                      [](std::string_view c) { return c.empty(); })) {
                // A row of empty cells passes as it came.
                if (rowTrailing)
                    text += delimiter;
                if (!writer.EndLine(line.ending, lastEnding))
                    break;
                continue;
            }
            if (fault)
                why = fault;
            else if (cells.count > named.columns)
                why = std::to_string(cells.count) + " fields, the header has " + std::to_string(named.columns) +
                      ": a field holding the delimiter must be quoted";
            if (!fault)
                for (size_t k = cells.count; k < named.columns; ++k)
                    text += delimiter;
            r.code = cellAt(named.code);
            r.name = cellAt(named.name);
            r.price = cellAt(named.price);
            r.hasListingDay = named.listingDay < cells.cell.size();
            r.listingDay = cellAt(named.listingDay);
            if (why.empty() && r.price.empty())
                why = "no price";
            else if (why.empty() && IsNoValue(r.price))
                why = "no price ('" + std::string(r.price) + "')";
        } else {
            if (const char* fault = SplitCsvLine(body, fields)) {
                failRow(fault);
                continue;
            }
            if (fields.count < 3 || fields.count > allowed) {
                failRow(FieldCountFault(fields.count, allowed, listingDayMode));
                continue;
            }
            AppendLine(text, body, fields);
            r.code = fields.field[kCode];
            r.name = fields.field[kName];
            r.price = fields.field[kPrice];
            r.hasListingDay = listingColumn && fields.count > kListingDay;
            r.listingDay = r.hasListingDay ? fields.field[kListingDay] : std::string_view();
        }
        if (why.empty()) {
            const size_t mark = text.size();
            try {
                process(r, body, delimiter, text);
            } catch (const Exception& e) {
                text.resize(mark);
                why = e.Message();
            }
        }
        if (!why.empty()) {
            if (layout != TLayout::kNamed) {
                text.resize(lineStart);
                failRow(why);
                continue;
            }
            // Nothing lost: the row stays, its limit cells empty.
            text.append(limitColumns, delimiter);
            fail(why);
        }
        if (rowTrailing)
            text += delimiter;
        if (!writer.EndLine(line.ending, lastEnding))
            break;
    }
    if (layout == TLayout::kUndecided && titles > 0)
        noHeader();
    writer.Flush();
    if (skippedBefore > 0 || skippedAfter > 0)
        errors << SkippedLines(skippedBefore, skippedAfter) << '\n';
    return bad;
}

} // namespace

long ProcessCalcCsv(std::istream& in, std::ostream& out, std::ostream& errors, int codePage,
                    const TCsvOptions& options)
{
    return ProcessLines(in, out, errors, options, kProgramLimitColumns,
                        [codePage](const TRow& r, std::string_view line, char delimiter, std::string& text) {
                            const StockKind kind = KindFromName(r.name, LineCodePage(line, codePage));
                            const TZDTCents cents =
                                CalcZDTCents(GetRate(kind), RoundToSingle(ParseFloatText(r.price)));
                            text += delimiter;
                            AppendPriceText(text, cents.up);
                            text += delimiter;
                            AppendPriceText(text, cents.down);
                        });
}

long ProcessExchangeCsv(std::istream& in, std::ostream& out, std::ostream& errors, const TExchangeRuleTable& table,
                        TDay date, const TTradingCalendar& calendar, const TCsvOptions& options)
{
    // Rate texts repeat from line to line; keep the last one.
    TExchangeLimit lastLimit;
    std::string lastRate = FormatRate(lastLimit);
    return ProcessLines(
        in, out, errors, options, kExchangeLimitColumns,
        [&](const TRow& r, std::string_view, char delimiter, std::string& text) {
            TExchangeStock stock;
            stock.code = r.code;
            stock.name = r.name;
            if (r.hasListingDay)
                ReadListingField(r.listingDay, stock);
            const TExchangeLimit limit =
                GetExchangeLimit(table, stock, date, ParseExchangePrice(r.price), 0, calendar);
            text += delimiter;
            if (limit.limited) {
                AppendCents(text, limit.up);
                text += delimiter;
                AppendCents(text, limit.down);
            } else {
                text += "none";
                text += delimiter;
                text += "none";
            }
            text += delimiter;
            text += BoardName(limit.board);
            text += delimiter;
            if (limit.limited != lastLimit.limited || limit.upBp != lastLimit.upBp || limit.downBp != lastLimit.downBp) {
                lastLimit = limit;
                lastRate = FormatRate(limit);
            }
            text += lastRate;
        });
}

} // namespace orlent
