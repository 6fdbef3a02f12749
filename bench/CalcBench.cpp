// Speed of the day-limit calculation and of the CSV batch path.
#include "calc/CalcCsv.h"
#include "calc/ExchangeLimit.h"
#include "calc/ExchangeRules.h"
#include "calc/LimitPrice.h"
#include "base/NumText.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>

using namespace orlent;

static void BM_GetZDT(benchmark::State& state)
{
    InitFloatEnvironment();
    float price = 1.0f;
    for (auto _ : state) {
        TZDT pair = GetZDT(static_cast<StockKind>(state.range(0)), price);
        benchmark::DoNotOptimize(pair);
        price = price < 1000.0f ? price + 0.37f : 1.0f;
    }
}
BENCHMARK(BM_GetZDT)->Arg(1)->Arg(2)->Arg(3);

// The largest count a pasted text can give, on prices whose chains both
// settle: the projection ends with the settling, whatever the count.
static void BM_SeriesLargestCount(benchmark::State& state)
{
    InitFloatEnvironment();
    const auto kind = static_cast<StockKind>(state.range(0));
    const float price = static_cast<float>(state.range(1)) / 100.0f;
    for (auto _ : state) {
        TZDT pair = GetSeriesZDT(kind, INT32_MAX, price);
        benchmark::DoNotOptimize(pair);
    }
}
BENCHMARK(BM_SeriesLargestCount)->Args({skNone, 1})->Args({skNew, 3})->Unit(benchmark::kMicrosecond);

// The input read in place and the output counted, not kept: the figures
// are those of the batch path, not of copying and growing strings around it.
class TMemoryIn : public std::streambuf {
public:
    explicit TMemoryIn(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
};

class TCountingOut : public std::streambuf {
public:
    long long bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        bytes += n;
        return n;
    }
    int_type overflow(int_type c) override
    {
        ++bytes;
        return traits_type::not_eof(c);
    }
};

// A million lines as a spreadsheet exports them: codes of every board,
// regular, risk-warning and new names, prices with 0 to 2 decimals.
static std::string CsvInput(long rows)
{
    static const char* const codes[] = {"600000", "000001", "300750", "688981", "830799", "601318"};
    static const char* const names[] = {"Alpha", "*ST Beta", "N Gamma", "Delta", "C Epsilon"};
    std::string input;
    input.reserve(static_cast<size_t>(rows) * 28);
    for (long i = 0; i < rows; ++i)
        input += std::string(codes[i % 6]) + "," + names[i % 5] + "," + std::to_string(1 + i % 9000) + "." +
                 std::to_string(10 + i % 90) + "\n";
    return input;
}

// The program's rules (the window's), as `orlent-calc --csv` runs them.
static void BM_CsvRows(benchmark::State& state)
{
    InitFloatEnvironment();
    const long rows = state.range(0);
    std::string input = CsvInput(rows);
    for (auto _ : state) {
        TMemoryIn inBuffer(input);
        std::istream in(&inBuffer);
        TCountingOut outBuffer;
        std::ostream out(&outBuffer);
        std::ostringstream errors;
        benchmark::DoNotOptimize(ProcessCalcCsv(in, out, errors, CP_UTF8_TEXT));
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CsvRows)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The exchanges' CSV path over `input` of `rows` rows, in rows per second.
static void RunExchangeCsv(benchmark::State& state, std::string input, long rows, const char* date)
{
    const TDay day = *ParseIsoDate(date);
    for (auto _ : state) {
        TMemoryIn inBuffer(input);
        std::istream in(&inBuffer);
        TCountingOut outBuffer;
        std::ostream out(&outBuffer);
        std::ostringstream errors;
        benchmark::DoNotOptimize(ProcessExchangeCsv(in, out, errors, TExchangeRuleTable::Builtin(), day));
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// The exchanges' rules, as `orlent-calc --rules exchange --csv` runs them.
static void BM_ExchangeCsvRows(benchmark::State& state)
{
    const long rows = state.range(0);
    RunExchangeCsv(state, CsvInput(rows), rows, "2024-06-03");
}
BENCHMARK(BM_ExchangeCsvRows)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A quote terminal's export of the whole market, as traders have it: GBK,
// tab-separated, CR LF, a title line, eighteen columns with units and "--"
// in some rows, the data-source line at the end.
static std::string TerminalExport(long rows)
{
    // GBK: 代码 名称 涨幅% 现价 昨收, names 京东方Ａ 浦发银行 *ST东方.
    static const char* const codes[] = {"000725", "600000", "300750", "688981", "830799", "600001"};
    static const char* const names[] = {"\xBE\xA9\xB6\xAB\xB7\xBD\xA3\xC1", "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0",
                                        "*ST\xB6\xAB\xB7\xBD"};
    std::string input = "K\xCF\xDF\xCA\xFD\xBE\xDD all A 2026-07-03\r\n"
                        "\xB4\xFA\xC2\xEB   \t\xC3\xFB\xB3\xC6\t\xD5\xC7\xB7\xF9%\t\xCF\xD6\xBC\xDB\tchg\tbid\task\tvol\t"
                        "cur\tspeed%\tturn%\topen\thigh\tlow\t\xD7\xF2\xCA\xD5\tpe\tamount\tratio\r\n";
    input.reserve(static_cast<size_t>(rows) * 120);
    for (long i = 0; i < rows; ++i) {
        const std::string price = std::to_string(1 + i % 900) + "." + std::to_string(10 + i % 90);
        const bool suspended = i % 97 == 0;
        input += std::string(codes[i % 6]) + "\t" + names[i % 3] + "\t" + (suspended ? "--" : "-0.85") + "\t" +
                 (suspended ? "--" : price) + "\t-0.04\t" + price + "\t" + price + "\t1234567\t5678\t0.01\t3.56\t" +
                 price + "\t" + price + "\t" + price + "\t" + price + "\t15.32\t2054.83\xD2\xDA\t0.95\r\n";
    }
    input += "#\xCA\xFD\xBE\xDD\xC0\xB4\xD4\xB4:terminal\r\n";
    return input;
}

// A whole market's export under the exchanges' rules, read by its header's
// names: rows per second against BM_ExchangeCsvRows.
static void BM_TerminalExportRows(benchmark::State& state)
{
    const long rows = state.range(0);
    RunExchangeCsv(state, TerminalExport(rows), rows, "2026-07-06");
}
BENCHMARK(BM_TerminalExportRows)->Arg(5000)->Unit(benchmark::kMillisecond);

// A listing day of 100,000 and one of 6 (the listing date counted back
// through the trading calendar), and a chain across a holiday and a rule
// change: binary searches, not a walk day by day. The ratio of the two
// listing days shows the cost does not grow with the count.
static void BM_ListingDay(benchmark::State& state)
{
    TExchangeStock stock;
    stock.code = "688981";
    stock.listingDay = static_cast<int32_t>(state.range(0));
    const TDay date = *ParseIsoDate("2026-10-09");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, date, 10000));
}
BENCHMARK(BM_ListingDay)->Arg(6)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void BM_ChainAcrossRuleChange(benchmark::State& state)
{
    TExchangeStock stock;
    stock.code = "600001";
    stock.name = "*ST";
    const TDay date = *ParseIsoDate("2026-06-01");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetExchangeLimit(TExchangeRuleTable::Builtin(), stock, date, 10000, 30));
}
BENCHMARK(BM_ChainAcrossRuleChange)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
