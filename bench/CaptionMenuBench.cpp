// Mouse movement over the caption and through a menu must never lag: one
// caption button's hover repaint (the strip under it plus the hover frame of
// the shipped close button) and one popup item of the shipped skin composed.
#include "bench/SkinAssets.h"
#include "skin/paint/caption/WinSkinMenu.h"
#include "skin/paint/caption/WinSysButton.h"

#include <benchmark/benchmark.h>

using namespace orlent;
using orlent::bench::Asset;

namespace {

void BM_CaptionButtonHoverRepaint(benchmark::State& state)
{
    const TBitmap close = Asset("close.bmp");
    if (close.Empty())
        state.SkipWithError("shipped skin images not found");
    TBitmap strip(418, 30);
    strip.Fill(MakeColor(36, 76, 130));
    TSysButtonFields button;
    button.Align = 1;
    button.Xcoord = 36;
    button.Ycoord = 4;
    button.FrameCount = 4;
    button.ImageWidth = close.Width();
    button.ImageHeight = close.Height();
    TButtonPlace place;
    place.WindowWidth = strip.Width();
    const TRect rect = PlaceCaptionButton(button, place);
    for (auto _ : state) {
        TBitmap piece(rect.Width(), rect.Height());
        CopyRect(piece, 0, 0, strip, rect);
        DrawCaptionButton(piece, {0, 0, rect.Width(), rect.Height()}, close, button.FrameCount,
                          StateButtonFrame(button, true, kStateMouseOver));
        benchmark::DoNotOptimize(piece.ScanLine(0));
    }
}
BENCHMARK(BM_CaptionButtonHoverRepaint)->Unit(benchmark::kMicrosecond);

void BM_PopupMenuItemPaint(benchmark::State& state)
{
    const TBitmap item = Asset("menuitem.bmp");
    if (item.Empty())
        state.SkipWithError("shipped skin images not found");
    TMenuItemSkin skin{&item, 4, 4, nullptr, MakeColor(252, 252, 253), MakeColor(170, 177, 187), MakeColor(255, 255, 255)};
    bool selected = false;
    for (auto _ : state) {
        TBitmap picture = ComposeMenuItem(skin, 180, 20, selected, false);
        selected = !selected;
        benchmark::DoNotOptimize(picture.ScanLine(0));
    }
}
BENCHMARK(BM_PopupMenuItemPaint)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
