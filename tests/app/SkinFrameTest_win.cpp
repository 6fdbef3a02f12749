// The skinned frame on the real main window: taken over at its first
// activation, its client keeping its size while the window grows by the
// skin's borders, its outline cut to the skin's transparent corners, its
// frame on screen equal to the portable composition, and everything given
// back when the skin lets go.
#include "skin/geometry/FrameCompose.h"
#include "skin/model/SkinFrameModel.h"
#include "skin/win/SkinGdi_win.h"
#include "skin/win/SkinManage_win.h"
#include "skin/manage/SkinMessages.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/WinSysButton_win.h"
#include "app/Main.h"

#include "forms/WindowSubclass_win.h"

#include "WinTestSupport_win.h"
#include "tests/skin/MenuTestSupport_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orlent {
namespace {

using test::CaptureScreen;
using test::PumpUntil;

// Width and height only, so sizes compare equal after a move; both are negative for a rectangle
// whose right or bottom lies before its left or top.
TSize SizeOf(const RECT& r) { return TSize{r.right - r.left, r.bottom - r.top}; }

// Runs the main form from a folder of its own, with the shipped skin in it
// unless a test says otherwise.
class SkinFrameTest : public test::ApplicationTest {
protected:
    void SetUp() override
    {
        // Each test gets its own fresh folder, and the form reads its skin from there. Nothing is
        // put in it here: a test that wants the shipped skin calls PutShippedSkin or StartSkinned,
        // and MissingOrDamagedSkinLeavesTheOrdinaryLook relies on starting without one.
        work_.emplace("orlent-skin-frame");
    }
    void TearDown() override
    {
        // The form goes first, and the queue is pumped so messages from its destruction are
        // handled. Only then is the platform version cleared and the folder removed.
        form.reset();
        test::Pump();
        // The dialog test sets a platform version per case. Clearing it here as well covers a case
        // that stopped at an ASSERT before its own ClearSkinPlatformVersion.
        ClearSkinPlatformVersion();
        work_.reset();
    }

    void PutShippedSkin() { work_->PutShippedSkin(); }
    void CreateForm()
    {
        form = CreateMainForm();
        // The component belongs to the form, so data is only valid until form is reset or
        // replaced. A second CreateForm, as in the missing-or-damaged loop, points it at the new
        // form's component.
        data = dynamic_cast<TSkinData*>(form->SkinData1);
        ASSERT_NE(data, nullptr);
    }
    // Shows the form and waits for its painter to finish the first layout.
    TWinSkinForm* ShowSkinned()
    {
        form->Show();
        TWinSkinForm* painter = nullptr;
        // The painter is looked up again on every poll because it appears only once the window is
        // taken over at activation. The manager can be absent when no skin is active, hence the
        // null check. On timeout the last lookup is returned, possibly null or not yet active.
        PumpUntil([&] {
            painter = Manager() ? Manager()->FindPainter(form->Handle()) : nullptr;
            return painter && painter->SkinState() == ssActive;
        });
        return painter;
    }
    // Common start for tests that need a frame already skinned and laid out. The asserts stop the
    // test before anything uses a null painter.
    void StartSkinned()
    {
        PutShippedSkin();
        CreateForm();
        painter = ShowSkinned();
        ASSERT_NE(painter, nullptr);
        ASSERT_EQ(painter->SkinState(), ssActive);
    }
    static TSkinManage* Manager() { return TSkinManage::Instance(); }
    HWND Wnd() const { return form->Handle(); }
    // GetWindowRect gives screen coordinates, and GetClientRect below gives client coordinates
    // with top-left 0,0. Tests compare sizes through SizeOf, or the client's right and bottom
    // directly.
    RECT WindowRect() const
    {
        RECT r;
        GetWindowRect(Wnd(), &r);
        return r;
    }
    RECT ClientRect() const
    {
        RECT r;
        GetClientRect(Wnd(), &r);
        return r;
    }

    // Hands the current painter to the shared comparison. On a mismatch, first receives text for
    // the failure message; tests stream it after the count.
    int FrameDifferences(bool active, std::string& first) const { return test::FrameDifferences(*painter, active, first); }

