#pragma once
// The skinned menu bar of a frame (TWinSkinMenu with its TMenuBtn items) and
// the owner-draw painter of popup items that the engine's own menus use.

// Portable headers first: <windows.h> would rewrite RGB and friends.
#include "skin/WinSkinMenu.h"
#include "skin/WinSysButton.h"
#include "skin/WinSkinData_win.h"

#include "framework/WinHandles_win.h"

#include <windows.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace orlent {

class TCaptionButtons;
class TWinSkinForm;

// Draws owner-drawn popup items from the skin: the menu-item image behind
// them, glyphs from the menu glyph strip, the text in the menu font.
class TMenuItemPainter {
public:
    explicit TMenuItemPainter(TSkinData& data);

    // Keeps an entry for an owner-drawn item of menu; the value goes into the
    // item data, and Measure and Draw know their own items by it. A menu
    // without the glyph strip as its image list measures wider.
    ULONG_PTR Register(HMENU menu, const TSysMenuEntry& entry, bool imageList = true);
    void Forget(HMENU menu);
    bool Measure(MEASUREITEMSTRUCT& item);
    bool Draw(const DRAWITEMSTRUCT& item);
    // WM_MENUCHAR of a menu with items of this painter, whose letters the
    // system no longer sees; false when no item of it has that letter.
    bool MenuChar(WPARAM wParam, LPARAM lParam, LRESULT& result) const;

    // The composed item picture (before GDI draws its text); a disabled
    // item's glyph is grey.
    TBitmap ComposeItem(const TSysMenuEntry& entry, int width, int height, bool selected,
                        bool disabled = false) const;
    // What Draw puts on screen for the item with that item data in the given
    // ODS_* state: the composed picture with its text; empty for an unknown item.
    TBitmap ItemPicture(ULONG_PTR data, int width, int height, UINT itemState) const;
    HFONT Font() const { return mFont.get(); }

private:
    struct TOwnerDrawItem {
        HMENU Menu;
        TSysMenuEntry Entry;
        bool ImageList;
    };
    TBitmap Picture(const TOwnerDrawItem& item, int width, int height, UINT itemState) const;
    const TOwnerDrawItem* Find(ULONG_PTR data) const;

    TSkinData& mData;
    UniqueFont mFont;
    std::list<TOwnerDrawItem> mItems;  // stable addresses for the item data
};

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

class TWinSkinMenu;

// One item of the skinned menu bar.
class TMenuBtn : public TNCObject {
public:
    TMenuBtn(TWinSkinMenu& bar, int index);
    int Index;
    std::wstring Caption;
    HMENU SubMenu = nullptr;
    UINT Command = 0;
    void Paint() override;

private:
    TWinSkinMenu& mBar;
};

class TWinSkinMenu {
public:
    TWinSkinMenu(TCaptionButtons& owner, HMENU menu);
    ~TWinSkinMenu();
    TWinSkinMenu(const TWinSkinMenu&) = delete;
    TWinSkinMenu& operator=(const TWinSkinMenu&) = delete;

    // Reads the items from the window's menu (or the one kept) and removes
    // the system's menu bar, whose band the frame now paints.
    void ReadMenu();
    // Gives the menu back to the window (or frees it with a dying window).
    void Release();
    // Paints the band over `band` of target.
    void Draw(TBitmap& target, const TRect& band);

    TMenuBtn* ItemAt(POINT windowPoint);
    bool IsItem(const TNCObject* object) const;
    const std::vector<std::unique_ptr<TMenuBtn>>& Items() const { return mItems; }
    std::vector<TMenuBarItem> ItemFacts() const;
    // Opens the item's menu below it (runs the menu loop); disabled items open nothing.
    void Open(TMenuBtn& item);
    // Opens the item with that accelerator (0: the first item) once the
    // current message is done (a mouse press on it is posted); false when
    // none matches.
    bool OpenByAccelerator(wchar_t ch);
    // While Open runs the menu loop: the bar and its items must outlive it,
    // even when the window goes away from inside the loop. (Whether the frame
    // counts as tracking a menu is the engine's menu note, TEngineMenuScope.)
    bool InMenuLoop() const { return mInMenuLoop; }
    TNCOwner* Owner() const;

    // What a repaint of the item in its state puts on screen.
    TBitmap ComposeItemPiece(const TMenuBtn& item) const;
    void PaintItem(const TMenuBtn& item);

private:
    static LRESULT CALLBACK MenuLoopHook(int code, WPARAM wParam, LPARAM lParam);
    bool OnMenuLoopMessage(const MSG& msg);
    enum class TSwitchBy { sbKey, sbMouse };
    void SwitchTo(int index, TSwitchBy by);
    TMenuBarSkin BarSkin() const;
    void DrawItemText(HDC dc, const TMenuBtn& item, const RECT& rect) const;

    TCaptionButtons& mOwner;
    TWinSkinForm& mForm;
    HMENU mMenu;
    std::vector<std::unique_ptr<TMenuBtn>> mItems;
    TRect mBand;          // window coordinates of the last paint
    TBitmap mBandBack;    // the band's background of the last paint
    bool mInMenuLoop = false;
    int mOpenIndex = -1;
    int mSwitchTo = -1;
    bool mFirstLoopMessage = false;
    POINT mLastCursor{};
    UniqueFont mFont;
};

} // namespace orlent
