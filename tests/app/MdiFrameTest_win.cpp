// A real MDI frame with two children under the skin manager, beside the
// skinned main window: the frame is taken over as an MDI frame and each child
// as an MDI child, their frames on screen equal to the portable composition;
// a child maximized with the mouse puts its buttons into the frame's menu
// bar, and those buttons restore and close it.
#include "skin/paint/caption/WinSysButton.h"
#include "skin/paint/frame/WinSkinForm.h"
#include "skin/win/SkinManage_win.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/WinSysButton_win.h"
#include "tests/skin/MenuTestSupport_win.h"

#include "app/Main.h"

#include "WinTestSupport_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orlent {
namespace {

using namespace test;

constexpr wchar_t kFrameClass[] = L"TMdiFrameTest";
constexpr wchar_t kChildClass[] = L"TMdiChildTest";
constexpr UINT kFirstChildId = 0xFF00;

// The frame's window procedure hands everything to the system's MDI frame
// procedure, with its client, as an MDI program does.
LRESULT CALLBACK FrameProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND client = FindWindowExW(wnd, nullptr, L"MDIClient", nullptr);
    return DefFrameProcW(wnd, client, msg, wParam, lParam);
}

void RegisterClasses()
{
    static const bool once = [] {
        WNDCLASSW frame{};
        frame.lpfnWndProc = FrameProc;
        frame.hInstance = GetModuleHandleW(nullptr);
        frame.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        frame.lpszClassName = kFrameClass;
        WNDCLASSW child = frame;
        child.lpfnWndProc = DefMDIChildProcW;
        child.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        child.lpszClassName = kChildClass;
        return RegisterClassW(&frame) && RegisterClassW(&child);
    }();
    ASSERT_TRUE(once);
}

class MdiFrame : public ApplicationTest {
protected:
    void SetUp() override
    {
        RegisterClasses();
        work_.emplace("orlent-mdi");
        work_->PutShippedSkin();
        form = CreateMainForm();
        form->Show();
        ASSERT_NE(BringToFrontSkinned(form->Handle()), nullptr) << "the skin never started";

        HMENU menu = CreateMenu();
        window = CreatePopupMenu();
        AppendMenuW(window, MF_STRING, SC_CLOSE, L"Close");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(window), L"Window");
        frame = CreateWindowExW(0, kFrameClass, L"MDI frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 640, 480,
                                nullptr, menu, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(frame, nullptr);
        CLIENTCREATESTRUCT create{window, kFirstChildId};
        client = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame,
                                 nullptr, GetModuleHandleW(nullptr), &create);
        ASSERT_NE(client, nullptr);
        ShowWindow(frame, SW_SHOWNORMAL);
        framePainter = BringToFrontSkinned(frame);
        ASSERT_NE(framePainter, nullptr) << "the MDI frame was not skinned";
        first = NewChild(L"First", 10);
        second = NewChild(L"Second", 60);
    }
    void TearDown() override
    {
        MouseMove({0, 0});
        if (frame)
            DestroyWindow(frame);
        form.reset();
        Pump();
        work_.reset();
    }

    HWND NewChild(const wchar_t* title, int at)
    {
        HWND child = CreateMDIWindowW(kChildClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, at, at, 260, 180, client,
                                      GetModuleHandleW(nullptr), 0);
        EXPECT_NE(child, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return Painter(child) && Painter(child)->SkinState() == ssActive; }))
            << "the MDI child was not skinned";
        return child;
    }
    static TWinSkinForm* Painter(HWND wnd) { return Manager() ? Manager()->FindPainter(wnd) : nullptr; }
    static TSkinManage* Manager() { return TSkinManage::Instance(); }
    HWND ActiveChild(bool* maximized = nullptr) const
    {
        BOOL max = FALSE;
        HWND active = reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)));
        if (maximized)
            *maximized = max != FALSE;
        return active;
    }
    // The visible caption button of a painter's window for an action, or null.
    static const TWinSysButton* Button(TWinSkinForm& painter, int action)
    {
        for (const auto& b : painter.CaptionButtons().Buttons())
            if (b->Fields().Action == action && b->Visible)
                return b.get();
        return nullptr;
    }
    static POINT Centre(HWND wnd, const TRect& r)
    {
        RECT w;
        GetWindowRect(wnd, &w);
        return {w.left + (r.Left + r.Right) / 2, w.top + (r.Top + r.Bottom) / 2};
    }
    // Clicks the painter's button for an action where the screen shows it.
    static void ClickButton(TWinSkinForm& painter, int action)
    {
        const TWinSysButton* button = Button(painter, action);
        ASSERT_NE(button, nullptr) << "no visible button for action " << action;
        const POINT at = Centre(painter.Handle(), button->Rect);
        MouseMove(at);
        LeftClick(at);
    }
    // Something is drawn there: a row of the screen under r changes colour
    // (the bare menu bar is even along its rows).
    bool ShowsAPicture(HWND wnd, const TRect& r)
    {
        RECT w;
        GetWindowRect(wnd, &w);
        const TBitmap seen = CaptureScreen(RECT{w.left + r.Left, w.top + r.Top, w.left + r.Right, w.top + r.Bottom});
        for (int y = 0; y < seen.Height(); ++y)
            for (int x = 1; x < seen.Width(); ++x)
                if (seen.Pixel(x, y) != seen.Pixel(0, y))
                    return true;
        return false;
    }
    bool ShowsComposedFrame(TWinSkinForm& painter, std::string& firstDifference)
    {
        return PumpUntil([&] { return FrameDifferences(painter, true, firstDifference) == 0; }, 1500);
    }
    bool MaximizeActiveChildWithItsButton()
    {
        TWinSkinForm* child = Painter(ActiveChild());
        if (!child)
            return false;
        ClickButton(*child, kActMaximize);
        return PumpUntil([&] {
            bool maximized = false;
            ActiveChild(&maximized);
            return maximized && Manager()->ShowMdiButtons();
        });
    }

    std::optional<WorkFolder> work_;
    std::unique_ptr<TMainForm> form;
    HMENU window = nullptr;
    HWND frame = nullptr;
    HWND client = nullptr;
    HWND first = nullptr;
    HWND second = nullptr;
    TWinSkinForm* framePainter = nullptr;
};

