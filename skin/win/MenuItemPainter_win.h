#pragma once
// The owner-draw painter of popup items that the engine's own menus use,
// and the menu font and text drawing it shares with the skinned menu bar.

#include "skin/paint/caption/WinSkinMenu.h"
#include "skin/paint/caption/WinSysButton.h"
#include "skin/win/WinSkinData_win.h"
#include "skin/win/SkinGdi_win.h"

#include "forms/WinHandles_win.h"

#include <windows.h>

#include <list>
#include <string>

namespace orlent {

// The system's menu font (the GUI font when it cannot be read).
UniqueFont CreateMenuFont();
// A colour of the skin as GDI takes it.
COLORREF SkinColourRef(const TSkinModel& model, TSkinColourSlot slot);
// Width of text in font as DrawText measures it with format; 0 for no text.
int MenuTextWidth(HFONT font, const std::wstring& text, UINT format);

// Draws text onto a composed picture through a DIB section and gives the
// picture back with the text on it.
template <typename F> TBitmap WithGdiText(const TBitmap& picture, HFONT font, F&& draw)
{
    TDibSection dib(picture);
    UniqueDC dc(CreateCompatibleDC(nullptr));
    {
        SelectGuard bitmap(dc.get(), dib.Handle());
        SelectGuard selectFont(dc.get(), font);
        SetBkMode(dc.get(), TRANSPARENT);
        draw(dc.get());
        GdiFlush();
    }
    TBitmap result = dib.ToBitmap();
    result.SetPixelFormat(TPixelFormat::pf24bit);
    return result;
}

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

} // namespace orlent
