#include "calc/ExchangeLimit.h"

#include "base/NumText.h"

#include <algorithm>
#include <cstdio>

namespace orlent {

namespace {

constexpr int kPriceDecimals = 2;
// A "C" name marks one of the days 2 to this of a listing.
constexpr int32_t kLastCNameDay = 5;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

[[noreturn]] void Raise(const std::string& why) { throw EExchangeRule(why); }

// How a listing's day trades under one listing row.
enum TListingTreatment { ltNormal, ltNoLimit, ltFirstDayBand };

TListingTreatment TreatmentOf(const TExchangeRule* listing, int64_t day)
{
    if (!listing || day <= 0)
        return ltNormal;
    if (day <= listing->noLimitDays)
        return ltNoLimit;
    if (day == 1 && listing->limited)
        return ltFirstDayBand;
    return ltNormal;
}

// The listing row of a listing on `listed`. A listing before every listing
// row of the board is beyond their reach and trades by the regular rule
// (nullptr); a gap between rows is a fault of the table.
const TExchangeRule* ListingRuleOn(const TExchangeRuleTable& table, TBoard board, TDay listed)
{
    if (const TExchangeRule* rule = table.Find(board, rkListing, listed))
        return rule;
    // Asked before every day, Find tells the day before the first row.
    TDay beforeFirst = kOpenEnd;
    table.Find(board, rkListing, INT32_MIN, beforeFirst);
    if (listed > beforeFirst)
        Raise(std::string("no listing rule for the ") + BoardName(board) + " board on " + FormatIsoDate(listed));
    return nullptr;
}

struct TListing {
    const TExchangeRule* rule = nullptr; // nullptr: trades by the regular rule
    int32_t day = 0;
};

// The listing day of a stock on `date` (a trading day) and its row. With
// trading days counted, the listing date is known exactly.
TListing ListingOf(const TExchangeRuleTable& table, const TTradingCalendar& calendar, TBoard board,
                   const TExchangeStock& stock, int32_t nameDay, TDay date)
{
    TListing listing;
    if (stock.listed) {
        const TDay listed = *stock.listed;
        if (listed > date)
            Raise("--listed " + FormatIsoDate(listed) + " lies after the date " + FormatIsoDate(date));
        if (!calendar.IsTradingDay(listed))
            Raise("the listing date " + calendar.ClosedDayText(listed));
        const int64_t day = 1 + calendar.TradingDaysBetween(listed, date);
        if (stock.listingDay > 0 && stock.listingDay != day)
            Raise("listing day " + std::to_string(stock.listingDay) + " does not match the listing date " +
                  FormatIsoDate(listed) + ": " + FormatIsoDate(date) + " is its trading day " + std::to_string(day));
        if (day <= kMaxListingDay)
            listing = {ListingRuleOn(table, board, listed), static_cast<int32_t>(day)};
        return listing;
    }
    const int32_t day = stock.listingDay > 0 ? stock.listingDay : nameDay;
    if (day == 0)
        return listing;
    // A "C" name is only given under rules that leave days 2 to 5 free, and
    // does not say which of them: a day that is free under its listing's
    // row settles it.
    const bool fromC = stock.listingDay == 0 && nameDay == 2;
    for (int32_t d = day; d <= (fromC ? kLastCNameDay : day); ++d) {
        const auto listed = calendar.TradingDayFrom(date, 1 - d);
        const TExchangeRule* rule = listed ? ListingRuleOn(table, board, *listed) : nullptr;
        const bool free = TreatmentOf(rule, d) == ltNoLimit;
        if (d == day || free)
            listing = {rule, d};
        if (free)
            break;
    }
    return listing;
}

// Which row a stock trades under on a day, and until when that answer
// holds.
struct TDayRule {
    const TExchangeRule* rule = nullptr;
    TDay until = kOpenEnd;
};

struct TStockStatus {
    TBoard board = bdMain;
    bool riskWarning = false;
    bool unreformed = false;
    bool unreformedGiven = false;
};

// An unreformed share trades under the unreformed rows where the board has
// one on the day (an "S" name elsewhere is read for its risk warning alone);
// one said to be unreformed must find one.
TDayRule DayRule(const TExchangeRuleTable& table, const TStockStatus& s, TDay day)
{
    TDayRule result;
    auto find = [&](TRuleKind kind) {
        TDay until = kOpenEnd;
        result.rule = table.Find(s.board, kind, day, until);
        result.until = std::min(result.until, until);
        return result.rule != nullptr;
    };
    if (s.unreformed && find(rkUnreformed))
        return result;
    const TRuleKind kind = s.unreformedGiven ? rkUnreformed : s.riskWarning ? rkRiskWarning : rkRegular;
    if (kind != rkUnreformed && find(kind))
        return result;
    Raise(std::string("no ") + RuleKindName(kind) + " rule for the " + BoardName(s.board) + " board on " +
          FormatIsoDate(day));
}

} // namespace

TCents ParseExchangePrice(std::string_view text)
{
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    TCents units = 0;
    size_t i = 0;
    // Digits beyond the range are still read, so that a long price is
    // reported as too high rather than as not a price.
    bool tooHigh = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        units = units * 10 + (t[i] - '0');
        if (units > kMaxPriceCents) {
            tooHigh = true;
            units = kMaxPriceCents;
        }
    }
    const size_t integerDigits = i;
    int decimals = 0;
    TCents fraction = 0;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++decimals)
            if (decimals < kPriceDecimals)
                fraction = fraction * 10 + (t[i] - '0');
            else if (t[i] != '0')
                Raise(Quoted(text) + " has more than 2 decimals: prices are quoted in cents");
    }
    if (i != t.size() || (integerDigits == 0 && decimals == 0))
        Raise(Quoted(text) + " is not a price (digits with at most 2 decimals)");
    // Trailing zeros beyond the cent do not change the price ("10.500").
    for (int d = decimals; d < kPriceDecimals; ++d)
        fraction *= 10;
    const TCents cents = tooHigh ? kMaxPriceCents + 1 : units * 100 + fraction;
    if (negative && cents != 0)
        Raise(Quoted(text) + " is negative: a price lies above zero");
    if (cents == 0)
        Raise(Quoted(text) + " is zero: a price lies above zero");
    if (cents > kMaxPriceCents)
        Raise(Quoted(text) + " lies above 99999.99");
    return cents;
}

