// Caption-button rules on plain values: visibility codes against window
// facts, placement, frame numbers, the hover/press protocol, hint timing on
// a fake clock, click commands and the system menu's entries.
#include "skin/model/SkinPlatform.h"
#include "skin/paint/caption/WinSysButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orlent;

namespace {

// The three box flags every Window() gets by default; kCbHelp is not among them, so help rows add
// it explicitly.
constexpr unsigned kAllBoxes = kCbMaximize | kCbMinimize | kCbSysMenu;

// Builds the window facts from four values; the defaults give an active, normal-state window with
// all three boxes and border kind 0, and every field not assigned here keeps what TButtonWindow's
// own construction gives it.
TButtonWindow Window(unsigned buttons = kAllBoxes, int state = kWindowNormal, bool active = true, int border = 0)
{
    TButtonWindow w;
    w.CaptionButtons = buttons;
    w.WindowState = state;
    w.Active = active;
    w.BorderKind = border;
    return w;
}

// One row of the code table: a visibility code, the window it is judged against, and the expected
// answer for each of the two columns.
struct CodeCase {
    int code;
    TButtonWindow window;
    bool first;   // Visibility column
    bool second;  // Visibility1 column
};

TEST(CaptionButtonVisibility, EveryCodeOfBothColumns)
{
    // A dialog frame with only a system menu and DialogClass unset; messageDialog differs from it
    // in DialogClass alone, so kVisPlainDialog is shown to hinge on that flag.
    TButtonWindow plainDialog = Window(kCbSysMenu, kWindowNormal, true, kBorderDialog);
    TButtonWindow messageDialog = plainDialog;
    messageDialog.DialogClass = true;
    TButtonWindow mdi = Window();
    // MdiChildMaximized is the fact kVisMdiChild is checked against: the same window without it
    // fails.
    mdi.MdiChildMaximized = true;
    // Neighbouring rows flip one fact each: code 1 holds only for a maximized window, code 2 for
    // one not maximized (minimized counts), 3 and 4 split on Active, and 7 and 9 on which size box
    // exists. Codes 201 and 999 hold even with no boxes at all, while 150, -1 and 2001 fail.
    const CodeCase cases[] = {
        {0, Window(0), true, true},
        {1, Window(kAllBoxes, kWindowMaximized), true, true},
        {1, Window(), false, false},
        {2, Window(), true, true},
        {2, Window(kAllBoxes, kWindowMaximized), false, false},
        {2, Window(kAllBoxes, kWindowMinimized), true, true},
        {3, Window(kAllBoxes, kWindowNormal, false), false, false},
        {4, Window(kAllBoxes, kWindowNormal, false), true, true},
        {5, Window(), false, false},
        {6, Window(kCbMinimize), false, true},  // the first column also wants a system menu
        {6, Window(kCbSysMenu), false, false},
        {6, Window(kCbMaximize | kCbSysMenu), true, true},
        {7, Window(kCbMinimize), true, true},
        {7, Window(kCbMaximize), false, false},
        {8, Window(kCbMaximize), false, true},
        {9, Window(kCbMaximize), true, true},
        {9, Window(kCbMinimize), false, false},
        {10, Window(kCbHelp | kCbSysMenu), true, true},
        {10, Window(kCbHelp | kCbMinimize), false, true},  // help beside a size box: only the second column
        {10, Window(kCbSysMenu), false, false},
        {kVisMdiChild, mdi, true, true},
        {kVisMdiChild, Window(), false, false},
        {kVisPlainDialog, plainDialog, true, true},
        {kVisPlainDialog, messageDialog, false, false},
        {kVisPlainDialog, Window(), false, false},
        {201, Window(0), true, true},
        {999, Window(0), true, true},
        {2001, Window(), false, false},
        {-1, Window(), false, false},
        {150, Window(), false, false},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        // The bool picks the column: false reads the code as a Visibility value, true as a
        // Visibility1 value; the action argument matters only to codes that ask the window.
        EXPECT_EQ(VisibilityCodeHolds(c.code, false, 0, c.window), c.first);
        EXPECT_EQ(VisibilityCodeHolds(c.code, true, 0, c.window), c.second);
    }
}

TEST(CaptionButtonVisibility, ApplicationCodesAskTheWindowForTheFirstColumnOnly)
{
    // Records every (code, action) the window is asked, so the test can prove which calls reached
    // the callback and in what order.
    std::vector<std::pair<int, int>> asked;
    TButtonWindow w = Window();
    w.AskVisible = [&](int code, int action) {
        asked.push_back({code, action});
        return code == 1500;
    };
    // Codes 1000 and 1500 in the first column are answered by AskVisible, called with the code and
    // the action passed in; its result comes back unchanged.
    EXPECT_TRUE(VisibilityCodeHolds(1500, false, 42, w));
    EXPECT_FALSE(VisibilityCodeHolds(1000, false, 7, w));
    // Code 2000 in the second column holds without a call: the log checked next has just two
    // entries, neither for 2000.
    EXPECT_TRUE(VisibilityCodeHolds(2000, true, 7, w));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1500, 42}, {1000, 7}}));
    w.AskVisible = nullptr;  // a window that cannot be asked hides the button
    EXPECT_FALSE(VisibilityCodeHolds(1200, false, 0, w));
}

