#include "calc/ExchangeRules.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace orlent {

const char* const kBuiltinExchangeRules =
    "# board,kind,from,to,rate,no_limit_days,source\n"
    "# kind: regular | st (risk warning) | new (listing: applies by the day the stock listed)\n"
    "# rate: basis points of the reference price, UP/DOWN when they differ, none for no band\n"
    "# to: last day in force, empty while in force\n"
    "main,regular,1996-12-16,,1000,0,SSE and SZSE notices on daily price limits (effective 1996-12-16)\n"
    "main,st,1998-04-22,2026-07-05,500,0,SSE and SZSE rules on special treatment of listed companies (1998-04-22)\n"
    "main,st,2026-07-06,,1000,0,SSE and SZSE trading rules 2026 (published 2026-04-24)\n"
    "main,new,1996-12-16,2014-06-12,none,1,SSE and SZSE listing practice: first day without a fixed band\n"
    "main,new,2014-06-13,2023-04-09,4400/3600,0,SSE and SZSE notices on first-day trading of new shares (2014-06-13)\n"
    "main,new,2023-04-10,,none,5,SSE and SZSE main board trading rules under the registration system (2023-04-10)\n"
    "chinext,regular,2009-10-30,2020-08-23,1000,0,SZSE ChiNext trading rules (first trading day 2009-10-30)\n"
    "chinext,st,2009-10-30,2020-08-23,500,0,SZSE ChiNext trading rules (first trading day 2009-10-30)\n"
    "chinext,regular,2020-08-24,,2000,0,SZSE ChiNext special trading rules under the registration system (2020-08-24)\n"
    "chinext,st,2020-08-24,,2000,0,SZSE ChiNext special trading rules under the registration system (2020-08-24)\n"
    "chinext,new,2009-10-30,2014-06-12,none,1,SZSE ChiNext listing practice: first day without a fixed band\n"
    "chinext,new,2014-06-13,2020-08-23,4400/3600,0,SZSE notice on first-day trading of new shares (2014-06-13)\n"
    "chinext,new,2020-08-24,,none,5,SZSE ChiNext special trading rules under the registration system (2020-08-24)\n"
    "star,regular,2019-07-22,,2000,0,SSE STAR Market special trading rules (first trading day 2019-07-22)\n"
    "star,st,2019-07-22,,2000,0,SSE STAR Market special trading rules (first trading day 2019-07-22)\n"
    "star,new,2019-07-22,,none,5,SSE STAR Market special trading rules (first trading day 2019-07-22)\n"
    "bse,regular,2021-11-15,,3000,0,BSE trading rules, trial (first trading day 2021-11-15)\n"
    "bse,st,2021-11-15,,3000,0,BSE trading rules, trial (first trading day 2021-11-15)\n"
    "bse,new,2021-11-15,,none,1,BSE trading rules, trial (first trading day 2021-11-15)\n";

namespace {

constexpr std::array<const char*, kBoardCount> kBoardNames = {"main", "chinext", "star", "bse"};
constexpr std::array<const char*, kRuleKindCount> kKindNames = {"regular", "st", "new"};
constexpr int32_t kMaxNoLimitDays = 250;
constexpr int kMinYear = 1900;
constexpr int kMaxYear = 9999;
constexpr long kChinaOffsetSeconds = 8 * 3600;
constexpr long kSecondsPerDay = 86400;

[[noreturn]] void RaiseAt(int line, const std::string& why)
{
    throw EExchangeRule("rules line " + std::to_string(line) + ": " + why);
}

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
    if (text == "none") {
        rule.limited = false;
        rule.upBp = rule.downBp = 0;
        return true;
    }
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

} // namespace

const char* BoardName(TBoard board) { return kBoardNames[board]; }
const char* RuleKindName(TRuleKind kind) { return kKindNames[kind]; }

TDay DayFromCivil(int year, unsigned month, unsigned dayOfMonth)
{
    // Days from civil: eras of 400 years, the year taken to start in March
    // so that the leap day falls last.
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + dayOfMonth - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int>(dayOfEra) - 719468;
}

