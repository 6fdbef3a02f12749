#pragma once
// The rules behind skinned menus, on plain values: the band of a skinned menu
// bar (background, where each item sits, which item is under the mouse, which
// one an accelerator opens, where the arrow keys lead while a menu is open)
// and the owner-drawn popup items (measure, layout and the composed look).
// The window edge (WinSkinMenu_win, WinSkinPopMenu_win) feeds these from
// messages and copies what they compose.

#include "skin/file/Bitmap.h"
#include "skin/file/ImgUtil.h"
#include "skin/paint/caption/WinSysButton.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

class TDataSkinObject;

// The skin's menu-bar object as far as the band's layout is concerned.
struct TMenuBarSkin {
    const TBitmap* Image = nullptr;  // 2 frames stacked: active, inactive
    int TileLeftMenu = 0;
    int TileRightMenu = 0;
    bool TileMenu = false;
    TColor Menubar = 0;              // the band's colour without an image
};

// Where the first item starts: after the left part of the band image (right
// to left: after its right part), or 6 px in on a flat band.
int MenuBarStart(const TMenuBarSkin& skin, int bandWidth, bool rightToLeft);

// One item as the band lays it out.
struct TMenuBarItem {
    std::wstring Caption;
    bool Visible = true;
    bool Enabled = true;
    int TextWidth = 0;  // measured caption width, 0 for an empty caption
};
// Gap around an item's text.
inline constexpr int kMenuItemPadding = 10;

// Item rectangles in band coordinates, one per item (empty for invisible
// ones): left to right from the start, or right to left from the right edge.
std::vector<TRect> LayoutMenuBar(std::span<const TMenuBarItem> items, const TMenuBarSkin& skin, int bandWidth,
                                 int bandHeight, bool rightToLeft);

// The band's background: the bar image as a three-part composition (frame 1
// active, 2 inactive), else a flat fill.
TBitmap ComposeMenuBarBackground(const TMenuBarSkin& skin, int bandWidth, int bandHeight, bool active);

// The item under a point (same coordinates as rects), -1 for none. Items
// with an empty caption cannot be hit.
int MenuBarHitTest(std::span<const TMenuBarItem> items, std::span<const TRect> rects, int x, int y);

// The accelerator character of a caption ("&File" gives 'F'; "&&" is a plain
// ampersand), 0 for none.
wchar_t MenuAccelerator(std::wstring_view caption);
// The caption without its accelerator marks, as drawn.
std::wstring MenuDisplayText(std::wstring_view caption);
// The visible and enabled item whose accelerator is ch (case-insensitive);
// ch 0 picks the first such item. -1 for none.
int FindMenuAccelItem(std::span<const TMenuBarItem> items, wchar_t ch);

// A key pressed in an open menu whose items are owner-drawn, which the
// system matches to no item: the visible and enabled item whose caption
// carries that accelerator (case-insensitive). One such item is chosen at
// once; of several, the next one after the selected item (wrapping) is only
// selected, so that pressing the key again moves on. Index -1: none.
struct TMenuCharAnswer {
    int Index = -1;
    bool Execute = false;
    bool operator==(const TMenuCharAnswer&) const = default;
};
TMenuCharAnswer MenuCharChoice(std::span<const TMenuBarItem> items, wchar_t ch, int selected);

// While a bar item's menu is open, the arrow keys move to the previous or
// next item that can open, wrapping around; right to left swaps the keys.
// -1 when no other item can open.
enum class TMenuStep { msPrevious, msNext };
int NextMenuBarItem(std::span<const TMenuBarItem> items, int current, TMenuStep step, bool rightToLeft);

// Owner-drawn popup items.
// Windows NT 4 keeps the system's look for the menus of the bar's items.
inline bool OwnerDrawsBarMenus(const TPlatformVersion& v) { return !(v.Nt && v.Major == 4); }
inline constexpr int kMenuGlyphSide = 16;
// Width an owner-drawn item adds to the measured text.
int MeasureMenuItemWidth(int textWidth, int skinLeftMargin, bool hasImageList);

struct TMenuItemLayout {
    TRect Glyph;
    TRect Text;
    int ShortCutRight = 0;  // the shortcut text ends here
};
// Glyph box at the left (after the skin's left margin), text from 3 px after
// it to 1 px before the right edge, the shortcut ending 10 px before the
// right edge; right to left mirrors all of it inside the item.
TMenuItemLayout LayoutMenuItem(const TRect& item, int skinLeftMargin, int imageWidth, bool checked,
                               bool rightToLeft);

// The background of one owner-drawn item: the popup background (an image
// stretched over the item, else the Menu colour), then for a non-separator
// the menu-item image as a three-part composition of 5 frames side by side:
// frame 1 normal, frame 4 selected, magenta left transparent. A separator
// gets a two-tone line across its middle instead.
struct TMenuItemSkin {
    const TBitmap* Image = nullptr;
    int LeftWidth = 0;
    int RightWidth = 0;
    const TBitmap* Background = nullptr;
    TColor Menu = 0;
    TColor SeparatorDark = 0;   // the separator's line and the light line below it
    TColor SeparatorLight = 0;
};
inline constexpr int kMenuItemFrames = 5;
inline constexpr int kMenuItemFrameSelected = 4;
TBitmap ComposeMenuItem(const TMenuItemSkin& skin, int width, int height, bool selected, bool separator);

class TSkinModel;
// The popup items' look in a loaded skin (no item image when the skin has none).
TMenuItemSkin MenuItemSkinOf(const TSkinModel& model);
// An item's text colour, resolved: the shadow colour when disabled, else the
// item object's own colour for the state, else the skin's highlight text or
// menu text colour.
TColor MenuItemTextColour(const TSkinModel& model, bool selected, bool disabled);

} // namespace orlent
