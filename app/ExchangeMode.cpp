#include "app/ExchangeMode.h"

#include <array>
#include <iterator>

namespace orlent {

namespace {

// The name box holds two codes.
constexpr const char* kOneCodeOnly = "请只填写一个股票代码";

// The rates do not depend on the price; the hint asks for them at any.
constexpr TPrice kAnyPrice = 1000;

// By TBoard: the A-share boards, then the types (both ETF and both LOF rows
// show alike; the band beside says which).
constexpr std::array<const char*, kBoardCount> kBoardLabels = {
    "主板", "创业板", "科创板", "北交所", "ETF", "ETF", "LOF", "LOF", "封闭式基金", "REITs", "可转债", "可交换债", "B股", "B股"};
// The yuan goes without saying.
constexpr const char* kCurrencyLabels[] = {"", " 美元", " 港元"};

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

// Brackets traders put a code in, as the box holds them: UTF-8 or the
// system's GBK code page (the box's text arrives in either).
constexpr std::string_view kUtf8Brackets[] = {"（", "）", "【", "】", "［", "］", "〔", "〕"};
constexpr std::string_view kGbkBrackets[] = {"\xA3\xA8", "\xA3\xA9", "\xA1\xBE", "\xA1\xBF",
                                             "\xA3\xDB", "\xA3\xDD", "\xA1\xB2", "\xA1\xB3"};
constexpr std::string_view kAsciiBrackets = "()[]{}";

// The text with every bracket a blank, so a code in brackets is a word of
// its own. GBK is walked a character at a time: the trail byte of a
// double-byte character may be any ASCII value, a bracket's included.
std::string BracketsAsBlanks(std::string_view text)
{
    const bool utf8 = IsUtf8Text(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += kAsciiBrackets.find(text[i]) == std::string_view::npos ? text[i] : ' ';
            ++i;
            continue;
        }
        size_t length = 1;
        if (!utf8)
            length = 2;
        else if (byte >= 0xF0)
            length = 4;
        else if (byte >= 0xE0)
            length = 3;
        else if (byte >= 0xC0)
            length = 2;
        const std::string_view character = text.substr(i, length);
        const auto& brackets = utf8 ? kUtf8Brackets : kGbkBrackets;
        const bool bracket = std::find(std::begin(brackets), std::end(brackets), character) != std::end(brackets);
        out += bracket ? std::string_view(" ") : character;
        i += character.size();
    }
    return out;
}

struct TReasonText {
    TExchangeReason reason;
    const char* text;
};
// The calculator's reasons as the window words them. The prices and limits
// are the calculator's (99999.99 the highest price any exchange quotes).
constexpr TReasonText kReasonTexts[] = {
    {erUnsupportedCode, "不支持的代码：本程序计算沪深北交易所的A股、存托凭证、ETF、LOF、封闭式基金、REITs、"
                        "可转债、可交换债和B股。"},
    {erRefusedCode, "该代码的品种不能按涨跌幅计算（如指数、申购代码、普通债券）。"},
    {erWrongMarket, "代码与所写的市场（SH、SZ、BJ）不符。"},
    {erRetiredCode, "北交所股票已改用920开头的代码，请填写新代码。"},
    {erNotAPrice, "价格只能填写数字，最多三位小数。"},
    {erFinerThanMil, "价格最多三位小数。"},
    {erNegativePrice, "价格必须大于0。"},
    {erZeroPrice, "价格必须大于0。"},
    {erPriceTooHigh, "价格不能高于99999.99。"},
    {erFinerThanTick, "该股价格最多两位小数。"},
    {erLimitTooHigh, "涨停价将高于99999.99，不能计算。"},
    {erChainTooHigh, "连续涨停价将高于99999.99，请减少次数。"},
    {erNoChain, "该股当日不设涨跌幅，不能计算连续涨跌停。"},
    {erClosedDay, "该日交易所休市。"},
    {erTwoCodes, kOneCodeOnly},
};
constexpr const char* kClosuresFileLead = "休市日文件有误，请改正后重新启动程序：\n";
constexpr const char* kOtherLead = "不能按交易所规则计算：\n";

} // namespace

