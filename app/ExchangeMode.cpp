#include "app/ExchangeMode.h"

#include <array>

namespace orlent {

namespace {

// The rates do not depend on the price; the hint asks for them at any.
constexpr TCents kAnyPrice = 100;

constexpr std::array<const char*, kBoardCount> kBoardLabels = {"主板", "创业板", "科创板", "北交所"};

std::string Bracketed(std::string_view text) { return "（" + std::string(text) + "）"; }

// The box as orlent-calc reads --code and --name; a word that can only be a
// code but reads as none raises, as the tool refuses it.
struct TBoxStock {
    TStockText text;
    TExchangeStock Stock() const
    {
        TExchangeStock stock;
        if (text.code)
            stock.code = text.code->Digits();
        stock.name = text.name;
        return stock;
    }
};

std::string KindLabel(TRuleKind kind)
{
    switch (kind) {
    case rkRiskWarning: return " ST";
    case rkListing: return " 新股";
    case rkUnreformed: return " 未股改";
    case rkRegular: break;
    }
    return "";
}

std::string RateText(const TExchangeLimit& limit)
{
    if (!limit.limited)
        return SNoLimitText;
    const std::string rate = FormatRate(limit);
    return limit.upBp == limit.downBp ? "±" + rate : rate;
}

} // namespace

// A word meant as a code that reads as none still counts: the command then
// reports why it is refused, rather than asking for a code.
bool HoldsStockCode(std::string_view nameBox)
{
    try {
        return ReadStockText(nameBox).code.has_value();
    } catch (const EExchangeRule&) {
        return true;
    }
}

std::string ExchangeHint(std::string_view nameBox, TDay date, const TTradingCalendar& calendar)
{
    TBoxStock box;
    try {
        box.text = ReadStockText(nameBox);
    } catch (const EExchangeRule&) {
        return Bracketed("不支持的代码");
    }
    if (!box.text.code)
        return Bracketed("请填写股票代码");
    std::string hint = kBoardLabels[box.text.code->board];
    try {
        const TExchangeLimit limit =
            GetExchangeLimit(TExchangeRuleTable::Builtin(), box.Stock(), date, kAnyPrice, 0, calendar);
        // A day without limit says only that: the hint has room for one
        // short line, and the name's mark shows why.
        if (limit.limited && limit.rule)
            hint += KindLabel(limit.rule->kind);
        hint += " " + RateText(limit);
    } catch (const EExchangeRule&) {
        // A date or listing the rules leave open: the board is still worth
        // showing.
    }
    return Bracketed(hint);
}

TCents PriceFromBox(std::string_view text, char separator)
{
    std::string price(text);
    for (char& c : price)
        if (c == separator)
            c = '.';
    return ParseExchangePrice(price);
}

TExchangeLimit WindowExchangeLimit(std::string_view nameBox, TExchangeButton button, TCents price, TDay date,
                                   int32_t days, const TTradingCalendar& calendar)
{
    const TBoxStock box{ReadStockText(nameBox)};
    if (!box.text.code)
        throw EExchangeRule("no stock code in the name box");
    TExchangeStock stock = box.Stock();
    switch (button) {
    case ebRiskWarning:
        // The board's risk-warning rule, whatever listing the name marks;
        // an unreformed share stays one.
        stock.name = {};
        stock.riskWarning = true;
        stock.unreformed = box.text.marks.unreformed;
        break;
    case ebFirstDay:
        stock.listingDay = 1;
        break;
    case ebNone:
    case ebAsNamed:
        break;
    }
    return GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, date, price, days, calendar);
}

TDay ExchangeDay(TDay today, const TTradingCalendar& calendar)
{
    return calendar.IsTradingDay(today) ? today : calendar.NextTradingDay(today);
}

void TWindowCalendar::Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    try {
        if (const std::optional<std::string> text = read_()) {
            TTradingCalendar calendar = TTradingCalendar::Builtin();
            calendar.Extend(*text);
            calendar_ = std::move(calendar);
        }
    } catch (const ETradingCalendar& e) {
        fault_ = std::string(kClosuresFileName) + ": " + e.Message();
    } catch (const Exception& e) {
        fault_ = e.Message();
    }
}

const TTradingCalendar& TWindowCalendar::ForHint()
{
    Load();
    return calendar_ ? *calendar_ : TTradingCalendar::Builtin();
}

const TTradingCalendar& TWindowCalendar::ForCalculation()
{
    Load();
    if (!fault_.empty())
        throw EExchangeRule(fault_);
    return ForHint();
}

TResultTexts ExchangeResultTexts(const TExchangeLimit& limit)
{
    if (!limit.limited)
        return {SNoLimitText, SNoLimitText};
    return {FormatCents(limit.up), FormatCents(limit.down)};
}

} // namespace orlent
