// The main window with the shipped skin, end to end through the skin manager:
// its buttons and edit boxes get their painters when it is activated, and
// both message boxes (the empty-price box and the error box) come up skinned
// and close with OK, Enter and Esc as before.
#include "skin/paint/controls/SkinButton.h"
#include "skin/manage/SkinMessages.h"
#include "tests/skin/MenuTestSupport_win.h"
#include "skin/win/WinSkinData_win.h"
#include "app/Main.h"

#include "forms/Dialogs_win.h"
#include "skin/win/SkinManage_win.h"
#include "skin/win/SkinButton_win.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/paint/caption/WinSysButton.h"
#include "skin/win/WinSysButton_win.h"

#include "WinTestSupport_win.h"
#include "tests/skin/PaintTestUtil_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace orlent {
namespace {

using test::CaptureScreen;
using test::ClassNameOf;
using test::PostClick;
using test::RunLoop;
using test::PumpUntil;

COLORREF ScreenPixel(HWND wnd, int x, int y)
{
    RECT r;
    GetWindowRect(wnd, &r);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, r.left + x, r.top + y);
    ReleaseDC(nullptr, screen);
    return c;
}

bool Skinned(HWND wnd) { return SendMessageW(wnd, WM_SKIN_QUERY, 0, 0) == 1; }

enum class CloseBy { Click, Enter, Escape };

// What a message box looked like once the skin manager had skinned it.
struct SkinnedBox {
    std::wstring className;
    bool frameSkinned = false;   // a frame painter took it over and activated
    bool okSkinned = false;      // its OK button answers that it is skinned
    COLORREF face = 0;           // a pixel of its face, away from text and buttons
    RECT window{}, client{}, ok{};
    RECT before{};               // the window as its creator placed it, before the skin
    RECT message{};              // the message text, client coordinates
    // Pixels of the face beside the OK button, between the left edge and the
    // button, that are not the face colour: what an earlier picture left.
    int strayBesideOk = 0;
};

int StrayBesideOk(HWND box, const RECT& ok, COLORREF face)
{
    const TBitmap shot = CaptureScreen(box);
    RECT window;
    GetWindowRect(box, &window);
    POINT origin{0, 0};
    ClientToScreen(box, &origin);
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    int stray = 0;
    for (int y = ok.top; y < ok.bottom; ++y)
        for (int x = 1; x < ok.left - 1; ++x)
            if (static_cast<COLORREF>(shot.Pixel(dx + x, dy + y) & 0xFFFFFF) != face)
                ++stray;
    return stray;
}

// Waits inside the box's modal loop until the manager has skinned it (or
// gives up after a while), records it, and closes it as told.
class BoxCloser {
public:
    explicit BoxCloser(CloseBy how) : mHow(how)
    {
        sActive = this;
        mHook = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~BoxCloser()
    {
        UnhookWindowsHookEx(mHook);
        sActive = nullptr;
        SetCursorPos(1, 1);
    }
    std::vector<SkinnedBox> boxes;

private:
    static constexpr UINT kPollMs = 50;
    static constexpr int kMaxPolls = 60;

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE && sActive) {
            HWND wnd = reinterpret_cast<HWND>(wParam);
            const std::wstring cls = ClassNameOf(wnd);
            if ((cls == L"#32770" || cls == L"TMessageForm") && wnd != sActive->mBox) {
                sActive->mBox = wnd;
                GetWindowRect(wnd, &sActive->mBefore);
                sActive->mPolls = 0;
                sActive->mSettled = false;
                SetTimer(nullptr, 0, kPollMs, Poll);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD)
    {
        BoxCloser* self = sActive;
        if (!self || !IsWindow(self->mBox)) {
            KillTimer(nullptr, id);
            return;
        }
        HWND box = self->mBox, ok = test::OkButtonOf(box);
        TSkinManage* manager = TSkinManage::Instance();
        TWinSkinForm* frame = manager ? manager->FindPainter(box) : nullptr;
        const bool ready = frame && frame->SkinState() == ssActive && ok && Skinned(ok);
        // One more round once ready, so the last paints have landed.
        if (++self->mPolls < kMaxPolls && (!ready || !std::exchange(self->mSettled, true)))
            return;
        KillTimer(nullptr, id);
        SkinnedBox seen;
        seen.className = ClassNameOf(box);
        seen.frameSkinned = frame && frame->SkinState() == ssActive;
        seen.okSkinned = ok && Skinned(ok);
        GetWindowRect(box, &seen.window);
        GetClientRect(box, &seen.client);
        GetWindowRect(ok, &seen.ok);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&seen.ok), 2);
        seen.before = self->mBefore;
        if (auto* form = dynamic_cast<TForm*>(TWinControl::FromHandle(box)); form && !form->Labels().empty()) {
            seen.message = form->Labels().front()->BoundsRect();
        } else if (HWND text = GetDlgItem(box, 0xFFFF)) {
            GetWindowRect(text, &seen.message);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&seen.message), 2);
        }
        POINT face{3, 3};
        ClientToScreen(box, &face);
        HDC screen = GetDC(nullptr);
        seen.face = GetPixel(screen, face.x, face.y);
        ReleaseDC(nullptr, screen);
        seen.strayBesideOk = StrayBesideOk(box, seen.ok, seen.face);
        self->boxes.push_back(seen);
        if (self->mHow == CloseBy::Click)
            PostClick(ok);
        else
            test::PostKey(GetFocus() ? GetFocus() : box, self->mHow == CloseBy::Enter ? VK_RETURN : VK_ESCAPE);
    }

    CloseBy mHow;
    HHOOK mHook;
    HWND mBox = nullptr;
    RECT mBefore{};
    int mPolls = 0;
    bool mSettled = false;
    static BoxCloser* sActive;
};

