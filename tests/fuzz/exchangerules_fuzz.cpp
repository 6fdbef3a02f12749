// Rules files on arbitrary bytes: a table either reads or is refused with a
// line number, and whatever reads answers every lookup and computation
// without a fault, a wrap or a hang.

#include "calc/ExchangeLimit.h"
#include "calc/ExchangeRules.h"
#include "calc/TradingCalendar.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const orlent::TExchangeRuleTable table = orlent::TExchangeRuleTable::Parse(text);
        static const char* const codes[] = {"600000", "SZ300750", "688981.SH", "830799"};
        static const char* const names[] = {"", "N", "C", "*ST", "S", "S*ST"};
        for (const auto& rule : table.Rules()) {
            for (orlent::TDay weekday : {rule.from, rule.from + 1, rule.to == orlent::kOpenEnd ? rule.from + 9 : rule.to}) {
                // Closed days are refused before any rule is read: ask on
                // the trading day at or after each.
                const orlent::TTradingCalendar& calendar = orlent::TTradingCalendar::Builtin();
                const orlent::TDay day = calendar.IsTradingDay(weekday) ? weekday : calendar.NextTradingDay(weekday);
                for (int i = 0; i < 4; ++i) {
                    orlent::TExchangeStock stock;
                    stock.code = codes[i];
                    stock.name = names[static_cast<unsigned>(i + day) % 6];
                    try {
                        const auto limit = orlent::GetExchangeLimit(table, stock, day, 999, 1 + (day & 7));
                        if (limit.limited && (limit.up < 1 || limit.down < 0 || limit.up > orlent::kMaxPriceCents))
                            __builtin_trap();
                        stock.listingDay = 1 + (day & 15);
                        orlent::GetExchangeLimit(table, stock, day, orlent::kMaxPriceCents);
                    } catch (const orlent::EExchangeRule&) {
                    }
                }
            }
        }
    } catch (const orlent::EExchangeRule& e) {
        if (e.Message().rfind("rules line ", 0) != 0 && e.Message().rfind("the rules hold no rule", 0) != 0)
            __builtin_trap();
    }
    return 0;
}
