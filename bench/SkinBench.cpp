// Skin loading speed: LZHUF decompression throughput on a 16 MiB payload
// shaped like skin images and text, and the time to load the shipped
// default.skn into its entries and into the skin model that painters use.
#include "skin/SkinRead.h"
#include "skin/WinSkinData.h"
#include "skin/SkinWrite.h"
#include "tests/skin/SkinTestUtil.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

using namespace orlent;

namespace {

constexpr std::size_t kPayloadBytes = 16u << 20;

const TBytes& CompressedPayload()
{
    static const TBytes file = TLzhEncoder::Encode(test::SkinLikeData(kPayloadBytes, 2026, 70));
    return file;
}

void BM_LzhDecode16MiB(benchmark::State& state)
{
    const TBytes& file = CompressedPayload();
    TBytes out;
    for (auto _ : state) {
        TLzhResult result = TLZH::Decode(file, kMaxSkinImage, out);
        if (result.status != TLzhStatus::lzOk)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPayloadBytes));
    state.counters["ratio"] = static_cast<double>(kPayloadBytes) / static_cast<double>(file.size());
}
BENCHMARK(BM_LzhDecode16MiB)->Unit(benchmark::kMillisecond);

void BM_LoadDefaultSkin(benchmark::State& state)
{
    std::ifstream in(ORLENT_DEFAULT_SKN, std::ios::binary);
    TBytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TBytes entry;
    for (auto _ : state) {
        TSkinReader reader;
        if (!reader.LoadSkin(file))
            state.SkipWithError("default.skn does not load; build the default_skin target");
        for (const std::string& name : reader.Names())
            reader.GetEntry(name, entry);
        benchmark::DoNotOptimize(entry.data());
    }
}
BENCHMARK(BM_LoadDefaultSkin)->Unit(benchmark::kMicrosecond);

// The whole start-up load: container, description and every model slot,
// including the derived combo, arrow and toolbar images.
void BM_LoadDefaultSkinModel(benchmark::State& state)
{
    std::ifstream in(ORLENT_DEFAULT_SKN, std::ios::binary);
    TSkinDataCore data;
    data.SetSkinBytes(TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    for (auto _ : state) {
        if (!data.LoadSkinData())
            state.SkipWithError("default.skn does not load; build the default_skin target");
        benchmark::DoNotOptimize(data.Model.Toolbar.get());
    }
}
BENCHMARK(BM_LoadDefaultSkinModel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