BoxCloser* BoxCloser::sActive = nullptr;

class SkinnedControls : public test::ApplicationTest {
protected:
    void SetUp() override
    {
        work_.emplace("orlent-skinned-controls");
        work_->PutShippedSkin();
        CurStockKind = skNone;
        SetCursorPos(1, 1);
        form = CreateMainForm();
        form->Show();
        SetForegroundWindow(form->Handle());
        data = dynamic_cast<TSkinData*>(form->SkinData1);
        // Skinned, and the buttons and boxes painted from the skin.
        PumpUntil([&] {
            TWinSkinForm* frame = TSkinManage::Instance() ? TSkinManage::Instance()->FindPainter(form->Handle()) : nullptr;
            auto* button = frame ? dynamic_cast<TSkinButton*>(FindControlPainter(*frame, form->Button4->Handle())) : nullptr;
            return frame && frame->SkinState() == ssActive && button && button->LastFrame() != 0;
        });
    }
    void TearDown() override
    {
        form.reset();
        test::Pump();
        work_.reset();
    }

    COLORREF SkinColour(TSkinColourSlot slot) const
    {
        return static_cast<COLORREF>(ResolveColour(data->Model.Colour(slot)) & 0xFFFFFF);
    }
    std::vector<SkinnedBox> ClickSeeing(TButton* button, CloseBy how)
    {
        BoxCloser closer(how);
        PostClick(button->Handle());
        PumpUntil([&] { return !closer.boxes.empty() && IsWindowEnabled(form->Handle()); });
        return closer.boxes;
    }

    std::unique_ptr<TMainForm> form;
    TSkinData* data = nullptr;
    std::optional<test::WorkFolder> work_;
};

TEST_F(SkinnedControls, FourButtonsAndSevenEditBoxesArePaintedFromTheSkin)
{
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->Active());
    ASSERT_NE(TSkinManage::Instance()->FindPainter(form->Handle()), nullptr);
    for (TButton* b : {form->Button1, form->Button2, form->Button3, form->Button4})
        EXPECT_TRUE(Skinned(b->Handle())) << b->Name;
    for (TEdit* e : {form->edit_lastPrice, form->edit_ztPrice, form->edit_dtPrice, form->edit_num,
                     form->edit_upPrice, form->edit_downPrice, form->edit_name}) {
        EXPECT_TRUE(Skinned(e->Handle())) << e->Name;
        EXPECT_EQ(ScreenPixel(e->Handle(), 0, 0), SkinColour(scButtonShadow)) << e->Name;
        EXPECT_EQ(ScreenPixel(e->Handle(), 1, 1), RGB(255, 255, 255)) << e->Name;
    }
    // The buttons show the skin image's edge (its second pixel row is the
    // image's frame colour, not the system's button face).
    TBitmap face(form->Button1->Width, form->Button1->Height);
    const TColor background = ResolveColour(data->Model.Colour(scButtonFace));
    ComposeButtonFace(face, *data->Model.Buttons, kButtonFrameNormal, &background);
    EXPECT_EQ(ScreenPixel(form->Button4->Handle(), face.Width() / 2, 0),
              static_cast<COLORREF>(face.Pixel(face.Width() / 2, 0) & 0xFFFFFF));

    // A posted click on a skinned button runs its handler once.
    SetWindowTextW(form->edit_lastPrice->Handle(), L"10");
    PostClick(form->Button1->Handle());
    PumpUntil([&] { return !WindowTextOf(form->edit_ztPrice->Handle()).empty(); });
    EXPECT_EQ(WindowTextOf(form->edit_ztPrice->Handle()), L"11.00 ");
    EXPECT_EQ(CurStockKind, skRegular);
}

