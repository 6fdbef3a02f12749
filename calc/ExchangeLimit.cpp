#include "calc/ExchangeLimit.h"

#include "base/NumText.h"

#include <algorithm>
#include <cstdio>

namespace orlent {

namespace {

constexpr int kPriceDecimals = 3; // the finest tick, 0.001
constexpr TPrice kUnitsPerYuan = 1000;
// A "C" name marks one of the days 2 to this of a listing.
constexpr int32_t kLastCNameDay = 5;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

[[noreturn]] void Raise(const std::string& why, TExchangeReason reason = erOther) { throw EExchangeRule(why, reason); }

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

std::string PercentText(int32_t bp)
{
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
}

// Words of a fund's name that name a STAR or ChiNext index, in UTF-8 and in
// GBK: "创业板", "科创", "双创" (科创创业 holds both).
struct TIndexWord {
    std::string_view utf8;
    std::string_view gbk;
};
constexpr TIndexWord kGrowthIndexWords[] = {
    {"创业板", "\xB4\xB4\xD2\xB5\xB0\xE5"},
    {"科创", "\xBF\xC6\xB4\xB4"},
    {"双创", "\xCB\xAB\xB4\xB4"},
};

bool NamesGrowthIndex(std::string_view name)
{
    if (IsUtf8Text(name)) {
        for (const TIndexWord& word : kGrowthIndexWords)
            if (name.find(word.utf8) != std::string_view::npos)
                return true;
        return false;
    }
    // GBK: matches start on a character, so a trail byte never begins one.
    for (size_t i = 0; i < name.size(); i += static_cast<unsigned char>(name[i]) >= 0x81 ? 2 : 1)
        for (const TIndexWord& word : kGrowthIndexWords)
            if (name.substr(i, word.gbk.size()) == word.gbk)
                return true;
    return false;
}

// A band stated as a word of the name ("创业板ETF 20%"), for the window's
// name box and a CSV name column, which have no other place for it.
int32_t BandInName(std::string_view name)
{
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find(' ', start);
        if (end == std::string_view::npos)
            end = name.size();
        if (const int32_t bp = ParseBandText(name.substr(start, end - start), true); bp != 0)
            return bp;
        start = end + 1;
    }
    return 0;
}

// The board of a code, and for an index fund the type its band follows: a
// stated band picks the row with that rate; otherwise SH 588 and 589 and a
// name that names a STAR or ChiNext index take that type, and any other
// fund the broad one, `assumed` when no name said anything.
TBoard BoardOf(const TExchangeRuleTable& table, const TStockCode& code, const TExchangeStock& stock, TDay date,
               bool& assumed)
{
    assumed = false;
    if (!IsIndexFund(code.board)) {
        if (stock.bandBp != 0)
            Raise(std::string("a stated band is for ETFs and LOFs; ") + BoardName(code.board) +
                  " trades by its own rules");
        return code.board;
    }
    const bool etf = code.board == bdEtf || code.board == bdEtfStarChiNext;
    const TBoard broad = etf ? bdEtf : bdLof;
    const TBoard growth = etf ? bdEtfStarChiNext : bdLofStarChiNext;
    const int32_t band = stock.bandBp != 0 ? stock.bandBp : BandInName(stock.name);
    if (band != 0) {
        for (const TBoard board : {broad, growth}) {
            const TExchangeRule* rule = table.Find(board, rkRegular, date);
            if (rule && rule->limited && rule->upBp == band && rule->downBp == band)
                return board;
        }
        Raise(std::string("no ") + (etf ? "ETF" : "LOF") + " row has a band of " + PercentText(band) + " on " +
              FormatIsoDate(date) + " (" + BoardName(broad) + ", " + BoardName(growth) + ")");
    }
    if (code.board == growth || NamesGrowthIndex(stock.name))
        return growth;
    assumed = stock.name.empty();
    return broad;
}

} // namespace

