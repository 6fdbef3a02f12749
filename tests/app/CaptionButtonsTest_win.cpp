// The main window's skinned caption with the shipped skin, driven by real
// mouse and keyboard input: which buttons show, the frames hover and press
// repaint (read back from the screen), what clicks, right clicks, Alt+Space
// and double clicks on the icon do, the hint's timing, and the skinned
// context menu of an edit box.
#include "skin/paint/caption/WinSysButton.h"
#include "tests/skin/MenuTestSupport_win.h"

#include "app/Main.h"

#include "skin/win/SkinManage_win.h"
#include "skin/manage/SkinMessages.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/WinSkinPopMenu_win.h"
#include "skin/win/WinSysButton_win.h"

#include "WinTestSupport_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace orlent {
namespace {

using namespace test;

class SkinnedCaption : public ApplicationTest {
protected:
    void SetUp() override
    {
        work_.emplace("orlent-caption");
        work_->PutShippedSkin();
        form = CreateMainForm();
        form->Show();
        wnd = form->Handle();
        // The first frame paints before the tests look at it.
        painter = BringToFrontSkinned(wnd);
        ASSERT_NE(painter, nullptr) << "the main window was not skinned";
    }
    void TearDown() override
    {
        MouseMove({0, 0});
        form.reset();
        Pump();
        work_.reset();
    }

    TCaptionButtons& Buttons() { return painter->CaptionButtons(); }
    const TWinSysButton* ButtonWithAction(int action)
    {
        for (const auto& b : Buttons().Buttons())
            if (b->Fields().Action == action && b->Visible)
                return b.get();
        return nullptr;
    }
    RECT ScreenRect(const TRect& r)
    {
        RECT w;
        GetWindowRect(wnd, &w);
        return {w.left + r.Left, w.top + r.Top, w.left + r.Right, w.top + r.Bottom};
    }
    POINT Centre(const TRect& r)
    {
        const RECT s = ScreenRect(r);
        return {(s.left + s.right) / 2, (s.top + s.bottom) / 2};
    }
    POINT CaptionMiddle()
    {
        RECT w;
        GetWindowRect(wnd, &w);
        return {(w.left + w.right) / 2, w.top + painter->CaptionHeight() / 2};
    }
    // The screen under the button equals what a repaint in that frame composes.
    bool ShowsFrame(const TWinSysButton& button, int frame)
    {
        return PumpUntil(
            [&] { return DifferentPixels(CaptureScreen(ScreenRect(button.Rect)), Buttons().ComposeButtonPiece(button, frame)) == 0; },
            1500);
    }
    bool WindowClosed()
    {
        return PumpUntil([&] { return !IsWindowVisible(wnd); }, 2000);
    }