TEST_F(SkinnedControls, EmptyPriceBoxIsSkinnedAndClosesWithOkEnterAndEsc)
{
    ASSERT_TRUE(data && data->Active());
    for (CloseBy how : {CloseBy::Click, CloseBy::Enter, CloseBy::Escape}) {
        SCOPED_TRACE(static_cast<int>(how));
        const auto boxes = ClickSeeing(form->Button1, how);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].className, L"TMessageForm");
        EXPECT_TRUE(boxes[0].frameSkinned);
        EXPECT_TRUE(boxes[0].okSkinned);
        EXPECT_EQ(boxes[0].face, SkinColour(scButtonFace)) << "the face in the skin's colour";
        EXPECT_EQ(boxes[0].strayBesideOk, 0) << "nothing of the button's place before the skin's layout";
        EXPECT_TRUE(IsWindowEnabled(form->Handle())) << "closed: the main window is usable again";
        EXPECT_EQ(WindowTextOf(form->edit_ztPrice->Handle()), L"");
    }
}

TEST_F(SkinnedControls, ErrorBoxIsSkinnedAndClosesWithOkEnterAndEsc)
{
    ASSERT_TRUE(data && data->Active());
    for (CloseBy how : {CloseBy::Click, CloseBy::Enter, CloseBy::Escape}) {
        SCOPED_TRACE(static_cast<int>(how));
        SetWindowTextW(form->edit_lastPrice->Handle(), L"abc");
        const auto boxes = ClickSeeing(form->Button1, how);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].className, L"#32770");
        EXPECT_TRUE(boxes[0].frameSkinned);
        EXPECT_TRUE(boxes[0].okSkinned);
        EXPECT_EQ(boxes[0].face, SkinColour(scButtonFace));
        EXPECT_EQ(boxes[0].strayBesideOk, 0);
        EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    }
}

int CentreX(const RECT& r) { return (r.left + r.right) / 2; }
int CentreY(const RECT& r) { return (r.top + r.bottom) / 2; }

// Both boxes under a caption far wider than their text: widened to fit it,
// still centred where they were shown (the program's box on the screen),
// with the button and the message in the middle of the wider face.
TEST_F(SkinnedControls, BoxesWithACaptionWiderThanTheirTextAreWidenedAndStayCentred)
{
    ASSERT_TRUE(data && data->Active());
    const std::wstring title = Application->Title();
    Application->SetTitle(L"Orlent limit-price calculator: a caption far wider than the message");
    std::vector<SkinnedBox> boxes;
    {
        BoxCloser closer(CloseBy::Enter);
        ShowMessage(L"x");
        SetWindowTextW(form->edit_lastPrice->Handle(), L"abc");
        PostClick(form->Button1->Handle());
        PumpUntil([&] { return closer.boxes.size() == 2 && IsWindowEnabled(form->Handle()); });
        boxes = closer.boxes;
    }
    Application->SetTitle(title);
    ASSERT_EQ(boxes.size(), 2u);
    for (const SkinnedBox& box : boxes) {
        SCOPED_TRACE(std::string(box.className.begin(), box.className.end()));
        EXPECT_TRUE(box.frameSkinned);
        EXPECT_GT(box.window.right - box.window.left, box.before.right - box.before.left + 20) << "not widened";
        EXPECT_NEAR(CentreX(box.window), CentreX(box.before), 1);
        EXPECT_NEAR(CentreY(box.window), CentreY(box.before), 1);
    }
    // The program's own box is centred on the screen, its button and its
    // message in the middle of its face. (The system box lays out its
    // message beside its icon.)
    EXPECT_NEAR(CentreX(boxes[0].ok), boxes[0].client.right / 2, 1);
    EXPECT_NEAR(CentreX(boxes[0].message), boxes[0].client.right / 2, 1) << "the message is not in the middle";
    EXPECT_NEAR(CentreX(boxes[0].window), GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR(CentreY(boxes[0].window), GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    // Unskinned, the client is the button's width plus margins; the caption
    // needs far more.
    TMessageForm plain(L"x");
    EXPECT_GT(boxes[0].client.right, plain.ClientWidth + 100);
}

} // namespace
} // namespace orlent

