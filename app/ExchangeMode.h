#pragma once
// The main window's answers when it computes by the exchanges' rules, on the
// texts of its boxes: the name box gives the stock (a code, alone or with its
// name), the price box the day's reference price, and the day is today in
// China, or the next trading day while the exchanges are closed. The rules, the rounding and the reading of code and name are the
// calculator's, so the window and orlent-calc --rules exchange agree.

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
// "（创业板 ±20%）", "（主板 ST ±10%）"; "（请填写股票代码）" without a code,
// "（不支持的代码）" for a code that is no A share.
std::string ExchangeHint(std::string_view nameBox, TDay date,
                         const TTradingCalendar& calendar = TTradingCalendar::Builtin());

// Whether the name box holds a stock code at all.
bool HoldsStockCode(std::string_view nameBox);

// The price box's text as a price in cents; the box uses the user's decimal
// symbol. Raises EExchangeRule for what is no price.
TCents PriceFromBox(std::string_view text, char separator);

// The limits on `date` of the stock in the name box as the button reads it;
// with days > 0, after that many consecutive limit days. Raises
// EExchangeRule as GetExchangeLimit does.
TExchangeLimit WindowExchangeLimit(std::string_view nameBox, TExchangeButton button, TCents price, TDay date,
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
// box takes them, without a trailing blank; "不设涨跌幅" on a day without
// limit.
struct TResultTexts {
    std::string up;
    std::string down;
};
TResultTexts ExchangeResultTexts(const TExchangeLimit& limit);

} // namespace orlent
