// The skinned push button on plain values: frame choice, the click protocol,
// text colour and layout, and the face composed from the skin image.
#include "skin/paint/controls/SkinButton.h"
#include "tests/skin/FrameTestUtil.h"
#include "tests/skin/SkinFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orlent;
using namespace orlent::test;

namespace {

TEST(ButtonFrame, FirstConditionThatHoldsWins)
{
    struct Row {
        TButtonLook look;
        int frame;
    };
    // Rows follow the priority: disabled gives 3 even with every other flag set, pressed gives 2
    // over hover and focus, hover gives 4 over focus and default, focus or default alone give 5,
    // and none of them 1.
    const Row rows[] = {
        {{.Enabled = false, .Pressed = true, .MouseOver = true, .Focused = true, .Default = true}, 3},
        {{.Enabled = false}, 3},
        {{.Pressed = true, .MouseOver = true, .Focused = true}, 2},
        {{.MouseOver = true, .Focused = true, .Default = true}, 4},
        {{.Focused = true}, 5},
        {{.Default = true}, 5},
        {{}, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ButtonFrame(row.look), row.frame) << &row - rows;
}

// Counts of click and repaint flags over one event run, plus the state left at the end.
struct Outcome {
    int clicks = 0;
    int repaints = 0;
    TButtonState state;
};

// Each event is fed with the button already focused, so no run gets beFocus.
Outcome RunEvents(const std::vector<TButtonEvent>& events, bool enabled = true)
{
    Outcome out;
    for (TButtonEvent e : events) {
        const unsigned effect = out.state.Feed(e, enabled, true);
        out.clicks += (effect & beClick) ? 1 : 0;
        out.repaints += (effect & beRepaint) ? 1 : 0;
    }
    return out;
}

TEST(ButtonState, ClickProtocol)
{
    using E = TButtonEvent;
    struct Row {
        const char* what;
        std::vector<E> events;
        int clicks;
        bool pressedAfter;
        bool overAfter;
    };
    // A release clicks only while a press is still held on the button: leaving, losing focus or
    // losing capture drops it, and a second release has nothing to click. Space never clicks here,
    // the control does that, but held space shows pressed and a mouse release does not end it.
    const Row rows[] = {
        {"click", {E::MouseMove, E::LButtonDown, E::LButtonUp}, 1, false, true},
        {"press released outside", {E::MouseMove, E::LButtonDown, E::MouseMove, E::MouseLeave}, 0, false, false},
        {"release after leaving does not click late", {E::LButtonDown, E::MouseLeave, E::LButtonUp}, 0, false, false},
        {"a second release without a press", {E::LButtonDown, E::LButtonUp, E::LButtonUp}, 1, false, false},
        {"double click is two presses", {E::LButtonDown, E::LButtonUp, E::LButtonDown, E::LButtonUp}, 2, false, false},
        {"space is clicked by the control", {E::SpaceDown, E::SpaceUp}, 0, false, false},
        {"space held shows pressed", {E::MouseMove, E::SpaceDown}, 0, true, true},
        // Space held while Tab moves the focus away: the key comes up elsewhere.
        {"focus lost while space is held", {E::SpaceDown, E::FocusLost}, 0, false, false},
        {"a release after the focus went is no click", {E::SpaceDown, E::FocusLost, E::MouseMove, E::LButtonUp}, 0,
         false, true},
        {"focus lost during a mouse press", {E::MouseMove, E::LButtonDown, E::FocusLost, E::LButtonUp}, 0, false, true},
        {"capture lost during a mouse press", {E::LButtonDown, E::CaptureLost, E::LButtonUp}, 0, false, false},
        {"capture lost while space is held", {E::SpaceDown, E::CaptureLost, E::SpaceUp}, 0, false, false},
        // A press that began elsewhere and is released over the button.
        {"release over the button of a press begun elsewhere", {E::MouseMove, E::LButtonUp}, 0, false, true},
        {"space held, then a release arrives", {E::SpaceDown, E::MouseMove, E::LButtonUp}, 0, true, true},
        {"a press after the lost one clicks again", {E::SpaceDown, E::FocusLost, E::LButtonDown, E::LButtonUp}, 1,
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome out = RunEvents(row.events);
        EXPECT_EQ(out.clicks, row.clicks);
        EXPECT_EQ(out.state.Pressed, row.pressedAfter);
        EXPECT_EQ(out.state.MouseOver, row.overAfter);
    }
}

TEST(ButtonState, EffectsOfSingleMessages)
{
    TButtonState s;
    // Moving in repaints once and always asks to hear when the mouse leaves.
    EXPECT_EQ(s.Feed(TButtonEvent::MouseMove, true, false), beTrackLeave | beRepaint);
    EXPECT_EQ(s.Feed(TButtonEvent::MouseMove, true, false), beTrackLeave);
    // A press focuses an unfocused button and goes on to the control's mouse-down.
    EXPECT_EQ(s.Feed(TButtonEvent::LButtonDown, true, false), beRepaint | beMouseDown | beFocus);
    EXPECT_EQ(s.Feed(TButtonEvent::LButtonDown, true, true), beRepaint | beMouseDown);
    // A disabled button never shows the mouse over it.
    TButtonState disabled;
    // A disabled button gets only beTrackLeave and MouseOver stays false.
    EXPECT_EQ(disabled.Feed(TButtonEvent::MouseMove, false, false), beTrackLeave);
    EXPECT_FALSE(disabled.MouseOver);
    // Losing focus or capture repaints only a pressed button.
    TButtonState idle;
    EXPECT_EQ(idle.Feed(TButtonEvent::FocusLost, true, false), beNone);
    EXPECT_EQ(idle.Feed(TButtonEvent::CaptureLost, true, false), beNone);
    TButtonState held;
    held.Feed(TButtonEvent::SpaceDown, true, true);
    // A press held by space is dropped on focus loss, so the pressed look must be repainted away.
    EXPECT_EQ(held.Feed(TButtonEvent::FocusLost, true, false), beRepaint);
    // With the MouseOver it recorded, the disabled button maps to the disabled frame.
    EXPECT_EQ(ButtonFrame({.Enabled = false, .MouseOver = disabled.MouseOver}), kButtonFrameDisabled);
}

TEST(ButtonTextColour, SkinColoursPerFrameAndGrayWhenDisabled)
{
    const TColor text = MakeColor(1, 2, 3), gray = MakeColor(128, 128, 128);
    TDataSkinButton none;
    TDataSkinButton all;
    // Each Has flag decides whether its colour is used; overOnly's NormalColour2 is set but its
    // flag is not, so frame 1 falls back to text.
    all.HasNormalColour2 = all.HasMouseOverColour2 = all.HasPressedColour2 = true;
    all.NormalColour2 = MakeColor(10, 0, 0);
    all.MouseOverColour2 = MakeColor(20, 0, 0);
    all.PressedColour2 = MakeColor(30, 0, 0);
    TDataSkinButton overOnly;
    overOnly.HasMouseOverColour2 = true;
    overOnly.MouseOverColour2 = MakeColor(20, 0, 0);
    overOnly.NormalColour2 = MakeColor(99, 0, 0); // present in the model, not given by the skin

    struct Row {
        const TDataSkinButton* skin;
        int frame;
        bool enabled;
        TColor expected;
    };
    // Frames 1 and 5 use the normal colour, 4 the mouse-over one and 2 the pressed one; a disabled
    // button gets gray whatever the skin holds, and a frame whose colour the skin does not give
    // takes text.
    const Row rows[] = {
        {&none, 1, true, text},           {&none, 4, true, text},
        {&all, 1, true, MakeColor(10, 0, 0)},   {&all, 5, true, MakeColor(10, 0, 0)},
        {&all, 4, true, MakeColor(20, 0, 0)},   {&all, 2, true, MakeColor(30, 0, 0)},
        {&all, 3, false, gray},           {&none, 3, false, gray},
        {&overOnly, 1, true, text},       {&overOnly, 4, true, MakeColor(20, 0, 0)},
        {&overOnly, 2, true, text},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ButtonTextColour(*row.skin, row.frame, row.enabled, text, gray), row.expected) << &row - rows;
}

TEST(ButtonCaption, DoubleBarsBreakTheLine)
{
    // Each "||" becomes CR LF, scanned left to right: in "|||" the first two bars break the line
    // and the third stays; single bars and an empty caption pass unchanged.
    EXPECT_EQ(ButtonCaption(L"常规||股"), L"常规\r\n股");
    EXPECT_EQ(ButtonCaption(L"a||b||c"), L"a\r\nb\r\nc");
    EXPECT_EQ(ButtonCaption(L"|||"), L"\r\n|");
    EXPECT_EQ(ButtonCaption(L"a|b|"), L"a|b|");
    EXPECT_EQ(ButtonCaption(L""), L"");
}

TEST(LayoutButtonText, CentredOnePixelHighWithTheFocusRectAroundIt)
{
    // Worked: MeasureWidth is 57 - 4 = 53; left is (57 - 30) / 2 = 13, top (25 - 13) / 2 = 6
    // raised one pixel to 5, and the focus rect is the text rect grown by 2 on every side.
    const TButtonTextLayout l = LayoutButtonText(57, 25, {30, 13});
    EXPECT_EQ(l.MeasureWidth, 53);
    EXPECT_EQ(l.TextRect, (TRect{13, 5, 43, 18}));
    EXPECT_EQ(l.FocusRect, (TRect{11, 3, 45, 20}));
    // Text wider than the button starts left of it; division truncates toward zero.
    EXPECT_EQ(LayoutButtonText(10, 10, {15, 13}).TextRect, (TRect{-2, -2, 13, 11}));
    // 3 - 4 would be negative; the width stays 0 instead.
    EXPECT_EQ(LayoutButtonText(3, 3, {0, 0}).MeasureWidth, 0);
}

// A 5-frame button image, 6 x 6 per frame: a one-pixel edge of grey k*10,
// the middle in colour (k, 0, 200), and magenta at the top-left pixel.
TBitmap FiveFrameButton()
{
    // Five 6 x 6 frames side by side; frame k starts at x = 6k.
    TBitmap image(30, 6);
    for (int k = 0; k < 5; ++k)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool edge = x == 0 || y == 0 || x == 5 || y == 5;
                image.SetPixel(k * 6 + x, y, edge ? MakeColor(10 * (k + 1), 10 * (k + 1), 10 * (k + 1)) : MakeColor(k + 1, 0, 200));
            }
    // Drawn after the frames, so magenta replaces the top-left edge pixel of each.
    for (int k = 0; k < 5; ++k)
        image.SetPixel(k * 6, 0, clMagenta);
    return image;
}

// One-pixel margins keep the grey edge at its size while the middle is stretched; the tests set
// Trans to 0 to keep magenta as drawn and to 1 to let what lies under it show.
TDataSkinButton ButtonSkin(int trans, int tile = 0)
{
    TDataSkinButton b;
    b.Image = FiveFrameButton();
    b.Frame = 5;
    b.LeftWidth = b.TopHeight = b.RightWidth = b.BottomHeight = 1;
    b.Trans = trans;
    b.Tile = tile;
    return b;
}

TEST(ComposeButtonFace, EachFrameStretchedOverTheBackground)
{
    const TColor background = MakeColor(240, 242, 245);
    const TDataSkinButton skin = ButtonSkin(1);
    for (int frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        TBitmap face(20, 9);
        ComposeButtonFace(face, skin, frame, &background);
        // The 4 x 4 middle stretched over 18 x 7 keeps colour (frame, 0, 200), while the
        // bottom-right corner and left edge keep the frame's grey.
        EXPECT_EQ(face.Pixel(10, 4), MakeColor(frame, 0, 200));
        EXPECT_EQ(face.Pixel(19, 8), MakeColor(10 * frame, 10 * frame, 10 * frame));
        EXPECT_EQ(face.Pixel(0, 4), MakeColor(10 * frame, 10 * frame, 10 * frame));
        // The magenta corner shows the background.
        EXPECT_EQ(face.Pixel(0, 0), background);
    }
}

TEST(ComposeButtonFace, OpaqueImagesKeepMagentaAndTransparentOnesKeepTheParentsPixels)
{
    TBitmap face(12, 8);
    // With Trans 0 magenta is drawn like any other colour.
    ComposeButtonFace(face, ButtonSkin(0), 1, nullptr);
    EXPECT_EQ(face.Pixel(0, 0), clMagenta);

    // No background given: what the parent painted stays under magenta.
    TBitmap parent(12, 8);
    parent.Fill(MakeColor(7, 8, 9));
    // Frame 2 with no background: (0, 0) keeps the parent's fill, and (6, 4) falls in the
    // stretched middle of frame 2.
    ComposeButtonFace(parent, ButtonSkin(1), 2, nullptr);
    EXPECT_EQ(parent.Pixel(0, 0), MakeColor(7, 8, 9));
    EXPECT_EQ(parent.Pixel(6, 4), MakeColor(2, 0, 200));

    // Without an image only the background is there.
    TBitmap plain(5, 5);
    const TColor bg = MakeColor(1, 1, 1);
    // A default skin with no image leaves just the background fill.
    ComposeButtonFace(plain, TDataSkinButton{}, 1, &bg);
    EXPECT_EQ(plain.Pixel(2, 2), bg);
}

TEST(ComposeButtonFace, ShippedSkinButtonFramesDiffer)
{
    TSkinDataCore data;
    ASSERT_TRUE(LoadShippedSkin(data));
    // Uses the shipped skin, asserting it has a 5-frame image before composing each frame over its
    // button-face colour.
    const TDataSkinButton& skin = *data.Model.Buttons;
    ASSERT_FALSE(skin.Image.Empty());
    ASSERT_EQ(skin.Frame, 5);
    const TColor face = ResolveColour(data.Model.Colour(scButtonFace));
    std::vector<TBitmap> faces;
    for (int frame = 1; frame <= 5; ++frame) {
        TBitmap b(57, 25);
        ComposeButtonFace(b, skin, frame, &face);
        faces.push_back(b);
    }
    // Every state looks different from every other.
    for (std::size_t a = 0; a < faces.size(); ++a)
        for (std::size_t b = a + 1; b < faces.size(); ++b)
            EXPECT_FALSE(faces[a] == faces[b]) << a + 1 << " vs " << b + 1;
}

} // namespace
