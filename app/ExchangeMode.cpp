#include "app/ExchangeMode.h"

#include <array>

namespace orlent {

namespace {

// The rates do not depend on the price; the hint asks for them at any.
constexpr TCents kAnyPrice = 100;

constexpr std::array<const char*, kBoardCount> kBoardLabels = {"主板", "创业板", "科创板", "北交所"};

std::string Bracketed(std::string_view text) { return "（" + std::string(text) + "）"; }

// TODO(exchange): the shared reader of code and name replaces this.
TExchangeStock StockInBox(std::string_view nameBox)
{
    TExchangeStock stock;
    const size_t start = nameBox.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return stock;
    const std::string_view rest = nameBox.substr(start);
    const size_t end = rest.find(' ');
    stock.code = rest.substr(0, end);
    if (end != std::string_view::npos) {
        std::string_view name = rest.substr(end);
        name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
        stock.name = name;
    }
    return stock;
}

std::string RateText(const TExchangeLimit& limit)
{
    if (!limit.limited)
        return SNoLimitText;
    const std::string rate = FormatRate(limit);
    return limit.upBp == limit.downBp ? "±" + rate : rate;
}

} // namespace

bool HoldsStockCode(std::string_view nameBox) { return !StockInBox(nameBox).code.empty(); }

std::string ExchangeHint(std::string_view nameBox, TDay date)
{
    const TExchangeStock stock = StockInBox(nameBox);
    if (stock.code.empty())
        return Bracketed("请填写股票代码");
    TBoard board;
    try {
        board = BoardOfCode(stock.code);
    } catch (const EExchangeRule&) {
        return Bracketed("不支持的代码");
    }
    std::string hint = kBoardLabels[board];
    if (IsRiskWarningName(stock.name))
        hint += " ST";
    if (ListingDayFromName(stock.name) > 0)
        hint += " 新股";
    try {
        hint += " " + RateText(GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, date, kAnyPrice));
    } catch (const EExchangeRule&) {
        // A date the rules leave open: the board is still worth showing.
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
                                   int32_t days)
{
    TExchangeStock stock = StockInBox(nameBox);
    switch (button) {
    case ebRiskWarning:
        stock.riskWarning = true;
        break;
    case ebFirstDay:
        stock.listingDay = 1;
        break;
    case ebNone:
    case ebAsNamed:
        break;
    }
    return GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, date, price, days);
}

TResultTexts ExchangeResultTexts(const TExchangeLimit& limit)
{
    if (!limit.limited)
        return {SNoLimitText, SNoLimitText};
    return {FormatCents(limit.up), FormatCents(limit.down)};
}

} // namespace orlent
