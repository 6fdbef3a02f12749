// Closures files on arbitrary bytes: a file either extends the built-in
// calendar or is refused with a line number, leaving it as it was; whatever
// reads answers every question consistently (counts and steps agree both
// ways) without a fault, a wrap or a hang, and a listing or a chain over its
// days computes or is refused.

#include "calc/ExchangeLimit.h"
#include "calc/TradingCalendar.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void Probe(const orlent::TTradingCalendar& c, orlent::TDay day, int64_t count)
{
    const orlent::TDay next = c.NextTradingDay(day);
    Check(next > day && c.IsTradingDay(next) && c.ClosedReason(next).empty());
    Check(c.TradingDaysBetween(day, next) == 1);
    Check(c.IsTradingDay(day) == c.ClosedReason(day).empty());
    if (const auto previous = c.PreviousTradingDay(day))
        Check(*previous < day && c.IsTradingDay(*previous) && c.NextTradingDay(*previous) >= day);
    if (const auto later = c.TradingDayFrom(day, count)) {
        Check(c.IsTradingDay(*later));
        if (count > 0)
            Check(c.TradingDaysBetween(day, *later) == count);
        else if (count < 0 && c.IsTradingDay(day))
            Check(c.TradingDaysBetween(*later, day) == -count);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orlent::TTradingCalendar calendar = orlent::TTradingCalendar::Builtin();
    try {
        calendar.Extend(text);
    } catch (const orlent::ETradingCalendar& e) {
        if (e.Message().rfind("closures line ", 0) != 0 && e.Message().rfind("closures: larger", 0) != 0)
            __builtin_trap();
        Check(calendar.LastDay() == orlent::TTradingCalendar::Builtin().LastDay());
        return 0;
    }
    Check(calendar.LastDay() >= orlent::TTradingCalendar::Builtin().LastDay());
    // The days around the file's end and a few from its bytes.
    const orlent::TDay last = calendar.LastDay();
    for (orlent::TDay day : {calendar.FirstDay() - 1, calendar.FirstDay(), last - 9, last, last + 1,
                             static_cast<orlent::TDay>(last - static_cast<orlent::TDay>(size * 37 % 20000))}) {
        for (int64_t count : {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{-7}, static_cast<int64_t>(size * 101),
                              -static_cast<int64_t>(size * 101)})
            Probe(calendar, day, count);
        orlent::TExchangeStock stock;
        stock.code = size % 2 ? "688981" : "600001";
        stock.name = size % 3 ? "*ST" : "";
        stock.listingDay = static_cast<int32_t>(1 + size % 12);
        try {
            const auto limit = orlent::GetExchangeLimit(orlent::TExchangeRuleTable::Builtin(), stock,
                                                        calendar.NextTradingDay(day), 999, 1 + (day & 31), calendar);
            Check(!limit.limited || (limit.up >= 1 && limit.up <= orlent::kMaxPriceCents && limit.down >= 1));
        } catch (const orlent::EExchangeRule&) {
        }
    }
    return 0;
}
