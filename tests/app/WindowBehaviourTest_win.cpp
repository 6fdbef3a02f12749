// The main window behaves as Windows users expect, driven through the
// application's own message loop: boxes are modal and give the focus back,
// activation returns to the control the user typed in, Enter presses a
// focused button, the decimal symbol of the user's locale works end to end,
// and the program's icon is where the system looks for it.
#include "WinTestSupport_win.h"
#include "tests/skin/MenuTestSupport_win.h"

#include "app/Main.h"
#include "base/NumText.h"
#include "forms/ProgramIcon.h"
#include "forms/WindowSubclass_win.h"


#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace orlent {
namespace {

using test::BoxWatcher;

// An error inside a replaced window procedure never unwinds through the
// window system: it is shown in the error box and the message answered 0.
class ReplacedProcedure : public test::ApplicationTest {};

TEST_F(ReplacedProcedure, AnErrorGoesToTheErrorBox)
{
    constexpr UINT kFailing = WM_APP + 3;
    HWND wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    TWindowSubclass subclass;
    ASSERT_TRUE(subclass.Install(wnd, [&](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == kFailing)
            throw std::runtime_error("failed inside a window procedure");
        return subclass.CallOld(msg, wParam, lParam);
    }));
    LRESULT answer = 1;
    std::vector<test::SeenBox> boxes;
    {
        BoxWatcher watcher;
        EXPECT_NO_THROW(answer = SendMessageW(wnd, kFailing, 0, 0));
        boxes = watcher.Boxes();
    }
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"failed inside a window procedure.");
    // The positive control: other messages go on as before.
    EXPECT_EQ(SendMessageW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"still here")), TRUE);
    EXPECT_EQ(WindowTextOf(wnd), L"still here");
    subclass.Remove();
    DestroyWindow(wnd);
}

class WindowBehaviourTest : public test::ApplicationTest {
protected:
    void SetUp() override
    {
        CurStockKind = skNone;
        // As at start-up: the taskbar window is shown, without activation.
        ShowWindow(sApplication->Handle(), SW_SHOWNOACTIVATE);
        form = CreateMainForm();
        form->Show();
        Loop();
    }
    void TearDown() override
    {
        form.reset();
        ShowWindow(sApplication->Handle(), SW_HIDE);
        test::Pump();
    }

