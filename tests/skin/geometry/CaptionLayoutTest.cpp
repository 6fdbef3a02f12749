// Caption text layout and the frame composition, with a text device that
// measures by a fixed width per character and marks where it draws.
#include "skin/geometry/CaptionLayout.h"
#include "skin/geometry/FrameCompose.h"
#include "tests/skin/FrameTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace orlent;

namespace {

// Text device for the tests. MeasureText records the text and always returns size. PaintText logs
// each call and fills the clipped rectangle with the text colour, so tests can find drawn text by
// pixel.
class MarkingDevice : public TCaptionTextDevice {
public:
    TTextSize size{50, 14};
    std::wstring measured;
    struct Drawn {
        TRect rect;
        std::wstring text;
        TColor colour;
        unsigned format;
    };
    std::vector<Drawn> drawn;

    TTextSize MeasureText(std::wstring_view text) override
    {
        measured = text;
        return size;
    }
    void PaintText(TBitmap& target, const TRect& rect, std::wstring_view text, TColor colour,
                  unsigned format) override
    {
        drawn.push_back({rect, std::wstring(text), colour, format});
        // The clipping keeps fills of rectangles that reach outside the target, such as a negative
        // Left, inside the bitmap.
        for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, target.Height()); ++y)
            for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, target.Width()); ++x)
                target.SetPixel(x, y, colour);
    }
};

TEST(CaptionLayout, AlignmentDirectionReserveClippingAndDialogShift)
{
    // Area 200 x 30 at x = 10; shift 8, right clip 100, background sides 3
    // and 4, so a text measured 50 wide takes 57.
    const TRect area{10, 0, 210, 30};
    TCaptionTitle title;
    title.TextShift = 8;
    title.TextRightClip = 100;
    title.TXTBackleft = 3;
    title.TXTBackRight = 4;
    struct Case {
        const char* what;
        int align, width, reserve;
        bool rtl, popup;
        int kind;
        TRect expected;
    };
    // Worked case "left": 10 + 8 = 18, right edge 18 + 57 = 75, top (30 - 14) / 2 = 8. "centre"
    // starts at 10 + (200 - 57) / 2 = 81 and stops at the clip, 10 + 100 = 110. When too wide,
    // (200 - 307) / 2 truncates to -53, giving a left edge of -43.
    const Case cases[] = {
        {"left", 0, 50, 0, false, false, 0, {18, 8, 75, 22}},
        {"centre, cut at the right clip", 1, 50, 0, false, false, 0, {81, 8, 110, 22}},
        {"right", 2, 50, 0, false, false, 0, {53, 8, 110, 22}},
        {"centre, wider than the strip", 1, 300, 0, false, false, 0, {-43, 8, 110, 22}},
        {"dialog, left", 0, 50, 0, false, false, 3, {2, 8, 75, 22}},
        {"dialog, centre", 1, 50, 0, false, false, 3, {81, 8, 110, 22}},
        {"rtl left", 0, 50, 40, true, false, 0, {123, 8, 180, 22}},
        {"rtl centre", 1, 50, 40, true, false, 0, {71, 8, 128, 22}},
        {"rtl right", 2, 50, 40, true, false, 0, {28, 8, 85, 22}},
        {"rtl, wider than the room", 0, 300, 40, true, false, 0, {28, 8, 180, 22}},
        {"pop-up, clear of the buttons", 1, 50, 40, false, true, 0, {81, 8, 138, 22}},
        {"pop-up, cut before the buttons", 1, 150, 40, false, true, 0, {31, 8, 165, 22}},
        {"pop-up, reserve of 5 cuts nothing", 0, 150, 5, false, true, 0, {18, 8, 175, 22}},
        {"rtl pop-up", 2, 50, 40, true, true, 0, {28, 8, 85, 22}},
    };
    for (const Case& c : cases) {
        title.TextAlignment = c.align;
        // Window kind, direction, pop-up flag and button reserve, in that order. Kind 3 moves
        // left-aligned text from 18 to 2 but leaves centred text where it was.
        const TCaptionWindow window{c.kind, c.rtl, c.popup, c.reserve};
        const TCaptionLayout layout = LayoutCaption(area, {c.width, 14}, title, window);
        EXPECT_EQ(layout.TextRect, c.expected) << c.what;
        // Right-to-left windows get their own text format.
        EXPECT_EQ(layout.Format, c.rtl ? kCaptionFormatRtl : kCaptionFormat) << c.what;
        // The text is drawn inside the background, inset by the two side widths, while the
        // background spans the full area height.
        EXPECT_EQ(layout.DrawRect, (TRect{c.expected.Left + 3, 8, c.expected.Right - 4, 22})) << c.what;
        EXPECT_EQ(layout.BackRect, (TRect{c.expected.Left, 0, c.expected.Right, 30})) << c.what;
    }
}