    std::optional<test::WorkFolder> work_;
    std::unique_ptr<TMainForm> form;
    TSkinData* data = nullptr;
    TWinSkinForm* painter = nullptr;
};

TEST_F(SkinFrameTest, MainWindowIsSkinnedAtFirstActivationKeepingItsClientSize)
{
    PutShippedSkin();
    CreateForm();
    ASSERT_TRUE(data->Active());
    ASSERT_NE(Manager(), nullptr);
    EXPECT_TRUE(Manager()->HookInstalled());
    // The hook is installed but no painter exists yet: take-over waits for the window to be shown
    // and activated.
    EXPECT_EQ(Manager()->FindPainter(Wnd()), nullptr) << "not skinned at creation";

    std::vector<std::string> events;
    // The form and handle are checked inside the callback, so a take-over of some other window
    // would show as " elsewhere" in the recorded events.
    data->OnBeforeSkinForm = [&](TForm* f, HWND wnd, const std::string& name) {
        events.push_back("before " + name + (f == form.get() && wnd == Wnd() ? "" : " elsewhere"));
    };
    data->OnAfterSkinForm = [&](TForm*, HWND, const std::string& name) { events.push_back("after " + name); };

    form->Show();
    // Read right after Show, before the activation message is handled, so this is the client under
    // the system frame. Below, the skinned window must keep exactly this size.
    const TSize client = SizeOf(ClientRect());  // under the system's frame still
    painter = Manager()->FindPainter(Wnd());
    EXPECT_EQ(events, std::vector<std::string>{"before TMainForm"});
    ASSERT_NE(painter, nullptr) << "taken over when activated";
    // Until its activation message arrives nothing is painted.
    EXPECT_EQ(painter->SkinState(), ssWaiting);
    // While waiting, a sent WM_NCPAINT is answered with 0.
    EXPECT_EQ(SendMessageW(Wnd(), WM_NCPAINT, 1, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return painter->SkinState() == ssActive; }));

    EXPECT_TRUE(TWindowSubclass::IsOurs(Wnd()));
    EXPECT_EQ(events, (std::vector<std::string>{"before TMainForm", "after TMainForm"}));
    EXPECT_TRUE(painter->FrameSkinned());
    EXPECT_EQ(painter->BorderKind(), 1);  // caption without sizing frame
    const TFrameMetrics m = painter->Metrics();
    // The caption height is the top image's height divided by its Frame count: a 60-pixel-high
    // image with Frame 3 gives a 20-pixel caption. The left width follows the same rule from the
    // left image's width.
    EXPECT_EQ(m.CaptionHeight, data->Model.Top->Image.Height() / data->Model.Top->Frame);
    EXPECT_EQ(m.LeftWidth, data->Model.Left->Image.Width() / data->Model.Left->Frame);
    EXPECT_EQ(SizeOf(ClientRect()), client);
    // The client stays the same, so the window's growth comes from the skin's borders.
    // FirstLayoutSize derives that total from the client size and the metrics.
    EXPECT_EQ(SizeOf(WindowRect()), FirstLayoutSize(client, m));
    // The client sits inside the skinned frame.
    POINT origin{0, 0};
    ClientToScreen(Wnd(), &origin);
    EXPECT_EQ(origin.x - WindowRect().left, m.LeftWidth);
    EXPECT_EQ(origin.y - WindowRect().top, m.CaptionHeight);
    // The form and its labels take the skin's background.
    EXPECT_EQ(form->Color, data->Model.Colour(scButtonFace));
    EXPECT_EQ(form->Labels().front()->Color, form->Color);