    void Loop() { test::Pump(); }
    // A key as the user's keyboard gives it, to the focus in the main window;
    // returns once the window's thread has read it.
    void Press(WORD key)
    {
        SetForegroundWindow(form->Handle());
        test::PressKey(key);
        test::InputRead();
        Loop();
    }
    std::wstring Text(TEdit* edit) const { return WindowTextOf(edit->Handle()); }
    void Set(TEdit* edit, const std::wstring& text) { SetWindowTextW(edit->Handle(), text.c_str()); }
    // Enter on a control, through the loop; returns the boxes it brought up.
    std::vector<test::SeenBox> Enter(TWinControl* control)
    {
        BoxWatcher watcher;
        Press(VK_RETURN);
        return watcher.Boxes();
    }
    void Type(TEdit* edit, const std::wstring& text)
    {
        SetFocus(edit->Handle());
        test::PostText(edit->Handle(), text);
        Loop();
    }
    bool LooksDefault(TButton* button) const
    {
        return (GetWindowLongPtrW(button->Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    }

    // Enter on each button in turn, the focus brought there by reach; each
    // press shows its result.
    template <typename Reach> void EnterOnEachButton(Reach reach)
    {
        Type(form->edit_lastPrice, L"10");
        Set(form->edit_num, L"2");
        struct Case {
            TButton* TMainForm::*button;
            TEdit* TMainForm::*result;
            const wchar_t* text;
        };
        // In this order: the compute button uses the kind the new-stock button left.
        const Case cases[] = {
            {&TMainForm::Button1, &TMainForm::edit_ztPrice, L"11.00 "},
            {&TMainForm::Button2, &TMainForm::edit_ztPrice, L"10.50 "},
            {&TMainForm::Button3, &TMainForm::edit_ztPrice, L"14.40 "},
            {&TMainForm::Button4, &TMainForm::edit_upPrice, L"15.84 "},
        };
        for (const auto& c : cases) {
            TButton* button = form.get()->*c.button;
            reach(button);
            ASSERT_EQ(GetFocus(), button->Handle()) << button->Name;
            EXPECT_TRUE(LooksDefault(button)) << button->Name << ": the focused button is the one Enter presses";
            EXPECT_TRUE(Enter(button).empty());
            EXPECT_EQ(Text(form.get()->*c.result), c.text) << button->Name;
        }
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(WindowBehaviourTest, EnterOnAFocusedButtonPressesIt)
{
    EnterOnEachButton([](TButton* button) { SetFocus(button->Handle()); });
    EXPECT_FALSE(LooksDefault(form->Button1)) << "only the focused button looks default";
    SetFocus(form->edit_name->Handle());
    EXPECT_FALSE(LooksDefault(form->Button4));
}

// The user reaches the buttons with Tab, not by a focus call: dialog
// navigation resets the buttons' default look on its way, and Enter must
// still press the button the focus landed on.
TEST_F(WindowBehaviourTest, EnterPressesAButtonReachedWithTab)
{
    EnterOnEachButton([this](TButton*) {
        // From the price box typed in, two result boxes come before the
        // first button; edit_num lies between the third and the fourth.
        for (int presses = 0; presses < 3; ++presses) {
            Press(VK_TAB);
            if (dynamic_cast<TButton*>(TWinControl::FromHandle(GetFocus())))
                return;
        }
    });
}

// Each kind of box disables the window behind it; after OK the main window
// is active again with the focus where it was, whether the command came from
// Enter on its button or from a click that left the focus in a box.
TEST_F(WindowBehaviourTest, BoxesAreModalAndGiveTheFocusBack)
{
    struct Case {
        const wchar_t* price;
        const wchar_t* count;
        TButton* TMainForm::*button;
        TEdit* TMainForm::*focusedEdit; // null: the button itself has the focus
        const wchar_t* boxClass;
    };
    const Case cases[] = {
        {L"", L"", &TMainForm::Button1, nullptr, L"TMessageForm"},
        {L"10", L"", &TMainForm::Button4, nullptr, L"TMessageForm"},
        {L"abc", L"", &TMainForm::Button2, nullptr, L"#32770"},
        {L"10", L"abc", &TMainForm::Button4, nullptr, L"#32770"},
        {L"", L"", &TMainForm::Button3, &TMainForm::edit_name, L"TMessageForm"},
        {L"abc", L"", &TMainForm::Button1, &TMainForm::edit_num, L"#32770"},
    };
    for (const auto& c : cases) {
        Set(form->edit_lastPrice, c.price);
        Set(form->edit_num, c.count);
        TButton* button = form.get()->*c.button;
        HWND focus = c.focusedEdit ? (form.get()->*c.focusedEdit)->Handle() : button->Handle();
        SetFocus(focus);
        std::vector<test::SeenBox> boxes;
        if (c.focusedEdit) {
            BoxWatcher watcher;
            PostMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                         reinterpret_cast<LPARAM>(button->Handle()));
            Loop();
            boxes = watcher.Boxes();
        } else {
            boxes = Enter(button);
        }
        ASSERT_EQ(boxes.size(), 1u) << button->Name << " with \"" << WindowTextOf(focus) << "\"";
        EXPECT_EQ(boxes[0].className, c.boxClass);
        EXPECT_TRUE(boxes[0].enabledBehind.empty()) << boxes[0].text << ": windows behind the box stay enabled";
        Loop();
        EXPECT_TRUE(IsWindowEnabled(form->Handle()));
        EXPECT_TRUE(IsWindowEnabled(sApplication->Handle()));
        EXPECT_EQ(GetActiveWindow(), form->Handle()) << boxes[0].text;
        EXPECT_EQ(GetFocus(), focus) << boxes[0].text;
    }
}

// Leaving the program and coming back, by its own window or by the taskbar
// window (taskbar button, Alt+Tab), returns to the box the user typed in.
TEST_F(WindowBehaviourTest, ActivationReturnsToTheControlTypedIn)
{
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    Type(form->edit_num, L"12");
    for (HWND activated : {form->Handle(), sApplication->Handle()}) {
        SetActiveWindow(other);
        Loop();
        ASSERT_EQ(GetActiveWindow(), other);
        SetActiveWindow(activated);
        Loop();
        EXPECT_EQ(GetActiveWindow(), form->Handle()) << (activated == form->Handle() ? "form" : "taskbar window");
        EXPECT_EQ(GetFocus(), form->edit_num->Handle()) << (activated == form->Handle() ? "form" : "taskbar window");
    }
    test::PostText(form->edit_num->Handle(), L"3");
    Loop();
    EXPECT_EQ(Text(form->edit_num), L"123") << "typing goes on where it was";
    DestroyWindow(other);
}

// Restores the user's decimal symbol however the test ends.
class DecimalSymbolScope {
public:
    DecimalSymbolScope(HWND app, const wchar_t* symbol) : mApp(app)
    {
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, mSaved, 8);
        mSet = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol);
        Notify();
    }
    ~DecimalSymbolScope()
    {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, mSaved);
        Notify();
        test::Pump();
    }
    bool Set() const { return mSet; }

private:
    // The system's notice of changed regional settings: sent, as the system
    // broadcasts it (a message carrying a text cannot be posted).
    void Notify() { SendMessageW(mApp, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl")); }
    HWND mApp;
    wchar_t mSaved[8] = {};
    bool mSet;
};

// Where the decimal symbol is ",", a typed comma reaches the box, a point is
// refused, and the commands compute with it: "10,1" never becomes "101".
TEST_F(WindowBehaviourTest, CommaLocaleWorksThroughTheWholeCommand)
{
    DecimalSymbolScope comma(sApplication->Handle(), L",");
    ASSERT_TRUE(comma.Set());
    Loop();
    ASSERT_EQ(DecimalSeparator(), ',');
    Type(form->edit_lastPrice, L"10.,1,5");
    EXPECT_EQ(Text(form->edit_lastPrice), L"10,15");
    test::PostText(form->edit_lastPrice->Handle(), L"\b");
    Type(form->edit_num, L"3");
    Loop();
    ASSERT_EQ(Text(form->edit_lastPrice), L"10,1");
    SetFocus(form->Button2->Handle());
    EXPECT_TRUE(Enter(form->Button2).empty());
    EXPECT_EQ(Text(form->edit_ztPrice), L"10,61 ");
    EXPECT_EQ(Text(form->edit_dtPrice), L"9,60 ");
    SetFocus(form->Button4->Handle());
    EXPECT_TRUE(Enter(form->Button4).empty());
    EXPECT_EQ(Text(form->edit_upPrice), L"11,70 ");
    EXPECT_EQ(Text(form->edit_downPrice), L"8,66 ");
}

// A count pasted past the filter (the context menu's Paste) as large as a
// 32-bit count goes, with a price whose chains settle: the answer comes at
// once instead of after two thousand million days.
TEST_F(WindowBehaviourTest, HugePastedCountReturnsAtOnce)
{
    Set(form->edit_lastPrice, L"0.01");
    for (const wchar_t* pasted : {L"$7FFFFFFF", L"2147483647"}) {
        Set(form->edit_num, L"");
        ASSERT_TRUE(OpenClipboard(form->Handle()));
        EmptyClipboard();
        const size_t bytes = (wcslen(pasted) + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        memcpy(GlobalLock(memory), pasted, bytes);
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
        PostMessageW(form->edit_num->Handle(), WM_PASTE, 0, 0);
        Loop();
        ASSERT_EQ(Text(form->edit_num), pasted);
        SetFocus(form->Button4->Handle());
        EXPECT_TRUE(Enter(form->Button4).empty());
        EXPECT_EQ(Text(form->edit_upPrice), L"0.01 ");
        EXPECT_EQ(Text(form->edit_downPrice), L"0.01 ");
    }
}

// Reads the pixel at x, y of an icon drawn at its own size on magenta.
COLORREF IconPixel(HICON icon, int size, int x, int y)
{
    WindowDC screen(nullptr);
    UniqueDC dc(CreateCompatibleDC(screen.get()));
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), size, size));
    SelectGuard select(dc.get(), bitmap.get());
    RECT all{0, 0, size, size};
    UniqueBrush magenta(CreateSolidBrush(RGB(255, 0, 255)));
    FillRect(dc.get(), &all, magenta.get());
    DrawIconEx(dc.get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    return GetPixel(dc.get(), x, y);
}

bool MaskBit(HBITMAP mask, int x, int y)
{
    WindowDC screen(nullptr);
    UniqueDC dc(CreateCompatibleDC(screen.get()));
    SelectGuard select(dc.get(), mask);
    return GetPixel(dc.get(), x, y) != RGB(0, 0, 0);
}

// The taskbar window and the main window carry the program's icon at both
// sizes, as WM_GETICON finds it; it shows the designed picture, and its mask
// is transparent outside the tile and opaque on it.
TEST_F(WindowBehaviourTest, BothWindowsCarryTheProgramIcon)
{
    struct Asked {
        HWND wnd;
        WPARAM which;
        int metric;
    };
    for (const Asked a : {Asked{sApplication->Handle(), ICON_BIG, SM_CXICON},
                          Asked{sApplication->Handle(), ICON_SMALL, SM_CXSMICON},
                          Asked{form->Handle(), ICON_BIG, SM_CXICON}, Asked{form->Handle(), ICON_SMALL, SM_CXSMICON}}) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(a.wnd, WM_GETICON, a.which, 0));
        const std::wstring what = test::ClassNameOf(a.wnd) + (a.which == ICON_BIG ? L" big" : L" small");
        ASSERT_NE(icon, nullptr) << what;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        UniqueBitmap colour(info.hbmColor), mask(info.hbmMask);
        BITMAP bm{};
        GetObjectW(colour.get(), sizeof bm, &bm);
        const int size = GetSystemMetrics(a.metric);
        EXPECT_EQ(bm.bmWidth, size) << what;
        EXPECT_TRUE(MaskBit(mask.get(), 0, 0)) << what << ": the corner is transparent";
        EXPECT_FALSE(MaskBit(mask.get(), size / 2, size / 2)) << what << ": the tile is opaque";
        auto at = [&](int gridX, int gridY) { return IconPixel(icon, size, gridX * size / 32, gridY * size / 32); };
        EXPECT_EQ(at(0, 0), RGB(255, 0, 255)) << what;
        EXPECT_GT(GetRValue(at(10, 16)), 200) << what << ": the red up-bar";
        EXPECT_GT(GetGValue(at(21, 20)), 150) << what << ": the green down-bar";
        EXPECT_LT(GetRValue(at(21, 20)), 100) << what;
    }
}

