// One WM_NCPAINT of a skinned frame under the window system, timed: the main
// window's size (410 x 352 client) and a window maximized on the screen.
// Google Benchmark has no build for the Windows target, so this program keeps
// its shape: a warm-up, then batches of paints timed with the performance
// counter, and the mean and best batch per paint printed.
//
//     frame_paint_bench.exe [SKIN_FILE]   (default: default.skn beside it)
#include "skin/manage/SkinMessages.h"
#include "skin/paint/frame/WinSkinForm_win.h"

#include <cstdio>
#include <string>

using namespace orlent;

namespace {

constexpr int kWarmUp = 50;
constexpr int kBatches = 20;
constexpr int kPerBatch = 50;

LRESULT CALLBACK PlainProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND CreatePlainWindow()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"OrlentPaintBench";
    RegisterClassExW(&wc);
    RECT frame{0, 0, 410, 352};
    const DWORD style = WS_OVERLAPPEDWINDOW;
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    return CreateWindowExW(0, wc.lpszClassName, L"Orlent2.1", style | WS_VISIBLE, 100, 100, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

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

int wmain(int argc, wchar_t** argv)
{
    std::wstring file = argc > 1 ? argv[1] : L"default.skn";
    TSkinData data(nullptr);
    data.SetSkinFile(std::string(file.begin(), file.end()));
    if (data.NotLoaded()) {
        std::fprintf(stderr, "no skin loaded from %ls\n", file.c_str());
        return 1;
    }
    HWND wnd = CreatePlainWindow();
    TWinSkinForm painter(wnd, data, nullptr, "OrlentPaintBench");
    painter.TakeOver();
    SendMessageW(wnd, WM_SKIN_ACTIVATE, 0, kSkinActivateParam);
    Pump();
    TimePaints(wnd, "BM_NcPaint/main window");
    ShowWindow(wnd, SW_MAXIMIZE);
    Pump();
    TimePaints(wnd, "BM_NcPaint/maximized");
    painter.Release();
    DestroyWindow(wnd);
    return 0;
}