TEST(CaptionLayout, VerticalPlaceTakesHalfTheVerticalShift)
{
    const TRect area{0, 4, 100, 34};
    TCaptionTitle title;
    // Top is area top + (area height - text height) / 2 + shift / 2. So 4 + 8 = 12; shift 5 adds 2
    // (14); shift -3 truncates to -1 (11); text 31 high in 30 gives -1 / 2 = 0, so 4.
    for (auto [shift, height, top] : {std::tuple{0, 14, 12}, {5, 14, 14}, {-3, 14, 11}, {0, 31, 4}}) {
        title.TextShiftVert = shift;
        EXPECT_EQ(LayoutCaption(area, {10, height}, title, {}).TextRect.Top, top) << shift << " " << height;
    }
}

TEST(CaptionLayout, ReserveAndText)
{
    const TCaptionButtonSlot buttons[] = {
        {1, 30, true, true}, {1, 90, false, true}, {1, 70, true, false}, {0, 80, true, true}, {1, 55, true, true},
    };
    EXPECT_EQ(CaptionReserve(buttons), 55);
    // An empty slot list reserves nothing.
    EXPECT_EQ(CaptionReserve({}), 0);
    // The caption text gets two leading blanks and one trailing blank.
    EXPECT_EQ(CaptionText(L"Orlent"), L"  Orlent ");
}

TEST(CaptionLayout, DrawsTheBackgroundFrameThenTheTextInItsColour)
{
    // Text background: 2 frames of 6 x 2 stacked, tagged 1 and 2 in blue.
    TBitmap back(6, 4);
    // Row y gets blue 1 + y / 2: rows 0 and 1 form frame one (1), rows 2 and 3 frame two (2).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            back.SetPixel(x, y, MakeColor(0, 0, 1 + y / 2));
    TCaptionTitle title;
    title.TextBack = &back;
    title.TXTBackleft = 2;
    title.TXTBackRight = 2;
    MarkingDevice device;
    device.size = {20, 10};
    TBitmap strip(100, 20);
    const TRect area{0, 0, 100, 20};
    // Drawn inactive (false) with text colours 9,9,9 and 7,7,7; the text must come out in the
    // second.
    const TCaptionLayout layout = DrawCaptionText(strip, area, L"abc", device, title, {}, false, MakeColor(9, 9, 9),
                                                  MakeColor(7, 7, 7));
    EXPECT_EQ(device.measured, L"  abc ");
    ASSERT_EQ(device.drawn.size(), 1u);
    EXPECT_EQ(device.drawn[0].colour, MakeColor(7, 7, 7));
    EXPECT_EQ(device.drawn[0].rect, layout.DrawRect);
    // The background is 20 for the text plus 2 + 2 = 24 wide, and the width measured is that of
    // the padded caption.
    EXPECT_EQ(layout.BackRect, (TRect{0, 0, 24, 20}));
    EXPECT_EQ(strip.Pixel(1, 0), MakeColor(0, 0, 2));  // inactive frame of the background, above the text
    // DrawRect starts at x 2 and y (20 - 10) / 2 = 5, so (3, 6) lies in the text.
    EXPECT_EQ(strip.Pixel(3, 6), MakeColor(7, 7, 7));
    // Beyond the background, the strip stays zero.
    EXPECT_EQ(strip.Pixel(30, 0), 0);
}

// Four one-colour pieces around a 40 x 30 window with a menu bar.
struct FrameFixture : ::testing::Test {
    static TBitmap Solid(int w, int h, TColor c)
    {
        TBitmap b(w, h);
        b.Fill(c);
        return b;
    }
    // The piece colours differ only in red, so a pixel tells which piece drew it.
    const TColor kLeft = MakeColor(10, 0, 0), kRight = MakeColor(20, 0, 0), kTop = MakeColor(30, 0, 0), kBottom = MakeColor(40, 0, 0);
    const TColor kBack = MakeColor(200, 200, 200), kClient = MakeColor(1, 1, 1), kText = MakeColor(0, 99, 0);
    TBitmap left = Solid(3, 10, kLeft), right = Solid(3, 10, kRight), top = Solid(10, 8, kTop),
            bottom = Solid(10, 2, kBottom);
    TBorderPieces pieces;
    TFrameLook look;
    MarkingDevice device;
    TBitmap window = Solid(40, 30, kClient);
    void SetUp() override
    {
        pieces.Left = {&left, 1};
        pieces.Right = {&right, 1};
        pieces.Top = {&top, 1};
        pieces.Bottom = {&bottom, 1};
        look.Pieces = &pieces;
        look.Metrics = ComputeFrameMetrics(pieces, 0, 4);
        look.Background = kBack;
        look.TitleTextActive = kText;
        device.size = {6, 4};
    }
};

