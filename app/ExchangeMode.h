#pragma once
// The main window's answers when it computes by the exchanges' rules, on the
// texts of its boxes: the name box gives the stock (a code, alone or with its
// name), the price box the day's reference price, and the day is today in
// China, or the next trading day while the exchanges are closed. The rules,
// the rounding and the reading of code and name are the calculator's, so the
// window and orlent-calc --rules exchange agree.

#include "calc/ExchangeLimit.h"
#include "calc/TradingCalendar.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orlent {

// What the kind buttons ask for in this mode; ebNone until one is pressed,
// when the compute button reads the stock as the regular-stock button would.
enum TExchangeButton { ebNone, ebAsNamed, ebRiskWarning, ebFirstDay };

// Texts the window shows, UTF-8.
inline constexpr const char* SNoLimitText = "不设涨跌幅";

// The hint beside the name box: what applies today to the stock in the box,
// its board or type, band and a currency other than the yuan: "（创业板 ±20%）",
// "（主板 ST ±10%）", "（ETF ±10%）", "（可转债 ±20%）", "（B股 ±10% 美元）";
// "（请填写股票代码）" without a code, "（不支持的代码）" for a code that has no
// daily limit here, "（已改为920代码）" for a BSE code retired by the move,
// "（请只填写一个股票代码）" for two codes.
std::string ExchangeHint(std::string_view nameBox, TDay date,
                         const TTradingCalendar& calendar = TTradingCalendar::Builtin());

// Decimals the price box takes for the stock in the name box: its tick's
// (3 for funds, bonds and Shanghai B shares); 2 without a code that reads.
int ExchangePriceDecimals(std::string_view nameBox, TDay date);

// Whether the name box holds a stock code at all.
bool HoldsStockCode(std::string_view nameBox);

// The name box read as orlent-calc reads --code and --name, and also where
// traders write a code: in brackets after the name, any kind ("宁德时代(300750)",
// "宁德时代（300750）", "宁德时代【300750】"). Raises EExchangeRule as
// ReadStockText does, and with erTwoCodes for a box holding two codes: which
// one was meant, no one can tell.
TStockText ReadNameBox(std::string_view nameBox);

// The name box as the program's rules should see it after the mode: the
// name without the code and its market letters, which the program's rules
// would read as marks ("S" of "SH"); the text as it stands when it holds no
// code that reads.
std::string NameWithoutCode(std::string_view nameBox);

// What the window says, in Chinese, when a calculation is refused; UTF-8.
// The reason picks the text; a reason that only the message describes (a
// rules or closures file's fault) keeps that message after a Chinese lead.
std::string ExchangeMessage(const EExchangeRule& refusal);

// The price box's text as a price; the box uses the user's decimal symbol.
// Raises EExchangeRule for what is no price.
TPrice PriceFromBox(std::string_view text, char separator);

// The limits on `date` of the stock in the name box as the button reads it;
// with days > 0, after that many consecutive limit days. Raises
// EExchangeRule as GetExchangeLimit does.
TExchangeLimit WindowExchangeLimit(std::string_view nameBox, TExchangeButton button, TPrice price, TDay date,
                                   int32_t days = 0, const TTradingCalendar& calendar = TTradingCalendar::Builtin());

// The day the window computes for: `today` while the exchanges trade, else
// the next trading day.
TDay ExchangeDay(TDay today, const TTradingCalendar& calendar);

// The window's calendar: the built-in closures extended by closures.csv
// beside the program, read once on first use through `read` (the file's
// text, nullopt when there is none; it raises for a file it cannot read).
// A bad file fails every calculation with its name and line until the
// program starts again; the hint, shown while the user types, follows the
// built-in closures meanwhile.
class TWindowCalendar {
public:
    using TReader = std::function<std::optional<std::string>()>;
    explicit TWindowCalendar(TReader read) : read_(std::move(read)) {}
    const TTradingCalendar& ForHint();
    // Raises EExchangeRule for a bad file.
    const TTradingCalendar& ForCalculation();

private:
    void Load();

    TReader read_;
    bool loaded_ = false;
    std::optional<TTradingCalendar> calendar_; // nullopt: the built-in one
    std::string fault_;
};

// The texts of the two result boxes: the prices exactly as a broker's order
// box takes them, with the tick's decimals and without a trailing blank;
// "不设涨跌幅" on a day without limit.
struct TResultTexts {
    std::string up;
    std::string down;
};
TResultTexts ExchangeResultTexts(const TExchangeLimit& limit);

} // namespace orlent
