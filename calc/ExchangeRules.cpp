/*
 * Parses a comma-separated table of daily price-limit rules into rows, groups them by board and
 * kind, checks each group for overlapping date ranges, and answers which row is in force on a day.
 * ParseRow splits six fixed fields, lets ParseOptionalColumns recognise rounding, tick and
 * currency by their words, and keeps the rest as the source note. Parse keeps each board's
 * earliest start and indexes every row in byDate_ under board * kRuleKindCount + kind. It then
 * stable-sorts each group by start date before checking overlaps. Find binary-searches such a
 * group and also reports until which day its answer holds.
 */
#include "calc/ExchangeRules.h"

#include "base/AsciiText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace orlent {

// The text that Builtin parses once. Each data row follows the column order given in the first
// comment line, and the trailing source note may contain commas, because ParseRow takes everything
// left after the optional columns as the note.
const char* const kBuiltinExchangeRules =
    "# board,kind,from,to,rate,no_limit_days,rounding,tick,currency,source\n"
    "# board: main | chinext | star (CDRs too) | bse, or a security type: etf | etf-star-chinext | lof\n"
    "#        | lof-star-chinext | closed-fund | reit | convertible | exchangeable | b-sh | b-sz\n"
    "# kind: regular | st (risk warning) | unreformed (S: share-split reform not finished)\n"
    "#       | new (listing: applies by the day the stock listed)\n"
    "# rate: basis points of the reference price, UP/DOWN when they differ, none for no band\n"
    "#       (a listing row with none and 0 no-limit days: the listing day trades the ordinary band)\n"
    "# to: last day in force, empty while in force\n"
    "# rounding: half-up, or inward (limit-up down to the tick, limit-down up to it)\n"
    "# tick: 0.01 or 0.001; currency: CNY, USD or HKD\n"
    "main,regular,1996-12-16,,1000,0,half-up,0.01,CNY,SSE and SZSE notices on daily price limits (effective 1996-12-16)\n"
    "main,st,1998-04-22,2026-07-05,500,0,half-up,0.01,CNY,SSE and SZSE rules on special treatment of listed companies "
    "(1998-04-22)\n"
    "main,st,2026-07-06,,1000,0,half-up,0.01,CNY,SSE and SZSE trading rules 2026 (published 2026-04-24)\n"
    "main,unreformed,2006-10-09,,500,0,half-up,0.01,CNY,SSE and SZSE notices on the mark S for shares without share-split "
    "reform (effective 2006-10-09); unchanged by the trading rules 2026\n"
    "main,new,1996-12-16,2014-06-12,none,1,half-up,0.01,CNY,SSE and SZSE listing practice: first day without a fixed band\n"
    "main,new,2014-06-13,2023-04-09,4400/3600,0,half-up,0.01,CNY,SSE and SZSE notices on first-day trading of new shares "
    "(2014-06-13)\n"
    "main,new,2023-04-10,,none,5,half-up,0.01,CNY,SSE and SZSE main board trading rules under the registration system "
    "(2023-04-10)\n"
    "chinext,regular,2009-10-30,2020-08-23,1000,0,half-up,0.01,CNY,SZSE ChiNext trading rules (first trading day 2009-10-30)\n"
    "chinext,st,2009-10-30,2020-08-23,500,0,half-up,0.01,CNY,SZSE ChiNext trading rules (first trading day 2009-10-30)\n"
    "chinext,regular,2020-08-24,,2000,0,half-up,0.01,CNY,SZSE ChiNext special trading rules under the registration system "
    "(2020-08-24)\n"
    "chinext,st,2020-08-24,,2000,0,half-up,0.01,CNY,SZSE ChiNext special trading rules under the registration system "
    "(2020-08-24)\n"
    "chinext,new,2009-10-30,2014-06-12,none,1,half-up,0.01,CNY,SZSE ChiNext listing practice: first day without a fixed "
    "band\n"
    "chinext,new,2014-06-13,2020-08-23,4400/3600,0,half-up,0.01,CNY,SZSE notice on first-day trading of new shares "
    "(2014-06-13)\n"
    "chinext,new,2020-08-24,,none,5,half-up,0.01,CNY,SZSE ChiNext special trading rules under the registration system "
    "(2020-08-24)\n"
    "star,regular,2019-07-22,,2000,0,half-up,0.01,CNY,SSE STAR Market special trading rules (first trading day 2019-07-22)\n"
    "star,st,2019-07-22,,2000,0,half-up,0.01,CNY,SSE STAR Market special trading rules (first trading day 2019-07-22)\n"
    "star,new,2019-07-22,,none,5,half-up,0.01,CNY,SSE STAR Market special trading rules (first trading day 2019-07-22)\n"
    "bse,regular,2021-11-15,,3000,0,inward,0.01,CNY,BSE trading rules, trial (first trading day 2021-11-15); "
    "published limits round inward\n"
    "bse,st,2021-11-15,,3000,0,inward,0.01,CNY,BSE trading rules, trial (first trading day 2021-11-15); "
    "published limits round inward\n"
    "bse,new,2021-11-15,,none,1,inward,0.01,CNY,BSE trading rules, trial (first trading day 2021-11-15)\n"
    "etf,regular,1996-12-16,,1000,0,half-up,0.001,CNY,SSE trading rules 3.4.13 and SZSE trading rules 3.4: funds "
    "trade within the stocks' band, tick 0.001; in force for funds since the stocks' 1996-12-16 (date not confirmed)\n"
    "etf,new,1996-12-16,,none,0,half-up,0.001,CNY,SSE and SZSE fund listing: the ordinary band on the NAV of the day "
    "before (two secondary sources)\n"
    "etf-star-chinext,regular,1996-12-16,2020-08-23,1000,0,half-up,0.001,CNY,SZSE trading rules 3.4: a ChiNext index "
    "fund had the ordinary band before the ChiNext reform (date from two secondary sources)\n"
    "etf-star-chinext,regular,2020-08-24,,2000,0,half-up,0.001,CNY,SSE and SZSE: funds on a STAR or ChiNext index "
    "trade at 20 % (ChiNext from 2020-08-24: date from two secondary sources; STAR + ChiNext indices: one source, "
    "not confirmed)\n"
    "etf-star-chinext,new,1996-12-16,,none,0,half-up,0.001,CNY,SSE and SZSE fund listing: the ordinary band on the "
    "NAV of the day before (two secondary sources)\n"
    "lof,regular,1996-12-16,,1000,0,half-up,0.001,CNY,SSE trading rules 3.4.13 and SZSE trading rules 3.4: funds "
    "trade within the stocks' band, tick 0.001; in force for funds since the stocks' 1996-12-16 (date not confirmed)\n"
    "lof,new,1996-12-16,,none,0,half-up,0.001,CNY,SSE and SZSE fund listing: the ordinary band on the NAV of the day "
    "before\n"
    "lof-star-chinext,regular,1996-12-16,2020-08-23,1000,0,half-up,0.001,CNY,SZSE trading rules 3.4: the band of an "
    "index fund follows its index; for LOFs one source only, not confirmed\n"
    "lof-star-chinext,regular,2020-08-24,,2000,0,half-up,0.001,CNY,SSE and SZSE: the band of an index fund follows its "
    "index, 20 % for STAR and ChiNext; for LOFs one source only, not confirmed\n"
    "lof-star-chinext,new,1996-12-16,,none,0,half-up,0.001,CNY,SSE and SZSE fund listing: the ordinary band on the "
    "NAV of the day before\n"
    "closed-fund,regular,1996-12-16,,1000,0,half-up,0.001,CNY,SSE trading rules 3.4.13 and SZSE trading rules 3.4 "
    "(codes from two secondary sources); in force for funds since the stocks' 1996-12-16 (date not confirmed)\n"
    "closed-fund,new,1996-12-16,,none,1,half-up,0.001,CNY,SSE trading rules 3.4.15: no band on a closed-end fund's "
    "first trading day\n"
    "reit,regular,2021-06-21,,1000,0,half-up,0.001,CNY,SSE and SZSE REITs business measures (trial, 2021-01-29), "
    "first listings 2021-06-21; SZ 181 (commercial property) as REITs: one source, not confirmed\n"
    "reit,new,2021-06-21,,3000,0,half-up,0.001,CNY,SSE and SZSE REITs business measures (trial, 2021-01-29): 30 % of "
    "the offer price on the listing day\n"
    "convertible,regular,1996-12-16,2022-07-31,none,0,half-up,0.001,CNY,SSE and SZSE before the convertible bond "
    "rules of 2022: no daily band, intraday halts only (two secondary sources; tick before 2022-08-01 not "
    "confirmed)\n"
    "convertible,regular,2022-08-01,,2000,0,half-up,0.001,CNY,SSE and SZSE convertible bond trading rules (published "
    "2022-06-17, in force 2022-08-01)\n"
    "convertible,new,1996-12-16,2022-07-31,none,1,half-up,0.001,CNY,SSE and SZSE before the convertible bond rules "
    "of 2022: no daily band (two secondary sources)\n"
    "convertible,new,2022-08-01,,5730/4330,0,half-up,0.001,CNY,SSE and SZSE convertible bond trading rules (in force "
    "2022-08-01): listing day +57.3 %/-43.3 % of the issue price\n"
    "exchangeable,regular,1996-12-16,2022-07-31,none,0,half-up,0.001,CNY,SSE and SZSE: public exchangeable bonds "
    "as convertible bonds, no daily band before 2022-08-01 (one source, not confirmed)\n"
    "exchangeable,regular,2022-08-01,,2000,0,half-up,0.001,CNY,SSE and SZSE convertible bond trading rules (in force "
    "2022-08-01) for public exchangeable bonds (one source, not confirmed)\n"
    "exchangeable,new,1996-12-16,2022-07-31,none,1,half-up,0.001,CNY,SSE and SZSE: public exchangeable bonds as "
    "convertible bonds (one source, not confirmed)\n"
    "exchangeable,new,2022-08-01,,5730/4330,0,half-up,0.001,CNY,SSE and SZSE convertible bond trading rules (in "
    "force 2022-08-01) for public exchangeable bonds (one source, not confirmed)\n"
    "b-sh,regular,1996-12-16,,1000,0,half-up,0.001,USD,SSE notice on daily price limits (effective 1996-12-16); "
    "B shares quoted to 0.001 US dollar (SSE trading rules)\n"
    "b-sh,st,1998-04-22,,500,0,half-up,0.001,USD,SSE rules on special treatment of listed companies (1998-04-22); "
    "whether the 2026 change of the risk-warning band reaches B shares: not found, not confirmed\n"
    "b-sz,regular,1996-12-16,,1000,0,half-up,0.01,HKD,SZSE notice on daily price limits (effective 1996-12-16); "
    "B shares quoted to 0.01 Hong Kong dollar (SZSE trading rules)\n"
    "b-sz,st,1998-04-22,,500,0,half-up,0.01,HKD,SZSE rules on special treatment of listed companies (1998-04-22); "
    "whether the 2026 change of the risk-warning band reaches B shares: not found, not confirmed\n";