TStockText ReadNameBox(std::string_view nameBox)
{
    const std::string text = BracketsAsBlanks(nameBox);
    TStockText read = ReadStockText(text);
    if (!read.code)
        return read;
    bool second = false;
    try {
        second = ReadStockText(read.name).code.has_value();
    } catch (const EExchangeRule&) {
        // A word meant as a code beside the code is a second code still.
        second = true;
    }
    if (second)
        throw EExchangeRule("two stock codes in the name box", erTwoCodes);
    return read;
}

std::string NameWithoutCode(std::string_view nameBox)
{
    try {
        const TStockText read = ReadNameBox(nameBox);
        if (read.code)
            return read.name;
    } catch (const EExchangeRule&) {
        // Nothing reads as one code: the text stays the user's.
    }
    return std::string(nameBox);
}

std::string ExchangeMessage(const EExchangeRule& refusal)
{
    for (const TReasonText& r : kReasonTexts)
        if (r.reason == refusal.Reason())
            return r.text;
    return (refusal.Reason() == erClosuresFile ? kClosuresFileLead : kOtherLead) + refusal.Message();
}

// A word meant as a code that reads as none still counts: the command then
// reports why it is refused, rather than asking for a code.
bool HoldsStockCode(std::string_view nameBox)
{
    try {
        return ReadNameBox(nameBox).code.has_value();
    } catch (const EExchangeRule&) {
        return true;
    }
}

std::string ExchangeHint(std::string_view nameBox, TDay date, const TTradingCalendar& calendar)
{
    TBoxStock box;
    try {
        box.text = ReadNameBox(nameBox);
    } catch (const EExchangeRule& e) {
        return Bracketed(e.Reason() == erTwoCodes ? kOneCodeOnly : "不支持的代码");
    }
    if (!box.text.code)
        return Bracketed("请填写股票代码");
    std::string hint = kBoardLabels[box.text.code->board];
    try {
        RequireCodeInUse(*box.text.code, date);
    } catch (const EExchangeRule&) {
        // The hint has room for a short line only: the board goes.
        return Bracketed("已改为920代码");
    }
    try {
        const TExchangeLimit limit =
            GetExchangeLimit(TExchangeRuleTable::Builtin(), box.Stock(), date, kAnyPrice, 0, calendar);
        // A day without limit says only that: the hint has room for one
        // short line, and the name's mark shows why.
        if (limit.limited && limit.rule)
            hint += KindLabel(limit.rule->kind);
        hint += " " + RateText(limit) + kCurrencyLabels[limit.currency];
    } catch (const EExchangeRule&) {
        // A date or listing the rules leave open: the board is still worth
        // showing.
    }
    return Bracketed(hint);
}

int ExchangePriceDecimals(std::string_view nameBox, TDay date)
{
    TBoxStock box;
    try {
        box.text = ReadNameBox(nameBox);
    } catch (const EExchangeRule&) {
        return TickDecimals(kTickCent);
    }
    if (!box.text.code)
        return TickDecimals(kTickCent);
    return TickDecimals(ExchangeTick(TExchangeRuleTable::Builtin(), box.Stock(), date));
}

TPrice PriceFromBox(std::string_view text, char separator)
{
    std::string price(text);
    for (char& c : price)
        if (c == separator)
            c = '.';
    return ParseExchangePrice(price);
}

TExchangeLimit WindowExchangeLimit(std::string_view nameBox, TExchangeButton button, TPrice price, TDay date,
                                   int32_t days, const TTradingCalendar& calendar)
{
    const TBoxStock box{ReadNameBox(nameBox)};
    if (!box.text.code)
        throw EExchangeRule("no stock code in the name box");
    TExchangeStock stock = box.Stock();
    switch (button) {
    case ebRiskWarning:
        // As orlent-calc --kind st reads it: the name's marks stand beside
        // the warning, so a listing's day without limit stays one.
        stock.riskWarning = true;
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
    return calendar.TradingDayOnOrAfter(today);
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
        throw EExchangeRule(fault_, erClosuresFile);
    return ForHint();
}

TResultTexts ExchangeResultTexts(const TExchangeLimit& limit)
{
    if (!limit.limited)
        return {SNoLimitText, SNoLimitText};
    return {FormatPrice(limit.up, limit.tick), FormatPrice(limit.down, limit.tick)};
}

} // namespace orlent
