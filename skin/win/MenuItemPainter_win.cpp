/*
 * Owner-draws menu items in the skin's look. Register stores an entry and hands back the stored
 * item's address, which the menu returns as item data. Measure, Draw, ItemPicture and MenuChar
 * find the item again by comparing that address, and an item not found is left to the system.
 * Picture composes the item's background and glyph through ComposeItem, then draws the caption,
 * shortcut and check mark with GDI in the menu font. Forget drops the items of a menu.
 */
#include "skin/win/MenuItemPainter_win.h"

#include <algorithm>

namespace orlent {

namespace {

constexpr int kSeparatorHeight = 8;
constexpr int kShortCutGap = 20;
constexpr UINT kItemTextFormat = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;

// The menu glyph strip keeps white as its transparent colour. A greyed
// item's glyph is drawn flat in `grey`, as its text is.
void DrawGlyph(TBitmap& target, const TBitmap& strip, int index, const TRect& box, const TColor* grey)
{
    // A negative index, or one whose glyph would run past the strip's right edge, draws nothing:
    // in a strip four glyphs wide, index 4 needs five glyph widths and is skipped.
    if (index < 0 || (index + 1) * kMenuGlyphSide > strip.Width())
        return;
    for (int y = 0; y < kMenuGlyphSide && y < strip.Height(); ++y)
        for (int x = 0; x < kMenuGlyphSide; ++x) {
            const TColor c = strip.Pixel(index * kMenuGlyphSide + x, y);
            const int tx = box.Left + x, ty = box.Top + y;
            // White pixels are left out, and so are pixels that fall outside the target.
            if (c != clWhite && tx >= 0 && ty >= 0 && tx < target.Width() && ty < target.Height())
                target.SetPixel(tx, ty, grey ? *grey : c);
        }
}

} // namespace

UniqueFont CreateMenuFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // The font is the system's menu font; the stock GUI font stands in if the metrics cannot be
    // read.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return UniqueFont(CreateFontIndirectW(&metrics.lfMenuFont));
    return UniqueFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

COLORREF SkinColourRef(const TSkinModel& model, TSkinColourSlot slot)
{
    return static_cast<COLORREF>(ResolveColour(model.Colour(slot)));
}

// The width is measured with DT_CALCRECT on a screen DC with the font selected. Empty text returns
// 0 without touching a DC.
int MenuTextWidth(HFONT font, const std::wstring& text, UINT format)
{
    if (text.empty())
        return 0;
    WindowDC screen(nullptr);
    SelectGuard select(screen.get(), font);
    RECT r{0, 0, 0, 0};
    DrawTextW(screen.get(), text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT | DT_NOCLIP);
    return r.right - r.left;
}

TMenuItemPainter::TMenuItemPainter(TSkinData& data) : mData(data), mFont(CreateMenuFont()) {}

ULONG_PTR TMenuItemPainter::Register(HMENU menu, const TSysMenuEntry& entry, bool imageList)
{
    mItems.push_back({menu, entry, imageList});
    // The returned address is the key Find matches, so the stored item must stay where it is for
    // as long as the menu can send that data.
    return reinterpret_cast<ULONG_PTR>(&mItems.back());
}

void TMenuItemPainter::Forget(HMENU menu)
{
    // Every item of that menu goes; their keys then match nothing.
    mItems.remove_if([menu](const TOwnerDrawItem& item) { return item.Menu == menu; });
}

const TMenuItemPainter::TOwnerDrawItem* TMenuItemPainter::Find(ULONG_PTR data) const
{
    for (const TOwnerDrawItem& item : mItems)
        if (reinterpret_cast<ULONG_PTR>(&item) == data)
            return &item;
    return nullptr;
}

bool TMenuItemPainter::Measure(MEASUREITEMSTRUCT& mis)
{
    const TOwnerDrawItem* item = Find(mis.itemData);
    // False means the data is not one of ours, and the caller lets the system measure the item.
    if (!item)
        return false;
    const TSysMenuEntry& e = item->Entry;
    // A "-" caption is a separator: no width, 8 pixels high.
    if (e.Caption == L"-") {
        mis.itemWidth = 0;
        mis.itemHeight = kSeparatorHeight;
        return true;
    }
    // The shortcut adds a gap of 20 to the caption: 60 + 20 + 40 = 120 for a caption 60 wide and a
    // shortcut 40 wide. The skin's left width counts only when the skin item has an image.
    int text = MenuTextWidth(mFont.get(), e.Caption, kItemTextFormat);
    if (!e.ShortCut.empty())
        text += kShortCutGap + MenuTextWidth(mFont.get(), e.ShortCut, kItemTextFormat);
    const TDataSkinObject* skin = mData.Model.MenuItem.get();
    const bool skinned = skin && !skin->Image.Empty();
    mis.itemWidth = static_cast<UINT>(MeasureMenuItemWidth(text, skinned ? skin->LeftWidth : 0, item->ImageList));
    // The system's menu height, or the skin image's height when that is taller.
    mis.itemHeight = static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU), skinned ? skin->Image.Height() : 0));
    return true;
}

