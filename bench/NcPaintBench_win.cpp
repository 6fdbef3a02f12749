// One WM_NCPAINT of a skinned frame under the window system, timed on the
// program's own main window as it comes up (its styles, its size scaled to
// the screen, skinned by the manager at activation), then maximized.
// Google Benchmark has no build for the Windows target, so this program keeps
// its shape: a warm-up, then batches of paints timed with the performance
// counter, and the mean and best batch per paint printed.
//
//     frame_paint_bench.exe   (in a folder with default.skn, as the program)
#include "skin/win/SkinManage_win.h"
#include "skin/win/WinSkinForm_win.h"
#include "app/Main.h"

#include "forms/Forms_win.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace orlent;

namespace {

constexpr int kWarmUp = 50;
constexpr int kBatches = 20;
constexpr int kPerBatch = 50;

void TimePaints(HWND wnd, const char* name)
{
    for (int i = 0; i < kWarmUp; ++i)
        SendMessageW(wnd, WM_NCPAINT, 1, 0);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double best = 1e30, total = 0;
    for (int b = 0; b < kBatches; ++b) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < kPerBatch; ++i)
            SendMessageW(wnd, WM_NCPAINT, 1, 0);
        QueryPerformanceCounter(&end);
        const double us = 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart) / kPerBatch;
        best = std::min(best, us);
        total += us;
    }
    RECT r;
    GetWindowRect(wnd, &r);
    std::printf("%-28s %4ld x %4ld  mean %8.1f us  best %8.1f us  (%d paints)\n", name, r.right - r.left,
                r.bottom - r.top, total / kBatches, best, kBatches * kPerBatch);
}

} // namespace

int wmain()
{
    TApplication application;
    application.Initialize();
    application.SetTitle(L"Orlent");
    std::unique_ptr<TMainForm> form = CreateMainForm();
    form->Show();
    TWinSkinForm* painter = nullptr;
    for (const ULONGLONG end = GetTickCount64() + 10000; GetTickCount64() < end;) {
        application.ProcessMessages();
        TSkinManage* manager = TSkinManage::Instance();
        painter = manager ? manager->FindPainter(form->Handle()) : nullptr;
        if (painter && painter->SkinState() == ssActive)
            break;
        Sleep(10);
    }
    if (!painter || painter->SkinState() != ssActive) {
        std::fprintf(stderr, "the main window was not skinned: no default.skn in this folder?\n");
        return 1;
    }
    TimePaints(form->Handle(), "BM_NcPaint/main window");
    ShowWindow(form->Handle(), SW_MAXIMIZE);
    application.ProcessMessages();
    TimePaints(form->Handle(), "BM_NcPaint/maximized");
    form.reset();
    return 0;
}
