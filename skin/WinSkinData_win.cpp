/*
 * Windows side of TSkinData. The constructor reads the maximized size and sets a message handler
 * that shows a dialog. Other members build GDI objects from the model and the system: a
 * button-face brush, the caption font, and the small application icon as a TBitmap.
 * RegisterSkinDataClass creates a TSkinData by class name and calls BeginReading on it before
 * returning it.
 */
#include "skin/WinSkinData_win.h"

#include "framework/Dialogs_win.h"
#include "framework/Forms_win.h"
#include "skin/SkinPlatform.h"

namespace orlent {

TSkinData::TSkinData(TComponent* owner)
    : TComponent(owner), mIcon(1, 1), mMaxWidth(SkinSystemMetric(kSmCxMaximized)),
      mMaxHeight(SkinSystemMetric(kSmCyMaximized))
{
    OnSkinMessage = [](const std::string& message) {
        // Each char is widened to one wchar_t, with no code-page conversion.
        ShowMessage(std::wstring(message.begin(), message.end()));
    };
}

void TSkinData::SetProperty(const TPropValue& prop)
{
    // Stored properties are tried first; names they do not take go to TComponent.
    if (!SetStoredProperty(prop.name, prop.value))
        TComponent::SetProperty(prop);
}

void TSkinData::Loaded() { LoadedCore(); }

void TSkinData::ModelLoaded()
{
    // Replaces the previous brush each time a model is loaded.
    mBrush.reset(CreateSolidBrush(static_cast<COLORREF>(ResolveColour(Model.Colours[scButtonFace]))));
}

bool TSkinData::ScrollBarInfoAvailable() const
{
    // GetScrollBarInfo is looked up at run time, so this only reports whether user32 exports it.
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user && GetProcAddress(user, "GetScrollBarInfo");
}

void TSkinData::CreateCaptionFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // If the query fails, the previous caption font stays.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        mCaptionFont.reset(CreateFontIndirectW(&metrics.lfCaptionFont));
}

void TSkinData::TakeApplicationIcon()
{
    HWND app = Application ? Application->Handle() : nullptr;
    if (!app)
        return;
    // The small icon is preferred. The big one is scaled to the small icon size by DrawIconEx.
    auto icon = reinterpret_cast<HICON>(SendMessageW(app, WM_GETICON, ICON_SMALL, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(SendMessageW(app, WM_GETICON, ICON_BIG, 0));
    if (!icon)
        return;
    const int w = SkinSystemMetric(kSmCxSmIcon), h = SkinSystemMetric(kSmCySmIcon);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so memory row y is image row y, which the copy
    // below relies on.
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
        // Pixels the icon leaves transparent keep this magenta.
        UniqueBrush magenta(CreateSolidBrush(RGB(255, 0, 255)));
        RECT all{0, 0, w, h};
        FillRect(dc.get(), &all, magenta.get());
        DrawIconEx(dc.get(), 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    }
    // The block above ends the selection before the pixels are read.
    TBitmap image(w, h);
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // 32-bit rows need no padding, so pixel (x, y) is at (y * w + x) * 4.
            const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * w + x) * 4;
            image.SetPixel(x, y, static_cast<TColor>(RGB(p[2], p[1], p[0])));
        }
    mIcon = std::move(image);
}

void RegisterSkinDataClass()
{
    RegisterComponentClass("TSkinData", [](TComponent* owner) {
        auto* data = new TSkinData(owner);
        data->BeginReading();
        return data;
    });
}

} // namespace orlent