    // Already skinned: the query answers 1 and the window hears it was asked.
    test::Pump();
    EXPECT_EQ(SendMessageW(Wnd(), WM_SKIN_QUERY, 0, 0), 1);
    MSG notice;
    ASSERT_TRUE(PeekMessageW(&notice, Wnd(), WM_SKIN_SKINNED, WM_SKIN_SKINNED, PM_REMOVE));
    EXPECT_EQ(notice.lParam, kSkinMagic);
    // Asking the manager to skin a window it already paints returns false, and no second painter
    // is made.
    EXPECT_FALSE(Manager()->SkinWindow(Wnd()));
    // The probe hands back kSkinMagic when given it and answers 1 to anything else. Later tests
    // use the first answer to tell whether the form's hook is still in place.
    EXPECT_EQ(SendMessageW(Wnd(), WM_SKIN_PROBE, 0, kSkinMagic), kSkinMagic);
    EXPECT_EQ(SendMessageW(Wnd(), WM_SKIN_PROBE, 0, 0), 1);
}

TEST_F(SkinFrameTest, RegionFollowsTheSkinsTransparentCorners)
{
    StartSkinned();
    const TSize size = SizeOf(WindowRect());
    // An empty region is the buffer GetWindowRgn copies into. ERROR means the window has no region
    // at all.
    UniqueRegion outline(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(Wnd(), outline.get()), ERROR);
    const TRegionRects expected =
        BuildFrameRegion(BorderPiecesOf(data->Model), painter->Metrics(), size.Width, size.Height, 1, true);
    int differences = 0;
    // Every pixel of the window is checked. A pixel counts as one difference when the window's
    // region and the portable composition disagree about it.
    for (int y = 0; y < size.Height; ++y)
        for (int x = 0; x < size.Width; ++x)
            differences += (PtInRegion(outline.get(), x, y) != FALSE) != RegionContains(expected, x, y);
    EXPECT_EQ(differences, 0);
    EXPECT_FALSE(PtInRegion(outline.get(), 0, 0)) << "the corner is cut";
    EXPECT_FALSE(PtInRegion(outline.get(), size.Width - 1, 0));
    EXPECT_TRUE(PtInRegion(outline.get(), size.Width / 2, size.Height / 2));

    // Moving keeps the region; only a new size builds another.
    SetWindowPos(Wnd(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    test::Pump();
    UniqueRegion moved(CreateRectRgn(0, 0, 0, 0));
    GetWindowRgn(Wnd(), moved.get());
    // The region is in window coordinates, so a move alone leaves it equal.
    EXPECT_TRUE(EqualRgn(moved.get(), outline.get()));
}

TEST_F(SkinFrameTest, HitTestAnswersCaptionBelowTheTopRowsAndKeepsTheBorders)
{
    StartSkinned();
    const RECT w = WindowRect();
    const TFrameMetrics m = painter->Metrics();
    auto hit = [&](int x, int y) {
        // The offsets are taken from the window's top-left corner and packed into screen
        // coordinates, the way the system delivers WM_NCHITTEST.
        return SendMessageW(Wnd(), WM_NCHITTEST, 0, MAKELPARAM(w.left + x, w.top + y));
    };
    auto system = [&](int x, int y) {
        return DefWindowProcW(Wnd(), WM_NCHITTEST, 0, MAKELPARAM(w.left + x, w.top + y));
    };
    const int middle = (w.right - w.left) / 2;
    EXPECT_EQ(hit(middle, 4), HTCAPTION);
    EXPECT_EQ(hit(middle, m.CaptionHeight - 1), HTCAPTION);
    // Within the top rows the skin defers to DefWindowProc, so whatever the system answers there,
    // the skinned window answers too.
    EXPECT_EQ(hit(middle, 2), system(middle, 2)) << "the top rows stay the system's";
    EXPECT_EQ(hit(middle, m.CaptionHeight + 20), HTCLIENT);
    const int side = (w.bottom - w.top) / 2;
    // Only compared where the system reports a real edge. HTNOWHERE or HTCAPTION means it sees no
    // sizing border at that point, and then the skin is not checked.
    const LRESULT border = system(0, side);
    if (border != HTNOWHERE && border != HTCAPTION) {
        EXPECT_EQ(hit(0, side), border);
    }
    const LRESULT corner = system(w.right - w.left - 1, w.bottom - w.top - 1);
    if (corner != HTNOWHERE && corner != HTCAPTION) {
        EXPECT_EQ(hit(w.right - w.left - 1, w.bottom - w.top - 1), corner);
    }
}

TEST_F(SkinFrameTest, FrameOnScreenEqualsTheCompositionActiveAndInactive)
{
    StartSkinned();
    // Forces a full non-client repaint now, so the screen holds the active frame before it is
    // captured.
    RedrawWindow(Wnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    test::Pump();
    ASSERT_TRUE(painter->Active());
    std::string first;
    EXPECT_EQ(FrameDifferences(true, first), 0) << first;

    // Another window takes the activation; the frame shows its inactive look.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // Activating the popup deactivates the form. The painter's own Active flag is polled, because
    // the inactive look is drawn only after the form handles its deactivation.
    SetActiveWindow(other);
    ASSERT_TRUE(PumpUntil([&] { return !painter->Active(); }));
    EXPECT_FALSE(painter->TimerEnabled()) << "the frame timer runs only while active";
    EXPECT_EQ(FrameDifferences(false, first), 0) << first;
    DestroyWindow(other);
    SetActiveWindow(Wnd());
    ASSERT_TRUE(PumpUntil([&] { return painter->Active(); }));
    EXPECT_TRUE(painter->TimerEnabled());
    EXPECT_EQ(FrameDifferences(true, first), 0) << first;
}

TEST_F(SkinFrameTest, RepaintingActivatingAndResizingThousandTimesHoldsNoMoreHandles)
{
    StartSkinned();
    const RECT start = WindowRect();
    // Two counters: the skin code's own count must return exactly, while the system's count of GDI
    // objects is allowed a slack of two.
    const long handles = LiveGdiHandles();
    const DWORD gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 1000; ++i) {
        SendMessageW(Wnd(), WM_NCPAINT, 1, 0);
        // Alternates deactivation (i even) and activation (i odd), so the frame is drawn both
        // ways.
        SendMessageW(Wnd(), WM_NCACTIVATE, i % 2, 0);
        // The size changes by 0 to 2 pixels in width and 0 or 1 in height. For example, i = 1 adds
        // 1 and 1 and i = 3 adds 0 and 1, so most rounds are a new size and build a new region.
        SetWindowPos(Wnd(), nullptr, 0, 0, start.right - start.left + (i % 3), start.bottom - start.top + (i % 2),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    test::Pump();
    EXPECT_EQ(LiveGdiHandles(), handles);
    if (gdiObjects > 0) {  // where the system counts them too
        EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiObjects + 2);
    }
}

TEST_F(SkinFrameTest, DeactivatingGivesBackProceduresRegionAndFrame)
{
    PutShippedSkin();
    CreateForm();
    painter = ShowSkinned();
    ASSERT_NE(painter, nullptr);
    const TSize client = SizeOf(ClientRect());
    // The framework's own procedure, as the window class gives it.
    const auto original = static_cast<LONG_PTR>(GetClassLongPtrW(Wnd(), GCLP_WNDPROC));
    SendMessageW(Wnd(), WM_NCPAINT, 1, 0);
    // While skinned, WS_SYSMENU is taken out of the style, so default painting draws no caption
    // buttons over the skin's. It returns once the skin lets go.
    EXPECT_FALSE(GetWindowLongPtrW(Wnd(), GWL_STYLE) & WS_SYSMENU) << "system painting finds no caption buttons";

    data->SetActive(false);
    ASSERT_TRUE(PumpUntil([&] { return Manager()->FindPainter(Wnd()) == nullptr; }));
    EXPECT_EQ(GetWindowLongPtrW(Wnd(), GWLP_WNDPROC), original);
    EXPECT_NE(SendMessageW(Wnd(), WM_SKIN_PROBE, 0, kSkinMagic), kSkinMagic) << "the form hook is gone";
    EXPECT_NE(SendMessageW(Wnd(), WM_SKIN_QUERY, 0, 0), 1);
    UniqueRegion outline(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetWindowRgn(Wnd(), outline.get()), ERROR) << "no outline";
    EXPECT_TRUE(GetWindowLongPtrW(Wnd(), GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(SizeOf(ClientRect()), client);
    EXPECT_NE(form->Color, data->Model.Colour(scButtonFace));

    // And on again: the window is skinned anew.
    data->SetActive(true);
    ASSERT_TRUE(PumpUntil([&] {
        TWinSkinForm* again = Manager()->FindPainter(Wnd());
        return again && again->SkinState() == ssActive;
    }));
    EXPECT_EQ(SizeOf(ClientRect()), client);
}

TEST_F(SkinFrameTest, SkinChangeReReadsTheSkinAndKeepsTheClient)
{
    StartSkinned();
    const TSize client = SizeOf(ClientRect());
    // No caret blinks in the picture: the focus rests on a button.
    SetFocus(form->Button1->Handle());
    test::Pump();
    const TBitmap before = CaptureScreen(WindowRect());
    int notices = 0;
    data->OnSkinChanged = [&](TSkinDataCore*) { ++notices; };
    // Loads again and applies: the painter re-reads the skin at once and lays
    // its frame out anew after the delay; the component hears of it once.
    data->SetSkinFile("default.skn");
    // The notice can come before the delayed layout, so the picture is polled afterwards rather
    // than compared once.
    ASSERT_TRUE(PumpUntil([&] { return notices == 1; }));
    // The same skin again: frame, controls and client look as they did.
    EXPECT_TRUE(PumpUntil([&] { return test::DifferentPixels(CaptureScreen(WindowRect()), before) == 0; }))
        << test::DifferentPixels(CaptureScreen(WindowRect()), before) << " pixels differ";
    EXPECT_EQ(painter->SkinState(), ssActive);
    EXPECT_EQ(Manager()->FindPainter(Wnd()), painter);
    EXPECT_EQ(SizeOf(ClientRect()), client);
    EXPECT_EQ(SizeOf(WindowRect()), FirstLayoutSize(client, painter->Metrics()));
    std::string first;
    EXPECT_EQ(FrameDifferences(true, first), 0) << first;
}

TEST_F(SkinFrameTest, SwitchedOffAfterASkinChangeTheFormGetsItsOwnColoursBack)
{
    PutShippedSkin();
    CreateForm();
    // Taken before the form is shown, since the take-over replaces the form's and labels' colours
    // with the skin's. Switching off must restore these, not the colour in place at the second
    // apply.
    const TColor own = form->Color;
    std::vector<TColor> labels;
    for (TLabel* label : form->Labels())
        labels.push_back(label->Color);
    painter = ShowSkinned();
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(form->Color, data->Model.Colour(scButtonFace));
    ASSERT_NE(own, form->Color);
    int notices = 0;
    data->OnSkinChanged = [&](TSkinDataCore*) { ++notices; };
    data->SetSkinFile("default.skn");
    ASSERT_TRUE(PumpUntil([&] { return notices == 1; }));
    EXPECT_EQ(form->Color, data->Model.Colour(scButtonFace)) << "the skin's colour again";

    data->SetActive(false);
    ASSERT_TRUE(PumpUntil([&] { return Manager()->FindPainter(Wnd()) == nullptr; }));
    EXPECT_EQ(form->Color, own);
    std::vector<TColor> after;
    for (TLabel* label : form->Labels())
        after.push_back(label->Color);
    EXPECT_EQ(after, labels);
}

// A window smaller than its skinned frame (minimized, or sized below it) has
// an empty client, never one turned inside out; the user cannot drag it
// below the frame.
TEST_F(SkinFrameTest, ClientNeverTurnsInsideOutAndTheFrameIsTheLeastSize)
{
    StartSkinned();
    // A reference to the painter's metrics, read after the minimize and resize below.
    const TFrameMetrics& m = painter->Metrics();
    auto clientOk = [&] {
        const RECT c = ClientRect();
        // The client's top-left is always 0,0, so a negative right or bottom would mean a client
        // turned inside out.
        return c.right >= 0 && c.bottom >= 0;
    };
    ShowWindow(Wnd(), SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(Wnd()) && painter->WindowState() == kWindowMinimized; }));
    EXPECT_TRUE(clientOk()) << ClientRect().right << " x " << ClientRect().bottom;
    ShowWindow(Wnd(), SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(Wnd()); }));
    // Two by two pixels is far below the frame's own size.
    SetWindowPos(Wnd(), nullptr, 0, 0, 2, 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(clientOk()) << ClientRect().right << " x " << ClientRect().bottom;

    MINMAXINFO info{};
    // Starts at 1 x 1, so passing the checks shows the handler raised it. For example, a 4-pixel
    // left and 4-pixel right border need a minimum width of at least 8.
    info.ptMinTrackSize = {1, 1};
    SendMessageW(Wnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_GE(info.ptMinTrackSize.x, m.LeftWidth + m.RightWidth);
    EXPECT_GE(info.ptMinTrackSize.y, m.CaptionHeight + m.MenuBarHeight + m.BottomHeight);
}

TEST_F(SkinFrameTest, TakenOverWhileMinimizedItIsLaidOutAndPaintedWhenRestored)
{
    PutShippedSkin();
    CreateForm();
    // Taken over while iconic, so the first layout happens without a visible frame; the restore
    // below must finish it.
    form->Show(SW_SHOWMINIMIZED);
    ASSERT_TRUE(PumpUntil([&] {
        painter = Manager()->FindPainter(Wnd());
        return painter && painter->SkinState() == ssActive;
    })) << "a minimized window is skinned when it is activated";
    ASSERT_TRUE(IsIconic(Wnd()));
    // The size the form was designed with, read while minimized. Once restored, the client must
    // reach it and the window must add the frame to it.
    const TSize designed{form->ClientWidth, form->ClientHeight};

    ShowWindow(Wnd(), SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(Wnd()) && painter->WindowState() == kWindowNormal; }));
    EXPECT_TRUE(PumpUntil([&] { return SizeOf(ClientRect()) == designed; }))
        << SizeOf(ClientRect()).Width << " x " << SizeOf(ClientRect()).Height << ", designed " << designed.Width
        << " x " << designed.Height;
    EXPECT_EQ(SizeOf(WindowRect()), FirstLayoutSize(designed, painter->Metrics()));
    std::string first;
    EXPECT_TRUE(PumpUntil([&] { return FrameDifferences(true, first) == 0; })) << first;
}

TEST_F(SkinFrameTest, TwoActivationsWithinTheDelayRunOnce)
{
    StartSkinned();
    int notices = 0;
    data->OnSkinChanged = [&](TSkinDataCore*) { ++notices; };
    Manager()->SetCurrent(data);
    // A delayed command. The second one below arrives 100 ms later, within the delay the test name
    // refers to, and the pair must run only once.
    Manager()->Command(scmActivate, kSkinCommandDelay);
    PumpUntil([] { return false; }, 100);
    Manager()->SetCurrent(data);
    Manager()->Command(scmActivate, kSkinCommandDelay);
    ASSERT_TRUE(PumpUntil([&] { return notices > 0; }));
    // Pumping for twice the delay gives a second run time to show up as another notice.
    PumpUntil([] { return false; }, 2 * kSkinCommandDelay);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(Manager()->FindPainter(Wnd()), painter) << "a skinned window stays as it is";
}

TEST_F(SkinFrameTest, WithoutMainMenuMemberTheSystemFrameStays)
{
    PutShippedSkin();
    CreateForm();
    // Without the xcMainMenu member the frame is left to the system, while the form's controls are
    // still taken over.
    data->SkinControls &= ~SkinSetBit(xcMainMenu);
    form->Show();
    test::Pump();
    const RECT frame = WindowRect();
    const RECT client = ClientRect();
    painter = Manager()->FindPainter(Wnd());
    ASSERT_NE(painter, nullptr) << "its controls are still skinned";
    ASSERT_TRUE(PumpUntil([&] { return painter->SkinState() == ssActive; }));
    EXPECT_FALSE(painter->FrameSkinned());
    EXPECT_EQ(SizeOf(WindowRect()), SizeOf(frame));
    EXPECT_EQ(SizeOf(ClientRect()), SizeOf(client));
    UniqueRegion outline(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetWindowRgn(Wnd(), outline.get()), ERROR);
    EXPECT_NE(SendMessageW(Wnd(), WM_SKIN_PROBE, 0, kSkinMagic), kSkinMagic);
}

TEST_F(SkinFrameTest, Tag99FormAndApplicationWindowAreNeverSkinned)
{
    PutShippedSkin();
    CreateForm();
    // 99 is the component's DisableTag, as the start-up test reads it: a form with that Tag is
    // left alone.
    form->Tag = 99;
    form->Show();
    test::Pump();
    EXPECT_EQ(Manager()->FindPainter(Wnd()), nullptr);
    EXPECT_EQ(SendMessageW(Wnd(), WM_SKIN_QUERY, 0, 0), 0);
    EXPECT_FALSE(Manager()->SkinWindow(sApplication->Handle()));
    EXPECT_EQ(Manager()->FindPainter(sApplication->Handle()), nullptr);
    // The positive control in the same run: with another Tag the same form is
    // skinned, its controls with it.
    form->Tag = 0;
    // SkinWindow takes the form over directly, without waiting for an activation.
    EXPECT_TRUE(Manager()->SkinWindow(Wnd()));
    painter = Manager()->FindPainter(Wnd());
    ASSERT_NE(painter, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return painter->SkinState() == ssActive; }));
    EXPECT_EQ(SendMessageW(form->Button1->Handle(), WM_SKIN_QUERY, 0, 0), 1);
    EXPECT_EQ(SendMessageW(Wnd(), WM_SKIN_QUERY, 0, 0), 1);
}

