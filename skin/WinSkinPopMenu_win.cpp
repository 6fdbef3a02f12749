/*
 * CreatePopupMenuPainter always returns null, so no popup-menu window gets a painter; the
 * constructor only keeps the window and skin data, and Detach does nothing.
 */
#include "skin/WinSkinPopMenu_win.h"

namespace orlent {

TWinSkinPopMenu::TWinSkinPopMenu(HWND wnd, TSkinData& data) : mWnd(wnd), mData(data) {}

TWinSkinPopMenu::~TWinSkinPopMenu() = default;

void TWinSkinPopMenu::Detach() {}

std::unique_ptr<TWinSkinPopMenu> CreatePopupMenuPainter(HWND wnd, TSkinData& data, bool fromMenuBar) { return nullptr; }

} // namespace orlent