namespace orlent {
namespace {

POINT CentreOf(HWND wnd)
{
    RECT r;
    GetWindowRect(wnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(SkinnedControls, APressEndsWithTheFocusAndOnlyAPressBegunOnTheButtonClicks)
{
    ASSERT_TRUE(data && data->Active());
    TWinSkinForm* frame = TSkinManage::Instance()->FindPainter(form->Handle());
    ASSERT_NE(frame, nullptr);
    HWND button = form->Button1->Handle();
    auto* painter = dynamic_cast<TSkinButton*>(FindControlPainter(*frame, button));
    ASSERT_NE(painter, nullptr);
    SetWindowTextW(form->edit_lastPrice->Handle(), L"10");
    auto clicked = [&] { return WindowTextOf(form->edit_ztPrice->Handle()) == L"11.00 "; };

    // Tab to the button, hold Space, Tab on, release Space.
    SetFocus(GetNextDlgTabItem(form->Handle(), button, TRUE));
    test::KeyInput(VK_TAB, false);
    test::KeyInput(VK_TAB, true);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == button; }));
    test::KeyInput(VK_SPACE, false);
    ASSERT_TRUE(PumpUntil([&] { return painter->State().Pressed && painter->LastFrame() == kButtonFramePressed; }));
    test::KeyInput(VK_TAB, false);
    test::KeyInput(VK_TAB, true);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() != button; }));
    test::KeyInput(VK_SPACE, true);
    EXPECT_TRUE(PumpUntil([&] { return !painter->State().Pressed && painter->LastFrame() != kButtonFramePressed; }))
        << "the button kept its pressed frame after the focus went";

    // A press begun beside the button and released over it is no click.
    RECT b;
    GetWindowRect(button, &b);
    const POINT beside{b.left - 40, (b.top + b.bottom) / 2}; // the form's bare face
    test::MouseMove(beside);
    test::MouseInput(MOUSEEVENTF_LEFTDOWN, beside);
    test::MouseMove(CentreOf(button));
    test::MouseInput(MOUSEEVENTF_LEFTUP, CentreOf(button));
    EXPECT_TRUE(PumpUntil([&] { return painter->State().MouseOver; }));
    // The positive control in the same run: a click begun on the button clicks.
    EXPECT_FALSE(clicked()) << "the button ran its command";
    EXPECT_EQ(CurStockKind, skNone);
    test::LeftClick(CentreOf(button));
    EXPECT_TRUE(PumpUntil(clicked));
    EXPECT_EQ(CurStockKind, skRegular);
    test::MouseMove({1, 1});
}