// A system dialog, made in memory: no controls, a caption and a modal frame.
HWND CreateSystemDialog(const wchar_t* title)
{
    // A dialog template of 160 x 60 dialog units, with a caption, system menu and modal frame but
    // no controls.
    test::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 160, 60, title);
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), t.Get(), nullptr,
                                             [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    if (dialog) {
        // Placed and shown without activation. Each case activates it itself, and that is when the
        // take-over happens.
        SetWindowPos(dialog, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(dialog, SW_SHOW);
    }
    return dialog;
}

TEST_F(SkinFrameTest, SystemDialogTakesTheDialogComponentWhenOneIsRegistered)
{
    StartSkinned();
    // A component without a form, loaded from the same file and marked for dialogs.
    TSkinData dialogData(nullptr);
    dialogData.SkinFormtype = sfDialog;
    dialogData.SetSkinFile("default.skn");
    ASSERT_FALSE(dialogData.NotLoaded());

    struct Case {
        bool registered;
        TPlatformVersion version;
        bool keepStyle;  // Windows 2000 leaves an unowned window's style alone
    };
    // First case: nothing registered on version 5.1, so the dialog falls back to the main form's
    // component and WS_SYSMENU is stripped. Second case: registered on 5.0, so it takes the dialog
    // component and keeps its style.
    for (const Case c : {Case{false, {true, 5, 1}, false}, Case{true, {true, 5, 0}, true}}) {
        // The registration stays in place after the first case.
        if (c.registered)
            Manager()->Register(&dialogData);
        SetSkinPlatformVersion(c.version);
        HWND dialog = CreateSystemDialog(L"Dialog");
        ASSERT_NE(dialog, nullptr);
        SetActiveWindow(dialog);
        TWinSkinForm* dialogPainter = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            dialogPainter = Manager()->FindPainter(dialog);
            return dialogPainter && dialogPainter->SkinState() == ssActive;
        }));
        // Without a registered dialog component, the dialog is painted with the main form's
        // component.
        EXPECT_EQ(&dialogPainter->SkinData(), c.registered ? &dialogData : data);
        EXPECT_TRUE(dialogPainter->DialogClass());
        EXPECT_EQ(dialogPainter->BorderKind(), kBorderDialog);
        EXPECT_EQ(dialogPainter->Form(), nullptr);
        EXPECT_EQ((dialogPainter->CaptionButtonSet() & kCbKeepStyle) != 0, c.keepStyle);
        SendMessageW(dialog, WM_NCPAINT, 1, 0);
        // Checked after a paint, since the style is only adjusted once the painter is at work.
        EXPECT_EQ((GetWindowLongPtrW(dialog, GWL_STYLE) & WS_SYSMENU) != 0, c.keepStyle);
        // A new caption text is painted in the skin's caption, not the system's.
        const TRect before = dialogPainter->CaptionTextRect();
        SetWindowTextW(dialog, L"A much longer dialog caption");
        EXPECT_GT(dialogPainter->CaptionTextRect().Width(), before.Width());
        DestroyWindow(dialog);
        test::Pump();
        // Once the dialog is destroyed and its messages handled, its painter is gone.
        EXPECT_EQ(Manager()->FindPainter(dialog), nullptr);
    }
    ClearSkinPlatformVersion();
}