namespace {

// IndexOf's position is cast straight to TBoard, and BoardName indexes this array by the enum
// value, so the order must match the TBoard enumerators.
constexpr std::array<const char*, kBoardCount> kBoardNames = {
    "main", "chinext", "star", "bse", "etf", "etf-star-chinext", "lof", "lof-star-chinext", "closed-fund", "reit",
    "convertible", "exchangeable", "b-sh", "b-sz"};
// As with the boards, the position found is cast to TRuleKind, so this order, with "new" third,
// must agree with that enum.
constexpr std::array<const char*, kRuleKindCount> kKindNames = {"regular", "st", "new", "unreformed"};
// Rounding and currency names are likewise cast by position to TRounding and TCurrency; unlike
// boards and kinds, they are matched case-insensitively.
constexpr std::array<const char*, 2> kRoundingNames = {"half-up", "inward"};
constexpr std::array<const char*, 3> kCurrencyNames = {"CNY", "USD", "HKD"};
// Tick names by TPrice value: kTickMil, kTickCent.
constexpr std::array<const char*, 2> kTickNames = {"0.001", "0.01"};
// The upper bound that ParseRow passes to ParseCount for the no_limit_days field.
constexpr int32_t kMaxNoLimitDays = 250;
constexpr int kMinYear = 1900;
constexpr int kMaxYear = 9999;
// TodayInChina adds this fixed UTC+8 offset to the epoch seconds before cutting them into days.
constexpr long kChinaOffsetSeconds = 8 * 3600;
constexpr long kSecondsPerDay = 86400;
constexpr size_t kFixedFields = 6; // before the optional columns and the source

// Every parse fault is raised as EExchangeRule, prefixed with the line number of the text, so the
// message points at the offending row.
[[noreturn]] void RaiseAt(int line, const std::string& why)
{
    throw EExchangeRule("rules line " + std::to_string(line) + ": " + why);
}

// Accepts only 1 to 9 ASCII digits: no sign, blanks or empty text. Nine digits stay below
// 1,000,000,000, so the sum cannot overflow int32 before the limit check. Example: "0250" gives
// 250 and passes a limit of 250. On failure, value may hold a partial number.
bool ParseCount(std::string_view text, int32_t limit, int32_t& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= limit;
}

// "1000", "4400/3600" or "none".
bool ParseRate(std::string_view text, TExchangeRule& rule)
{
    // Zeroing both rates makes every "none" row compare equal in SameEffect, whatever the field
    // held before.
    if (text == "none") {
        rule.limited = false;
        rule.upBp = rule.downBp = 0;
        return true;
    }
    // Without a slash, substr(0, npos) is the whole text, so down repeats up: "1000" gives
    // 1000/1000 and "4400/3600" gives 4400 up, 3600 down. "4400/" leaves down empty, which
    // ParseCount refuses.
    const size_t slash = text.find('/');
    const std::string_view up = text.substr(0, slash);
    const std::string_view down = slash == std::string_view::npos ? up : text.substr(slash + 1);
    // A down rate of 100 % or more would put the limit-down price at or
    // below zero.
    if (!ParseCount(up, kBasisPoints * 10, rule.upBp) || !ParseCount(down, kBasisPoints - 1, rule.downBp) ||
        rule.upBp == 0 || rule.downBp == 0)
        return false;
    rule.limited = true;
    return true;
}

template <size_t N>
int IndexOf(const std::array<const char*, N>& names, std::string_view text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == names[i])
            return static_cast<int>(i);
    return -1;
}