TCents LimitUpCents(TCents price, int32_t bp, TRounding rounding)
{
    const TCents half = rounding == rdInward ? 0 : kBasisPoints / 2;
    return (price * (kBasisPoints + bp) + half) / kBasisPoints;
}

TCents LimitDownCents(TCents price, int32_t bp, TRounding rounding)
{
    const TCents half = rounding == rdInward ? kBasisPoints - 1 : kBasisPoints / 2;
    return (price * (kBasisPoints - bp) + half) / kBasisPoints;
}

void AppendCents(std::string& out, TCents cents) { AppendCentsText(out, cents, '.'); }

std::string FormatCents(TCents cents)
{
    std::string text;
    AppendCents(text, cents);
    return text;
}

TExchangeLimit GetExchangeLimit(const TExchangeRuleTable& table, const TExchangeStock& stock, TDay date,
                                TCents price, int32_t days, const TTradingCalendar& calendar,
                                std::vector<TExchangeDayLimit>* eachDay)
{
    TExchangeLimit limit;
    TStockStatus status;
    status.board = limit.board = ParseStockCode(stock.code).board;
    const TDay first = table.FirstDay(limit.board);
    if (first == kOpenEnd)
        Raise(std::string("no rule for board ") + BoardName(limit.board) + " in the rules file");
    if (date < first)
        Raise(FormatIsoDate(date) + " lies before the " + BoardName(limit.board) + " board's first day in the rules, " +
              FormatIsoDate(first));
    if (!calendar.IsTradingDay(date))
        Raise(calendar.ClosedDayText(date));
    limit.latestDay = date;
    if (stock.noLimitDay) {
        if (days > 0)
            Raise("the first day of a delisting arrangement period or a relisting day has no price limit: a chain of "
                  "limit days starts the day after");
        return limit;
    }
    const TNameMarks marks = ReadNameMarks(stock.name);
    status.riskWarning = stock.riskWarning || marks.riskWarning;
    status.unreformed = stock.unreformed || marks.unreformed;
    status.unreformedGiven = stock.unreformed;
    TDayRule current = DayRule(table, status, date);

    if (stock.listingDay > kMaxListingDay)
        Raise("listing day " + std::to_string(stock.listingDay) + " lies beyond " + std::to_string(kMaxListingDay));
    const TListing listing = ListingOf(table, calendar, limit.board, stock, marks.listingDay, date);
    const TListingTreatment treatment = TreatmentOf(listing.rule, listing.day);
    if (treatment == ltNoLimit) {
        if (days > 0)
            Raise("listing day " + std::to_string(listing.day) +
                  " has no price limit: a chain of limit days starts after the no-limit days");
        limit.rule = listing.rule;
        return limit;
    }
    const int32_t steps = days > 0 ? days : 1;
    const TExchangeRule& firstRule = treatment == ltFirstDayBand ? *listing.rule : *current.rule;
    limit.limited = true;
    limit.upBp = firstRule.upBp;
    limit.downBp = firstRule.downBp;
    limit.rule = &firstRule;

    TCents up = price;
    TCents down = price;
    TDay day = date;
    for (int32_t done = 0;;) {
        const TExchangeRule& rule = done == 0 ? firstRule : *current.rule;
        const TCents nextUp = LimitUpCents(up, rule.upBp, rule.rounding);
        const TCents nextDown = LimitDownCents(down, rule.downBp, rule.rounding);
        if (nextUp > kMaxPriceCents)
            Raise("the limit-up chain passes 99999.99 on day " + std::to_string(done + 1));
        const bool settled = done > 0 && nextUp == up && nextDown == down;
        up = nextUp;
        down = nextDown;
        if (eachDay)
            eachDay->push_back({day, up, down, &rule});
        if (++done == steps)
            break;
        // Once neither price moves, the days left under the same row repeat
        // it: the chain goes on from the row's last day, so a count of two
        // thousand million ends at once.
        if (settled && !eachDay) {
            if (current.until == kOpenEnd)
                break;
            const int64_t left = calendar.TradingDaysBetween(day, current.until);
            if (left >= steps - done)
                break;
            done += static_cast<int32_t>(left);
            day = current.until;
        }
        const auto next = calendar.TradingDayFrom(day, 1);
        if (!next)
            Raise("a chain of " + std::to_string(steps) + " limit days from " + FormatIsoDate(date) +
                  " runs past 9999-12-31");
        day = *next;
        limit.latestDay = day;
        if (day > current.until)
            current = DayRule(table, status, day);
    }
    limit.up = up;
    limit.down = down;
    return limit;
}

std::string FormatRate(const TExchangeLimit& limit)
{
    if (!limit.limited)
        return "none";
    auto percent = [](int32_t bp) {
        std::string text = std::to_string(bp / 100);
        if (bp % 100 != 0) {
            char decimals[4];
            std::snprintf(decimals, sizeof decimals, "%02d", bp % 100);
            text += '.';
            text += decimals;
            if (text.back() == '0')
                text.pop_back();
        }
        return text + "%";
    };
    if (limit.upBp == limit.downBp)
        return percent(limit.upBp);
    return "+" + percent(limit.upBp) + "/-" + percent(limit.downBp);
}

} // namespace orlent
