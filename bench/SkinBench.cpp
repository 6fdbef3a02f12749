// Skin loading speed: LZHUF decompression throughput on a 16 MiB payload
// shaped like skin images and text, and the time to load the shipped
// default.skn into its entries and into the skin model that painters use.
// Also the peak memory of refusing a hostile skin whose image keys all name
// one 1-bit 8192 x 8192 BMP (run it alone to read a clean figure:
// --benchmark_filter=Hostile). And the load of the shipped skin whose
// description carries many extra sections (caption buttons or colours), to
// be read next to the shipped skin's own load time.
#include "bench/BenchFiles.h"
#include "skin/file/SkinRead.h"
#include "skin/model/WinSkinData.h"
#include "skin/file/SkinWrite.h"
#include "tests/skin/SkinFixture.h"
#include "tests/skin/SkinTestUtil.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#ifdef __unix__
#include <sys/resource.h>
#endif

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
    std::ifstream in(bench::BuildFile("tools/default.skn"), std::ios::binary);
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
    std::ifstream in(bench::BuildFile("tools/default.skn"), std::ios::binary);
    TSkinDataCore data;
    data.SetSkinBytes(TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    for (auto _ : state) {
        if (!data.LoadSkinData())
            state.SkipWithError("default.skn does not load; build the default_skin target");
        benchmark::DoNotOptimize(data.Model.Toolbar.get());
    }
}
BENCHMARK(BM_LoadDefaultSkinModel)->Unit(benchmark::kMicrosecond);

// The shipped skin with `count` sections named prefix + a number added to
// its description, as a damaged or hostile file could carry them.
TBytes SkinWithSections(const std::string& prefix, std::size_t count)
{
    std::ifstream in(bench::BuildFile("tools/default.skn"), std::ios::binary);
    TSkinReader reader;
    if (!reader.LoadSkin(TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())))
        return {};
    std::vector<TSkinEntry> entries;
    for (const std::string& name : reader.Names()) {
        TSkinEntry entry{name, {}};
        reader.GetEntry(name, entry.data);
        if (name.find(kSkinDescriptionPart) != std::string::npos)
            for (std::size_t i = 0; i < count; ++i) {
                const std::string section = "\r\n[" + prefix + std::to_string(100000 + i) + "]\r\nAction=0\r\n";
                entry.data.insert(entry.data.end(), section.begin(), section.end());
            }
        entries.push_back(std::move(entry));
    }
    return PackSkin(entries, 70000);
}

// Arguments: number of sections; 0 for caption buttons, 1 for colours.
void BM_LoadSkinWithManySections(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    TSkinDataCore data;
    data.SetSkinBytes(SkinWithSections(state.range(1) == 0 ? "Button" : "Colour", count));
    state.counters["file_KiB"] = static_cast<double>(data.SkinBytes().size()) / 1024.0;
    for (auto _ : state) {
        if (!data.LoadSkinData())
            state.SkipWithError("the skin does not load; build the default_skin target");
        benchmark::DoNotOptimize(data.Model.Top.get());
    }
}
BENCHMARK(BM_LoadSkinWithManySections)
    ->Args({20000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

double PeakResidentMiB()
{
#ifdef __unix__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
#else
    return 0;
#endif
}

// Argument: how many image keys name the big BMP (the first four are the
// border pieces; 0 means all of them).
void BM_LoadHostileSkin(benchmark::State& state)
{
    const std::size_t keys = state.range(0) > 0 ? static_cast<std::size_t>(state.range(0)) : SIZE_MAX;
    TSkinDataCore data;
    data.SetSkinBytes(test::HostileSkin(keys));
    state.counters["file_KiB"] = static_cast<double>(data.SkinBytes().size()) / 1024.0;
    state.counters["rss_before_MiB"] = PeakResidentMiB();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.LoadSkinData());
        benchmark::DoNotOptimize(data.Model.Top.get());
    }
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_LoadHostileSkin)->Arg(4)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
