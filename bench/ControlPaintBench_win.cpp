// The push-button and edit-border paints under the window system, timed:
// the painters of the main window's "计算" button (57 x 25) and of a price
// box (121 x 21) paint straight into their window DC, text, focus rectangle
// and copy included, each beside the control's own paint. Google Benchmark
// has no build for the Windows target; each figure is the mean over batches
// after a warm-up, with the best batch, and the ratio of the two means.
//
//     control_paint_bench.exe [SKIN_FILE]   (default: default.skn beside it)
#include "skin/win/SkinButton_win.h"
#include "skin/win/SkinEdit_win.h"
#include "skin/manage/SkinMessages.h"
#include "skin/win/WinSkinForm_win.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

using namespace orlent;

namespace {

constexpr int kWarmUpPaints = 50;
constexpr int kBatchCount = 20;
constexpr int kPaintsPerBatch = 100;

// Paints through the painter's own message path: the control's WM_PAINT.
void PaintOnce(HWND wnd)
{
    InvalidateRect(wnd, nullptr, FALSE);
    UpdateWindow(wnd);
}

// Mean microseconds of one paint over a batch.
double TimeBatch(HWND wnd)
{
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    for (int i = 0; i < kPaintsPerBatch; ++i)
        PaintOnce(wnd);
    return std::chrono::duration<double, std::micro>(Clock::now() - started).count() / kPaintsPerBatch;
}

// The skinned paint and the control's own paint of the same window, batch
// for batch in turn, so a machine that speeds up or slows down meanwhile
// weighs on both alike; the ratio is what the painter costs over the system.
void Compare(const char* name, HWND wnd)
{
    auto skinned = [wnd](bool on) { SendMessageW(wnd, WM_SKIN_SETSKINNED, on ? 1 : 0, 0); };
    for (bool on : {true, false}) {
        skinned(on);
        for (int i = 0; i < kWarmUpPaints; ++i)
            PaintOnce(wnd);
    }
    double skinnedSum = 0, systemSum = 0, skinnedBest = 1e30, systemBest = 1e30;
    for (int batch = 0; batch < kBatchCount; ++batch) {
        skinned(true);
        const double withSkin = TimeBatch(wnd);
        skinned(false);
        const double withSystem = TimeBatch(wnd);
        skinnedSum += withSkin;
        systemSum += withSystem;
        skinnedBest = std::min(skinnedBest, withSkin);
        systemBest = std::min(systemBest, withSystem);
    }
    skinned(true);
    const double skinnedMean = skinnedSum / kBatchCount, systemMean = systemSum / kBatchCount;
    std::printf("%-20s skinned mean %7.1f us best %7.1f us  system mean %7.1f us best %7.1f us  ratio %5.2f  "
                "(%d paints each)\n",
                name, skinnedMean, skinnedBest, systemMean, systemBest, skinnedMean / systemMean,
                kBatchCount * kPaintsPerBatch);
}

class TBenchForm : public TForm {
public:
    TBenchForm() : TForm(nullptr) { SetWindowClassName(L"TBenchForm"); }
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    TApplication application;
    application.Initialize();
    const std::wstring file = argc > 1 ? argv[1] : L"default.skn";
    TBenchForm form;
    form.ClientWidth = 200;
    form.ClientHeight = 80;
    auto* button = new TButton(&form);
    button->Caption = L"计算";
    button->Left = 8;
    button->Width = 57;
    button->Height = 25;
    auto* edit = new TEdit(&form);
    edit->Top = 40;
    edit->Width = 121;
    edit->Height = 21;
    auto* data = new TSkinData(&form);
    data->SetSkinFile(std::string(file.begin(), file.end()));
    if (data->NotLoaded()) {
        std::fprintf(stderr, "no skin loaded from %ls\n", file.c_str());
        return 1;
    }
    form.Show();
    TWinSkinForm frame(form.Handle(), *data, &form, "TBenchForm");
    SkinFormControls(frame);
    application.ProcessMessages();
    Compare("BM_PushButtonPaint", button->Handle());
    Compare("BM_EditBorderPaint", edit->Handle());
    return 0;
}