TBitmap TMenuItemPainter::ComposeItem(const TSysMenuEntry& e, int width, int height, bool selected,
                                      bool disabled) const
{
    const TSkinModel& model = mData.Model;
    const TMenuItemSkin look = MenuItemSkinOf(model);
    const bool separator = e.Caption == L"-";
    TBitmap picture = ComposeMenuItem(look, width, height, selected, separator);
    if (!separator) {
        const TMenuItemLayout layout =
            LayoutMenuItem({0, 0, width, height}, look.LeftWidth, kMenuGlyphSide, e.Checked, false);
        TRect glyph = layout.Glyph;
        // The glyph box is moved to centre it in the item: an item 22 high with a 16-pixel glyph
        // puts its top at 3.
        const int dy = (height - kMenuGlyphSide) / 2 - glyph.Top;
        glyph.Top += dy;
        glyph.Bottom += dy;
        const TColor grey = ResolveColour(model.Colour(scButtonShadow));
        // A disabled item's glyph is drawn flat in the button-shadow colour.
        DrawGlyph(picture, mData.MenuGlyphs(), e.ImageIndex, glyph, disabled ? &grey : nullptr);
    }
    return picture;
}

bool TMenuItemPainter::Draw(const DRAWITEMSTRUCT& dis)
{
    const TOwnerDrawItem* item = Find(dis.itemData);
    if (!item)
        return false;
    const RECT& r = dis.rcItem;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // An empty rectangle paints nothing but still counts as handled.
    if (w > 0 && h > 0)
        PaintBitmap(dis.hDC, r.left, r.top, Picture(*item, w, h, dis.itemState));
    return true;
}

TBitmap TMenuItemPainter::ItemPicture(ULONG_PTR data, int width, int height, UINT itemState) const
{
    const TOwnerDrawItem* item = Find(data);
    // The same picture as Draw would paint, with no DC needed; an unknown key or an empty size
    // gives an empty bitmap.
    return item && width > 0 && height > 0 ? Picture(*item, width, height, itemState) : TBitmap{};
}

TBitmap TMenuItemPainter::Picture(const TOwnerDrawItem& item, int w, int h, UINT itemState) const
{
    const TSysMenuEntry& e = item.Entry;
    const bool selected = (itemState & ODS_SELECTED) != 0;
    const bool disabled = (itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const TSkinModel& model = mData.Model;
    const TDataSkinObject* skin = model.MenuItem.get();
    const int leftMargin = skin && !skin->Image.Empty() ? skin->LeftWidth : 0;
    const COLORREF colour = static_cast<COLORREF>(MenuItemTextColour(model, selected, disabled));
    // The left margin follows the same rule as Measure, so the text lands in the width that was
    // measured for it.
    const TMenuItemLayout layout = LayoutMenuItem({0, 0, w, h}, leftMargin, kMenuGlyphSide, e.Checked, false);
    // A greyed item reached with the keyboard is selected all the same: the
    // frame shows where the selection is, the grey text that it cannot run.
    return WithGdiText(ComposeItem(e, w, h, selected, disabled), mFont.get(), [&](HDC dc) {
        if (e.Caption == L"-")
            return;
        SetTextColor(dc, colour);
        RECT text{layout.Text.Left, 0, layout.Text.Right, h};
        DrawTextW(dc, e.Caption.c_str(), static_cast<int>(e.Caption.size()), &text, kItemTextFormat | DT_LEFT);
        if (!e.ShortCut.empty()) {
            // The shortcut is right-aligned in the span from the text's left edge to
            // ShortCutRight.
            RECT shortcut{layout.Text.Left, 0, layout.ShortCutRight, h};
            DrawTextW(dc, e.ShortCut.c_str(), static_cast<int>(e.ShortCut.size()), &shortcut,
                      kItemTextFormat | DT_RIGHT);
        }
        // A checked item without an image of its own gets the system check mark, centred
        // vertically in the glyph column.
        if (e.Checked && e.ImageIndex < 0) {
            RECT mark{layout.Glyph.Left, (h - kMenuGlyphSide) / 2, layout.Glyph.Right,
                      (h + kMenuGlyphSide) / 2};
            DrawFrameControl(dc, &mark, DFC_MENU, DFCS_MENUCHECK);
        }
    });
}

bool TMenuItemPainter::MenuChar(WPARAM wParam, LPARAM lParam, LRESULT& result) const
{
    // lParam holds the menu; a null menu gives no items, so nothing is ours.
    auto menu = reinterpret_cast<HMENU>(lParam);
    const int count = menu ? GetMenuItemCount(menu) : 0;
    std::vector<TMenuBarItem> items;
    int selected = -1;
    bool ours = false;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
        const TOwnerDrawItem* item = nullptr;
        if (GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) && (info.fType & MFT_OWNERDRAW))
            item = Find(info.dwItemData);
        ours = ours || item;
        if (info.fState & MFS_HILITE)
            selected = i;
        // An item that is not ours counts as a separator with no text. An item is enabled unless
        // MFS_GRAYED is set, and the highlighted item gives the current selection.
        const bool separator = !item || (info.fType & MFT_SEPARATOR);
        items.push_back({separator ? L"" : item->Entry.Caption, true, (info.fState & MFS_GRAYED) == 0, 0});
    }
    // A menu with none of our items is left to the default handling, and so is a character
    // MenuCharChoice finds no item for.
    if (!ours)
        return false;
    const TMenuCharAnswer answer = MenuCharChoice(items, static_cast<wchar_t>(LOWORD(wParam)), selected);
    if (answer.Index < 0)
        return false;
    // The chosen index goes in the low word and MNC_EXECUTE or MNC_SELECT in the high word.
    result = MAKELRESULT(answer.Index, answer.Execute ? MNC_EXECUTE : MNC_SELECT);
    return true;
}

} // namespace orlent
