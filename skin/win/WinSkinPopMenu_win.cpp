#include "skin/win/WinSkinPopMenu_win.h"

#include "skin/win/SkinGdi_win.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/win/SkinManage_win.h"
#include "skin/manage/SkinMessages.h"

#include "forms/Forms_win.h"

#include <algorithm>

namespace orlent {

namespace {

// Menus run on the one user-interface thread.
bool gEngineMenuOpen = false;

// Width of the border strips drawn before the whole picture, so that the
// frame shows at once even when the system paints the items late.
constexpr int kBorderStrip = 3;

} // namespace

bool EngineMenuOpen() { return gEngineMenuOpen; }

TEngineMenuScope::TEngineMenuScope(int kind, bool fromMenuBar) : mOpen(gEngineMenuOpen, true)
{
    // The engine's menus open without notifications, so the manager learns
    // their kind here, before the menu window is created.
    if (TSkinManage* manager = TSkinManage::Instance()) {
        manager->SetMenuKind(kind);
        manager->SetPopupFromMenuBar(fromMenuBar);
    }
}

TWinSkinPopMenu::TWinSkinPopMenu(HWND wnd, TSkinData& data) : mWnd(wnd), mData(data)
{
    mSubclass.Install(wnd, [this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return GuardedCall([&] { return Message(msg, wParam, lParam); });
    });
}

LRESULT TWinSkinPopMenu::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SKIN_QUERY:
        return 1;
    case WM_DESTROY:
        // The procedure we replaced stays callable once ours is out.
        Detach();
        return PassOn(msg, wParam, lParam);
    case WM_ERASEBKGND:
        if (SkinSetHas(mData.Options, xoMenuBG))
            return 1;
        return PassOn(msg, wParam, lParam);
    case WM_NCPAINT: {
        // Only a whole-window update; a partial one keeps the system's frame.
        if (wParam != 1)
            return PassOn(msg, wParam, lParam);
        bool painted = false;
        {
            WindowDC dc(mWnd, WindowDC::WholeWindow);
            painted = dc.get() && PaintBorder(dc.get());
        }
        return painted ? 0 : PassOn(msg, wParam, lParam);
    }
    case WM_PAINT: {
        // A menu window without a frame of its own (as some systems make
        // them) draws its edge inside; the skin's border ring goes over it.
        const LRESULT result = PassOn(msg, wParam, lParam);
        if (!HasFrame()) {
            WindowDC dc(mWnd, WindowDC::WholeWindow);
            if (dc.get())
                PaintBorder(dc.get());
        }
        return result;
    }
    case WM_PRINT: {
        const LRESULT result = PassOn(msg, wParam, lParam);
        if (lParam & PRF_NONCLIENT)
            PaintBorder(reinterpret_cast<HDC>(wParam));
        return result;
    }
    default:
        return PassOn(msg, wParam, lParam);
    }
}

TBitmap TWinSkinPopMenu::ComposeBorder(int width, int height) const
{
    const TDataSkinObject* border = mData.Model.MenuBackground.get();
    if (!border || border->Image.Empty())
        return {};
    TNineSlice slice;
    slice.Image = &border->Image;
    slice.Margins = border->Margins();
    slice.Tile = border->Tile == 1;
    return ComposeNineSlice(width, height, slice);
}

bool TWinSkinPopMenu::HasFrame() const
{
    RECT window, client;
    GetWindowRect(mWnd, &window);
    GetClientRect(mWnd, &client);
    return client.right < window.right - window.left || client.bottom < window.bottom - window.top;
}

// The border strips only: the items are the menu's own, and a window with a
// frame keeps its client area out of reach as well.
bool TWinSkinPopMenu::PaintBorder(HDC dc)
{
    RECT r;
    if (!GetWindowRect(mWnd, &r))
        return false;
    const TBitmap border = ComposeBorder(r.right - r.left, r.bottom - r.top);
    if (border.Empty())
        return false;
    SavedDC saved(dc);
    if (HasFrame()) {
        RECT client;
        GetClientRect(mWnd, &client);
        POINT origin{0, 0};
        ClientToScreen(mWnd, &origin);
        const int cl = origin.x - r.left, ct = origin.y - r.top;
        ExcludeClipRect(dc, cl, ct, cl + client.right, ct + client.bottom);
    }
    const int w = border.Width(), h = border.Height();
    const int strip = std::min(kBorderStrip, std::min(w, h));
    auto piece = [&](int x, int y, int pw, int ph) {
        TBitmap part(pw, ph);
        CopyRect(part, 0, 0, border, {x, y, x + pw, y + ph});
        PaintBitmap(dc, x, y, part);
    };
    piece(0, 0, w, strip);
    piece(0, h - strip, w, strip);
    piece(0, 0, strip, h);
    piece(w - strip, 0, strip, h);
    return true;
}

std::unique_ptr<TWinSkinPopMenu> CreatePopupMenuPainter(HWND wnd, TSkinData& data, bool fromMenuBar)
{
    if (!wnd || !IsWindow(wnd) || SendMessageW(wnd, WM_SKIN_QUERY, 0, 0) == 1)
        return nullptr;
    auto painter = std::make_unique<TWinSkinPopMenu>(wnd, data);
    painter->FromMenuBar = fromMenuBar;
    return painter;
}

} // namespace orlent