TPrice ParseExchangePrice(std::string_view text)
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
    TPrice units = 0;
    size_t i = 0;
    // Digits beyond the range are still read, so that a long price is
    // reported as too high rather than as not a price.
    bool tooHigh = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        units = units * 10 + (t[i] - '0');
        if (units > kMaxPrice / kUnitsPerYuan) {
            tooHigh = true;
            units = kMaxPrice / kUnitsPerYuan;
        }
    }
    const size_t integerDigits = i;
    int decimals = 0;
    TPrice fraction = 0;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++decimals)
            if (decimals < kPriceDecimals)
                fraction = fraction * 10 + (t[i] - '0');
            else if (t[i] != '0')
                Raise(Quoted(text) + " has more than 3 decimals: no tick is finer than 0.001", erFinerThanMil);
    }
    if (i != t.size() || (integerDigits == 0 && decimals == 0))
        Raise(Quoted(text) + " is not a price (digits with at most 3 decimals)", erNotAPrice);
    // Trailing zeros beyond the finest tick do not change the price ("10.5000").
    for (int d = decimals; d < kPriceDecimals; ++d)
        fraction *= 10;
    const TPrice price = tooHigh ? kMaxPrice + 1 : units * kUnitsPerYuan + fraction;
    if (negative && price != 0)
        Raise(Quoted(text) + " is negative: a price lies above zero", erNegativePrice);
    if (price == 0)
        Raise(Quoted(text) + " is zero: a price lies above zero", erZeroPrice);
    if (price > kMaxPrice)
        Raise(Quoted(text) + " lies above 99999.99", erPriceTooHigh);
    return price;
}

// The rounding of both limits works on the exact product in ten-thousandths
// of the price's unit; a tick is then kBasisPoints x tick of them. Each tick
// divides by a constant: a batch rounds two limits per line. `bias` is in
// ten-thousandths of a 0.001 tick; the product of a cent price is a multiple
// of ten of them, so the bias scaled by ten rounds alike.
TPrice ToTicks(TPrice exact, TPrice bias, TPrice tick)
{
    if (tick == kTickCent)
        return (exact + bias * kTickCent) / (kTickCent * kBasisPoints) * kTickCent;
    return (exact + bias) / kBasisPoints;
}

TPrice LimitUpPrice(TPrice price, int32_t bp, TRounding rounding, TPrice tick)
{
    const TPrice up = ToTicks(price * (kBasisPoints + bp), rounding == rdInward ? 0 : kBasisPoints / 2, tick);
    // "涨跌幅限制价格与前收盘价之差的绝对值低于价格最小变动单位的，以前收盘价增减一个价格最小变动单位"
    // (SZSE trading rules 3.4; for SSE the same as far as known, not
    // confirmed): a band below one tick still moves the limit by one.
    return std::max(up, price + tick);
}

TPrice LimitDownPrice(TPrice price, int32_t bp, TRounding rounding, TPrice tick)
{
    const TPrice bias = rounding == rdInward ? kBasisPoints - 1 : kBasisPoints / 2;
    const TPrice down = ToTicks(price * (kBasisPoints - bp), bias, tick);
    // One tick below the price at least, yet a price of one tick has no
    // lower price to fall to: zero is no price.
    return std::max(tick, std::min(down, price - tick));
}

std::string FormatPrice(TPrice price, TPrice tick)
{
    std::string text;
    AppendPrice(text, price, tick);
    return text;
}

