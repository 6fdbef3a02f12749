#include "calc/StockCode.h"

#include "base/AsciiText.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace orlent {

namespace {

constexpr size_t kCodeDigits = 6;
// Room for "SH600000" or "600000.SH" and blanks; anything longer is no code.
constexpr size_t kMaxCodeChars = 16;

enum TMarket : uint8_t { mkNone, mkShanghai, mkShenzhen, mkBeijing };
constexpr const char* kMarketLetters[] = {"", "SH", "SZ", "BJ"};
constexpr const char* kMarketPlaces[] = {"", "Shanghai", "Shenzhen", "Beijing"};

enum TCodeFault { cfNone, cfUnsupported, cfWrongMarket, cfRefused };

// Codes that are no security with a daily limit, each with its reason.
enum TRefusal : uint8_t { rfNone, rfIndex, rfRepo, rfBond, rfPreferred, rfPrivateBond, rfSubscription, rfGraded };
constexpr const char* kRefusalReasons[] = {
    "",
    "an index has no price limit",
    "repos are quoted as rates, with no price limit",
    "bonds other than convertible and public exchangeable bonds trade within declaration ranges, not a daily limit",
    "preferred shares are not traded in the continuous auction: no daily limit",
    "private exchangeable bonds are not traded in the continuous auction: no daily limit",
    "subscription and placing codes are not traded",
    "graded funds were wound up by 2020-12-31",
};
constexpr const char* kRefusalKinds[] = {"",
                                         "an index",
                                         "a repo",
                                         "a bond",
                                         "a preferred share",
                                         "a private exchangeable bond",
                                         "a subscription or placing code",
                                         "a graded fund"};

// What the first digits of a code are on one market. Codes are read by the
// longest prefix that matches; where two markets use a prefix (000: a
// Shenzhen stock, a Shanghai index) the bare digits take the first entry.
struct TCodeRange {
    std::string_view prefix;
    TMarket market;
    TBoard board;
    TRefusal refusal;
};
constexpr TCodeRange kCodeRanges[] = {
    {"600", mkShanghai, bdMain, rfNone},
    {"601", mkShanghai, bdMain, rfNone},
    {"603", mkShanghai, bdMain, rfNone},
    {"605", mkShanghai, bdMain, rfNone},
    {"000", mkShenzhen, bdMain, rfNone},
    {"001", mkShenzhen, bdMain, rfNone},
    {"002", mkShenzhen, bdMain, rfNone},
    {"003", mkShenzhen, bdMain, rfNone},
    {"300", mkShenzhen, bdChiNext, rfNone},
    {"301", mkShenzhen, bdChiNext, rfNone},
    {"302", mkShenzhen, bdChiNext, rfNone},
    {"688", mkShanghai, bdStar, rfNone},
    {"689", mkShanghai, bdStar, rfNone}, // CDRs, under the STAR rules
    {"920", mkBeijing, bdBse, rfNone},
    {"43", mkBeijing, bdBse, rfNone},
    {"83", mkBeijing, bdBse, rfNone},
    {"87", mkBeijing, bdBse, rfNone},
    {"88", mkBeijing, bdBse, rfNone},
    // Funds.
    {"510", mkShanghai, bdEtf, rfNone},
    {"511", mkShanghai, bdEtf, rfNone},
    {"512", mkShanghai, bdEtf, rfNone},
    {"513", mkShanghai, bdEtf, rfNone},
    {"514", mkShanghai, bdEtf, rfNone},
    {"515", mkShanghai, bdEtf, rfNone},
    {"516", mkShanghai, bdEtf, rfNone},
    {"517", mkShanghai, bdEtf, rfNone},
    {"518", mkShanghai, bdEtf, rfNone},
    {"520", mkShanghai, bdEtf, rfNone},
    {"560", mkShanghai, bdEtf, rfNone},
    {"561", mkShanghai, bdEtf, rfNone},
    {"562", mkShanghai, bdEtf, rfNone},
    {"563", mkShanghai, bdEtf, rfNone},
    {"588", mkShanghai, bdEtfStarChiNext, rfNone},
    {"589", mkShanghai, bdEtfStarChiNext, rfNone},
    {"159", mkShenzhen, bdEtf, rfNone},
    {"501", mkShanghai, bdLof, rfNone},
    {"502", mkShanghai, bdLof, rfNone},
    {"16", mkShenzhen, bdLof, rfNone},
    {"500", mkShanghai, bdClosedFund, rfNone},
    {"505", mkShanghai, bdClosedFund, rfNone},
    {"184", mkShenzhen, bdClosedFund, rfNone},
    {"508", mkShanghai, bdReit, rfNone},
    {"180", mkShenzhen, bdReit, rfNone},
    {"181", mkShenzhen, bdReit, rfNone},
    // Bonds.
    {"110", mkShanghai, bdConvertible, rfNone},
    {"111", mkShanghai, bdConvertible, rfNone},
    {"113", mkShanghai, bdConvertible, rfNone},
    {"118", mkShanghai, bdConvertible, rfNone},
    {"123", mkShenzhen, bdConvertible, rfNone},
    {"127", mkShenzhen, bdConvertible, rfNone},
    {"128", mkShenzhen, bdConvertible, rfNone},
    {"132", mkShanghai, bdExchangeable, rfNone},
    {"120", mkShenzhen, bdExchangeable, rfNone},
    // B shares.
    {"900", mkShanghai, bdBShareSh, rfNone},
    {"200", mkShenzhen, bdBShareSz, rfNone},
    // Refused.
    {"000", mkShanghai, bdMain, rfIndex},
    {"93", mkShanghai, bdMain, rfIndex},
    {"395", mkShenzhen, bdMain, rfIndex},
    {"396", mkShenzhen, bdMain, rfIndex},
    {"397", mkShenzhen, bdMain, rfIndex},
    {"398", mkShenzhen, bdMain, rfIndex},
    {"399", mkShenzhen, bdMain, rfIndex},
    {"899", mkBeijing, bdMain, rfIndex},
    {"204", mkShanghai, bdMain, rfRepo},
    {"131", mkShenzhen, bdMain, rfRepo},
    {"360", mkShanghai, bdMain, rfPreferred},
    {"140", mkShenzhen, bdMain, rfPreferred},
    {"137", mkShanghai, bdMain, rfPrivateBond},
    {"117", mkShenzhen, bdMain, rfPrivateBond},
    {"7", mkShanghai, bdMain, rfSubscription},
    {"519", mkShanghai, bdMain, rfSubscription},
    {"150", mkShenzhen, bdMain, rfGraded},
    {"01", mkShanghai, bdMain, rfBond},
    {"02", mkShanghai, bdMain, rfBond},
    {"1", mkShanghai, bdMain, rfBond},
    {"10", mkShenzhen, bdMain, rfBond},
    {"11", mkShenzhen, bdMain, rfBond},
    {"12", mkShenzhen, bdMain, rfBond},
    {"13", mkShenzhen, bdMain, rfBond},
};

// The BSE stocks that took 920 codes on 2025-05-06, before the rest.
struct TCodeMove {
    std::string_view from;
    std::string_view to;
};
constexpr TCodeMove kEarlyBseMoves[] = {{"833819", "920819"}, {"830799", "920799"}, {"831445", "920445"},
                                        {"430489", "920489"}, {"839167", "920167"}, {"834682", "920682"}};
const TDay kEarlyMoveDay = static_cast<TDay>(DaysFromCivil(2025, 5, 6));
const TDay kCodeSwitchDay = static_cast<TDay>(DaysFromCivil(2025, 10, 9));

struct TCodeReading {
    TStockCode code;
    TCodeFault fault = cfNone;
    TMarket written = mkNone; // the market the text named
    TMarket actual = mkNone;  // the market the digits trade on
    TRefusal refusal = rfNone;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The character at `i` as ASCII: ASCII itself, the full-width forms
// U+FF01..U+FF5E in UTF-8 (EF BC 81 .. EF BD 9E) or GBK (A3 A1 .. A3 FE),
// and the ideographic space (E3 80 80, A1 A1) and tab as ' '. Returns the
// bytes the character takes and sets `ascii` to 0 for any other character
// (then the length is only known to be at least 1). The forms are read only
// in the text's own encoding: in GBK, EF BC and EF BD are the characters
// 锛 and 锝, and the byte after them starts the next character.
size_t NarrowAt(std::string_view text, size_t i, char& ascii, bool utf8)
{
    const auto at = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const unsigned b0 = at(0);
    ascii = 0;
    if (b0 < 0x80) {
        ascii = b0 == '\t' ? ' ' : static_cast<char>(b0);
        return 1;
    }
    const unsigned b1 = at(1);
    const unsigned b2 = at(2);
    if (utf8) {
        if (b0 == 0xEF && ((b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) || (b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E))) {
            ascii = static_cast<char>((((b1 & 0x3F) << 6) | (b2 & 0x3F)) + 0xFF00 - 0xFEE0);
            return 3;
        }
        if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) {
            ascii = ' ';
            return 3;
        }
        return 1;
    }
    if (b0 == 0xA3 && b1 >= 0xA1 && b1 <= 0xFE) {
        ascii = static_cast<char>(b1 - 0x80);
        return 2;
    }
    if (b0 == 0xA1 && b1 == 0xA1) {
        ascii = ' ';
        return 2;
    }
    return 1;
}

TMarket MarketOf(std::string_view letters)
{
    for (int m = mkShanghai; m <= mkBeijing; ++m)
        if (letters == kMarketLetters[m])
            return static_cast<TMarket>(m);
    return mkNone;
}

// The range six ASCII digits fall in on `market` (any market for mkNone):
// the longest prefix that matches, the first of equals; nullptr for digits
// no range holds. No prefix is longer than three digits, so the answer for
// every market and three-digit start is worked out once: a batch reads a
// code per line.
constexpr size_t kPrefixDigits = 3;
constexpr int kPrefixes = 1000;

const TCodeRange* SearchRanges(std::string_view d, TMarket market)
{
    const TCodeRange* best = nullptr;
    for (const TCodeRange& range : kCodeRanges)
        if ((market == mkNone || range.market == market) && d.substr(0, range.prefix.size()) == range.prefix &&
            (!best || range.prefix.size() > best->prefix.size()))
            best = &range;
    return best;
}

using TByPrefix = std::array<std::array<const TCodeRange*, kPrefixes>, std::size(kMarketLetters)>;

TByPrefix RangesByPrefix()
{
    static_assert(std::all_of(std::begin(kCodeRanges), std::end(kCodeRanges),
                              [](const TCodeRange& r) { return r.prefix.size() <= kPrefixDigits; }));
    TByPrefix table{};
    for (size_t m = 0; m < table.size(); ++m)
        for (int p = 0; p < kPrefixes; ++p) {
            const char start[] = {static_cast<char>('0' + p / 100), static_cast<char>('0' + p / 10 % 10),
                                  static_cast<char>('0' + p % 10)};
            table[m][p] = SearchRanges(std::string_view(start, kPrefixDigits), static_cast<TMarket>(m));
        }
    return table;
}

const TByPrefix kRangesByPrefix = RangesByPrefix();

const TCodeRange* RangeOfDigits(std::string_view d, TMarket market)
{
    return kRangesByPrefix[market][(d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0')];
}

// Fills the reading's board and market from its digits and the market the
// text named.
void ClassifyDigits(TCodeReading& r)
{
    const std::string_view d = r.code.Digits();
    const TCodeRange* range = RangeOfDigits(d, r.written);
    if (!range) {
        r.fault = r.written != mkNone && RangeOfDigits(d, mkNone) ? cfWrongMarket : cfUnsupported;
        if (r.fault == cfWrongMarket)
            r.actual = RangeOfDigits(d, mkNone)->market;
        return;
    }
    r.actual = range->market;
    r.code.board = range->board;
    r.refusal = range->refusal;
    r.fault = range->refusal != rfNone ? cfRefused : cfNone;
}

// Blanks around, full-width forms and letter case taken out; false when a
// character is none of ASCII and its full-width forms, or the text is too
// long to be a code. Blanks count only once something follows them: any
// number may stand around a code.
bool NarrowCode(std::string_view text, char (&out)[kMaxCodeChars], size_t& length)
{
    const bool utf8 = IsUtf8Text(text);
    length = 0;
    size_t blanks = 0;
    for (size_t i = 0; i < text.size();) {
        char c = 0;
        i += NarrowAt(text, i, c, utf8);
        if (c == 0)
            return false;
        if (c == ' ') {
            blanks += length > 0 ? 1 : 0;
            continue;
        }
        if (length + blanks >= kMaxCodeChars)
            return false;
        for (; blanks > 0; --blanks)
            out[length++] = ' ';
        out[length++] = UpperChar(c);
    }
    return true;
}

TCodeReading ReadCode(std::string_view text)
{
    TCodeReading r;
    // The common case, six ASCII digits, without the general reading.
    bool plain = text.size() == kCodeDigits;
    for (size_t i = 0; plain && i < kCodeDigits; ++i)
        plain = IsDigit(text[i]);
    if (plain) {
        for (size_t i = 0; i < kCodeDigits; ++i)
            r.code.digits[i] = text[i];
        ClassifyDigits(r);
        return r;
    }

    r.fault = cfUnsupported;
    char buffer[kMaxCodeChars];
    size_t length = 0;
    if (!NarrowCode(text, buffer, length))
        return r;
    std::string_view t(buffer, length);
    if (t.size() > 2 && !IsDigit(t[0])) {
        r.written = MarketOf(t.substr(0, 2));
        if (r.written == mkNone)
            return r;
        t.remove_prefix(2);
    } else if (t.size() > 3 && t[t.size() - 3] == '.') {
        r.written = MarketOf(t.substr(t.size() - 2));
        if (r.written == mkNone)
            return r;
        t.remove_suffix(3);
    }
    if (t.empty() || t.size() > kCodeDigits)
        return r;
    for (char c : t)
        if (!IsDigit(c))
            return r;
    // A spreadsheet reads 000001 as the number 1; the zeros come back.
    const size_t zeros = kCodeDigits - t.size();
    for (size_t i = 0; i < kCodeDigits; ++i)
        r.code.digits[i] = i < zeros ? '0' : t[i - zeros];
    ClassifyDigits(r);
    return r;
}

// Digits, market letters and a dot, with at least one digit: what a user
// typing a code types.
bool LooksLikeCode(std::string_view word, bool utf8)
{
    bool digit = false;
    for (size_t i = 0; i < word.size();) {
        char c = 0;
        i += NarrowAt(word, i, c, utf8);
        c = UpperChar(c);
        if (IsDigit(c))
            digit = true;
        else if (c != '.' && c != 'S' && c != 'H' && c != 'Z' && c != 'B' && c != 'J')
            return false;
    }
    return digit;
}

// Bytes of the character at `i`, in UTF-8 or in a double-byte code page.
size_t CharLength(std::string_view text, size_t i, bool utf8)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if (utf8)
        length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    else if (lead >= 0x81)
        length = 2;
    return i + length <= text.size() ? length : text.size() - i;
}

struct TWord {
    size_t begin;
    size_t end;
};

std::vector<TWord> SplitWords(std::string_view text, bool utf8)
{
    std::vector<TWord> words;
    size_t start = std::string_view::npos;
    for (size_t i = 0; i < text.size();) {
        char c = 0;
        size_t length = NarrowAt(text, i, c, utf8);
        if (c == 0)
            length = CharLength(text, i, utf8);
        if (c == ' ') {
            if (start != std::string_view::npos)
                words.push_back({start, i});
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = i;
        }
        i += length;
    }
    if (start != std::string_view::npos)
        words.push_back({start, text.size()});
    return words;
}

// Six digits (ASCII or full-width) at `start` of `text`: their bytes, or 0.
size_t CodeDigitsAt(std::string_view text, size_t start, bool utf8)
{
    size_t i = start;
    for (size_t count = 0; count < kCodeDigits; ++count) {
        char c = 0;
        const size_t length = NarrowAt(text, i, c, utf8);
        if (!IsDigit(c))
            return 0;
        i += length;
    }
    char next = 0;
    if (i < text.size() && (NarrowAt(text, i, next, utf8), IsDigit(next)))
        return 0;
    return i - start;
}

// The market written as two letters at `i` ("SH", "sz", "ＢＪ"): the market
// and, in `bytes`, how many bytes the letters take.
TMarket MarketLettersAt(std::string_view text, size_t i, bool utf8, size_t& bytes)
{
    char letters[2];
    bytes = 0;
    for (char& letter : letters) {
        if (i + bytes >= text.size())
            return mkNone;
        bytes += NarrowAt(text, i + bytes, letter, utf8);
        letter = UpperChar(letter);
    }
    return MarketOf(std::string_view(letters, 2));
}

// A word that is only a market's letters ("SH", "sz"): the market it names.
TMarket MarketWord(std::string_view word, bool utf8)
{
    size_t bytes = 0;
    const TMarket market = MarketLettersAt(word, 0, utf8, bytes);
    return bytes == word.size() ? market : mkNone;
}

// The market letters glued after a code at `i`, with or without the dot
// ("600001.SH*ST东方", "600000sh浦发"): their bytes, or 0.
size_t MarketSuffixBytes(std::string_view text, size_t i, bool utf8, TMarket& market)
{
    char dot = 0;
    const size_t dotBytes = i < text.size() ? NarrowAt(text, i, dot, utf8) : 0;
    const size_t from = dot == '.' ? i + dotBytes : i;
    size_t bytes = 0;
    market = MarketLettersAt(text, from, utf8, bytes);
    return market == mkNone ? 0 : from + bytes - i;
}

// Six digits at the end of `text`: the offset where they start, or npos.
size_t TrailingCodeStart(std::string_view text, bool utf8)
{
    // Walk the characters forward, so that a trail byte never reads as a digit.
    std::vector<size_t> digitStarts;
    for (size_t i = 0; i < text.size();) {
        char c = 0;
        size_t length = NarrowAt(text, i, c, utf8);
        if (c == 0)
            length = CharLength(text, i, utf8);
        if (IsDigit(c))
            digitStarts.push_back(i);
        else
            digitStarts.clear();
        i += length;
    }
    if (digitStarts.size() != kCodeDigits)
        return std::string_view::npos;
    return digitStarts.front();
}

std::string Trimmed(std::string_view text, bool utf8)
{
    const std::vector<TWord> words = SplitWords(text, utf8);
    if (words.empty())
        return {};
    return std::string(text.substr(words.front().begin, words.back().end - words.front().begin));
}

// The market letters that end `text` where a code starts at `end`
// ("浦发银行SH600000"): their bytes, or 0. The characters are walked
// forward, so a GBK trail byte never reads as a letter.
size_t MarketBeforeBytes(std::string_view text, size_t end, bool utf8, TMarket& market)
{
    size_t previous = std::string_view::npos;
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < end;) {
        char c = 0;
        size_t length = NarrowAt(text, i, c, utf8);
        if (c == 0)
            length = CharLength(text, i, utf8);
        previous = last;
        last = i;
        i += length;
    }
    size_t bytes = 0;
    if (previous == std::string_view::npos)
        return 0;
    const TMarket m = MarketLettersAt(text, previous, utf8, bytes);
    if (m == mkNone || previous + bytes != end)
        return 0;
    market = m;
    return bytes;
}

// Bytes of a market written before a name: its letters as a word of their
// own ("SH 浦发银行"), or after a dot ("." of "600001.SH*ST东方" left on the
// name); 0 for none.
size_t MarketPrefixBytes(std::string_view name, bool utf8)
{
    size_t i = 0;
    char c = 0;
    size_t length = 0;
    while (i < name.size() && (length = NarrowAt(name, i, c, utf8), c == ' '))
        i += length;
    const bool dotted = i < name.size() && c == '.';
    if (dotted)
        i += length;
    size_t bytes = 0;
    if (MarketLettersAt(name, i, utf8, bytes) == mkNone)
        return 0;
    i += bytes;
    if (dotted || i == name.size())
        return i;
    NarrowAt(name, i, c, utf8);
    return c == ' ' ? i : 0;
}

// The market a user typed beside a code must be the code's: "SZ 600000" is
// refused as "600000.SZ" is.
void CheckMarket(const TStockCode& code, TMarket written)
{
    ParseStockCode(std::string(code.Digits()) + "." + kMarketLetters[written]);
}

} // namespace