    std::optional<WorkFolder> work_;
    std::unique_ptr<TMainForm> form;
    HWND wnd = nullptr;
    TWinSkinForm* painter = nullptr;
};

TEST_F(SkinnedCaption, ShowsOnlyTheButtonsItsStylesAllow)
{
    std::vector<int> visible;
    for (const auto& b : Buttons().Buttons())
        if (b->Visible)
            visible.push_back(b->Fields().Action);
    // A fixed dialog-like window with a system menu: close and icon, no maximize or minimize.
    EXPECT_EQ(visible, (std::vector<int>{kActClose, kActSysMenu}));
    const TWinSysButton* close = ButtonWithAction(kActClose);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(ShowsFrame(*close, 1));
}

TEST_F(SkinnedCaption, HoverPressAndLeaveRepaintTheirFramesAndALeavingPressDoesNothing)
{
    const TWinSysButton* close = ButtonWithAction(kActClose);
    ASSERT_NE(close, nullptr);
    MouseMove(Centre(close->Rect));
    EXPECT_TRUE(ShowsFrame(*close, kStateMouseOver));
    MouseInput(MOUSEEVENTF_LEFTDOWN, Centre(close->Rect));
    EXPECT_TRUE(ShowsFrame(*close, kStatePressed));
    MouseMove(CaptionMiddle());
    EXPECT_TRUE(ShowsFrame(*close, kStateNormal));
    MouseInput(MOUSEEVENTF_LEFTUP, CaptionMiddle());
    ASSERT_TRUE(InputRead());
    EXPECT_TRUE(IsWindowVisible(wnd)) << "a press that left the button closed the window";
}

// As with the system's caption buttons: a press dragged off the button and
// back onto it is pressed again and acts when released there.
TEST_F(SkinnedCaption, PressDraggedOffAndBackOnActsOnRelease)
{
    const TWinSysButton* close = ButtonWithAction(kActClose);
    ASSERT_NE(close, nullptr);
    MouseMove(Centre(close->Rect));
    MouseInput(MOUSEEVENTF_LEFTDOWN, Centre(close->Rect));
    EXPECT_TRUE(ShowsFrame(*close, kStatePressed));
    MouseMove(CaptionMiddle());
    EXPECT_TRUE(ShowsFrame(*close, kStateNormal));
    MouseMove(Centre(close->Rect));
    EXPECT_TRUE(ShowsFrame(*close, kStatePressed)) << "not pressed again once back";
    MouseInput(MOUSEEVENTF_LEFTUP, Centre(close->Rect));
    EXPECT_TRUE(WindowClosed());
}

TEST_F(SkinnedCaption, ClickOnCloseClosesTheWindow)
{
    const TWinSysButton* close = ButtonWithAction(kActClose);
    ASSERT_NE(close, nullptr);
    LeftClick(Centre(close->Rect));
    EXPECT_TRUE(WindowClosed());
}

// The Close entry of an open system menu: Up from no selection wraps to the
// last entry, separators are skipped.
int UpsToClose(const std::vector<TSysMenuEntry>& entries)
{
    int ups = 0;
    for (const TSysMenuEntry& e : entries) {
        if (e.Tag == SC_CLOSE)
            ups = 1;
        else if (ups > 0 && e.Caption != L"-")
            ++ups;
    }
    return ups;
}

TEST_F(SkinnedCaption, RightClickOnTheCaptionOpensTheSkinnedSystemMenuWhoseCloseCloses)
{
    const int ups = UpsToClose(Buttons().SystemMenu().Entries());
    ASSERT_GT(ups, 0);
    bool skinned = false;
    MenuRobot robot([&] {
        HWND popup = OpenMenuWindow();
        if (!popup)
            return false;
        skinned = TSkinManage::Instance()->FindPopup(popup) != nullptr;
        for (int i = 0; i < ups; ++i)
            PressKey(VK_UP);
        PressKey(VK_RETURN);
        return true;
    });
    RightClick(CaptionMiddle());
    EXPECT_TRUE(WindowClosed());
    EXPECT_TRUE(skinned);
}

TEST_F(SkinnedCaption, AltSpaceOpensTheSystemMenu)
{
    int opened = 0;
    bool skinned = false;
    MenuRobot robot([&] {
        HWND popup = OpenMenuWindow();
        if (!popup)
            return false;
        ++opened;
        skinned = TSkinManage::Instance()->FindPopup(popup) != nullptr;
        CloseMenu(popup);
        return true;
    });
    AltKey(VK_SPACE);
    PumpUntil([&] { return opened > 0; });
    Pump();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(skinned);
    EXPECT_TRUE(IsWindowVisible(wnd));
}

// With the pointer resting on the close button, Alt+Space, Esc, Alt+Space
// in quick succession opens the menu twice: only clicks on the icon make a
// double click.
TEST_F(SkinnedCaption, AltSpaceTwiceQuicklyWithThePointerOnCloseOpensTheMenuTwice)
{
    const TWinSysButton* close = ButtonWithAction(kActClose);
    ASSERT_NE(close, nullptr);
    MouseMove(Centre(close->Rect));
    ASSERT_TRUE(PumpUntil([&] { return Buttons().HotObject() == close; }));
    int opened = 0;
    MenuRobot robot(CountAndCloseMenus(opened, false));
    AltKey(VK_SPACE);
    ASSERT_TRUE(PumpUntil([&] { return opened == 1 && !OpenMenuWindow(); }));
    AltKey(VK_SPACE);
    PumpUntil([&] { return opened == 2 && !OpenMenuWindow(); });
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(PumpUntil([&] { return !IsWindowVisible(wnd); }, 600)) << "the keyboard closed the window";
}

// The main window has a fixed size and no boxes: its system menu greys Size,
// Minimize and Maximize as the system's own does, and S, arrows and Enter
// typed into it leave the size alone.
TEST_F(SkinnedCaption, SystemMenuOfTheFixedWindowCannotSizeIt)
{
    for (const TSysMenuEntry& e : Buttons().SystemMenu().Entries()) {
        if (e.Tag == SC_SIZE || e.Tag == SC_MINIMIZE || e.Tag == SC_MAXIMIZE) {
            EXPECT_FALSE(e.Enabled) << std::hex << e.Tag;
        }
    }
    RECT before;
    GetWindowRect(wnd, &before);
    int step = 0;
    MenuRobot robot([&] {
        if (step == 0) {
            if (!OpenMenuWindow())
                return false;
            // 大小(S), then what would widen a window in the sizing loop.
            for (WORD key : {WORD('S'), WORD(VK_RIGHT), WORD(VK_RIGHT), WORD(VK_RIGHT), WORD(VK_RETURN)}) {
                KeyInput(key, false);
                KeyInput(key, true);
            }
        } else if (step >= 6) {
            if (HWND popup = OpenMenuWindow())
                CloseMenu(popup);
            return true;
        }
        ++step;
        return false;
    });
    AltKey(VK_SPACE);
    ASSERT_TRUE(PumpUntil([&] { return step >= 6 && !OpenMenuWindow(); }));
    const auto size = [&] {
        RECT now;
        GetWindowRect(wnd, &now);
        return std::pair(now.right - now.left, now.bottom - now.top);
    };
    EXPECT_FALSE(PumpUntil([&] { return size() != std::pair(before.right - before.left, before.bottom - before.top); }, 500));
    EXPECT_TRUE(IsWindowVisible(wnd));
}

TEST_F(SkinnedCaption, TwoClicksOnTheIconWithinTheDoubleClickTimeClose)
{
    const TWinSysButton* icon = ButtonWithAction(kActSysMenu);
    ASSERT_NE(icon, nullptr);
    const POINT at = Centre(icon->Rect);
    MenuRobot guard([] { return false; });  // ends a menu left open when the test fails
    LeftClick(at);
    LeftClick(at);
    EXPECT_TRUE(WindowClosed());
}

TEST_F(SkinnedCaption, TwoClicksOnTheIconFartherApartOpenTheMenuTwice)
{
    const TWinSysButton* icon = ButtonWithAction(kActSysMenu);
    ASSERT_NE(icon, nullptr);
    const POINT at = Centre(icon->Rect);
    int opened = 0;
    const auto count = CountAndCloseMenus(opened);
    {
        MenuRobot robot(count);
        LeftClick(at);
        PumpUntil([&] { return opened == 1; });
    }
    PumpUntil([] { return false; }, static_cast<int>(GetDoubleClickTime()) + 200);
    {
        MenuRobot robot(count);
        LeftClick(at);
        PumpUntil([&] { return opened == 2; });
    }
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(IsWindowVisible(wnd));
}

// The icon on the caption looks as the system draws it straight onto the
// caption: its soft edges blend with the caption, with no purple fringe
// left by a key colour.
TEST_F(SkinnedCaption, IconIsDrawnWithItsOwnEdgesOverTheCaption)
{
    const TWinSysButton* iconButton = ButtonWithAction(kActSysMenu);
    ASSERT_NE(iconButton, nullptr);
    ASSERT_FALSE(Buttons().IconPicture().Empty());
    const TRect r = iconButton->Rect;
    auto icon = reinterpret_cast<HICON>(SendMessageW(wnd, WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(icon, nullptr);
    UniqueIcon sized(static_cast<HICON>(CopyImage(icon, IMAGE_ICON, r.Width(), r.Height(), LR_COPYFROMRESOURCE)));
    const TBitmap back = Buttons().StripUnder(r);
    TDibSection dib(back);
    UniqueDC dc(CreateCompatibleDC(nullptr));
    {
        SelectGuard select(dc.get(), dib.Handle());
        DrawIconEx(dc.get(), 0, 0, sized ? sized.get() : icon, r.Width(), r.Height(), 0, nullptr, DI_NORMAL);
    }
    TBitmap expected = dib.ToBitmap();
    expected.SetPixelFormat(TPixelFormat::pf24bit);
    ASSERT_GT(DifferentPixels(expected, back), r.Width() * r.Height() / 4) << "no icon to look at";
    auto alike = [](TColor a, TColor b) {
        return std::abs(ColorRed(a) - ColorRed(b)) <= 2 && std::abs(ColorGreen(a) - ColorGreen(b)) <= 2 &&
               std::abs(ColorBlue(a) - ColorBlue(b)) <= 2;
    };
    int off = -1;
    PumpUntil([&] {
        const TBitmap screen = CaptureScreen(ScreenRect(r));
        off = 0;
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x)
                off += !alike(screen.Pixel(x, y), expected.Pixel(x, y));
        return off == 0;
    }, 1500);
    EXPECT_EQ(off, 0) << "pixels of the icon not as the system draws it over the caption";
}

TEST_F(SkinnedCaption, HintShowsAfterOneSecondAndHidesAtThreeAndAHalf)
{
    const TWinSysButton* close = ButtonWithAction(kActClose);
    ASSERT_NE(close, nullptr);
    TSkinData& data = painter->SkinData();
    MouseMove(Centre(close->Rect));
    const DWORD start = GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return data.HintShown(); }, 10000));
    const DWORD shown = GetTickCount() - start;
    ASSERT_TRUE(PumpUntil([&] { return !data.HintShown(); }, 10000));
    const DWORD hidden = GetTickCount() - start;
    // The frame's timer ticks every 250 ms: one tick of slack. How late a
    // busy machine lets the timer run is not this test's question; the
    // counts themselves are checked on a fake clock (WinSysButtonTest).
    EXPECT_GE(shown, 750u);
    EXPECT_GE(hidden, 3250u);
    EXPECT_GE(hidden - shown, 2250u);
    EXPECT_EQ(WindowTextOf(data.HintWindow()), L"Close");
}