TEST_F(FrameFixture, PiecesStripAndMenuBandAroundAnUntouchedClient)
{
    std::vector<std::string> order;
    TFrameHooks hooks;
    // The hook receives the 8-high caption strip after the text is drawn. What it paints must show
    // in the window, so the strip reaches the window only after the hook has run.
    hooks.DrawCaptionButtons = [&](TBitmap& strip, const TCaptionLayout& caption) {
        order.push_back("buttons");
        EXPECT_EQ(strip.Height(), 8);
        EXPECT_EQ(strip.Pixel(caption.DrawRect.Left, caption.DrawRect.Top), kText); // text is already there
        strip.SetPixel(30, 3, MakeColor(0, 0, 77));
    };
    const TCaptionLayout caption = PaintFrame(window, look, L"x", device, hooks);
    EXPECT_EQ(window.Pixel(1, 15), kLeft);
    EXPECT_EQ(window.Pixel(1, 2), kLeft);     // the strip keeps what the side pieces drew
    EXPECT_EQ(window.Pixel(38, 15), kRight);
    EXPECT_EQ(window.Pixel(20, 29), kBottom);
    EXPECT_EQ(window.Pixel(20, 1), kTop);
    // (20, 10) lies between the top strip and the client; with no DrawMenuBar hook it is filled
    // with Background.
    EXPECT_EQ(window.Pixel(20, 10), kBack);   // menu band without a menu-bar painter
    EXPECT_EQ(window.Pixel(20, 20), kClient);
    EXPECT_EQ(window.Pixel(30, 3), MakeColor(0, 0, 77));
    EXPECT_EQ(window.Pixel(caption.DrawRect.Left, caption.DrawRect.Top), kText);
    // Only the button hook was set, and it runs exactly once.
    EXPECT_EQ(order, std::vector<std::string>{"buttons"});
}

TEST_F(FrameFixture, InactiveFrameDrawsSecondFramesAndInactiveText)
{
    // Three one-column frames: column 0 in kLeft and columns 1 and 2 in another red, so the
    // inactive frame shows the second colour.
    TBitmap twoFrames(3, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 3; ++x)
            twoFrames.SetPixel(x, y, x < 1 ? kLeft : MakeColor(11, 0, 0));
    pieces.Left = {&twoFrames, 3};
    look.Active = false;
    look.TitleTextNoActive = MakeColor(0, 55, 0);
    PaintFrame(window, look, L"x", device);
    EXPECT_EQ(window.Pixel(0, 15), MakeColor(11, 0, 0));
    ASSERT_EQ(device.drawn.size(), 1u);
    EXPECT_EQ(device.drawn[0].colour, MakeColor(0, 55, 0));
}

// When minimized, only the caption strip is painted over the background: the sides and bottom show
// Background, and the menu hook is never called.
TEST_F(FrameFixture, MinimizedWindowGetsOnlyItsCaptionOverTheBackground)
{
    TFrameHooks hooks;
    bool menu = false;
    hooks.DrawMenuBar = [&](TBitmap&, const TRect&) { menu = true; };
    look.Minimized = true;
    PaintFrame(window, look, L"x", device, hooks);
    EXPECT_EQ(window.Pixel(1, 15), kBack);
    EXPECT_EQ(window.Pixel(20, 29), kBack);
    EXPECT_EQ(window.Pixel(20, 1), kTop);
    EXPECT_FALSE(menu);
}

TEST_F(FrameFixture, NothingWithoutPieces)
{
    // Without pieces the window keeps its pixels and no text is drawn.
    look.Pieces = nullptr;
    PaintFrame(window, look, L"x", device);
    EXPECT_EQ(window.Pixel(0, 0), kClient);
    EXPECT_TRUE(device.drawn.empty());
}

TEST_F(FrameFixture, WindowSmallerThanItsFrameDrawsWhatFits)
{
    // A 4 x 6 window is smaller than the frame (top 8 high, sides 3 wide), yet the edge columns of
    // its last row still show the side pieces.
    TBitmap tiny(4, 6);
    PaintFrame(tiny, look, L"a long caption", device);
    EXPECT_EQ(tiny.Pixel(0, 5), kLeft);
    EXPECT_EQ(tiny.Pixel(3, 5), kRight);
}

} // namespace
