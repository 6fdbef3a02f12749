// Speed of the day-limit calculation and of the CSV batch path.
#include "calc/CalcCsv.h"
#include "calc/LimitPrice.h"
#include "calc/NumText.h"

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

static void BM_CsvRows(benchmark::State& state)
{
    InitFloatEnvironment();
    const long rows = state.range(0);
    std::string input;
    input.reserve(rows * 24);
    const char* names[] = {"Alpha", "*ST Beta", "N Gamma", "Delta"};
    for (long i = 0; i < rows; ++i)
        input += std::to_string(600000 + i % 1000) + "," + names[i % 4] + "," + std::to_string(1 + i % 9000) +
                 "." + std::to_string(10 + i % 90) + "\n";
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream errors;
        benchmark::DoNotOptimize(ProcessCalcCsv(in, out, errors, CP_UTF8_TEXT));
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CsvRows)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