// Components for dialogs or single forms count as started when they are
// loaded; however many there are, the manager still frees the painters of
// windows that went away.
TEST_F(SkinFrameTest, SeveralDialogComponentsLeaveThePurgeWorking)
{
    StartSkinned();
    std::vector<std::unique_ptr<TSkinData>> dialogData;
    // One more component each round, up to five.
    for (int components = 1; components <= 5; ++components) {
        SCOPED_TRACE(components);
        dialogData.push_back(std::make_unique<TSkinData>(nullptr));
        dialogData.back()->SkinFormtype = sfDialog;
        dialogData.back()->SetSkinFile("default.skn");
        // Marks the component loaded, which counts it as started. The next check shows this alone
        // takes no window over.
        dialogData.back()->Loaded();
        ASSERT_EQ(Manager()->PainterCount(), 1u);
        HWND dialog = CreateSystemDialog(L"Dialog");
        ASSERT_NE(dialog, nullptr);
        SetActiveWindow(dialog);
        ASSERT_TRUE(PumpUntil([&] { return Manager()->FindPainter(dialog) != nullptr; }));
        EXPECT_EQ(Manager()->PainterCount(), 2u);
        DestroyWindow(dialog);
        test::Pump();
        Manager()->SkinWindow(Wnd()); // purges first, then finds the main window skinned
        EXPECT_EQ(Manager()->PainterCount(), 1u) << "the gone dialog's painter is still held";
    }
    dialogData.clear();
    // The main form's painter is the same object throughout. Adding and freeing components never
    // replaced it.
    EXPECT_EQ(Manager()->FindPainter(Wnd()), painter);
}