bool IsUtf8Text(std::string_view text)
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

std::optional<TStockCode> TryParseStockCode(std::string_view text)
{
    const TCodeReading r = ReadCode(text);
    if (r.fault != cfNone)
        return std::nullopt;
    return r.code;
}

TStockCode ParseStockCode(std::string_view text)
{
    const TCodeReading r = ReadCode(text);
    if (r.fault == cfRefused) {
        const std::string what = r.refusal == rfIndex && r.code.Digits() == "000001" && r.actual == mkShanghai
                                     ? "the Shanghai Composite index"
                                     : kRefusalKinds[r.refusal];
        throw EExchangeRule(std::string(text) + " is " + what + ": " + kRefusalReasons[r.refusal], erRefusedCode);
    }
    if (r.fault == cfWrongMarket)
        throw EExchangeRule("code '" + std::string(text) + "': " + std::string(r.code.Digits()) + " trades in " +
                            kMarketPlaces[r.actual] + " (" + kMarketLetters[r.actual] + "), not with " +
                            kMarketLetters[r.written],
                            erWrongMarket);
    if (r.fault == cfUnsupported)
        throw EExchangeRule("unsupported code '" + std::string(text) +
                            "': A shares, CDRs, ETFs, LOFs, closed-end funds, REITs, convertible and public "
                            "exchangeable bonds and B shares of SSE, SZSE and BSE, written 600000, 600000.SH or "
                            "SH600000 (also SZ and BJ, any case, full-width; 1 for 000001)",
                            erUnsupportedCode);
    return r.code;
}