// Opens error boxes one inside the other, each from a timer in the previous
// box's modal loop once the skin has taken that box over, then closes them
// from the innermost out.
class NestedErrorBoxes {
public:
    explicit NestedErrorBoxes(int depth) : mDepth(depth)
    {
        sActive = this;
        mTimer = SetTimer(nullptr, 0, 20, &Tick);
    }
    ~NestedErrorBoxes()
    {
        KillTimer(nullptr, mTimer);
        sActive = nullptr;
    }
    void Run()
    {
        mOpened = 1;
        Application->HandleException(std::runtime_error("nested"));
    }
    int Opened() const { return mOpened; }


private:
    // The box on top: the one enabled #32770 window of the thread.
    static HWND TopBox()
    {
        HWND found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND wnd, LPARAM out) -> BOOL {
                if (ClassNameOf(wnd) == L"#32770" && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) {
                    *reinterpret_cast<HWND*>(out) = wnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        NestedErrorBoxes* self = sActive;
        HWND box = TopBox();
        if (!self || !box)
            return;
        TWinSkinForm* frame = TSkinManage::Instance()->FindPainter(box);
        if (!frame || frame->SkinState() != ssActive)
            return;
        if (self->mOpened < self->mDepth) {
            ++self->mOpened;
            Application->HandleException(std::runtime_error("nested"));
            return;
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    int mDepth;
    int mOpened = 0;
    UINT_PTR mTimer = 0;
    static inline NestedErrorBoxes* sActive = nullptr;
};

// One round of what a user does with the window: every button, both boxes,
// 50 error boxes one inside the other, the system menu, an edit box's
// context menu, and the close button's hint.
class ResourceRound : public SkinnedControls {
protected:
    void Round()
    {
        SetForegroundWindow(form->Handle());
        SetWindowTextW(form->edit_lastPrice->Handle(), L"10");
        SetWindowTextW(form->edit_num->Handle(), L"3");
        for (TButton* button : {form->Button1, form->Button2, form->Button3, form->Button4}) {
            SetWindowTextW(form->edit_upPrice->Handle(), L"");
            SetWindowTextW(form->edit_ztPrice->Handle(), L"");
            test::LeftClick(CentreOf(button->Handle()));
            EXPECT_TRUE(PumpUntil([&] {
                return !WindowTextOf(form->edit_ztPrice->Handle()).empty() ||
                       !WindowTextOf(form->edit_upPrice->Handle()).empty();
            })) << button->Name;
        }
        SetWindowTextW(form->edit_lastPrice->Handle(), L"");
        EXPECT_EQ(ClickSeeing(form->Button1, CloseBy::Enter).size(), 1u) << "the simple box";
        SetWindowTextW(form->edit_lastPrice->Handle(), L"abc");
        EXPECT_EQ(ClickSeeing(form->Button1, CloseBy::Enter).size(), 1u) << "the error box";
        {
            NestedErrorBoxes nested(50);
            nested.Run();
            EXPECT_EQ(nested.Opened(), 50);
        }
        int menus = 0;
        {
            test::MenuRobot robot(test::CountAndCloseMenus(menus));
            test::AltKey(VK_SPACE);
            PumpUntil([&] { return menus == 1 && !test::OpenMenuWindow(); });
        }
        {
            test::MenuRobot robot(test::CountAndCloseMenus(menus));
            test::RightClick(CentreOf(form->edit_name->Handle()));
            PumpUntil([&] { return menus == 2 && !test::OpenMenuWindow(); });
        }
        EXPECT_EQ(menus, 2) << "the system menu and the edit box's menu";
        TWinSkinForm* frame = TSkinManage::Instance()->FindPainter(form->Handle());
        ASSERT_NE(frame, nullptr);
        for (const auto& button : frame->CaptionButtons().Buttons())
            if (button->Fields().Action == kActClose && button->Visible) {
                RECT w;
                GetWindowRect(form->Handle(), &w);
                test::MouseMove({w.left + (button->Rect.Left + button->Rect.Right) / 2,
                                 w.top + (button->Rect.Top + button->Rect.Bottom) / 2});
                EXPECT_TRUE(PumpUntil([&] { return data->HintShown(); }, 3000)) << "the hint";
            }
        test::MouseMove({1, 1});
        PumpUntil([&] { return !data->HintShown(); }, 3000);
    }
};

TEST_F(ResourceRound, RoundsOfUseLeaveTheGdiObjectCountWhereItStarted)
{
    ASSERT_TRUE(data && data->Active());
    const long start = test::LiveGdiObjects();
    ASSERT_GT(start, 0) << "no GDI handle table";
    {
        // The count sees objects come and go.
        std::vector<UniqueBrush> brushes;
        for (int i = 0; i < 10; ++i)
            brushes.emplace_back(CreateSolidBrush(RGB(i, 0, 0)));
        EXPECT_EQ(test::LiveGdiObjects(), start + 10);
    }
    EXPECT_EQ(test::LiveGdiObjects(), start);

    // The first round makes what is made once: the system's own caches for
    // its message boxes (about a hundred objects, as many without the skin),
    // the hint window, the menus' glyphs.
    Round();
    const long settled = test::LiveGdiObjects();
    constexpr int kRounds = 3;
    for (int i = 0; i < kRounds; ++i)
        Round();
    EXPECT_EQ(test::LiveGdiObjects(), settled) << "after " << kRounds << " rounds; " << settled - start
                                               << " objects made by the first";
}

} // namespace
} // namespace orlent