TEST(CaptionButtonVisibility, ActionRulesOnTopOfTheCodes)
{
    // One action against one window with the whole expected TButtonShow; each button keeps
    // TSysButtonFields' default codes, so the rows show what the action rules alone decide.
    struct Case {
        int action;
        TButtonWindow window;
        TButtonShow show;
    };
    // The first member is Visible, as the checks below read it; the second follows the boxes, so
    // maximize without a system menu gives {true, false}. On a dialog border all three system-menu
    // actions give {false, true}, while border kind 1 shows the icon.
    const Case cases[] = {
        {kActClose, Window(kAllBoxes), {true, true}},
        {kActClose, Window(kCbMaximize), {false, true}},  // no system menu, no close button
        {kActMaximize, Window(kCbMaximize | kCbSysMenu), {true, true}},
        {kActMaximize, Window(kCbMaximize), {true, false}},
        {kActMaximize, Window(kCbMinimize | kCbSysMenu), {true, false}},
        {kActMinimize, Window(kCbMinimize | kCbSysMenu), {true, true}},
        {kActMinimize, Window(kCbSysMenu), {true, false}},
        {kActSysMenu, Window(kAllBoxes, kWindowNormal, true, kBorderDialog), {false, true}},
        {kActSysMenuIcon, Window(kAllBoxes, kWindowNormal, true, kBorderDialog), {false, true}},
        {kActSysMenu2, Window(kAllBoxes, kWindowNormal, true, kBorderDialog), {false, true}},
        {kActSysMenu, Window(kAllBoxes, kWindowNormal, true, 1), {true, true}},
        {kActHelp, Window(0, kWindowNormal, true, kBorderDialog), {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        TSysButtonFields b;
        b.Action = c.action;
        EXPECT_EQ(CaptionButtonShow(b, c.window), c.show);
    }
    // The icon stays hidden on a dialog frame whatever its codes say.
    TSysButtonFields icon;
    icon.Action = kActSysMenu;
    icon.Visibility = kVisPlainDialog;
    icon.Visibility1 = kVisPlainDialog;
    EXPECT_FALSE(CaptionButtonShow(icon, Window(kAllBoxes, kWindowNormal, true, kBorderDialog)).Visible);
    // Both columns must hold.
    TSysButtonFields restore;
    restore.Action = kActMaximize;
    restore.Visibility = 1;
    restore.Visibility1 = 6;
    // Worked: code 1 in the first column needs a maximized window and code 6 in the second needs a
    // size box, so only the maximized window with all boxes passes; the normal window fails the
    // first column, the kCbSysMenu-only one the second.
    EXPECT_TRUE(CaptionButtonShow(restore, Window(kAllBoxes, kWindowMaximized)).Visible);
    EXPECT_FALSE(CaptionButtonShow(restore, Window(kAllBoxes, kWindowNormal)).Visible);
    EXPECT_FALSE(CaptionButtonShow(restore, Window(kCbSysMenu, kWindowMaximized)).Visible);
}

TEST(CaptionButtonPlacement, EveryAlign)
{
    // A 400-pixel window whose caption text spans x 40 to 200; the Metrics values and
    // MdiBlockWidth are not needed to work out any row but the menu-bar one (Align 100).
    TButtonPlace place;
    place.WindowWidth = 400;
    place.CaptionText = {40, 0, 200, 30};
    place.Metrics = {4, 30, 5, 4, 20};
    place.MdiBlockWidth = 48;
    struct Case {
        int align, x, y;
        TRect rect;
    };
    // Images of 4 frames of 16 x 14.
    const Case cases[] = {
        {0, 9, 7, {9, 7, 25, 21}},
        {1, 36, 4, {364, 4, 380, 18}},
        {2, 3, 4, {21, 4, 37, 18}},
        {8, 3, 4, {21, 4, 37, 18}},
        {3, 3, 4, {203, 4, 219, 18}},
        {9, 3, 4, {203, 4, 219, 18}},
        {100, 20, 99, {327, 33, 343, 47}},  // Ycoord is not used: centred in the menu bar
        {55, 9, 7, {9, 7, 25, 21}},         // unknown Align stays at its coordinates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        TSysButtonFields b;
        b.Align = c.align;
        b.Xcoord = c.x;
        b.Ycoord = c.y;
        b.FrameCount = 4;
        b.ImageWidth = 64;
        b.ImageHeight = 14;
        EXPECT_EQ(PlaceCaptionButton(b, place), c.rect);
    }
}

TEST(CaptionButtonPlacement, BadFrameCountCountsAsOne)
{
    TSysButtonFields b;
    b.ImageWidth = 30;
    b.ImageHeight = 10;
    // 0 and -3 give the same 30-pixel width as 1, so a count below one never divides the image
    // width.
    for (int frames : {0, -3, 1}) {
        b.FrameCount = frames;
        EXPECT_EQ(ButtonSize(b).Width, 30);
    }
}

TEST(CaptionButtonFrames, StripAndSingleRepaint)
{
    struct Case {
        int frames;
        int visibility;
        bool enabled;
        bool active;
        int state;
        int strip;
        int single;
    };
    // For 4 or more frames the strip frame is 1 when enabled and active and 4 when either fails;
    // 3-frame images stay on 1. The single frame maps normal, pressed and hover to 1, 2 and 3 and
    // disabled to 4, but a disabled 3-frame button falls back to 1. An MDI-child button has strip
    // frame 0 and hovers with frame 4.
    const Case cases[] = {
        {4, 0, true, true, kStateNormal, 1, 1},
        {4, 0, true, true, kStatePressed, 1, 2},
        {4, 0, true, true, kStateMouseOver, 1, 3},
        {4, 0, true, false, kStateMouseOver, 4, 3},  // inactive: the strip greys it, hover still shows
        {4, 0, false, true, kStateMouseOver, 4, 4},
        {5, 0, false, true, kStatePressed, 4, 4},
        {3, 0, false, true, kStateMouseOver, 1, 1},  // 3 frames have no disabled look
        {3, 0, true, false, kStateNormal, 1, 1},
        {4, kVisMdiChild, true, true, kStateMouseOver, 0, 4},
        {4, kVisMdiChild, true, true, kStatePressed, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << "/" << c.visibility << "/" << c.enabled << "/" << c.state);
        TSysButtonFields b;
        b.FrameCount = c.frames;
        b.Visibility = c.visibility;
        EXPECT_EQ(StripButtonFrame(b, c.enabled, c.active), c.strip);
        EXPECT_EQ(StateButtonFrame(b, c.enabled, c.state), c.single);
    }
}

TEST(CaptionButtonActions, CommandsAndHints)
{
    struct Case {
        int action;
        TButtonCommand command;
        std::wstring hint;
    };
    using C = TButtonCommand;
    // Several action codes share a command: 1 and 22 maximize, 2 and 23 minimize, 3, 11 and 12
    // open the system menu, and the MDI buttons answer to both 7 to 9 and 60 to 62. Codes 5, -1
    // and 500 fall through to bcApplication; they, the system menu and help have empty hints.
    const Case cases[] = {
        {0, C::bcClose, L"Close"},        {1, C::bcMaximize, L"Maximize"},   {22, C::bcMaximize, L"Maximize"},
        {2, C::bcMinimize, L"Minimize"},  {23, C::bcMinimize, L"Minimize"},  {3, C::bcSystemMenu, L""},
        {11, C::bcSystemMenu, L""},       {12, C::bcSystemMenu, L""},        {4, C::bcHelp, L""},
        {7, C::bcMdiMinimize, L"Minimize"}, {60, C::bcMdiMinimize, L"Minimize"},
        {8, C::bcMdiRestore, L"Restore"}, {61, C::bcMdiRestore, L"Restore"},
        {9, C::bcMdiClose, L"Close"},     {62, C::bcMdiClose, L"Close"},
        {5, C::bcApplication, L""},       {-1, C::bcApplication, L""},       {500, C::bcApplication, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(CaptionButtonCommand(c.action), c.command);
        // The window is in normal state here, so the maximize and minimize hints name their own
        // commands.
        EXPECT_EQ(CaptionButtonHint(c.action, kWindowNormal), c.hint);
    }
    // The hint says what a click does now: the maximize button of a maximized
    // window restores it, as does the minimize button of a minimized one.
    struct StateCase {
        int action;
        int state;
        const wchar_t* hint;
    };
    // Action 1 in a minimized window still says Maximize, and 2 in a maximized one says Minimize;
    // the close and MDI rows keep the hints they have in normal state.
    const StateCase states[] = {
        {1, kWindowMaximized, L"Restore"},  {22, kWindowMaximized, L"Restore"}, {1, kWindowMinimized, L"Maximize"},
        {2, kWindowMinimized, L"Restore"},  {23, kWindowMinimized, L"Restore"}, {2, kWindowMaximized, L"Minimize"},
        {0, kWindowMaximized, L"Close"},    {60, kWindowMinimized, L"Minimize"}, {61, kWindowMaximized, L"Restore"},
    };
    for (const StateCase& c : states)
        EXPECT_EQ(CaptionButtonHint(c.action, c.state), c.hint) << c.action << " in state " << c.state;
}

// One pixel each: opaque red, a half-transparent blue edge, a clear corner,
// as the system draws them over black and over white.
TEST(CaptionIcon, GoesOnAnyBackgroundWithItsOwnAlphaAndNoKeyColour)
{
    // Each picture holds two renderings of one icon, over black and over white; the expected
    // colours below equal the over-black value plus the background scaled by (over-white minus
    // over-black) / 255.
    TIconPicture icon{TBitmap(3, 1), TBitmap(3, 1)};
    icon.OnBlack.SetPixel(0, 0, MakeColor(200, 0, 0));
    icon.OnWhite.SetPixel(0, 0, MakeColor(200, 0, 0));
    icon.OnBlack.SetPixel(1, 0, MakeColor(0, 0, 100));      // blue 200 at half opacity
    icon.OnWhite.SetPixel(1, 0, MakeColor(128, 128, 228));
    icon.OnBlack.SetPixel(2, 0, MakeColor(0, 0, 0));
    icon.OnWhite.SetPixel(2, 0, MakeColor(255, 255, 255));
    struct Case {
        TColor back;
        TColor want[3];
    };
    // Worked for the blue edge: the renderings differ by 128, so over (244, 246, 248) red is 244 *
    // 128 / 255 = 122, green 123 and blue 100 + 124 = 224; the opaque pixel differs by 0 and keeps
    // its colour, the clear one by 255 and shows only the background.
    const Case cases[] = {
        {MakeColor(0xF4, 0xF6, 0xF8), {MakeColor(200, 0, 0), MakeColor(122, 123, 224), MakeColor(0xF4, 0xF6, 0xF8)}},
        // A magenta background shows as itself where the icon lets it through, nowhere else.
        {clMagenta, {MakeColor(200, 0, 0), MakeColor(128, 0, 228), clMagenta}},
    };
    // Magenta follows the same rule as any colour: 255 * 128 / 255 = 128 red and 100 + 128 = 228
    // blue.
    for (const Case& c : cases) {
        // The target extends past the icon to the left and above, so the two checks after the
        // pixel loop show that pixels outside the drawn area keep the fill.
        TBitmap target(5, 2);
        target.Fill(c.back);
        DrawIconPicture(target, 1, 1, icon);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(target.Pixel(1 + x, 1), c.want[x]) << x;
        EXPECT_EQ(target.Pixel(0, 1), c.back);
        EXPECT_EQ(target.Pixel(1, 0), c.back);
    }
    // Off the target's edges nothing is written and nothing is read outside.
    TBitmap small(1, 1);
    small.Fill(clWhite);
    // At x -2 only the clear third pixel lands on the target, so white is expected to stay at (0,
    // 0).
    DrawIconPicture(small, -2, 0, icon);
    EXPECT_EQ(small.Pixel(0, 0), clWhite);
    // A default-constructed TIconPicture leaves the target unchanged.
    DrawIconPicture(small, 0, 0, TIconPicture{});
    EXPECT_EQ(small.Pixel(0, 0), clWhite);
}

TEST(CaptionButtonPress, SequencesOfOneButton)
{
    using E = TCaptionEvent;
    // One fed event, whether the left button was down when it arrived, and the exact effect flags
    // Feed must return.
    struct Step {
        E event;
        bool leftDown;
        unsigned effects;
    };
    struct Case {
        const char* name;
        bool icon;
        std::vector<Step> steps;
    };
    // leftDown tells what happened while the pointer was away: ceEnter with it false after a press
    // means the button came up elsewhere, so the later ceUp acts on nothing; ceEnter with it true
    // and no earlier press shows hover only. On the icon a double click closes instead of
    // pressing, and the release after it does nothing.
    const Case cases[] = {
        {"click", false, {{E::ceEnter, false, cfShowOver}, {E::ceDown, true, cfShowPressed},
                          {E::ceUp, false, cfShowOver | cfAct}}},
        {"off and back on, released over it", false,
         {{E::ceDown, true, cfShowPressed}, {E::ceEnter, true, cfShowPressed}, {E::ceUp, false, cfShowOver | cfAct}}},
        {"off and released elsewhere", false,
         {{E::ceDown, true, cfShowPressed}, {E::ceUpElsewhere, false, cfNone}, {E::ceEnter, false, cfShowOver},
          {E::ceUp, false, cfNone}}},
        {"released outside the frame, unseen", false,
         {{E::ceDown, true, cfShowPressed}, {E::ceEnter, false, cfShowOver}, {E::ceUp, false, cfNone}}},
        {"pressed elsewhere, released over it", false, {{E::ceEnter, true, cfShowOver}, {E::ceUp, false, cfNone}}},
        {"two quick clicks press twice", false,
         {{E::ceDown, true, cfShowPressed}, {E::ceUp, false, cfShowOver | cfAct},
          {E::ceDoubleClick, true, cfShowPressed}, {E::ceUp, false, cfShowOver | cfAct}}},
        {"double click on the icon closes", true,
         {{E::ceDown, true, cfShowPressed}, {E::ceUp, false, cfShowOver | cfAct}, {E::ceDoubleClick, true, cfClose},
          {E::ceUp, false, cfNone}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state per case, so no press left over from one sequence reaches the next.
        TCaptionButtonState state;
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(state.Feed(c.steps[i].event, c.steps[i].leftDown, c.icon), c.steps[i].effects) << "step " << i;
    }
}

// Two objects sharing a hot slot; paints are recorded as (name, state).
class HotFixture : public testing::Test, public TNCOwner {
protected:
    // An object that logs its name and State each time it paints; it starts visible so the
    // hot-slot rules apply to it.
    struct Obj : TNCObject {
        Obj(TNCOwner& o, char n, std::vector<std::pair<char, int>>& log) : TNCObject(o), name(n), log(log)
        {
            Visible = true;
        }
        void Paint() override { log.push_back({name, State}); }
        char name;
        std::vector<std::pair<char, int>>& log;
    };

    // The fixture is the owner: the hot slot is the plain pointer below, and HotLeft only counts
    // its calls.
    TNCObject* HotObject() const override { return hot; }
    void SetHotObject(TNCObject* object) override { hot = object; }
    void HotLeft() override { ++leftCount; }

    TNCObject* hot = nullptr;
    int leftCount = 0;
    std::vector<std::pair<char, int>> log;
    // a and b are declared after log, so the vector they hold references to is built first.
    Obj a{*this, 'a', log};
    Obj b{*this, 'b', log};
};

TEST_F(HotFixture, MoveDownUpLeaveCycle)
{
    // The log reads hover 3, pressed 2, hover 3 after the release and 1 on leaving; the second
    // move adds nothing because a is already hot.
    a.MouseMove();
    a.MouseMove();  // already hot: nothing
    a.MouseDown();
    a.MouseUp();
    a.MouseLeave();
    EXPECT_EQ(log, (std::vector<std::pair<char, int>>{{'a', 3}, {'a', 2}, {'a', 3}, {'a', 1}}));
    EXPECT_EQ(hot, nullptr);
    EXPECT_EQ(leftCount, 1);
}

TEST_F(HotFixture, MovingOrPressingElsewhereLeavesTheHotObjectFirst)
{
    // b taking the slot makes a paint 1 first; a's press takes it back, so b paints 1 before a
    // paints 2, and HotLeft runs once per handover.
    a.MouseMove();
    b.MouseMove();
    EXPECT_EQ(hot, &b);
    a.MouseDown();
    EXPECT_EQ(hot, &a);
    EXPECT_EQ(log, (std::vector<std::pair<char, int>>{{'a', 3}, {'a', 1}, {'b', 3}, {'b', 1}, {'a', 2}}));
    EXPECT_EQ(leftCount, 2);
}

TEST_F(HotFixture, InvisibleObjectsNeitherBecomeHotNorPaint)
{
    // Hidden b takes no slot and paints nothing on move, press or release.
    b.Visible = false;
    b.MouseMove();
    b.MouseDown();
    b.MouseUp();
    EXPECT_EQ(hot, nullptr);
    EXPECT_TRUE(log.empty());
    // A hot object hidden meanwhile gives up the slot without painting.
    a.MouseMove();
    // a keeps the slot while hidden; when b moves in, a gives it up without painting, so the log
    // holds only a's first hover and b's.
    a.Visible = false;
    b.Visible = true;
    b.MouseMove();
    EXPECT_EQ(hot, &b);
    EXPECT_EQ(log, (std::vector<std::pair<char, int>>{{'a', 3}, {'b', 3}}));
}

TEST(CaptionButtonHint, ShowsAtOneSecondAndHidesAtThreeAndAHalfWithDefaultTimes)
{
    // Ticks by the frame interval through ten seconds of fake time, keeping only ticks that return
    // a step; with default pauses the hint shows once at 1000 ms, hides once at 3500 ms and does
    // not show again.
    THintTimer timer;
    std::vector<std::pair<int, THintStep>> steps;
    for (int t = kFrameTimerInterval; t <= 10000; t += kFrameTimerInterval) {
        THintStep s = timer.Tick(kFrameTimerInterval, kDefaultHintPause, kDefaultHintHidePause);
        if (s != THintStep::hsNone)
            steps.push_back({t, s});
    }
    EXPECT_EQ(steps, (std::vector<std::pair<int, THintStep>>{{1000, THintStep::hsShow}, {3500, THintStep::hsHide}}));
    // Reset starts the count over: three quiet ticks and a show on the fourth, as in the first
    // run.
    timer.Reset();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(timer.Tick(kFrameTimerInterval, kDefaultHintPause, kDefaultHintHidePause), THintStep::hsNone);
    EXPECT_EQ(timer.Tick(kFrameTimerInterval, kDefaultHintPause, kDefaultHintHidePause), THintStep::hsShow);
}

TEST(CaptionButtonHint, PauseZeroShowsAtTheFirstTickAndHidePauseZeroNeverShows)
{
    THintTimer quick;
    // Pause 0 shows on the first 250 ms tick; the next tick hides at 500 ms in all, though only
    // 250 ms passed since the show under a 300 ms hide pause.
    EXPECT_EQ(quick.Tick(250, 0, 300), THintStep::hsShow);
    EXPECT_EQ(quick.Tick(250, 0, 300), THintStep::hsHide);
    THintTimer never;
    // A hide pause of 0 means no show at all, not a show followed by an immediate hide.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(never.Tick(250, 100, 0), THintStep::hsNone);
}

TEST(SystemMenuClock, DoubleClickWithinTheTimeFartherApartOpensTwice)
{
    struct Case {
        std::vector<std::uint32_t> times;
        std::vector<bool> doubleClicks;
    };
    // Each opening is compared with the one just before it: in {10, 2000, 2100} the third counts,
    // 100 ms after the second. A gap equal to the double-click time (500) still counts; 501 does
    // not.
    const Case cases[] = {
        {{10, 500}, {false, true}},               // 490 ms apart, double-click time 500
        {{10, 510}, {false, true}},               // exactly the double-click time counts
        {{10, 511}, {false, false}},
        {{10, 2000, 2100}, {false, false, true}},
        {{0xFFFFFF00u, 0x50}, {false, true}},     // the tick count wrapped in between
        {{100}, {false}},                         // the first opening is never a double click
    };
    for (const Case& c : cases) {
        // A fresh clock per case, so its first opening has nothing to pair with.
        TSysMenuClock clock;
        std::vector<bool> got;
        // Gaps are taken in 32-bit unsigned arithmetic: 0x50 after 0xFFFFFF00 is 0x150, 336 ms,
        // within 500.
        for (std::uint32_t t : c.times)
            got.push_back(clock.IsDoubleClick(t, 500));
        EXPECT_EQ(got, c.doubleClicks);
    }
}

TEST(SkinPlatformVersion, SettableForTests)
{
    // The version is global state: IsOldNt holds for {true, 4, 0} but not for {false, 4, 10} or
    // {true, 5, 0}, and ClearSkinPlatformVersion returns SkinPlatformVersion to PlatformVersion()
    // so later tests see the real platform.
    SetSkinPlatformVersion({true, 4, 0});
    EXPECT_TRUE(IsOldNt(SkinPlatformVersion()));
    SetSkinPlatformVersion({false, 4, 10});
    EXPECT_FALSE(IsOldNt(SkinPlatformVersion()));
    SetSkinPlatformVersion({true, 5, 0});
    EXPECT_FALSE(IsOldNt(SkinPlatformVersion()));
    ClearSkinPlatformVersion();
    EXPECT_EQ(SkinPlatformVersion(), PlatformVersion());
}

} // namespace
