// Skinned menu rules on plain values: the menu bar's band, item layout, hit
// tests, accelerators and arrow-key moves, and owner-drawn popup items.
#include "skin/paint/caption/WinSkinMenu.h"
#include "tests/skin/SkinFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orlent;

namespace {

// Builds a vector from a braced list so each test can write its items inline. The fields are
// caption, visible, enabled and width.
std::vector<TMenuBarItem> Items(std::initializer_list<TMenuBarItem> list) { return list; }

// MenuBarStart is checked as the offset of the first item from the edge where layout begins. The
// flat-band cases give 6 whatever the side widths or direction, which matches the 6 and 294 used
// by the layout test below.
TEST(MenuBarLayout, StartOfTheFirstItem)
{
    TBitmap image(24, 44);
    struct Case {
        bool withImage;
        int left, right, bandWidth;
        bool rtl;
        int start;
    };
    const Case cases[] = {
        {true, 1, 1, 300, false, 5},
        {true, 7, 3, 300, true, 11},
        {true, 20, 3, 22, false, 12},  // band narrower than the start
        {true, 3, 20, 25, true, 12},
        {false, 20, 20, 300, false, 6}, // flat band
        {false, 20, 20, 300, true, 6},
    };
    for (const Case& c : cases) {
        TMenuBarSkin skin{c.withImage ? &image : nullptr, c.left, c.right};
        EXPECT_EQ(MenuBarStart(skin, c.bandWidth, c.rtl), c.start) << c.left << "/" << c.rtl;
    }
}

// Visible items with a caption are laid out side by side, each taking its width plus 10: File 20
// covers 6..36 and Edit 25 covers 36..71. A disabled item still takes room. A hidden item gets an
// empty rect, and an empty caption of width 0 gets a zero-width rect. Bottoms are one less than
// the band height, so 20 gives 19. In RTL the same widths run leftwards from 294.
TEST(MenuBarLayout, ItemsLeftToRightAndRightToLeft)
{
    const auto items = Items({{L"&File", true, true, 20}, {L"Hidden", false, true, 30}, {L"", true, true, 0},
                              {L"&Edit", true, false, 25}});
    const TMenuBarSkin flat{};
    EXPECT_EQ(LayoutMenuBar(items, flat, 300, 20, false),
              (std::vector<TRect>{{6, 0, 36, 19}, {}, {36, 0, 36, 19}, {36, 0, 71, 19}}));
    EXPECT_EQ(LayoutMenuBar(items, flat, 300, 20, true),
              (std::vector<TRect>{{264, 0, 294, 19}, {}, {264, 0, 264, 19}, {229, 0, 264, 19}}));
}

TEST(MenuBarLayout, HitTestSkipsEmptyCaptionsAndInvisibleItems)
{
    const auto items = Items({{L"&File", true, true, 20}, {L"", true, true, 8}, {L"Hidden", false, true, 30},
                              {L"&View", true, true, 20}});
    const TMenuBarSkin flat{};
    const auto rects = LayoutMenuBar(items, flat, 300, 20, false);
    struct Case {
        int x, y, item;
    };
    // Right and bottom edges are outside: (35,18) hits File, but x 36 and y 19 miss. The space
    // held by the empty-caption item returns -1. Points before the start or above the band also
    // miss.
    const Case cases[] = {{6, 0, 0},   {35, 18, 0}, {36, 5, -1}, {50, 5, -1}, {54, 5, 3},
                          {83, 5, 3},  {84, 5, -1}, {10, 19, -1}, {5, 5, -1}, {10, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarHitTest(items, rects, c.x, c.y), c.item) << c.x << "," << c.y;
}

// The bar image holds two frames stacked vertically, each 2 rows high. The active frame is on top
// and the inactive one below. The 2-pixel side columns keep their colours 1 and 3 at the ends, and
// the middle colour 2 fills the 30-pixel width. Without an image, the fill colour is used. A zero
// width gives an empty bitmap.
TEST(MenuBarLayout, BackgroundIsTheBarImageOrAFlatFill)
{
    // Two frames stacked: active blue-ish on top, inactive below; side parts 2 px.
    TBitmap image(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            image.SetPixel(x, y, MakeColor(x < 2 ? 1 : x >= 6 ? 3 : 2, y < 2 ? 10 : 20, 0));
    TMenuBarSkin skin{&image, 2, 2, true, MakeColor(9, 9, 9)};
    const TBitmap active = ComposeMenuBarBackground(skin, 30, 6, true);
    ASSERT_EQ(active.Width(), 30);
    EXPECT_EQ(active.Pixel(0, 0), MakeColor(1, 10, 0));
    EXPECT_EQ(active.Pixel(15, 5), MakeColor(2, 10, 0));
    EXPECT_EQ(active.Pixel(29, 3), MakeColor(3, 10, 0));
    EXPECT_EQ(ComposeMenuBarBackground(skin, 30, 6, false).Pixel(15, 0), MakeColor(2, 20, 0));
    skin.Image = nullptr;
    EXPECT_EQ(ComposeMenuBarBackground(skin, 30, 6, true).Pixel(17, 4), MakeColor(9, 9, 9));
    EXPECT_TRUE(ComposeMenuBarBackground(skin, 0, 6, true).Empty());
}

TEST(MenuAccelerators, CaptionsAndItemSearch)
{
    struct Case {
        std::wstring caption;
        wchar_t accel;
        std::wstring shown;
    };
    // The letter after a single "&" is the accelerator, returned upper-cased so "(&f)" gives 'F'.
    // A "&&" is a literal ampersand and is never an accelerator. A trailing "&" yields none and
    // stays in the shown text.
    const Case cases[] = {
        {L"&File", L'F', L"File"},     {L"E&dit", L'D', L"Edit"},      {L"Fish && &Chips", L'C', L"Fish & Chips"},
        {L"No accel", 0, L"No accel"}, {L"Trailing&", 0, L"Trailing&"}, {L"文件(&f)", L'F', L"文件(f)"},
        {L"&&", 0, L"&"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuAccelerator(c.caption), c.accel);
        EXPECT_EQ(MenuDisplayText(c.caption), c.shown);
    }
    const auto items = Items({{L"&File", true, false, 20}, {L"&Edit", false, true, 20}, {L"&View", true, true, 20},
                              {L"&Fonts", true, true, 20}, {L"E&xtra", true, true, 20}});
    // The search ignores letter case and only matches items that are both visible and enabled. A
    // zero character picks the first such item.
    EXPECT_EQ(FindMenuAccelItem(items, L'f'), 3);  // the disabled File opens nothing
    EXPECT_EQ(FindMenuAccelItem(items, L'E'), -1); // the hidden Edit neither
    EXPECT_EQ(FindMenuAccelItem(items, L'x'), 4);
    EXPECT_EQ(FindMenuAccelItem(items, 0), 2);     // no character: the first item that opens
    EXPECT_EQ(FindMenuAccelItem(items, L'q'), -1);
}

// Letters typed into an open menu of owner-drawn items.
TEST(MenuAccelerators, KeyInAnOpenMenu)
{
    // 0 &Open, 1 separator, 2 &Print (disabled), 3 &Save, 4 Save &As, 5 &Quit && &Run, 6 &Zoom (hidden)
    const auto items = Items({{L"&Open", true, true, 0}, {L"", true, true, 0}, {L"&Print", true, false, 0},
                              {L"&Save", true, true, 0}, {L"Save &As", true, true, 0}, {L"&Quit && Run", true, true, 0},
                              {L"&Zoom", false, true, 0}});
    struct Case {
        wchar_t key;
        int selected;
        TMenuCharAnswer answer;
    };
    // A letter that matches exactly one openable item gives that index with true, whatever is
    // selected: 'O' with item 3 selected still gives 0. Disabled and hidden items never match.
    const Case cases[] = {
        {L'o', -1, {0, true}},  // the one match is chosen, in either case
        {L'O', 3, {0, true}},
        {L'a', -1, {4, true}},
        {L'q', -1, {5, true}},  // "&&" is no accelerator, the "&Q" before it is
        {L'p', -1, {-1, false}}, // a disabled item is not chosen
        {L'z', -1, {-1, false}}, // nor a hidden one
        {L'x', -1, {-1, false}},
        {0, -1, {-1, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuCharChoice(items, c.key, c.selected), c.answer) << static_cast<int>(c.key);

    // Two items share a letter: each press selects the next one, wrapping.
    const auto twice = Items({{L"&Save", true, true, 0}, {L"&Open", true, true, 0}, {L"&Send", true, true, 0}});
    // When several items share a letter, the answer is the next match after the selection,
    // wrapping around, and the flag is false. With Open (1) selected, 's' goes to Send (2). A
    // selection of 9 lies past the end and counts as none. An empty list gives a
    // default-constructed answer.
    EXPECT_EQ(MenuCharChoice(twice, L's', -1), (TMenuCharAnswer{0, false}));
    EXPECT_EQ(MenuCharChoice(twice, L's', 0), (TMenuCharAnswer{2, false}));
    EXPECT_EQ(MenuCharChoice(twice, L's', 1), (TMenuCharAnswer{2, false}));
    EXPECT_EQ(MenuCharChoice(twice, L's', 2), (TMenuCharAnswer{0, false}));
    EXPECT_EQ(MenuCharChoice(twice, L's', 9), (TMenuCharAnswer{0, false}));  // a selection out of range counts as none
    EXPECT_EQ(MenuCharChoice(std::span<const TMenuBarItem>{}, L's', -1), TMenuCharAnswer{});
}

TEST(MenuBarNavigation, ArrowsWrapAndSkipItemsThatCannotOpen)
{
    const auto items = Items({{L"&File", true, true, 20}, {L"&Edit", true, false, 20}, {L"&View", true, true, 20},
                              {L"", true, true, 0}, {L"&Help", true, true, 20}});
    struct Case {
        int current;
        TMenuStep step;
        bool rtl;
        int next;
    };
    using S = TMenuStep;
    // Disabled Edit and the empty-caption item at 3 are skipped, and moves wrap at both ends. In
    // RTL, msNext moves toward lower indices, so from 0 it goes to 4. A current of -1 steps to the
    // first openable item.
    const Case cases[] = {
        {0, S::msNext, false, 2},     {2, S::msNext, false, 4},     {4, S::msNext, false, 0},
        {0, S::msPrevious, false, 4}, {2, S::msPrevious, false, 0}, {0, S::msNext, true, 4},
        {4, S::msPrevious, true, 0},  {-1, S::msNext, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextMenuBarItem(items, c.current, c.step, c.rtl), c.next) << c.current;
    // When File is the only item that can open, there is nowhere to move and the result is -1, as
    // it is for an empty bar.
    const auto single = Items({{L"&File", true, true, 20}, {L"&Edit", true, false, 20}});
    EXPECT_EQ(NextMenuBarItem(single, 0, TMenuStep::msNext, false), -1);
    EXPECT_EQ(NextMenuBarItem({}, 0, TMenuStep::msNext, false), -1);
}

TEST(MenuItems, MeasureAndLayout)
{
    // The expected widths are fixed values for a text width of 50. The other arguments change the
    // result by 19.
    EXPECT_EQ(MeasureMenuItemWidth(50, 4, true), 66);
    EXPECT_EQ(MeasureMenuItemWidth(50, 0, false), 85);
    // In the 120-wide item, the 16-pixel glyph sits 1 pixel below the top. The text starts 3
    // pixels after the glyph and stops 1 pixel short of the right edge. The shortcut ends 10
    // pixels in from the right.
    const TRect item{0, 20, 120, 40};
    const TMenuItemLayout plain = LayoutMenuItem(item, 4, 0, false, false);
    EXPECT_EQ(plain.Glyph, (TRect{5, 21, 21, 37}));
    EXPECT_EQ(plain.Text, (TRect{24, 20, 119, 40}));
    EXPECT_EQ(plain.ShortCutRight, 110);
    EXPECT_EQ(LayoutMenuItem(item, 0, 12, false, false).Glyph, (TRect{1, 21, 13, 33}));
    EXPECT_EQ(LayoutMenuItem(item, 0, 12, true, false).Glyph, (TRect{1, 21, 17, 37}));  // checked: at least 16
    // RTL mirrors the layout: the glyph ends at 115, 5 pixels from the right. The text runs from 1
    // up to 3 pixels before the glyph. The shortcut's right bound moves to 10.
    const TMenuItemLayout rtl = LayoutMenuItem(item, 4, 0, false, true);
    EXPECT_EQ(rtl.Glyph, (TRect{99, 21, 115, 37}));
    EXPECT_EQ(rtl.Text, (TRect{1, 20, 96, 40}));
    EXPECT_EQ(rtl.ShortCutRight, 10);
}

TEST(MenuItems, ComposedFramesBackgroundAndSeparator)
{
    // Five frames of 6 x 4, 1 px side parts; frame k is MakeColor(k, k, k) with a magenta middle pixel in frame 1.
    TBitmap image(30, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 30; ++x)
            image.SetPixel(x, y, MakeColor(x / 6 + 1, x / 6 + 1, x / 6 + 1));
    image.SetPixel(3, 2, clMagenta);
    TMenuItemSkin skin{&image, 1, 1, nullptr, MakeColor(200, 201, 202), MakeColor(50, 50, 50), MakeColor(250, 250, 250)};
    const TBitmap normal = ComposeMenuItem(skin, 40, 8, false, false);
    EXPECT_EQ(normal.Pixel(0, 0), MakeColor(1, 1, 1));
    EXPECT_EQ(normal.Pixel(20, 1), MakeColor(1, 1, 1));
    const TBitmap selected = ComposeMenuItem(skin, 40, 8, true, false);
    EXPECT_EQ(selected.Pixel(20, 1), MakeColor(4, 4, 4));
    EXPECT_EQ(selected.Pixel(39, 7), MakeColor(4, 4, 4));
    // The magenta pixel lets the Menu colour through.
    bool sawMenu = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x)
            sawMenu = sawMenu || normal.Pixel(x, y) == MakeColor(200, 201, 202);
    EXPECT_TRUE(sawMenu);
    // A separator is drawn on the Menu colour: the shadow colour sits on row 3 and the highlight
    // on row 4 of the 8-pixel item.
    const TBitmap separator = ComposeMenuItem(skin, 40, 8, false, true);
    EXPECT_EQ(separator.Pixel(10, 3), MakeColor(50, 50, 50));
    EXPECT_EQ(separator.Pixel(10, 4), MakeColor(250, 250, 250));
    EXPECT_EQ(separator.Pixel(10, 0), MakeColor(200, 201, 202));
    // A background image replaces the Menu colour; no item image leaves it plain.
    TBitmap back = test::BandedImage(4, 4);
    skin.Image = nullptr;
    skin.Background = &back;
    // With no item image, the selected pixel is expected to come from the background image rather
    // than from the Menu colour.
    EXPECT_EQ(ComposeMenuItem(skin, 40, 8, true, false).Pixel(5, 5), back.Pixel(0, 2));
    EXPECT_TRUE(ComposeMenuItem(skin, 0, 8, true, false).Empty());
}

} // namespace
