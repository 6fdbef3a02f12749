// The frame's rules on plain values: kinds from styles and class, the client
// rectangle and hit answers of the non-client messages, the first layout.
#include "skin/paint/frame/WinSkinForm.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

using namespace orlent;

namespace {

// The sizeable main-window style that most cases start from: caption, system menu, thick frame and
// both boxes.
constexpr std::uint32_t kOverlapped = kWsCaption | kWsSysMenu | kWsThickFrame | kWsMinimizeBox | kWsMaximizeBox;
// Fields are the NT-family flag, the major version and the minor version.
constexpr TPlatformVersion kXp{true, 5, 1};
constexpr TPlatformVersion kWin2000{true, 5, 0};

struct KindCase {
    const char* name;
    std::uint32_t style;
    std::uint32_t exStyle;
    const char* className;
    int borderKind;
    bool dialogClass;
};

// Sizeable gives kind 0, and caption with system menu gives kind 1. The extended modal-frame bit
// wins over a thick frame. The two dialog class names make a dialog even with a thick frame or
// with no caption.
TEST(FrameRules, BorderKindFollowsCaptionFrameAndDialogMarks)
{
    const KindCase cases[] = {
        {"sizeable", kOverlapped, 0, "TMainForm", 0, false},
        {"fixed single", kWsCaption | kWsSysMenu, 0, "TMainForm", 1, false},
        {"modal frame bit", kWsCaption | kDsModalFrame, 0, "TForm2", kBorderDialog, false},
        {"ex modal frame over thick frame", kOverlapped, kWsExDlgModalFrame, "TForm2", kBorderDialog, false},
        {"half a caption is none", kWsSysMenu | 0x00800000, 0, "TForm2", kBorderNoCaption, false},
        {"no caption", kWsPopup, 0, "TForm2", kBorderNoCaption, false},
        {"system dialog", kWsCaption | kWsThickFrame, 0, "#32770", kBorderDialog, true},
        {"framework message dialog", kWsPopup, 0, "TMessageForm", kBorderDialog, true},
    };
    for (const KindCase& c : cases) {
        TFrameWindow w;
        w.Style = c.style;
        w.ExStyle = c.exStyle;
        w.ClassName = c.className;
        const TFrameKind k = ClassifyFrame(w);
        EXPECT_EQ(k.BorderKind, c.borderKind) << c.name;
        EXPECT_EQ(k.DialogClass, c.dialogClass) << c.name;
    }
}

TEST(FrameRules, ButtonSetFrameKindAndFlags)
{
    TFrameWindow w;
    w.Style = kOverlapped;
    w.ExStyle = kWsExContextHelp | kWsExLeftScrollbar;
    w.ClassName = "TMainForm";
    w.HasOwner = true;
    w.Version = kXp;
    // The context-help bit adds the help button beside minimize and maximize, and the
    // left-scrollbar bit sets RightToLeft. On XP with an owner the keep-style bit is absent.
    TFrameKind k = ClassifyFrame(w);
    EXPECT_EQ(k.ButtonSet, kCbMaximize | kCbMinimize | kCbHelp | kCbSysMenu);
    EXPECT_TRUE(k.RightToLeft);
    EXPECT_TRUE(k.ThickFrame);
    EXPECT_FALSE(k.Child);
    EXPECT_EQ(k.FrameKind, kFrameNormal);

    w.Style = kWsCaption | kWsChild;
    w.ExStyle = kWsExMdiChild;
    w.HasSystemMenu = true;  // a system menu without the style still counts
    // With no box bits in the style, only the system-menu button remains.
    k = ClassifyFrame(w);
    EXPECT_EQ(k.ButtonSet, kCbSysMenu);
    EXPECT_EQ(k.FrameKind, kFrameMdiChild);
    EXPECT_TRUE(k.Child);

    w.ExStyle = 0;
    // The style still has the child bit, yet the MDI client makes this an MDI frame.
    w.HasMdiClient = true;
    EXPECT_EQ(ClassifyFrame(w).FrameKind, kFrameMdi);
}

// The style is left alone only on Windows 2000, for application windows and
// for unowned windows that are not MDI children.
TEST(FrameRules, KeepStyleBitFollowsThePlatformVersion)
{
    struct Case {
        TPlatformVersion version;
        std::uint32_t exStyle;
        bool owner;
        bool keep;
    };
    const Case cases[] = {
        {kWin2000, 0, false, true},
        {kWin2000, kWsExAppWindow, true, true},
        {kWin2000, 0, true, false},
        {kWin2000, kWsExMdiChild, false, false},
        {kXp, 0, false, false},
        {kXp, kWsExAppWindow, true, false},
        {TPlatformVersion{true, 4, 0}, 0, false, false},   // NT 4
        {TPlatformVersion{false, 5, 0}, 0, false, false},  // not the NT family
        {TPlatformVersion{true, 6, 0}, 0, false, false},   // minor 0 of a later system
        {TPlatformVersion{true, 10, 0}, kWsExAppWindow, false, false},
    };
    for (const Case& c : cases) {
        TFrameWindow w;
        w.Style = kOverlapped;
        w.ExStyle = c.exStyle;
        w.HasOwner = c.owner;
        w.Version = c.version;
        // Only the keep-style bit of the button set is checked here. Of the versions listed, only
        // NT 5.0 ever keeps it; 6.0 and 10.0 do not, even with minor 0.
        EXPECT_EQ((ClassifyFrame(w).ButtonSet & kCbKeepStyle) != 0, c.keep)
            << c.version.Major << "." << c.version.Minor << " ex " << c.exStyle << " owner " << c.owner;
    }
}

// Left 4, caption 30, right 4, bottom 4 and a menu bar height of 0, which some cases raise to 19.
constexpr TFrameMetrics kMetrics{4, 30, 4, 4, 0};

TEST(FrameRules, ClientRectangleInsideTheSkinnedFrame)
{
    const TRect window{100, 100, 400, 300};
    // Traced: 100+4=104, 100+30=130, 400-4=396 and 300-4=296. A 19 px menu bar moves the top to
    // 130+19=149.
    EXPECT_EQ(SkinnedClientRect(window, kMetrics, 0, false, kWindowNormal), (TRect{104, 130, 396, 296}));
    TFrameMetrics withMenu = kMetrics;
    withMenu.MenuBarHeight = 19;
    EXPECT_EQ(SkinnedClientRect(window, withMenu, 0, false, kWindowNormal)->Top, 149);
    // A maximized window keeps the frame too; only MDI children leave it.
    EXPECT_TRUE(SkinnedClientRect(window, kMetrics, 0, false, kWindowMaximized).has_value());
    // No value is returned for a captionless kind, or for an MDI child (fourth argument) that is
    // maximized or minimized.
    EXPECT_FALSE(SkinnedClientRect(window, kMetrics, kBorderNoCaption, false, kWindowNormal));
    EXPECT_FALSE(SkinnedClientRect(window, kMetrics, 0, true, kWindowMaximized));
    EXPECT_FALSE(SkinnedClientRect(window, kMetrics, 0, true, kWindowMinimized));
    EXPECT_TRUE(SkinnedClientRect(window, kMetrics, 0, true, kWindowNormal).has_value());
}

TEST(FrameRules, AWindowSmallerThanItsFrameHasAnEmptyClientInsideIt)
{
    // kMetrics: 4 left, 30 caption, 4 right, 4 bottom.
    struct Row {
        TRect window;
        TRect client;
    };
    const Row rows[] = {
        {{0, 0, 160, 22}, {4, 22, 156, 22}},      // a minimized window's caption bar
        {{10, 10, 114, 37}, {14, 37, 110, 37}},   // the system's minimum size
        {{0, 0, 6, 100}, {4, 30, 4, 96}},         // narrower than both sides
        {{0, 0, 2, 2}, {2, 2, 2, 2}},             // smaller than one side: on its edge
        {{0, 0, 8, 34}, {4, 30, 4, 30}},          // exactly the frame
    };
    for (const Row& row : rows) {
        // Sides that cross are clamped inside the window. For {0,0,160,22} the top would be 30 and
        // the bottom 18, so both become 22. For {0,0,6,100} the right edge 2 is raised to the left
        // 4. For {0,0,2,2} the left 4 is pulled back to the window's right edge 2.
        const auto client = SkinnedClientRect(row.window, kMetrics, 0, false, kWindowNormal);
        ASSERT_TRUE(client);
        EXPECT_EQ(*client, row.client) << row.window.Right << "x" << row.window.Bottom;
        EXPECT_LE(client->Left, client->Right);
        EXPECT_LE(client->Top, client->Bottom);
    }
}

TEST(FrameRules, MinimumTrackSizeIsAtLeastTheFrame)
{
    TFrameMetrics withMenu = kMetrics;
    withMenu.MenuBarHeight = 19;
    // Height 34 is caption 30 plus bottom 4, and 53 adds the 19 px menu. A dialog's width of 4
    // rises to 4+4=8, and a captionless kind is returned as given.
    EXPECT_EQ(MinimumTrackSize({104, 27}, kMetrics, 0), (TSize{104, 34}));
    EXPECT_EQ(MinimumTrackSize({104, 27}, withMenu, 0), (TSize{104, 53}));
    EXPECT_EQ(MinimumTrackSize({4, 60}, kMetrics, kBorderDialog), (TSize{8, 60}));
    EXPECT_EQ(MinimumTrackSize({104, 27}, kMetrics, kBorderNoCaption), (TSize{104, 27})) << "no skinned frame";
}

TEST(FrameRules, HitTestReplacesOnlyNowhereAndCaption)
{
    constexpr int kHtClient = 1, kHtLeft = 10, kHtTop = 12, kHtBottomRight = 17;
    TFrameMetrics withMenu = kMetrics;
    withMenu.MenuBarHeight = 19;
    struct Case {
        int system;
        int y;
        const TFrameMetrics& metrics;
        int answer;
    };
    // Only nowhere and caption answers from the system can change. Rows 0 to 3 stay nowhere, and
    // rows 4 to 29 turn nowhere into caption. With a 19 px menu, rows 35 and 48 give the menu,
    // while row 49, which is 30+19, is already past the band.
    const Case cases[] = {
        {kHtLeft, 50, kMetrics, kHtLeft},
        {kHtBottomRight, 200, kMetrics, kHtBottomRight},
        {kHtClient, 100, kMetrics, kHtClient},
        {kHtTop, 1, kMetrics, kHtTop},
        {kHtNowhere, 3, kMetrics, kHtNowhere},  // the top rows stay the system's
        {kHtCaption, 2, kMetrics, kHtCaption},
        {kHtNowhere, 4, kMetrics, kHtCaption},
        {kHtNowhere, 29, kMetrics, kHtCaption},
        {kHtNowhere, 35, withMenu, kHtMenu},
        {kHtCaption, 30, withMenu, kHtCaption},
        {kHtNowhere, 48, withMenu, kHtMenu},
        // Below the menu band (the bottom border where the system found
        // nothing) is no menu.
        {kHtNowhere, 49, withMenu, kHtCaption},
        {kHtNowhere, 300, withMenu, kHtCaption},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinHitTest(c.system, c.y, c.metrics), c.answer) << "system " << c.system << " y " << c.y;
}

TEST(FrameRules, FirstLayoutKeepsTheClientSize)
{
    // 410+4+4=418 and 352+30+4=386; the menu adds 19 to give 405.
    EXPECT_EQ(FirstLayoutSize(TSize{410, 352}, kMetrics), (TSize{418, 386}));
    TFrameMetrics withMenu = kMetrics;
    withMenu.MenuBarHeight = 19;
    EXPECT_EQ(FirstLayoutSize(TSize{410, 352}, withMenu), (TSize{418, 405}));
    // A client point moves by the left width, and by the caption plus the menu: 5+4=9 and
    // 6+30+19=55. With the third argument true it is returned unchanged.
    EXPECT_EQ(WindowPointOf(TPoint{5, 6}, withMenu, false), (TPoint{9, 55}));
    EXPECT_EQ(WindowPointOf(TPoint{5, 6}, withMenu, true), (TPoint{5, 6}));
}

TEST(FrameRules, DialogWidensToItsCaptionAndCentresItsContent)
{
    TCaptionTitle title;
    title.TextShift = 20;
    title.TextRightClip = 60;
    // Here the needed width is 180, which is 100 + TextShift 20 + TextRightClip 60, so a width of
    // 300 already fits and is kept.
    const TDialogWidening fits = WidenForCaption(300, 100, title);
    EXPECT_EQ(fits.Width, 300);
    EXPECT_EQ(fits.ChildShift, 0);
    const TDialogWidening wide = WidenForCaption(150, 100, title);
    // 150 widens to 180, and the content moves by half the growth, (180-150)/2 = 15.
    EXPECT_EQ(wide.Width, 180);
    EXPECT_EQ(wide.ChildShift, 15);
    EXPECT_EQ(WidenForCaption(179, 100, title).ChildShift, 0);  // half of 1 px rounds to no move
}

TEST(FrameRules, AWidenedBoxKeepsItsCentre)
{
    struct Row {
        TRect before;
        TSize size;
        TPoint at;
    };
    const Row rows[] = {
        {{100, 200, 300, 300}, {200, 100}, {100, 200}}, // same size: stays
        {{100, 200, 300, 300}, {238, 134}, {81, 183}},  // grows on both sides
        {{100, 200, 300, 300}, {239, 100}, {80, 200}},  // an odd growth leans left by half a pixel
        {{-50, -20, 50, 20}, {120, 60}, {-60, -30}},    // left of and above the screen's origin
    };
    for (const Row& row : rows) {
        // The centre is kept. For 238x134 around the centre (200,250), the new origin is
        // 200-119=81 and 250-67=183. For width 239, 200-119.5 gives 80, so the left side grows by
        // 20 and the right by 19.
        EXPECT_EQ(KeepCentre(row.before, row.size), row.at) << row.before.Left << "," << row.size.Width;
        const TPoint at = KeepCentre(row.before, row.size);
        // Twice the new left plus the width must match the old left plus right to within 1, the
        // most an odd growth can miss by.
        EXPECT_LE(std::abs((2 * at.X + row.size.Width) - (row.before.Left + row.before.Right)), 1);
    }
}

TEST(FrameRules, WindowStateFromSizeAndPlacement)
{
    // Size value 0 gives normal even when maximized was passed in. Of these cases, the passed-in
    // state is kept only for 3.
    EXPECT_EQ(WindowStateFromSize(0, kWindowMaximized), kWindowNormal);
    EXPECT_EQ(WindowStateFromSize(1, kWindowNormal), kWindowMinimized);
    EXPECT_EQ(WindowStateFromSize(2, kWindowNormal), kWindowMaximized);
    EXPECT_EQ(WindowStateFromSize(3, kWindowMinimized), kWindowMinimized);  // another window maximized
    // Show values 2, 6 and 7 all map to minimized, and 9 maps to normal like 1.
    const std::pair<unsigned, int> shows[] = {{1, kWindowNormal}, {2, kWindowMinimized}, {3, kWindowMaximized},
                                              {6, kWindowMinimized}, {7, kWindowMinimized}, {9, kWindowNormal}};
    for (auto [show, state] : shows)
        EXPECT_EQ(WindowStateFromShowCmd(show), state) << show;
}

} // namespace