// With the window pushed against the right edge of the work area, the close
// button's hint would start 10 px before that edge: it moves back in whole.
TEST_F(SkinnedCaption, HintStaysWithinTheWorkArea)
{
    const TWinSysButton* close = ButtonWithAction(kActClose);
    ASSERT_NE(close, nullptr);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    RECT before;
    GetWindowRect(wnd, &before);
    SetWindowPos(wnd, nullptr, work.right - close->Rect.Left - 10, before.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    TSkinData& data = painter->SkinData();
    MouseMove({work.right - 5, Centre(close->Rect).y});
    ASSERT_TRUE(PumpUntil([&] { return data.HintShown(); }, 3000));
    RECT hint;
    GetWindowRect(data.HintWindow(), &hint);
    EXPECT_GT(hint.right - hint.left, 10) << "a hint this narrow shows nothing";
    EXPECT_LE(hint.right, work.right);
    EXPECT_GE(hint.left, work.left);
    EXPECT_LE(hint.bottom, work.bottom);
}

TEST_F(SkinnedCaption, EditBoxContextMenuIsSkinnedAndItsCommandsWork)
{
    HWND edit = form->edit_name->Handle();  // the name box takes any text
    SetWindowTextW(edit, L"old");
    CopyTextToClipboard(wnd, L"pasted");
    RECT r;
    GetWindowRect(edit, &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Chooses the entry with a command identifier by clicking it.
    auto choose = [&](UINT command, bool* skinned) {
        return [=] {
            HWND popup = OpenMenuWindow();
            if (!popup)
                return false;
            if (skinned)
                *skinned = TSkinManage::Instance()->FindPopup(popup) != nullptr;
            auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
            for (int i = 0; i < GetMenuItemCount(menu); ++i)
                if (GetMenuItemID(menu, i) == command) {
                    RECT item;
                    GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &item);
                    LeftClick({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
                    return true;
                }
            CloseMenu(popup);
            return true;
        };
    };
    bool skinned = false;
    {
        MenuRobot robot(choose(EM_SETSEL, &skinned));  // select all
        RightClick(at);
        PumpUntil([&] { return robot.Ticks > 0 && !OpenMenuWindow(); });
    }
    EXPECT_TRUE(skinned);
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 3u);
    {
        MenuRobot robot(choose(WM_PASTE, nullptr));
        RightClick(at);
        PumpUntil([&] { return robot.Ticks > 0 && !OpenMenuWindow(); });
    }
    EXPECT_TRUE(PumpUntil([&] { return WindowTextOf(edit) == L"pasted"; }, 1000)) << WindowTextOf(edit);
}

} // namespace
} // namespace orlent