void RequireCodeInUse(const TStockCode& code, TDay date)
{
    if (code.board != bdBse || date < kEarlyMoveDay || code.Digits().substr(0, 3) == "920")
        return;
    for (const TCodeMove& move : kEarlyBseMoves)
        if (code.Digits() == move.from)
            throw EExchangeRule(std::string(move.from) + " trades as " + std::string(move.to) + " since " +
                                FormatIsoDate(kEarlyMoveDay) + ": BSE stocks trade under 920 codes",
                                erRetiredCode);
    if (date >= kCodeSwitchDay)
        throw EExchangeRule("BSE stocks trade under 920 codes since " + FormatIsoDate(kCodeSwitchDay) + ": " +
                            std::string(code.Digits()) +
                            " is no BSE stock on " + FormatIsoDate(date),
                            erRetiredCode);
}

TBoard BoardOfCode(std::string_view code) { return ParseStockCode(code).board; }

TNameMarks ReadNameMarks(std::string_view name)
{
    const bool utf8 = IsUtf8Text(name);
    TNameMarks marks;
    // The mark letters, blanks and case taken out: "* st" reads "*ST". A
    // market written before the name ("SH 浦发银行", ".SH*ST东方") belongs to
    // the code: its "S" is no mark.
    char letters[4];
    size_t count = 0;
    for (size_t i = MarketPrefixBytes(name, utf8); i < name.size() && count < sizeof letters;) {
        char c = 0;
        i += NarrowAt(name, i, c, utf8);
        if (c == ' ')
            continue;
        // The listing letters only as the exchanges print them: a lower-case
        // letter starts some other name.
        if (count == 0 && (c == 'N' || c == 'C'))
            marks.listingDay = c == 'N' ? 1 : 2;
        c = UpperChar(c);
        if (c != '*' && c != 'S' && c != 'T')
            break;
        letters[count++] = c;
    }
    const std::string_view m(letters, count);
    const auto startsWith = [&](std::string_view prefix) { return m.substr(0, prefix.size()) == prefix; };
    if (startsWith("ST") || startsWith("*ST")) {
        marks.riskWarning = true;
    } else if (startsWith("S")) {
        marks.unreformed = true;
        marks.riskWarning = startsWith("SST") || startsWith("S*ST");
    }
    return marks;
}

