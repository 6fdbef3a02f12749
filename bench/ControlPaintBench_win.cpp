// The push-button and edit-border paints under the window system, timed:
// the painters of the main window's "计算" button (57 x 25) and of a price
// box (121 x 21) paint straight into their window DC, text, focus rectangle
// and copy included. Google Benchmark has no build for the Windows target;
// each figure is the mean over batches after a warm-up, with the best batch.
//
//     control_paint_bench.exe [SKIN_FILE]   (default: default.skn beside it)
#include "skin/paint/controls/SkinButton_win.h"
#include "skin/paint/controls/SkinEdit_win.h"
#include "skin/manage/SkinMessages.h"
#include "skin/paint/frame/WinSkinForm_win.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

void Report(const char* name, const std::function<void()>& paint)
{
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < kWarmUpPaints; ++i)
        paint();
    double sum = 0, best = 1e30;
    for (int batch = 0; batch < kBatchCount; ++batch) {
        const auto started = Clock::now();
        for (int i = 0; i < kPaintsPerBatch; ++i)
            paint();
        const double perPaint =
            std::chrono::duration<double, std::micro>(Clock::now() - started).count() / kPaintsPerBatch;
        sum += perPaint;
        best = std::min(best, perPaint);
    }
    std::printf("%-24s mean %8.1f us  best %8.1f us  (%d paints)\n", name, sum / kBatchCount, best,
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
    Report("BM_PushButtonPaint", [&] { PaintOnce(button->Handle()); });
    Report("BM_EditBorderPaint", [&] { PaintOnce(edit->Handle()); });
    // The same paints by the controls alone, for what the painters add.
    for (TWinControl* control : {static_cast<TWinControl*>(button), static_cast<TWinControl*>(edit)})
        SendMessageW(control->Handle(), WM_SKIN_SETSKINNED, 0, 0);
    Report("BM_SystemButtonPaint", [&] { PaintOnce(button->Handle()); });
    Report("BM_SystemEditPaint", [&] { PaintOnce(edit->Handle()); });
    return 0;
}