TEST_F(MdiFrame, FrameAndChildrenAreSkinnedByTheirKindAndShowTheComposedFrame)
{
    EXPECT_EQ(framePainter->FrameKind(), kFrameMdi);
    EXPECT_EQ(Manager()->MdiClient(), client);
    EXPECT_GT(framePainter->MenuBarHeight(), 0) << "the frame's menu bar is the skin's";
    for (HWND child : {first, second}) {
        TWinSkinForm* painter = Painter(child);
        ASSERT_NE(painter, nullptr);
        EXPECT_EQ(painter->FrameKind(), kFrameMdiChild);
        EXPECT_TRUE(painter->MdiChild());
    }
    EXPECT_EQ(ActiveChild(), second) << "the child made last is the active one";
    EXPECT_FALSE(Manager()->ShowMdiButtons());
    EXPECT_EQ(Button(*framePainter, kActMdiRestore), nullptr) << "no MDI buttons while no child is maximized";

    std::string difference;
    EXPECT_TRUE(ShowsComposedFrame(*framePainter, difference)) << "frame: " << difference;
    EXPECT_TRUE(ShowsComposedFrame(*Painter(second), difference)) << "child: " << difference;
}

TEST_F(MdiFrame, MaximizedChildGetsItsButtonsInTheMenuBarAndTheyRestoreAndCloseIt)
{
    ASSERT_TRUE(MaximizeActiveChildWithItsButton()) << "the child's maximize button did not maximize it";
    EXPECT_EQ(Painter(second)->WindowState(), kWindowMaximized);
    // It fills the MDI client: the client's own ground shows nowhere, not
    // even in the far corner beyond the outline of the child's normal size.
    RECT area;
    GetClientRect(client, &area);
    MapWindowPoints(client, nullptr, reinterpret_cast<POINT*>(&area), 2);
    const auto workspace = static_cast<TColor>(GetSysColor(COLOR_APPWORKSPACE));
    EXPECT_TRUE(PumpUntil([&] {
        const TBitmap corner = CaptureScreen(RECT{area.right - 8, area.bottom - 8, area.right - 4, area.bottom - 4});
        return corner.Pixel(0, 0) != workspace;
    })) << "the maximized child is cut to the outline of its normal size";
    // The buttons show once the frame repaints with the child maximized.
    ASSERT_TRUE(PumpUntil([&] { return Button(*framePainter, kActMdiRestore) != nullptr; }));
    for (int action : {kActMdiMinimize, kActMdiRestore, kActMdiClose}) {
        const TWinSysButton* button = Button(*framePainter, action);
        ASSERT_NE(button, nullptr) << action;
        EXPECT_TRUE(PumpUntil([&] { return ShowsAPicture(frame, button->Rect); }, 1500))
            << "the MDI button " << action << " is not drawn on the menu bar";
    }
    std::string difference;
    EXPECT_TRUE(ShowsComposedFrame(*framePainter, difference)) << "frame with the MDI buttons: " << difference;

    ClickButton(*framePainter, kActMdiRestore);
    EXPECT_TRUE(PumpUntil([&] {
        bool maximized = true;
        return ActiveChild(&maximized) == second && !maximized && Painter(second)->WindowState() == kWindowNormal;
    })) << "the MDI restore button did not restore the child";
    EXPECT_TRUE(PumpUntil([&] { return Button(*framePainter, kActMdiRestore) == nullptr; }))
        << "the MDI buttons stayed after the restore";
    EXPECT_TRUE(ShowsComposedFrame(*Painter(second), difference)) << "restored child: " << difference;

    ASSERT_TRUE(MaximizeActiveChildWithItsButton());
    ASSERT_TRUE(PumpUntil([&] { return Button(*framePainter, kActMdiClose) != nullptr; }));
    ClickButton(*framePainter, kActMdiClose);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(second); })) << "the MDI close button did not close the child";
    EXPECT_TRUE(PumpUntil([&] { return ActiveChild() == first; }));
    // The child that is left takes over the maximized state or not; the
    // buttons follow what it does.
    bool maximized = false;
    ActiveChild(&maximized);
    EXPECT_EQ(Manager()->ShowMdiButtons(), maximized);
    EXPECT_NE(Painter(first), nullptr);
}

} // namespace
} // namespace orlent