// Folds only the ASCII letters A to Z, so the result does not depend on the C locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <size_t N>
int IndexOfAnyCase(const std::array<const char*, N>& names, std::string_view text)
{
    for (size_t i = 0; i < N; ++i) {
        const std::string_view name = names[i];
        if (name.size() == text.size() &&
            std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) { return LowerAscii(a) == LowerAscii(b); }))
            return static_cast<int>(i);
    }
    return -1;
}

// Only spaces and tabs are stripped; other whitespace such as a carriage return stays part of the
// text.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The optional columns between the fixed ones and the source note, in
// their order. A one-word field with another after it in the rounding's
// place is the rounding, so a misspelt one is refused rather than taken for
// a note; after it, a word that starts with a digit is the tick and a
// currency's name the currency (after a tick, any three letters are meant
// as one), and anything else begins the note (older notes such as "b, with
// a comma").
void ParseOptionalColumns(std::string_view& line, TExchangeRule& rule, int lineNumber)
{
    // The state only moves forward, so each optional column can appear at most once and in the
    // order rounding, tick, currency, and any of them can be left out. Example: "inward,CNY,note"
    // reads the rounding, finds no tick, takes CNY as the currency, and stops with "note" left.
    enum { ocRounding, ocTick, ocCurrency, ocDone } next = ocRounding;
    while (next != ocDone) {
        const size_t comma = line.find(',');
        // With no comma left, the rest is the note, so it is returned unconsumed.
        if (comma == std::string_view::npos)
            return;
        const std::string_view word = TrimBlanks(line.substr(0, comma));
        // An empty field or one with inner blanks cannot be a column word, so it starts the note.
        if (word.empty() || word.find_first_of(" \t") != std::string_view::npos)
            return;
        const bool number = word[0] >= '0' && word[0] <= '9';
        const int rounding = IndexOfAnyCase(kRoundingNames, word);
        const int tick = IndexOfAnyCase(kTickNames, word);
        const int currency = IndexOfAnyCase(kCurrencyNames, word);
        if (next == ocRounding && rounding >= 0) {
            rule.rounding = static_cast<TRounding>(rounding);
            next = ocTick;
        } else if (next <= ocTick && tick >= 0) {
            // Index 0 of kTickNames is "0.001", which maps to kTickMil; "0.01" maps to kTickCent.
            rule.tick = tick == 0 ? kTickMil : kTickCent;
            next = ocCurrency;
        } else if (currency >= 0) {
            rule.currency = static_cast<TCurrency>(currency);
            next = ocDone;
        } else if (next <= ocTick && number) {
            RaiseAt(lineNumber, "tick must be 0.01 or 0.001, not '" + std::string(word) + "'");
        } else if (next == ocRounding) {
            RaiseAt(lineNumber, "rounding must be half-up or inward, not '" + std::string(word) + "'");
        } else if (next == ocCurrency && word.size() == 3 &&
                   std::all_of(word.begin(), word.end(), [](char c) { return LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z'; })) {
            RaiseAt(lineNumber, "currency must be CNY, USD or HKD, not '" + std::string(word) + "'");
        } else {
            // The word begins the note. The line still holds it, since only accepted columns are
            // removed.
            return;
        }
        // Removes the accepted column together with its comma, so the next pass sees the following
        // field.
        line.remove_prefix(comma + 1);
    }
}

// Year, month and day at fixed places around two separators (or none).
std::optional<TDay> ParseDateParts(std::string_view text, size_t monthAt, size_t dayAt)
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    // Separators are not checked here, so callers check them. ParseCount refuses signs and blanks:
    // "2023-4-1" has eight characters, but its month text "-4" fails. Years below 1900 are refused
    // as well.
    if (!ParseCount(text.substr(0, 4), kMaxYear, year) || !ParseCount(text.substr(monthAt, 2), 12, month) ||
        !ParseCount(text.substr(dayAt, 2), 31, day) || year < kMinYear || month < 1 || day < 1)
        return std::nullopt;
    const auto result = static_cast<TDay>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
    // 2023-02-30 comes back as 2023-03-02: not a date.
    if (FormatIsoDate(result).substr(8) != text.substr(dayAt, 2))
        return std::nullopt;
    return result;
}

TExchangeRule ParseRow(std::string_view line, int lineNumber)
{
    // Six fields, the optional columns, then the source note, which may hold
    // commas itself.
    std::array<std::string_view, kFixedFields> fields;
    // Each of the six fields must end in a comma, so a row also needs a seventh part, the note.
    // Fields are neither trimmed nor case-folded before matching.
    for (auto& field : fields) {
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            RaiseAt(lineNumber, "expected board,kind,from,to,rate,no_limit_days[,rounding[,tick[,currency]]],source");
        field = line.substr(0, comma);
        line.remove_prefix(comma + 1);
    }
    TExchangeRule rule;
    // The optional columns are read before the fixed fields are checked, so a row with both a bad
    // rounding and a bad board reports the rounding.
    ParseOptionalColumns(line, rule, lineNumber);

    const int board = IndexOf(kBoardNames, fields[0]);
    if (board < 0)
        RaiseAt(lineNumber, "board must be main, chinext, star, bse, etf, etf-star-chinext, lof, lof-star-chinext, "
                            "closed-fund, reit, convertible, exchangeable, b-sh or b-sz");
    rule.board = static_cast<TBoard>(board);
    const int kind = IndexOf(kKindNames, fields[1]);
    if (kind < 0)
        RaiseAt(lineNumber, "kind must be regular, st, unreformed or new");
    rule.kind = static_cast<TRuleKind>(kind);
    // from accepts any form ParseDate reads: "20230410", "2023/04/10" or "2023-04-10".
    const auto from = ParseDate(fields[2]);
    if (!from)
        RaiseAt(lineNumber, "from must be a date YYYY-MM-DD");
    rule.from = *from;
    // An empty to leaves rule.to at its TExchangeRule default, which the overlap check and Find
    // then treat as the row's end.
    if (!fields[3].empty()) {
        const auto to = ParseDate(fields[3]);
        if (!to)
            RaiseAt(lineNumber, "to must be a date YYYY-MM-DD or empty");
        // to equal to from is allowed and gives a one-day row.
        if (*to < rule.from)
            RaiseAt(lineNumber, "to lies before from");
        rule.to = *to;
    }
    if (!ParseRate(fields[4], rule))
        RaiseAt(lineNumber, "rate must be basis points 1-100000 (down below 10000), UP/DOWN, or none");
    if (!ParseCount(fields[5], kMaxNoLimitDays, rule.noLimitDays))
        RaiseAt(lineNumber, "no_limit_days must be a whole number from 0 to 250");
    // Only listing rows count no-limit days. Any other row without a band says so with rate none
    // and 0 days.
    if (rule.kind != rkListing && rule.noLimitDays != 0)
        RaiseAt(lineNumber, "a regular, st or unreformed row has 0 no-limit days (rate none: no band)");
    // A listing row has a first-day band or no-limit days, not both. Rate none with 0 days is
    // allowed and means the listing day trades the ordinary band.
    if (rule.kind == rkListing && rule.limited && rule.noLimitDays != 0)
        RaiseAt(lineNumber, "a listing row has either a first-day band or no-limit days");
    // A note of blanks only is not empty here and is kept as it is.
    if (line.empty())
        RaiseAt(lineNumber, "the source note is empty");
    rule.source.assign(line);
    return rule;
}

} // namespace

