// Frame painting speed: the window outline from a full-screen image with a
// ragged transparent border, one whole frame (pieces, caption strip,
// outline) of the shipped skin around a 410 x 352 client, and the parts one
// non-client paint composes for the main window and a maximized window.
#include "bench/SkinAssets.h"
#include "skin/geometry/FrameCompose.h"
#include "skin/geometry/SkinRegion.h"
#include "tests/skin/FrameTestUtil.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace orlent;
using orlent::bench::Asset;

namespace {

// Magenta margins whose width changes from row to row, so every row ends in
// a run of its own, and a few magenta holes inside.
TBitmap RaggedImage(int width, int height)
{
    TBitmap image(width, height);
    image.Fill(MakeColor(60, 110, 170));
    for (int y = 0; y < height; ++y) {
        const int left = 3 + (y * 37) % 29, right = 5 + (y * 53) % 31;
        for (int x = 0; x < left; ++x)
            image.SetPixel(x, y, clMagenta);
        for (int x = width - right; x < width; ++x)
            image.SetPixel(x, y, clMagenta);
        if (y % 16 == 0)
            for (int x = width / 3; x < width / 3 + 40; ++x)
                image.SetPixel(x, y, clMagenta);
    }
    return image;
}

void BM_RegionFromBitmap1920x1080(benchmark::State& state)
{
    const TBitmap image = RaggedImage(1920, 1080);
    std::size_t rects = 0;
    for (auto _ : state) {
        TRegionRects region = RegionFromBitmap(image, 0, 0);
        rects = RegionRectCount(region);
        benchmark::DoNotOptimize(region.data());
    }
    const double pixels = static_cast<double>(image.Width()) * image.Height();
    state.counters["MPixel/s"] = benchmark::Counter(pixels * static_cast<double>(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
    state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_RegionFromBitmap1920x1080)->Unit(benchmark::kMillisecond);

// Measures by a fixed advance and draws nothing: the text itself is the
// window system's work, not the composition's.
class PlainTextDevice : public TCaptionTextDevice {
public:
    TTextSize MeasureText(std::wstring_view text) override { return {static_cast<int>(text.size()) * 7, 14}; }
    void PaintText(TBitmap&, const TRect&, std::wstring_view, TColor, unsigned) override {}
};

// The tests' shipped frame with the main window's caption look.
struct ShippedFrame : test::ShippedFrame {
    TBitmap textBack = Asset("textback.bmp");
    TFrameLook look;
    ShippedFrame()
    {
        look.Pieces = &pieces;
        look.Metrics = metrics;
        look.Title.TextShift = 8;
        look.Title.TextRightClip = 100;
        look.Title.TextBack = &textBack;
    }
};

void BM_PaintFrame410x352(benchmark::State& state)
{
    ShippedFrame frame;
    if (frame.top.Empty())
        state.SkipWithError("shipped skin images not found");
    PlainTextDevice device;
    TBitmap window(frame.width, frame.height);
    for (auto _ : state) {
        PaintFrame(window, frame.look, L"Orlent", device);
        benchmark::DoNotOptimize(window.ScanLine(0));
    }
}
BENCHMARK(BM_PaintFrame410x352)->Unit(benchmark::kMicrosecond);

void BM_FrameRegion410x352(benchmark::State& state)
{
    ShippedFrame frame;
    if (frame.top.Empty())
        state.SkipWithError("shipped skin images not found");
    for (auto _ : state) {
        TRegionRects region = BuildFrameRegion(frame.pieces, frame.look.Metrics, frame.width, frame.height, 0, true);
        benchmark::DoNotOptimize(region.data());
    }
}
BENCHMARK(BM_FrameRegion410x352)->Unit(benchmark::kMicrosecond);

// What one WM_NCPAINT composes: the side and bottom pieces and the caption
// strip, each at its own size (the window system then copies them). The main
// window (410 x 352 client) and a window maximized on a 1280 x 1024 screen.
void BM_NcPaintParts(benchmark::State& state)
{
    ShippedFrame frame;
    if (frame.top.Empty())
        state.SkipWithError("shipped skin images not found");
    const int width = state.range(0) ? static_cast<int>(state.range(0)) : frame.width;
    const int height = state.range(1) ? static_cast<int>(state.range(1)) : frame.height;
    PlainTextDevice device;
    std::size_t pixels = 0;
    for (auto _ : state) {
        TFrameParts parts = ComposeFrameParts(frame.look, width, height, L"  Orlent2.1", device);
        pixels = 0;
        for (const TFramePart& part : parts.Parts)
            pixels += static_cast<std::size_t>(part.Image.Width()) * part.Image.Height();
        benchmark::DoNotOptimize(parts.Parts.data());
    }
    state.counters["composed px"] = static_cast<double>(pixels);
    state.counters["window px"] = static_cast<double>(width) * height;
}
BENCHMARK(BM_NcPaintParts)->Args({0, 0})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
