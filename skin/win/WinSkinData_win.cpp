/*
 * Gives TSkinData the parts that need the window system: a background brush in the skin's
 * ButtonFace colour, the system caption font, a copy of the application's small icon on magenta,
 * and a hint window for caption buttons. Construction also makes the skin manager available and
 * sends skin messages to a message box. RegisterSkinDataClass lets the form reader create
 * instances that start in the reading state. The hint window's class is registered on the first
 * hint, and its single window is reused afterwards; ShowButtonHint and HideButtonHint keep
 * mHintShown in step with whether it is visible.
 */
#include "skin/win/WinSkinData_win.h"
#include "skin/geometry/SkinGeometry.h"

#include "forms/Dialogs_win.h"
#include "forms/Forms_win.h"
#include "forms/WindowPlacement_win.h"
#include "forms/WinText_win.h"
#include "skin/win/SkinManage_win.h"
#include "skin/model/SkinPlatform.h"

namespace orlent {

// The maximized size is read from the system metrics once, at construction.
TSkinData::TSkinData(TComponent* owner)
    : TComponent(owner), mIcon(1, 1), mMaxWidth(SkinSystemMetric(kSmCxMaximized)),
      mMaxHeight(SkinSystemMetric(kSmCyMaximized))
{
    // Each byte of the message becomes one wide character, with no code page conversion.
    OnSkinMessage = [](const std::string& message) {
        ShowMessage(std::wstring(message.begin(), message.end()));
    };
    UseSkinManage();
}

void TSkinData::SetProperty(const TPropValue& prop)
{
    // Properties the core stores itself are taken first; any other name falls back to the
    // component's own handling.
    if (!SetStoredProperty(prop.name, prop.value))
        TComponent::SetProperty(prop);
}

void TSkinData::Loaded() { LoadedCore(); }

void TSkinData::ModelLoaded()
{
    // Rebuilt at each model load, so the brush follows the current skin; reset releases the
    // previous brush.
    mBrush.reset(CreateSolidBrush(static_cast<COLORREF>(ResolveColour(Model.Colours[scButtonFace]))));
}

bool TSkinData::ScrollBarInfoAvailable() const { return OptionalUser32().GetScrollBarInfo != nullptr; }

void TSkinData::CreateCaptionFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // If the metrics cannot be read, the previous caption font (possibly none) is kept.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        mCaptionFont.reset(CreateFontIndirectW(&metrics.lfCaptionFont));
}

void TSkinData::TakeApplicationIcon()
{
    HWND app = Application ? Application->Handle() : nullptr;
    if (!app)
        return;
    // The small icon is preferred; the large one is drawn down to small-icon size.
    auto icon = reinterpret_cast<HICON>(SendMessageW(app, WM_GETICON, ICON_SMALL, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(SendMessageW(app, WM_GETICON, ICON_BIG, 0));
    if (!icon)
        return;
    const int w = SkinSystemMetric(kSmCxSmIcon), h = SkinSystemMetric(kSmCySmIcon);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so row y starts y*w*4 bytes into bits.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    WindowDC screen(nullptr);
    UniqueBitmap dib(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueDC dc(CreateCompatibleDC(screen.get()));
    if (!dib || !dc)
        return;
    {
        SelectGuard select(dc.get(), dib.get());
        // The magenta under the icon marks its transparent pixels.
        UniqueBrush magenta(CreateSolidBrush(RGB(255, 0, 255)));
        RECT all{0, 0, w, h};
        FillRect(dc.get(), &all, magenta.get());
        DrawIconEx(dc.get(), 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    }
    TBitmap image(w, h);
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels are stored blue, green, red, unused. On a 16-wide icon, pixel (3,2) starts at
            // byte (2*16+3)*4 = 140.
            const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * w + x) * 4;
            image.SetPixel(x, y, MakeColor(p[2], p[1], p[0]));
        }
    // On any earlier failure the previous icon is kept, 1x1 from the constructor at first.
    mIcon = std::move(image);
}

namespace {

constexpr int kHintMaxWidth = 500;
constexpr int kHintPadding = 2;
constexpr const wchar_t* kHintClass = L"TSkinHintWindow";

HFONT HintFont()
{
    // The font is created once per process from the status font and is not renewed when system
    // metrics change.
    static UniqueFont font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        return UniqueFont(CreateFontIndirectW(&metrics.lfStatusFont));
    }();
    return font.get();
}

LRESULT CALLBACK HintWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        RECT area;
        GetClientRect(wnd, &area);
        FillRect(dc, &area, GetSysColorBrush(COLOR_INFOBK));
        InflateRect(&area, -kHintPadding, -kHintPadding);
        const std::wstring text = WindowTextOf(wnd);
        SelectGuard font(dc, HintFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        EndPaint(wnd, &ps);
        return 0;
    }
    // HTTRANSPARENT passes mouse hits through to the window beneath, so the hint never takes the
    // mouse.
    if (msg == WM_NCHITTEST)
        return HTTRANSPARENT;
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND CreateHintWindow()
{
    // The class is registered on the first call only; a failed registration stays failed for the
    // rest of the process.
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = HintWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kHintClass;
        return RegisterClassExW(&wc);
    }();
    if (!atom)
        return nullptr;
    // An unowned, zero-sized, hidden topmost tool window; ShowButtonHint sizes and shows it.
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kHintClass, L"", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The hint's rectangle at the origin: the text wrapped at the maximum
// width, with padding and border.
RECT CalcHintRect(const std::wstring& text)
{
    // The right edge is fixed at kHintMaxWidth and the bottom at 0, so DT_CALCRECT wraps the text
    // at 500 pixels and sets the real width and height.
    RECT r{0, 0, kHintMaxWidth, 0};
    WindowDC screen(nullptr);
    SelectGuard font(screen.get(), HintFont());
    DrawTextW(screen.get(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // With a 1-pixel border, frame = 2*(2+1) = 6 is added to both width and height.
    const int frame = 2 * (kHintPadding + GetSystemMetrics(SM_CXBORDER));
    r.right += frame;
    r.bottom += frame;
    return r;
}

} // namespace

void TSkinData::ShowButtonHint(const RECT& rect, const std::wstring& text)
{
    // While a hint is shown, new requests are ignored until HideButtonHint runs, so only one hint
    // is shown at a time.
    if (!SkinSetHas(Options, xoCaptionButtonHint) || mHintShown)
        return;
    if (!mHint)
        mHint.reset(CreateHintWindow());
    if (!mHint)
        return;
    RECT r = CalcHintRect(text);
    // The hint's top-left corner moves to rect's top-left, so it extends below and to the right of
    // it.
    OffsetRect(&r, rect.left, rect.top);
    // Near the edge of the screen the hint moves back in rather than being cut off.
    r = KeepOnWorkArea(r);
    SetWindowTextW(mHint.get(), text.c_str());
    SetWindowPos(mHint.get(), HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Forces a repaint with the new text even when the size is unchanged.
    InvalidateRect(mHint.get(), nullptr, TRUE);
    mHintShown = true;
}

void TSkinData::HideButtonHint()
{
    if (!mHintShown)
        return;
    // The window is only hidden, and is kept for the next hint.
    ShowWindow(mHint.get(), SW_HIDE);
    mHintShown = false;
}

void RegisterSkinDataClass()
{
    RegisterComponentClass("TSkinData", [](TComponent* owner) {
        auto* data = new TSkinData(owner);
        // Components made by the reader are put in the reading state before their properties
        // arrive.
        data->BeginReading();
        return data;
    });
}

} // namespace orlent
