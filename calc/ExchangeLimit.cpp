#include "calc/ExchangeLimit.h"

#include "base/Calendar.h"
#include "base/NumText.h"

#include <algorithm>
#include <cstdio>

namespace orlent {

namespace {

constexpr int kPriceDecimals = 2;
// Days 2 to N of a listing lie N-1 trading days after it, so at least that
// many weekdays; holidays can add up to this many calendar days (the longest
// closures, at the Spring Festival and National Day, are nine days).
constexpr int kHolidayMarginDays = 14;
// Weekdays on which the exchanges close: one closure takes at most this
// many (the Spring Festival or National Day week)...
constexpr int64_t kLongestClosureWeekdays = 8;
// ...and a year of trading days at most this many.
constexpr int64_t kClosureWeekdaysPerYear = 20;
constexpr int64_t kTradingDaysPerYear = 240;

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

bool SameTreatment(const TExchangeRule* a, const TExchangeRule* b, int32_t day)
{
    const TListingTreatment ta = TreatmentOf(a, day);
    if (ta != TreatmentOf(b, day))
        return false;
    return ta != ltFirstDayBand || (a->upBp == b->upBp && a->downBp == b->downBp && a->rounding == b->rounding);
}

// The listing row that governs listing day `day` of a stock seen on `date`.
// A "C" name (`fromC`) only exists under the rules that leave days 2 to 5
// free, so it settles an open era by itself.
const TExchangeRule* ListingRule(const TExchangeRuleTable& table, TBoard board, int32_t day, TDay date,
                                 const std::optional<TDay>& listed, bool fromC)
{
    if (listed) {
        if (*listed > date)
            Raise("--listed " + FormatIsoDate(*listed) + " lies after the date " + FormatIsoDate(date));
        const TExchangeRule* rule = table.Find(board, rkListing, *listed);
        if (!rule)
            Raise(std::string("no listing rule for the ") + BoardName(board) + " board on " + FormatIsoDate(*listed));
        return rule;
    }
    // Without a holiday calendar the listing date is only known to lie a few
    // days before `date`; where a rule changed within that window the era is
    // open and the user has to say.
    const auto latest = static_cast<TDay>(WeekdaysBefore(date, day - 1));
    const TExchangeRule* rule = table.Find(board, rkListing, latest);
    if (day > 1 && latest >= table.FirstDay(board)) {
        const TDay earliest = latest - kHolidayMarginDays - (day - 1);
        const TExchangeRule* early = table.Find(board, rkListing, earliest);
        if (early && early != rule && !SameTreatment(early, rule, day)) {
            if (fromC && TreatmentOf(rule, day) == ltNoLimit)
                return rule;
            if (fromC && TreatmentOf(early, day) == ltNoLimit)
                return early;
            Raise("listing day " + std::to_string(day) + " on " + FormatIsoDate(date) +
                  " may belong to a listing before or after a rule change: give the listing date with --listed");
        }
    }
    if (!rule)
        Raise(std::string("no listing rule for the ") + BoardName(board) + " board on " + FormatIsoDate(latest));
    return rule;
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

// Extra weekdays by which the exchanges' closures may push the k-th trading
// day after a date beyond the k-th weekday.
int64_t ClosureSlack(int64_t k)
{
    return k == 0 ? 0 : kLongestClosureWeekdays + k * kClosureWeekdaysPerYear / kTradingDaysPerYear;
}

// A chain of `steps` days from `date` takes each day's rule; without the
// holidays the day a rule change reaches is unknown, so a chain that may
// reach one with another effect is refused.
void CheckChainRule(const TExchangeRuleTable& table, const TStockStatus& s, TDay date, const TDayRule& first,
                    int32_t steps)
{
    const int64_t last = std::min<int64_t>(WeekdaysAfter(date, steps - 1 + ClosureSlack(steps - 1)), kOpenEnd - 1);
    for (TDay until = first.until; until < last;) {
        const TDayRule next = DayRule(table, s, until + 1);
        if (!SameEffect(*next.rule, *first.rule))
            Raise("a chain of " + std::to_string(steps) + " limit days from " + FormatIsoDate(date) +
                  " may reach the rule change of " + FormatIsoDate(until + 1) +
                  ", and holidays decide on which day: give fewer days, or start on or after that date");
        until = next.until;
    }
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
                                TCents price, int32_t days)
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
    const TDayRule dayRule = DayRule(table, status, date);

    if (stock.listingDay > kMaxListingDay)
        Raise("listing day " + std::to_string(stock.listingDay) + " lies beyond " + std::to_string(kMaxListingDay));
    const bool dayGiven = stock.listingDay > 0;
    const int32_t listingDay = dayGiven ? stock.listingDay : marks.listingDay;
    const bool fromC = !dayGiven && listingDay == 2;
    const TExchangeRule* listing =
        listingDay > 0 ? ListingRule(table, limit.board, listingDay, date, stock.listed, fromC) : nullptr;

    const TListingTreatment treatment = TreatmentOf(listing, listingDay);
    if (treatment == ltNoLimit) {
        if (days > 0)
            Raise("listing day " + std::to_string(listingDay) +
                  " has no price limit: a chain of limit days starts after the no-limit days");
        limit.rule = listing;
        return limit;
    }
    const int32_t steps = days > 0 ? days : 1;
    if (steps > 1)
        CheckChainRule(table, status, date, dayRule, steps);
    const TExchangeRule& firstRule = treatment == ltFirstDayBand ? *listing : *dayRule.rule;
    limit.limited = true;
    limit.upBp = firstRule.upBp;
    limit.downBp = firstRule.downBp;
    limit.rule = &firstRule;

    TCents up = price;
    TCents down = price;
    for (int32_t step = 0; step < steps; ++step) {
        const TExchangeRule& rule = step == 0 ? firstRule : *dayRule.rule;
        const TCents nextUp = LimitUpCents(up, rule.upBp, rule.rounding);
        const TCents nextDown = LimitDownCents(down, rule.downBp, rule.rounding);
        if (nextUp > kMaxPriceCents)
            Raise("the limit-up chain passes 99999.99 on day " + std::to_string(step + 1));
        // From the second day on every day has the same rule, so once
        // neither chain moves the remaining days repeat it: a count of two
        // thousand million ends at once.
        const bool settled = step > 0 && nextUp == up && nextDown == down;
        up = nextUp;
        down = nextDown;
        if (settled)
            break;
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