// These lookups index the name arrays by enum value, the reverse of the cast from position that
// parsing does.
const char* BoardName(TBoard board) { return kBoardNames[board]; }
const char* RuleKindName(TRuleKind kind) { return kKindNames[kind]; }
const char* RoundingName(TRounding rounding) { return kRoundingNames[rounding]; }
const char* CurrencyName(TCurrency currency) { return kCurrencyNames[currency]; }
// Any tick other than kTickMil prints as "0.01".
const char* TickName(TPrice tick) { return kTickNames[tick == kTickMil ? 0 : 1]; }

// Board, kind, dates and source note are left out, so two rows from different periods compare
// equal when they produce the same limits and quoting.
bool SameEffect(const TExchangeRule& a, const TExchangeRule& b)
{
    return a.limited == b.limited && a.upBp == b.upBp && a.downBp == b.downBp && a.rounding == b.rounding &&
           a.noLimitDays == b.noLimitDays && a.tick == b.tick && a.currency == b.currency;
}

std::string FormatIsoDate(TDay day)
{
    // 64-bit throughout: every TDay, the far ends included, formats without
    // a wrap.
    const TCivilDate date = CivilFromDays(day);
    char text[48];
    // The year is zero-padded to at least four digits and printed through long long, so a negative
    // or five-digit year prints in full.
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month,
                  date.dayOfMonth);
    return text;
}