TEST_F(SkinFrameTest, MissingOrDamagedSkinLeavesTheOrdinaryLook)
{
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file
    };
    // Two cases: no file at all, or 300 bytes that are no skin. Only the second should show a box.
    for (const Case& c : {Case{"missing", ""}, Case{"damaged", std::string(300, '\x5A')}}) {
        // Removing a file that is not there is not an error, so each case starts from the same
        // state.
        std::filesystem::remove(work_->Path() / "default.skn");
        if (!c.bytes.empty())
            std::ofstream(work_->Path() / "default.skn", std::ios::binary) << c.bytes;
        {
            // A file that is no skin is reported in a box; start-up goes on.
            test::BoxWatcher boxes;
            // The box watcher covers only the form's creation, the part that reads the file.
            CreateForm();
        }
        EXPECT_FALSE(data->Active()) << c.name;
        form->Show();
        test::Pump();
        // With no skin active the manager may not exist at all, which counts the same as having no
        // painter.
        EXPECT_EQ(Manager() ? Manager()->FindPainter(Wnd()) : nullptr, nullptr) << c.name;
        EXPECT_FALSE(TWindowSubclass::IsOurs(Wnd())) << c.name;
        // Destroyed before the next case, so that case's CreateForm starts from a fresh form and
        // component.
        form.reset();
        test::Pump();
    }
}

} // namespace
} // namespace orlent
