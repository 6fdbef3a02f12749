#include "skin/win/OwnerDrawnMenus_win.h"

#include <algorithm>

namespace orlent {

TOwnerDrawnMenus::TOwnerDrawnMenus(TMenuItemPainter& painter, HMENU menu) : mPainter(painter)
{
    try {
        Prepare(menu);
    } catch (...) {
        // Whatever was prepared goes back before the error goes on.
        Restore();
        throw;
    }
}

TOwnerDrawnMenus::~TOwnerDrawnMenus() { Restore(); }

void TOwnerDrawnMenus::Prepare(HMENU menu)
{
    // A menu can sit under more than one item (or under itself).
    if (!menu || std::find(mMenus.begin(), mMenus.end(), menu) != mMenus.end())
        return;
    mMenus.push_back(menu);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const auto position = static_cast<UINT>(i);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
        if (!GetMenuItemInfoW(menu, position, TRUE, &info))
            continue;
        // The whole text, however long: it is given back as it was.
        std::wstring text(info.cch, L'\0');
        info.dwTypeData = text.data();
        info.cch = static_cast<UINT>(text.size() + 1);
        if (!GetMenuItemInfoW(menu, position, TRUE, &info))
            continue;
        text.resize(info.cch);
        HMENU sub = info.hSubMenu;
        // Items the application draws itself, and pictures, stay as they are.
        if (info.fType & (MFT_OWNERDRAW | MFT_BITMAP)) {
            Prepare(sub);
            continue;
        }
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        TSysMenuEntry entry;
        entry.Tag = info.wID;
        if (separator)
            entry.Caption = L"-";
        else
            SetMenuEntryText(entry, text);
        entry.Enabled = (info.fState & MFS_GRAYED) == 0;
        entry.Checked = (info.fState & MFS_CHECKED) != 0;
        mItems.push_back({menu, position, info.fType, info.dwItemData, 0, std::move(text)});
        TSavedItem& saved = mItems.back();
        saved.Key = mPainter.Register(menu, entry, false);
        MENUITEMINFOW drawn{};
        drawn.cbSize = sizeof drawn;
        drawn.fMask = MIIM_FTYPE | MIIM_DATA | (separator ? 0 : MIIM_STRING);
        drawn.fType = info.fType | MFT_OWNERDRAW;
        drawn.dwItemData = saved.Key;
        // Without its text the system matches no letter to the item; the
        // window answers WM_MENUCHAR for it (TMenuItemPainter::MenuChar).
        drawn.dwTypeData = nullptr;
        if (!SetMenuItemInfoW(menu, position, TRUE, &drawn))
            mItems.pop_back();
        Prepare(sub);
    }
}

void TOwnerDrawnMenus::Restore()
{
    for (auto it = mItems.rbegin(); it != mItems.rend(); ++it) {
        if (!IsMenu(it->Menu))
            continue;
        MENUITEMINFOW now{};
        now.cbSize = sizeof now;
        now.fMask = MIIM_FTYPE | MIIM_DATA;
        // Only an item still as it was prepared: one the application has
        // changed meanwhile is its own.
        if (!GetMenuItemInfoW(it->Menu, it->Position, TRUE, &now) || !(now.fType & MFT_OWNERDRAW) ||
            now.dwItemData != it->Key)
            continue;
        MENUITEMINFOW back{};
        back.cbSize = sizeof back;
        back.fMask = MIIM_FTYPE | MIIM_DATA | ((it->Type & MFT_SEPARATOR) ? 0 : MIIM_STRING);
        back.fType = it->Type;
        back.dwItemData = it->Data;
        back.dwTypeData = it->Text.data();
        SetMenuItemInfoW(it->Menu, it->Position, TRUE, &back);
    }
    mItems.clear();
    for (HMENU menu : mMenus)
        mPainter.Forget(menu);
    mMenus.clear();
}

} // namespace orlent