// The window system draws the caption's close cross from its symbol font;
// when the font is missing the cross shows as the letter "r".
TEST(CaptionGlyphTest, SymbolFontOfTheCaptionButtonsIsInstalled)
{
    UniqueFont font(CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Marlett"));
    WindowDC screen(nullptr);
    SelectGuard select(screen.get(), font.get());
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen.get(), LF_FACESIZE, face);
    EXPECT_STREQ(face, L"Marlett");
}

// orlent.exe carries the icon as a resource with the sizes Explorer, the
// taskbar and Alt+Tab pick from; each size loads.
TEST(ProgramIconResourceTest, ExecutableCarriesEverySize)
{
    const char* build = std::getenv("ORLENT_BINARY_DIR");
    ASSERT_NE(build, nullptr);
    const std::wstring path = test::WindowsPathOf(build) + L"\\app\\orlent.exe";
    UniqueModule exe(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(exe) << "cannot open orlent.exe";
    HRSRC group = FindResourceW(exe.get(), MAKEINTRESOURCEW(ORLENT_PROGRAM_ICON), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(exe.get(), group)));
    ASSERT_NE(dir, nullptr);
    for (int size : {16, 32, 48, 256}) {
        const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(dir), TRUE, size, size, LR_DEFAULTCOLOR);
        HRSRC image = FindResourceW(exe.get(), MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_NE(image, nullptr) << size;
        auto* bits = static_cast<BYTE*>(LockResource(LoadResource(exe.get(), image)));
        UniqueIcon icon(CreateIconFromResourceEx(bits, SizeofResource(exe.get(), image), TRUE, 0x00030000, size, size,
                                                 LR_DEFAULTCOLOR));
        ASSERT_TRUE(icon) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon.get(), &info));
        UniqueBitmap colour(info.hbmColor), mask(info.hbmMask);
        BITMAP bm{};
        GetObjectW(colour.get(), sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size) << "the directory holds this size itself";
    }
}

} // namespace
} // namespace orlent
