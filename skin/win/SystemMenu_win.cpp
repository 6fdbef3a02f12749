/*
 * Builds and runs the skinned system menu of a frame painter's window. Entries reads the window's
 * real system menu item by item and passes it, with the window state, the caption button set and
 * whether the frame is sizeable, to MirrorSystemMenu; on the old platform OldSystemMenu gives a
 * fixed list instead. Open turns those entries into owner-drawn items of a temporary popup whose
 * item data come from the item painter, tracks that popup inside an engine menu scope, and hands
 * the chosen entry's tag to RunChoice. RunChoice passes the tag to the caption buttons as a system
 * command or, on the old platform, calls their restore, maximize and minimize directly.
 */
#include "skin/win/SystemMenu_win.h"

#include "skin/win/MenuItemPainter_win.h"
#include "skin/model/SkinPlatform.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/WinSkinPopMenu_win.h"
#include "skin/win/WinSysButton_win.h"

#include "base/ValueGuard.h"

namespace orlent {

namespace {

// Reads the state, identifier, type and text of each item by position. An item whose info cannot
// be read is skipped, so the list can be shorter than the item count. A null menu gives an empty
// list. Text is capped at kMenuTextMax characters, and separators get empty text.
std::vector<TMenuItemData> ReadMenuItems(HMENU menu)
{
    std::vector<TMenuItemData> items;
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t text[kMenuTextMax + 1] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = kMenuTextMax;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        items.push_back({info.wID, info.fState, info.fType, (info.fType & MFT_SEPARATOR) ? L"" : text});
    }
    return items;
}

// The popup and its painter's entries go on every way out of the menu loop.
class TPopupOwner {
public:
    // CreatePopupMenu may fail; the owner then holds null, and Open stops before appending
    // anything.
    explicit TPopupOwner(TMenuItemPainter& painter) : mPainter(painter), mMenu(CreatePopupMenu()) {}
    ~TPopupOwner()
    {
        if (!mMenu)
            return;
        // The painter's entries registered for this menu are dropped before the menu itself goes,
        // because each item's data came from the painter's Register for this popup.
        mPainter.Forget(mMenu);
        DestroyMenu(mMenu);
    }
    TPopupOwner(const TPopupOwner&) = delete;
    TPopupOwner& operator=(const TPopupOwner&) = delete;
    HMENU get() const { return mMenu; }

private:
    TMenuItemPainter& mPainter;
    HMENU mMenu;
};

} // namespace

// Both members are references, so the caption buttons and their form must outlive this menu.
TSystemMenu::TSystemMenu(TCaptionButtons& buttons) : mButtons(buttons), mForm(buttons.Form()) {}

std::vector<TSysMenuEntry> TSystemMenu::Entries() const
{
    const unsigned set = mForm.CaptionButtonSet();
    if (IsOldNt(SkinPlatformVersion()))
        return OldSystemMenu(set);
    // The form's own system menu is preferred. Otherwise the window's current system menu is read;
    // FALSE asks for the existing copy, not a reset one.
    const std::vector<TMenuItemData> real = ReadMenuItems(mForm.SystemMenu() ? mForm.SystemMenu()
                                                                             : GetSystemMenu(mForm.Handle(), FALSE));
    const bool sizeable = (GetWindowLongPtrW(mForm.Handle(), GWL_STYLE) & WS_THICKFRAME) != 0;
    return MirrorSystemMenu(real, mForm.WindowState(), set, sizeable);
}

void TSystemMenu::Open(POINT screen)
{
    // Opening again while any engine menu, or this one, is open does nothing.
    if (EngineMenuOpen() || mOpen)
        return;
    const std::vector<TSysMenuEntry> entries = Entries();
    TMenuItemPainter& painter = mButtons.ItemPainter();
    TPopupOwner popup(painter);
    if (!popup.get())
        return;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TSysMenuEntry& e = entries[i];
        // A caption of "-" marks a separator. Every item is owner-drawn, so the item painter draws
        // all of them.
        UINT flags = MF_OWNERDRAW | (e.Caption == L"-" ? MF_SEPARATOR : 0) | (e.Enabled ? 0 : MF_GRAYED) |
                     (e.Checked ? MF_CHECKED : 0);
        // Identifiers count from 1: 0 is what a cancelled menu returns.
        AppendMenuW(popup.get(), flags, i + 1, reinterpret_cast<LPCWSTR>(painter.Register(popup.get(), e)));
    }
    UINT chosen = 0;
    {
        TEngineMenuScope scope(kMenuKindSystem, false);
        // mOpen is true only while TrackPopupMenu runs, so a nested Open from inside the menu loop
        // returns at once.
        const TValueGuard<bool> open(mOpen, true);
        // TPM_RETURNCMD makes the chosen identifier the return value instead of a WM_COMMAND, and
        // TPM_NONOTIFY keeps notifications away from the window. For example, choosing the third
        // entry returns 3.
        chosen = static_cast<UINT>(TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                  screen.x, screen.y, 0, mForm.Handle(), nullptr));
    }
    // Identifier 3 maps back to entries[2]. A return of 0 (cancelled) or anything outside the list
    // runs nothing. The popup is destroyed only after the choice has run.
    if (chosen >= 1 && chosen <= entries.size())
        RunChoice(entries[chosen - 1].Tag);
}

void TSystemMenu::RunChoice(unsigned tag)
{
    if (!IsOldNt(SkinPlatformVersion())) {
        mButtons.PostSysCommand(tag);
        return;
    }
    switch (tag) {
    case kOldTagRestore: mButtons.Restore(); break;
    case kOldTagMaximize: mButtons.Maximize(); break;
    case kOldTagMinimize: mButtons.Minimize(); break;
    // Closing stops the frame timer first, then posts WM_CLOSE, so the window closes after this
    // call has returned.
    case kOldTagClose:
        mForm.EnableTimer(false);
        PostMessageW(mForm.Handle(), WM_CLOSE, 0, 0);
        break;
    default: break;
    }
}

} // namespace orlent
