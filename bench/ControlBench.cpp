// Control painting speed with the shipped skin: one push button of the main
// window (57 x 25: background, skin frame by nine-part drawing with magenta
// left out, text placement) and one edit-box border (121 x 21). Goal: each
// well under 1 ms.
#include "bench/BenchFiles.h"
#include "skin/paint/controls/SkinButton.h"
#include "skin/paint/controls/SkinEdit.h"
#include "skin/model/WinSkinData.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

using namespace orlent;

namespace {

const TSkinDataCore& ShippedSkin()
{
    static TSkinDataCore data;
    // The file is read and parsed once, on the first call; the load's result is dropped, so each
    // benchmark judges the data for itself.
    static const bool loaded = [] {
        std::ifstream in(bench::BuildFile("tools/default.skn"), std::ios::binary);
        data.SetSkinBytes(TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        return data.LoadSkinData();
    }();
    (void)loaded;
    return data;
}

void BM_PushButtonPaint(benchmark::State& state)
{
    const TSkinDataCore& data = ShippedSkin();
    // An empty button image marks a skin that did not load, and the return skips the loop.
    if (data.Model.Buttons->Image.Empty()) {
        state.SkipWithError("default.skn does not load; build the default_skin target");
        return;
    }
    const TColor background = ResolveColour(data.Model.Colour(scButtonFace));
    TBitmap work(57, 25, TPixelFormat::pf32bit);
    int frame = 0;
    for (auto _ : state) {
        // Odd passes ask for the mouse-over frame and even passes for the normal one, so both
        // frame choices are timed.
        const int shown = ButtonFrame({.MouseOver = (frame++ & 1) != 0});
        ComposeButtonFace(work, *data.Model.Buttons, shown, &background);
        // The layout is timed together with the paint; DoNotOptimize on its result keeps the
        // compiler from dropping the call.
        const TButtonTextLayout layout = LayoutButtonText(work.Width(), work.Height(), {36, 13});
        benchmark::DoNotOptimize(layout.TextRect.Left);
        benchmark::DoNotOptimize(work.ScanLine(0));
    }
}
BENCHMARK(BM_PushButtonPaint)->Unit(benchmark::kMicrosecond);

void BM_EditBorderPaint(benchmark::State& state)
{
    const TColor shadow = ResolveColour(ShippedSkin().Model.Colour(scButtonShadow));
    TBitmap box(121, 21, TPixelFormat::pf32bit);
    for (auto _ : state) {
        // The check runs on every pass along with the drawing, so its cost is part of the figure.
        if (EditHasBorder(121, 21, 117, 17))
            DrawEditBorder(box, shadow);
        benchmark::DoNotOptimize(box.ScanLine(0));
    }
}
BENCHMARK(BM_EditBorderPaint)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
