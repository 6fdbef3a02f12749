#include "calc/ExchangeLimit.h"

#include "calc/NumText.h"

#include <cstdio>

namespace orlent {

namespace {

constexpr int kCodeDigits = 6;
constexpr int kPriceDecimals = 2;
// Days 2 to N of a listing lie N-1 trading days after it, so at least that
// many weekdays; holidays can add up to this many calendar days (the longest
// closures, at the Spring Festival and National Day, are nine days).
constexpr int kHolidayMarginDays = 14;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

[[noreturn]] void Raise(const std::string& why) { throw EExchangeRule(why); }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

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
    return ta != ltFirstDayBand || (a->upBp == b->upBp && a->downBp == b->downBp);
}

TDay WeekdaysBefore(TDay day, int32_t count)
{
    while (count > 0) {
        --day;
        if (WeekdayOf(day) < 5)
            --count;
    }
    return day;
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
    const TDay latest = WeekdaysBefore(date, day - 1);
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

} // namespace

TBoard BoardOfCode(std::string_view code)
{
    bool digits = code.size() == kCodeDigits;
    for (size_t i = 0; digits && i < code.size(); ++i)
        digits = code[i] >= '0' && code[i] <= '9';
    if (digits) {
        const std::string_view three = code.substr(0, 3);
        const std::string_view two = code.substr(0, 2);
        if (three == "600" || three == "601" || three == "603" || three == "605" || three == "000" ||
            three == "001" || three == "002" || three == "003")
            return bdMain;
        if (three == "300" || three == "301" || three == "302")
            return bdChiNext;
        if (three == "688" || three == "689")
            return bdStar;
        if (two == "43" || two == "83" || two == "87" || two == "88" || three == "920")
            return bdBse;
    }
    Raise("unsupported code " + Quoted(code) + ": only A shares of the main board, ChiNext, STAR and BSE");
}

bool IsRiskWarningName(std::string_view name)
{
    return StartsWith(name, "ST") || StartsWith(name, "*ST") || StartsWith(name, "SST") || StartsWith(name, "S*ST");
}

int32_t ListingDayFromName(std::string_view name)
{
    if (StartsWith(name, "N"))
        return 1;
    if (StartsWith(name, "C"))
        return 2;
    return 0;
}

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

TCents LimitUpCents(TCents price, int32_t bp) { return (price * (kBasisPoints + bp) + kBasisPoints / 2) / kBasisPoints; }

TCents LimitDownCents(TCents price, int32_t bp) { return (price * (kBasisPoints - bp) + kBasisPoints / 2) / kBasisPoints; }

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
    limit.board = BoardOfCode(stock.code);
    const TDay first = table.FirstDay(limit.board);
    if (date < first)
        Raise(FormatIsoDate(date) + " lies before the " + BoardName(limit.board) + " board's first day in the rules, " +
              FormatIsoDate(first));
    const bool risk = stock.riskWarning || IsRiskWarningName(stock.name);
    const TRuleKind kind = risk ? rkRiskWarning : rkRegular;
    const TExchangeRule* dayRule = table.Find(limit.board, kind, date);
    if (!dayRule)
        Raise(std::string("no ") + RuleKindName(kind) + " rule for the " + BoardName(limit.board) + " board on " +
              FormatIsoDate(date));

    if (stock.listingDay > kMaxListingDay)
        Raise("listing day " + std::to_string(stock.listingDay) + " lies beyond " + std::to_string(kMaxListingDay));
    const bool dayGiven = stock.listingDay > 0;
    const int32_t listingDay = dayGiven ? stock.listingDay : ListingDayFromName(stock.name);
    const bool fromC = !dayGiven && listingDay == 2;
    const TExchangeRule* listing =
        listingDay > 0 ? ListingRule(table, limit.board, listingDay, date, stock.listed, fromC) : nullptr;

    const int32_t steps = days > 0 ? days : 1;
    TCents up = price;
    TCents down = price;
    for (int32_t step = 0; step < steps; ++step) {
        const int64_t day = listingDay > 0 ? int64_t{listingDay} + step : 0;
        const TListingTreatment treatment = TreatmentOf(listing, day);
        if (treatment == ltNoLimit) {
            if (days > 0)
                Raise("listing day " + std::to_string(day) +
                      " has no price limit: a chain of limit days starts after the no-limit days");
            return limit;
        }
        const TExchangeRule& rule = treatment == ltFirstDayBand ? *listing : *dayRule;
        if (step == 0) {
            limit.limited = true;
            limit.upBp = rule.upBp;
            limit.downBp = rule.downBp;
        }
        const TCents nextUp = LimitUpCents(up, rule.upBp);
        const TCents nextDown = LimitDownCents(down, rule.downBp);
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
