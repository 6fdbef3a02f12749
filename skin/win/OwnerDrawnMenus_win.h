#pragma once
// Someone else's menu drawn by the engine's item painter while it is open.

#include "skin/win/MenuItemPainter_win.h"

#include <windows.h>

#include <string>
#include <vector>

namespace orlent {

// The items of a menu (and of the menus under it) drawn by the item painter
// while the menu is open: they become owner-drawn items without text, and
// get their own type, text and item data back when this ends, so the menu
// stays the window's and works as the system's again.
class TOwnerDrawnMenus {
public:
    TOwnerDrawnMenus(TMenuItemPainter& painter, HMENU menu);
    ~TOwnerDrawnMenus();
    TOwnerDrawnMenus(const TOwnerDrawnMenus&) = delete;
    TOwnerDrawnMenus& operator=(const TOwnerDrawnMenus&) = delete;

private:
    struct TSavedItem {
        HMENU Menu;
        UINT Position;
        UINT Type;
        ULONG_PTR Data;
        ULONG_PTR Key;  // the painter's item data while prepared
        std::wstring Text;
    };
    void Prepare(HMENU menu);
    void Restore();

    TMenuItemPainter& mPainter;
    std::vector<HMENU> mMenus;
    std::vector<TSavedItem> mItems;
};

} // namespace orlent