std::optional<TDay> ParseIsoDate(std::string_view text)
{
    // Only the exact ten-character form with dashes at positions 4 and 7 is passed on for its
    // numbers to be checked.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    return ParseDateParts(text, 5, 8);
}

std::optional<TDay> ParseDate(std::string_view text)
{
    // Any eight-character text is taken as the compact YYYYMMDD form; ParseDateParts then refuses
    // it unless its parts are digits.
    if (text.size() == 8)
        return ParseDateParts(text, 4, 6);
    if (text.size() == 10 && text[4] == '/' && text[7] == '/')
        return ParseDateParts(text, 5, 8);
    return ParseIsoDate(text);
}

TDay TodayInChina()
{
    // std::time counts seconds since the Unix epoch in UTC; adding eight hours gives the civil day
    // at UTC+8.
    const long long now = static_cast<long long>(std::time(nullptr)) + kChinaOffsetSeconds;
    long long days = now / kSecondsPerDay;
    // C++ division truncates toward zero, so a negative remainder steps back one day to floor the
    // result. Example: -1 second gives 0 / 86400 = 0 with remainder -1, hence day -1.
    if (now % kSecondsPerDay < 0)
        --days;
    return static_cast<TDay>(days);
}

TExchangeRuleTable TExchangeRuleTable::Parse(std::string_view text)
{
    TExchangeRuleTable table;
    // lineOf runs parallel to rules_ and keeps each row's text line, so faults found after sorting
    // can still name a line.
    std::vector<int> lineOf;
    int lineNumber = 0;
    std::string_view line;
    while (NextTableRow(text, line, lineNumber)) {
        TExchangeRule rule = ParseRow(line, lineNumber);
        // firstDay_ keeps the earliest start over all kinds of a board, beginning from the value
        // it is initialised with.
        if (rule.from < table.firstDay_[rule.board])
            table.firstDay_[rule.board] = rule.from;
        // The index is taken before push_back, so it is the position the new row is about to get.
        table.byDate_[rule.board * kRuleKindCount + rule.kind].push_back(static_cast<uint32_t>(table.rules_.size()));
        table.rules_.push_back(std::move(rule));
        lineOf.push_back(lineNumber);
    }
    if (table.rules_.empty())
        throw EExchangeRule("the rules hold no rule (only blank lines and comments)");

    // Sorted by date, a row overlaps an earlier one exactly when it begins
    // before the latest end so far; the fault is told at the later line.
    for (auto& group : table.byDate_) {
        // A stable sort keeps text order among rows with the same start; such rows overlap anyway,
        // and the fault is raised at the later line.
        std::stable_sort(group.begin(), group.end(),
                         [&](uint32_t a, uint32_t b) { return table.rules_[a].from < table.rules_[b].from; });
        // reach is the index of the row with the latest end seen so far. Example: A runs from 1 to
        // 10 and B starts at 11. Since 11 > 10, B passes and reach moves to B. A later C starting
        // at 20 then overlaps B's open end and raises.
        for (size_t i = 1, reach = 0; i < group.size(); ++i) {
            const TExchangeRule& rule = table.rules_[group[i]];
            const TExchangeRule& other = table.rules_[group[reach]];
            if (rule.from <= other.to) {
                // The message names the start date of whichever of the two rows comes first in the
                // text, and is raised at the other row's line.
                const bool ruleLater = lineOf[group[i]] > lineOf[group[reach]];
                const TExchangeRule& earlier = ruleLater ? other : rule;
                RaiseAt(std::max(lineOf[group[i]], lineOf[group[reach]]),
                        std::string("overlaps an earlier ") + BoardName(rule.board) + "," + RuleKindName(rule.kind) +
                            " row from " + FormatIsoDate(earlier.from));
            }
            if (rule.to > other.to)
                reach = i;
        }
    }
    return table;
}