TStockText ReadStockText(std::string_view text)
{
    TStockText result;
    const bool utf8 = IsUtf8Text(text);
    const std::vector<TWord> words = SplitWords(text, utf8);
    const auto wordText = [&](const TWord& w) { return text.substr(w.begin, w.end - w.begin); };
    size_t codeWord = words.size();
    for (size_t w = 0; w < words.size() && codeWord == words.size(); ++w) {
        const std::string_view word = wordText(words[w]);
        if (LooksLikeCode(word, utf8)) {
            result.code = ParseStockCode(word);
            codeWord = w;
        }
    }
    if (result.code) {
        for (size_t w = 0; w < words.size(); ++w) {
            if (w == codeWord)
                continue;
            // "sh 600000", "600000 SZ": the market typed as a word of its own
            // is the code's, never the start of a name.
            if (const TMarket market = MarketWord(wordText(words[w]), utf8); market != mkNone) {
                CheckMarket(*result.code, market);
                continue;
            }
            if (!result.name.empty())
                result.name += ' ';
            result.name.append(wordText(words[w]));
        }
    } else {
        const std::string trimmed = Trimmed(text, utf8);
        // Market words around a code glued to its name ("SH 600001*ST东方")
        // are read as beside a code of its own.
        size_t first = 0;
        size_t last = words.size();
        std::vector<TMarket> markets;
        for (; first < last && MarketWord(wordText(words[first]), utf8) != mkNone; ++first)
            markets.push_back(MarketWord(wordText(words[first]), utf8));
        for (; last > first && MarketWord(wordText(words[last - 1]), utf8) != mkNone; --last)
            markets.push_back(MarketWord(wordText(words[last - 1]), utf8));
        const std::string_view t =
            first < last ? text.substr(words[first].begin, words[last - 1].end - words[first].begin) : std::string_view();
        // Glued to the name: "SH600000浦发银行", "600001.SH*ST东方",
        // "浦发银行SH600000"; the market letters go with the code.
        TMarket written = mkNone;
        size_t codeStart = 0;
        size_t lettersBytes = 0;
        if (const TMarket m = MarketLettersAt(t, 0, utf8, lettersBytes);
            m != mkNone && CodeDigitsAt(t, lettersBytes, utf8) > 0) {
            written = m;
            codeStart = lettersBytes;
        }
        if (const size_t digits = CodeDigitsAt(t, codeStart, utf8); digits > 0) {
            result.code = TryParseStockCode(t.substr(codeStart, digits));
            size_t nameStart = codeStart + digits;
            if (written == mkNone)
                nameStart += MarketSuffixBytes(t, nameStart, utf8, written);
            if (result.code)
                result.name = Trimmed(t.substr(nameStart), utf8);
        } else if (const size_t start = TrailingCodeStart(t, utf8); start != std::string_view::npos) {
            result.code = TryParseStockCode(t.substr(start));
            const size_t nameEnd = start - MarketBeforeBytes(t, start, utf8, written);
            if (result.code)
                result.name = Trimmed(t.substr(0, nameEnd), utf8);
        }
        if (written != mkNone)
            markets.push_back(written);
        if (result.code)
            for (const TMarket market : markets)
                CheckMarket(*result.code, market);
        if (!result.code)
            result.name = trimmed;
    }
    result.marks = ReadNameMarks(result.name);
    return result;
}

} // namespace orlent