std::string FormatIsoDate(TDay day)
{
    const int z = day + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned d = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int y = static_cast<int>(yearOfEra) + era * 400 + (m <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
    return text;
}

std::optional<TDay> ParseIsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    if (!ParseCount(text.substr(0, 4), kMaxYear, year) || !ParseCount(text.substr(5, 2), 12, month) ||
        !ParseCount(text.substr(8, 2), 31, day) || year < kMinYear || month < 1 || day < 1)
        return std::nullopt;
    const TDay result = DayFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 2023-02-30 comes back as 2023-03-02: not a date.
    if (FormatIsoDate(result) != text)
        return std::nullopt;
    return result;
}

int WeekdayOf(TDay day)
{
    // 1970-01-01 was a Thursday.
    const int w = (day + 3) % 7;
    return w < 0 ? w + 7 : w;
}

TDay TodayInChina()
{
    const long long now = static_cast<long long>(std::time(nullptr)) + kChinaOffsetSeconds;
    long long days = now / kSecondsPerDay;
    if (now % kSecondsPerDay < 0)
        --days;
    return static_cast<TDay>(days);
}

TExchangeRuleTable TExchangeRuleTable::Parse(std::string_view text)
{
    TExchangeRuleTable table;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        if (line.empty() || line[0] == '#')
            continue;

        // Six fields, then the source note, which may hold commas itself.
        std::array<std::string_view, 7> fields;
        for (size_t i = 0; i < 6; ++i) {
            const size_t comma = line.find(',');
            if (comma == std::string_view::npos)
                RaiseAt(lineNumber, "expected board,kind,from,to,rate,no_limit_days,source");
            fields[i] = line.substr(0, comma);
            line.remove_prefix(comma + 1);
        }
        fields[6] = line;

        TExchangeRule rule;
        const int board = IndexOf(kBoardNames, fields[0]);
        if (board < 0)
            RaiseAt(lineNumber, "board must be main, chinext, star or bse");
        rule.board = static_cast<TBoard>(board);
        const int kind = IndexOf(kKindNames, fields[1]);
        if (kind < 0)
            RaiseAt(lineNumber, "kind must be regular, st or new");
        rule.kind = static_cast<TRuleKind>(kind);
        const auto from = ParseIsoDate(fields[2]);
        if (!from)
            RaiseAt(lineNumber, "from must be a date YYYY-MM-DD");
        rule.from = *from;
        if (!fields[3].empty()) {
            const auto to = ParseIsoDate(fields[3]);
            if (!to)
                RaiseAt(lineNumber, "to must be a date YYYY-MM-DD or empty");
            if (*to < rule.from)
                RaiseAt(lineNumber, "to lies before from");
            rule.to = *to;
        }
        if (!ParseRate(fields[4], rule))
            RaiseAt(lineNumber, "rate must be basis points 1-100000 (down below 10000), UP/DOWN, or none");
        if (!ParseCount(fields[5], kMaxNoLimitDays, rule.noLimitDays))
            RaiseAt(lineNumber, "no_limit_days must be a whole number from 0 to 250");
        if (rule.kind != rkListing && (!rule.limited || rule.noLimitDays != 0))
            RaiseAt(lineNumber, "a regular or st row needs a rate and 0 no-limit days");
        if (rule.kind == rkListing && rule.limited && rule.noLimitDays != 0)
            RaiseAt(lineNumber, "a listing row has either a first-day band or no-limit days");
        if (fields[6].empty())
            RaiseAt(lineNumber, "the source note is empty");
        rule.source.assign(fields[6]);
        for (const auto& other : table.rules_)
            if (other.board == rule.board && other.kind == rule.kind && other.from <= rule.to && rule.from <= other.to)
                RaiseAt(lineNumber, std::string("overlaps an earlier ") + BoardName(rule.board) + "," +
                                        RuleKindName(rule.kind) + " row from " + FormatIsoDate(other.from));
        if (rule.from < table.firstDay_[rule.board])
            table.firstDay_[rule.board] = rule.from;
        table.rules_.push_back(std::move(rule));
    }
    return table;
}

const TExchangeRuleTable& TExchangeRuleTable::Builtin()
{
    static const TExchangeRuleTable table = Parse(kBuiltinExchangeRules);
    return table;
}

const TExchangeRule* TExchangeRuleTable::Find(TBoard board, TRuleKind kind, TDay day) const
{
    for (const auto& rule : rules_)
        if (rule.board == board && rule.kind == kind && rule.from <= day && day <= rule.to)
            return &rule;
    return nullptr;
}

TDay TExchangeRuleTable::FirstDay(TBoard board) const { return firstDay_[board]; }

} // namespace orlent