const TExchangeRuleTable& TExchangeRuleTable::Builtin()
{
    // A function-local static is initialised once, even with concurrent first calls. A fault in
    // the built-in text throws from the first call, and the next call tries again.
    static const TExchangeRuleTable table = Parse(kBuiltinExchangeRules);
    return table;
}

const TExchangeRule* TExchangeRuleTable::Find(TBoard board, TRuleKind kind, TDay day) const
{
    TDay until = 0;
    return Find(board, kind, day, until);
}

const TExchangeRule* TExchangeRuleTable::Find(TBoard board, TRuleKind kind, TDay day, TDay& until) const
{
    // Since Parse, every group is sorted by start date, which upper_bound requires.
    const std::vector<uint32_t>& group = byDate_[board * kRuleKindCount + kind];
    // The first row that begins after the day; the one before it is the
    // only one that can hold the day.
    const auto next = std::upper_bound(group.begin(), group.end(), day,
                                       [&](TDay d, uint32_t index) { return d < rules_[index].from; });
    // The day before the next row begins, or kOpenEnd when no later row exists; this bounds how
    // long a nullptr answer stays true.
    const TDay nextFrom = next == group.end() ? kOpenEnd : rules_[*next].from - 1;
    if (next != group.begin()) {
        const TExchangeRule& rule = rules_[*(next - 1)];
        // Only the candidate can hold the day, since rows in a group do not overlap. If it ends at
        // 120 and the day is 150, the result is nullptr with until 199.
        if (day <= rule.to) {
            until = rule.to;
            return &rule;
        }
    }
    until = nextFrom;
    return nullptr;
}

// The earliest start over all kinds of the board. A board without rows returns whatever firstDay_
// was initialised to.
TDay TExchangeRuleTable::FirstDay(TBoard board) const { return firstDay_[board]; }

} // namespace orlent
