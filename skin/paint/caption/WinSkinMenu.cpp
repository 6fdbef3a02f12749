/*
 * Lays out, hit-tests and paints the skinned menu bar and owner-drawn menu items, and answers
 * keyboard questions about mnemonics and arrow movement. The bar functions share one start offset
 * from MenuBarStart, so the rectangles LayoutMenuBar returns, one per item, are the ones
 * MenuBarHitTest tests. The keyboard helpers read mnemonics through MenuAccelerator and consider
 * only items that CanOpen accepts. Item painting takes the look MenuItemSkinOf builds from the
 * model and composes a background, a separator or a nine-slice face over it; MenuItemTextColour
 * picks text colours from the same model.
 */
#include "skin/paint/caption/WinSkinMenu.h"

#include "skin/geometry/SkinGeometry.h"
#include "skin/model/WinSkinData.h"

#include <algorithm>
#include <cwctype>

namespace orlent {

namespace {

// Room after the band image's left part before the first item; right to
// left keeps more room on the side of the window's own buttons.
constexpr int kBarLead = 4;
constexpr int kBarLeadRtl = 8;
// Used when the band is narrower than the computed start.
constexpr int kBarNarrowStart = 12;
constexpr int kBarFlatStart = 6;
// The band image holds an active and an inactive frame, stacked vertically.
constexpr int kBarFrames = 2;

// Owner-drawn item measures.
constexpr int kItemExtra = 12;
// Added when the menu has no image list.
constexpr int kItemNoImagesExtra = 23;
constexpr int kGlyphInset = 1;
constexpr int kTextGap = 3;
constexpr int kTextRightGap = 1;
constexpr int kShortCutGap = 10;

// Items that are hidden, disabled or without a caption can't be opened or reached by keys.
bool CanOpen(const TMenuBarItem& item) { return item.Visible && item.Enabled && !item.Caption.empty(); }

// Reflects r about the horizontal centre of within: inside 0..100, a rectangle 5..21 becomes
// 79..95.
TRect Mirror(const TRect& r, const TRect& within)
{
    return {within.Left + within.Right - r.Right, r.Top, within.Left + within.Right - r.Left, r.Bottom};
}

} // namespace

// With a band image whose TileLeftMenu is 10, the start is 14 (18 right to left for TileRightMenu
// 10); a band only 12 wide falls back to kBarNarrowStart.
int MenuBarStart(const TMenuBarSkin& skin, int bandWidth, bool rightToLeft)
{
    if (!skin.Image || skin.Image->Empty())
        return kBarFlatStart;
    const int start = rightToLeft ? skin.TileRightMenu + kBarLeadRtl : skin.TileLeftMenu + kBarLead;
    return bandWidth < start ? kBarNarrowStart : start;
}

std::vector<TRect> LayoutMenuBar(std::span<const TMenuBarItem> items, const TMenuBarSkin& skin, int bandWidth,
                                 int bandHeight, bool rightToLeft)
{
    std::vector<TRect> rects;
    rects.reserve(items.size());
    const int start = MenuBarStart(skin, bandWidth, rightToLeft);
    // Right to left, x begins start pixels from the right edge and moves leftwards.
    int x = rightToLeft ? bandWidth - start : start;
    for (const TMenuBarItem& item : items) {
        if (!item.Visible) {
            // A hidden item gets an empty rectangle so that rects stay index-aligned with items;
            // an empty rectangle never hits.
            rects.push_back({});
            continue;
        }
        // An item without measured text gets zero width and takes no room.
        const int width = item.TextWidth > 0 ? item.TextWidth + kMenuItemPadding : 0;
        if (rightToLeft) {
            rects.push_back({x - width, 0, x, bandHeight - 1});
            x -= width;
        } else {
            rects.push_back({x, 0, x + width, bandHeight - 1});
            x += width;
        }
    }
    return rects;
}

TBitmap ComposeMenuBarBackground(const TMenuBarSkin& skin, int bandWidth, int bandHeight, bool active)
{
    if (bandWidth <= 0 || bandHeight <= 0)
        return {};
    if (!skin.Image || skin.Image->Empty()) {
        TBitmap band(bandWidth, bandHeight);
        band.Fill(ResolveColour(skin.Menubar));
        return band;
    }
    TNineSlice slice;
    slice.Image = skin.Image;
    // Only the left and right edges are kept unstretched; the whole height is the middle.
    slice.Margins = {skin.TileLeftMenu, 0, skin.TileRightMenu, 0};
    slice.VerticalFrames = true;
    slice.Tile = skin.TileMenu;
    slice.FrameCount = kBarFrames;
    // Frame 1 is the active look, frame 2 the inactive one.
    slice.FrameNumber = active ? 1 : 2;
    return ComposeNineSlice(bandWidth, bandHeight, slice);
}

int MenuBarHitTest(std::span<const TMenuBarItem> items, std::span<const TRect> rects, int x, int y)
{
    // Only the first min(items, rects) pairs are tested; rectangles are half-open, right and
    // bottom excluded.
    const std::size_t n = std::min(items.size(), rects.size());
    for (std::size_t i = 0; i < n; ++i) {
        const TRect& r = rects[i];
        if (!items[i].Caption.empty() && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return static_cast<int>(i);
    }
    return -1;
}

wchar_t MenuAccelerator(std::wstring_view caption)
{
    // "&&" is a literal ampersand and is skipped, so "R&&D" has no mnemonic while "Save &As" gives
    // 'A'; a final '&' gives nothing.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] != L'&')
            return static_cast<wchar_t>(std::towupper(caption[i + 1]));
        ++i;
    }
    return 0;
}

// Drops each '&' that has a following character and keeps that character, so "&File" shows "File"
// and "&&" shows "&"; a final '&' stays.
std::wstring MenuDisplayText(std::wstring_view caption)
{
    std::wstring text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

// A zero character picks the first openable item; otherwise the match is case-insensitive.
int FindMenuAccelItem(std::span<const TMenuBarItem> items, wchar_t ch)
{
    const wchar_t wanted = static_cast<wchar_t>(std::towupper(ch));
    for (std::size_t i = 0; i < items.size(); ++i)
        if (CanOpen(items[i]) && (ch == 0 || MenuAccelerator(items[i].Caption) == wanted))
            return static_cast<int>(i);
    return -1;
}

// The search begins just after the selected item and wraps. With four items, item 1 selected and
// matches at 0 and 3, the scan goes 2, 3, 0, 1, giving item 3 and not unique. The second value is
// true only for a single match, so the caller can open it at once.
TMenuCharAnswer MenuCharChoice(std::span<const TMenuBarItem> items, wchar_t ch, int selected)
{
    const int n = static_cast<int>(items.size());
    const wchar_t wanted = static_cast<wchar_t>(std::towupper(ch));
    if (ch == 0 || n == 0)
        return {};
    auto matches = [&](int i) {
        const TMenuBarItem& item = items[static_cast<std::size_t>(i)];
        return CanOpen(item) && MenuAccelerator(item.Caption) == wanted;
    };
    // No valid selection starts the scan at item 0.
    const int from = selected >= 0 && selected < n ? selected : n - 1;
    int first = -1, count = 0;
    for (int step = 1; step <= n; ++step) {
        const int i = (from + step) % n;
        if (!matches(i))
            continue;
        if (first < 0)
            first = i;
        ++count;
    }
    return {first, first >= 0 && count == 1};
}

int NextMenuBarItem(std::span<const TMenuBarItem> items, int current, TMenuStep step, bool rightToLeft)
{
    const int n = static_cast<int>(items.size());
    if (n == 0)
        return -1;
    bool forward = step == TMenuStep::msNext;
    if (rightToLeft)
        forward = !forward;
    // Adding n - 1 modulo n steps back one place; right to left swaps the direction.
    const int delta = forward ? 1 : n - 1;
    // Without a valid current item, a forward walk starts at n - 1, so its first step lands on
    // item 0, and a backward walk lands on n - 1. The current item itself is never returned; -1
    // means no other item can be opened.
    int i = current < 0 || current >= n ? (forward ? n - 1 : 0) : current;
    for (int steps = 0; steps < n; ++steps) {
        i = (i + delta) % n;
        if (i != current && CanOpen(items[static_cast<std::size_t>(i)]))
            return i;
    }
    return -1;
}

int MeasureMenuItemWidth(int textWidth, int skinLeftMargin, bool hasImageList)
{
    // For example, text 50 wide, margin 4 and no image list give 50 + 4 + 12 + 23 = 89.
    return textWidth + skinLeftMargin + kItemExtra + (hasImageList ? 0 : kItemNoImagesExtra);
}

TMenuItemLayout LayoutMenuItem(const TRect& item, int skinLeftMargin, int imageWidth, bool checked,
                               bool rightToLeft)
{
    // The glyph square takes the image width, or kMenuGlyphSide without images; a checked item
    // gets at least kMenuGlyphSide so the check mark fits.
    int side = imageWidth > 0 ? imageWidth : kMenuGlyphSide;
    if (checked)
        side = std::max(side, kMenuGlyphSide);
    TMenuItemLayout layout;
    const int left = item.Left + kGlyphInset + skinLeftMargin;
    const int top = item.Top + kGlyphInset;
    layout.Glyph = {left, top, left + side, top + side};
    layout.Text = {layout.Glyph.Right + kTextGap, item.Top, item.Right - kTextRightGap, item.Bottom};
    layout.ShortCutRight = item.Right - kShortCutGap;
    if (rightToLeft) {
        layout.Glyph = Mirror(layout.Glyph, item);
        layout.Text = Mirror(layout.Text, item);
        // The shortcut's right edge is reflected about the item's centre, as Mirror does for the
        // rectangles.
        layout.ShortCutRight = item.Left + item.Right - layout.ShortCutRight;
    }
    return layout;
}

TBitmap ComposeMenuItem(const TMenuItemSkin& skin, int width, int height, bool selected, bool separator)
{
    if (width <= 0 || height <= 0)
        return {};
    TBitmap item(width, height);
    // The background image is stretched whole over the item; without it the item is filled with
    // the menu colour.
    if (skin.Background && !skin.Background->Empty())
        StretchCopy(item, {0, 0, width, height}, *skin.Background,
                    {0, 0, skin.Background->Width(), skin.Background->Height()});
    else
        item.Fill(ResolveColour(skin.Menu));
    if (separator) {
        // A dark line just above the middle and a light one below it, when the item is tall enough
        // for both.
        const int y = height / 2 - 1;
        for (int x = 0; x < width; ++x) {
            item.SetPixel(x, y, ResolveColour(skin.SeparatorDark));
            if (y + 1 < height)
                item.SetPixel(x, y + 1, ResolveColour(skin.SeparatorLight));
        }
        return item;
    }
    if (skin.Image && !skin.Image->Empty()) {
        TNineSlice slice;
        slice.Image = skin.Image;
        slice.Margins = {skin.LeftWidth, 0, skin.RightWidth, 0};
        slice.FrameCount = kMenuItemFrames;
        // The selected state uses frame kMenuItemFrameSelected, any other state frame 1; the face
        // is drawn transparently over the background.
        slice.FrameNumber = selected ? kMenuItemFrameSelected : 1;
        const TBitmap face = ComposeNineSlice(width, height, slice);
        DrawTransparent(item, 0, 0, face, {0, 0, width, height});
    }
    return item;
}

TMenuItemSkin MenuItemSkinOf(const TSkinModel& model)
{
    TMenuItemSkin look;
    if (const TDataSkinObject* skin = model.MenuItem.get(); skin && !skin->Image.Empty()) {
        // Points at the model's own image rather than copying its pixels; an item with an empty
        // image gets no face.
        look.Image = &skin->Image;
        look.LeftWidth = skin->LeftWidth;
        look.RightWidth = skin->RightWidth;
    }
    look.Menu = model.Colour(scMenu);
    look.SeparatorDark = model.Colour(scButtonShadow);
    look.SeparatorLight = model.Colour(scButtonHilight);
    return look;
}

TColor MenuItemTextColour(const TSkinModel& model, bool selected, bool disabled)
{
    const TDataSkinObject* skin = model.MenuItem.get();
    // Disabled text always uses the button-shadow colour, whatever the item gives.
    if (disabled)
        return ResolveColour(model.Colour(scButtonShadow));
    // The item's own second colours (mouse-over when selected) win when the skin gives them;
    // otherwise the highlight-text or menu-text slot is used.
    const TColor own = skin ? (selected ? skin->MouseOverColour2 : skin->NormalColour2) : clSkinNone;
    return ResolveColour(own != clSkinNone ? own : model.Colour(selected ? scHilightText : scMenuText));
}

} // namespace orlent