TExchangeLimit GetExchangeLimit(const TExchangeRuleTable& table, const TExchangeStock& stock, TDay date,
                                TPrice price, int32_t days, const TTradingCalendar& calendar,
                                std::vector<TExchangeDayLimit>* eachDay)
{
    TExchangeLimit limit;
    TStockStatus status;
    const TStockCode code = ParseStockCode(stock.code);
    // Only BSE codes retire, and only funds read a band: a batch of A
    // shares takes neither call.
    if (code.board == bdBse)
        RequireCodeInUse(code, date);
    status.board = limit.board =
        IsIndexFund(code.board) || stock.bandBp != 0 ? BoardOf(table, code, stock, date, limit.bandAssumed) : code.board;
    const TDay first = table.FirstDay(limit.board);
    if (first == kOpenEnd)
        Raise(std::string("no rule for board ") + BoardName(limit.board) + " in the rules file");
    if (date < first)
        Raise(FormatIsoDate(date) + " lies before the " + BoardName(limit.board) + " board's first day in the rules, " +
              FormatIsoDate(first));
    if (!calendar.IsTradingDay(date))
        Raise(calendar.ClosedDayText(date), erClosedDay);
    limit.latestDay = date;
    const TNameMarks marks = ReadNameMarks(stock.name);
    status.riskWarning = stock.riskWarning || marks.riskWarning;
    status.unreformed = stock.unreformed || marks.unreformed;
    status.unreformedGiven = stock.unreformed;
    TDayRule current = DayRule(table, status, date);
    limit.tick = current.rule->tick;
    limit.currency = current.rule->currency;
    if (limit.tick == kTickCent && price % kTickCent != 0)
        Raise("the price " + FormatPrice(price, kTickMil) + " is finer than the tick of " + BoardName(limit.board) +
              ", " + TickName(limit.tick), erFinerThanTick);
    if (stock.noLimitDay) {
        if (days > 0)
            Raise("the first day of a delisting arrangement period or a relisting day has no price limit: a chain of "
                  "limit days starts the day after", erNoChain);
        return limit;
    }

    if (stock.listingDay > kMaxListingDay)
        Raise("listing day " + std::to_string(stock.listingDay) + " lies beyond " + std::to_string(kMaxListingDay));
    const TListing listing = ListingOf(table, calendar, limit.board, stock, marks.listingDay, date);
    const TListingTreatment treatment = TreatmentOf(listing.rule, listing.day);
    if (treatment == ltNoLimit) {
        if (days > 0)
            Raise("listing day " + std::to_string(listing.day) +
                  " has no price limit: a chain of limit days starts after the no-limit days", erNoChain);
        limit.rule = listing.rule;
        return limit;
    }
    const int32_t steps = days > 0 ? days : 1;
    const TExchangeRule& firstRule = treatment == ltFirstDayBand ? *listing.rule : *current.rule;
    limit.rule = &firstRule;
    if (!firstRule.limited) {
        if (days > 0)
            Raise(std::string(BoardName(limit.board)) + " has no daily band on " + FormatIsoDate(date) +
                  ": no chain of limit days", erNoChain);
        return limit;
    }
    limit.limited = true;
    limit.upBp = firstRule.upBp;
    limit.downBp = firstRule.downBp;

    TPrice up = price;
    TPrice down = price;
    TDay day = date;
    for (int32_t done = 0;;) {
        const TExchangeRule& rule = done == 0 ? firstRule : *current.rule;
        if (!rule.limited)
            Raise("a chain of " + std::to_string(steps) + " limit days from " + FormatIsoDate(date) + " reaches " +
                  FormatIsoDate(day) + ", a day without band for " + BoardName(limit.board));
        // The limit-up moves a tick a day at least, so it leaves the range
        // within a few hundred days whatever the count.
        const TPrice nextUp = LimitUpPrice(up, rule.upBp, rule.rounding, limit.tick);
        const TPrice nextDown = LimitDownPrice(down, rule.downBp, rule.rounding, limit.tick);
        if (nextUp > kMaxPrice)
            Raise("the limit-up chain passes 99999.99 on day " + std::to_string(done + 1),
                  days > 0 ? erChainTooHigh : erLimitTooHigh);
        up = nextUp;
        down = nextDown;
        if (eachDay)
            eachDay->push_back({day, up, down, &rule});
        if (++done == steps)
            break;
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

TPrice ExchangeTick(const TExchangeRuleTable& table, const TExchangeStock& stock, TDay date)
{
    try {
        const TStockCode code = ParseStockCode(stock.code);
        bool assumed = false;
        const TExchangeRule* rule = table.Find(BoardOf(table, code, stock, date, assumed), rkRegular, date);
        return rule ? rule->tick : kTickCent;
    } catch (const EExchangeRule&) {
        return kTickCent;
    }
}

std::string FormatRate(const TExchangeLimit& limit)
{
    if (!limit.limited)
        return "none";
    if (limit.upBp == limit.downBp)
        return PercentText(limit.upBp);
    return "+" + PercentText(limit.upBp) + "/-" + PercentText(limit.downBp);
}

int32_t ParseBandText(std::string_view text, bool percentRequired)
{
    // "±" and "+" before, "%" after, in ASCII, UTF-8 or GBK.
    for (const std::string_view sign : {"\xC2\xB1", "\xA1\xC0", "+"})
        if (text.substr(0, sign.size()) == sign) {
            text.remove_prefix(sign.size());
            break;
        }
    bool percentGiven = false;
    for (const std::string_view percent : {"%", "\xEF\xBC\x85", "\xA3\xA5"})
        if (text.size() >= percent.size() && text.substr(text.size() - percent.size()) == percent) {
            text.remove_suffix(percent.size());
            percentGiven = true;
            break;
        }
    if (percentRequired && !percentGiven)
        return 0;
    if (text.empty() || text.size() > 3)
        return 0;
    int32_t percent = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        percent = percent * 10 + (c - '0');
    }
    return percent > 0 && percent < 100 ? percent * 100 : 0;
}

} // namespace orlent
