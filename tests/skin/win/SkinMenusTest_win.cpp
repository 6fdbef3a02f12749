// Skinned menus on real windows: a popup-menu window taken over draws the
// skin's border (pixels read back from the screen), answers the engine's
// query and lets go when it is destroyed; the engine's system menu mirrors
// the real one, draws its items from the skin and turns a choice into a
// system command.
#include "skin/paint/caption/WinSkinMenu.h"
#include "skin/paint/caption/WinSysButton.h"
#include "tests/skin/MenuTestSupport_win.h"
#include "tests/skin/SkinFixture.h"

#include "skin/win/SkinGdi_win.h"
#include "skin/manage/SkinMessages.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/MenuItemPainter_win.h"
#include "skin/win/WinSkinMenu_win.h"
#include "skin/win/WinSkinPopMenu_win.h"
#include "skin/win/WinSysButton_win.h"

#include "forms/Forms_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace orlent;
using namespace orlent::test;

namespace {

// Takes over every popup-menu window created on this thread while it lives,
// as the skin manager does.
class PopupTaker {
public:
    explicit PopupTaker(TSkinData& data) : mData(data)
    {
        sActive = this;
        mHook = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
    }
    ~PopupTaker()
    {
        UnhookWindowsHookEx(mHook);
        sActive = nullptr;
    }
    std::vector<std::unique_ptr<TWinSkinPopMenu>> Painters;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND && sActive) {
            auto wnd = reinterpret_cast<HWND>(wParam);
            if (IsMenuWindow(wnd))
                if (auto painter = CreatePopupMenuPainter(wnd, sActive->mData, false))
                    sActive->Painters.push_back(std::move(painter));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline PopupTaker* sActive = nullptr;
    TSkinData& mData;
    HHOOK mHook = nullptr;
};

// A plain top-level window that records the system commands and commands it gets.
class TestWindow {
public:
    explicit TestWindow(DWORD style = WS_OVERLAPPEDWINDOW, HMENU menu = nullptr)
    {
        static const ATOM atom = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = &Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            wc.lpszClassName = L"OrlentMenuTestWindow";
            return RegisterClassExW(&wc);
        }();
        EXPECT_NE(atom, 0);
        Handle = CreateWindowExW(0, L"OrlentMenuTestWindow", L"Menus", style, 60, 60, 360, 240, nullptr, menu,
                                 GetModuleHandleW(nullptr), this);
        SetWindowLongPtrW(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(Handle, SW_SHOW);
        SetForegroundWindow(Handle);
        Pump();
    }
    ~TestWindow() { DestroyWindow(Handle); }
    HWND Handle = nullptr;
    std::vector<WPARAM> SysCommands;
    std::vector<WORD> Commands;
    int Closes = 0;
    // The application's answers about its own caption buttons.
    bool ShowOwnButton = true;
    std::vector<std::pair<WPARAM, LPARAM>> VisibleAsked;
    std::vector<WPARAM> OwnActions;

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
        if (self && msg == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_KEYMENU) {
            self->SysCommands.push_back(wParam & 0xFFF0);
            return 0;  // recorded, not carried out
        }
        if (self && msg == WM_SKIN_BUTTONVISIBLE) {
            self->VisibleAsked.push_back({wParam, lParam});
            return self->ShowOwnButton ? 1 : 0;
        }
        if (self && msg == WM_SKIN_BUTTONACTION) {
            self->OwnActions.push_back(wParam);
            return 0;
        }
        if (self && msg == WM_COMMAND) {
            self->Commands.push_back(LOWORD(wParam));
            return 0;
        }
        if (self && msg == WM_CLOSE) {
            ++self->Closes;
            return 0;
        }
        return DefWindowProcW(wnd, msg, wParam, lParam);
    }
};

// Takes the window over and activates its frame, as the skin manager does.
std::unique_ptr<TWinSkinForm> SkinWindow(HWND wnd, TSkinData& data)
{
    auto skin = std::make_unique<TWinSkinForm>(wnd, data, nullptr, "OrlentMenuTestWindow");
    skin->TakeOver();
    PostMessageW(wnd, WM_SKIN_ACTIVATE, 0, kSkinActivateParam);
    EXPECT_TRUE(PumpUntil([&] { return skin->SkinState() == ssActive; }));
    return skin;
}

class SkinMenus : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::LoadShippedSkin(data)) << test::ShippedSkinPath();
        ASSERT_FALSE(data.Model.MenuBackground->Image.Empty());
    }
    TSkinData data{nullptr};
};

TEST_F(SkinMenus, PopupWindowGetsTheSkinBorderAndLetsGoWhenDestroyed)
{
    TestWindow owner;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"Cut");
    AppendMenuW(menu, MF_STRING, 2, L"Copy");
    AppendMenuW(menu, MF_STRING, 3, L"Paste");
    PopupTaker taker(data);
    LRESULT query = 0;
    TBitmap screen, expected;
    RECT window{};
    {
        MenuRobot robot([&] {
            HWND popup = OpenMenuWindow();
            if (!popup || taker.Painters.empty())
                return false;
            query = SendMessageW(popup, WM_SKIN_QUERY, 0, 0);
            GetWindowRect(popup, &window);
            screen = CaptureScreen(window);
            expected = taker.Painters.front()->ComposeBorder(window.right - window.left, window.bottom - window.top);
            CloseMenu(popup);
            return true;
        });
        TrackPopupMenu(menu, TPM_RETURNCMD, 120, 120, 0, owner.Handle, nullptr);
    }
    DestroyMenu(menu);
    Pump();
    ASSERT_EQ(taker.Painters.size(), 1u);
    EXPECT_EQ(query, 1);
    ASSERT_FALSE(expected.Empty());
    ASSERT_EQ(screen.Width(), expected.Width());
    // The 3 px ring around the items is the composed border's.
    constexpr int kRing = 3;
    int ring = 0, wrong = 0;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) {
            if (x >= kRing && y >= kRing && x < screen.Width() - kRing && y < screen.Height() - kRing)
                continue;
            ++ring;
            wrong += screen.Pixel(x, y) != expected.Pixel(x, y);
        }
    EXPECT_GT(ring, 0);
    EXPECT_EQ(wrong, 0);
    // The menu window is gone and the painter let go of it on the way.
    EXPECT_FALSE(taker.Painters.front()->Attached());
}

// A layer that subclassed the menu window after the painter keeps its chain
// when the painter lets go early: the menu's own procedure still answers
// through it (cut out, the menu would fall back to the default procedure).
WNDPROC gLayerOld = nullptr;
int gLayerMessages = 0;
LRESULT CALLBACK LayerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ++gLayerMessages;
    return CallWindowProcW(gLayerOld, wnd, msg, wParam, lParam);
}

TEST_F(SkinMenus, PopupPainterLettingGoUnderALaterLayerKeepsTheMenuWorking)
{
    TestWindow owner;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"Only");
    PopupTaker taker(data);
    HMENU answered = nullptr;
    bool ours = true;
    gLayerMessages = 0;
    {
        MenuRobot robot([&] {
            HWND popup = OpenMenuWindow();
            if (!popup || taker.Painters.empty())
                return false;
            gLayerOld = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(popup, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LayerProc)));
            taker.Painters.front()->Detach();
            ours = taker.Painters.front()->Attached();
            answered = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
            CloseMenu(popup);
            return true;
        });
        TrackPopupMenu(menu, TPM_RETURNCMD, 120, 120, 0, owner.Handle, nullptr);
    }
    DestroyMenu(menu);
    Pump();
    EXPECT_FALSE(ours);
    EXPECT_GT(gLayerMessages, 0);
    EXPECT_EQ(answered, menu);
}

TEST_F(SkinMenus, PopupWindowAlreadySkinnedIsNotTakenTwice)
{
    TestWindow owner;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"Only");
    PopupTaker taker(data);
    std::unique_ptr<TWinSkinPopMenu> second;
    {
        MenuRobot robot([&] {
            HWND popup = OpenMenuWindow();
            if (!popup)
                return false;
            second = CreatePopupMenuPainter(popup, data, false);
            CloseMenu(popup);
            return true;
        });
        TrackPopupMenu(menu, TPM_RETURNCMD, 120, 120, 0, owner.Handle, nullptr);
    }
    DestroyMenu(menu);
    EXPECT_EQ(taker.Painters.size(), 1u);
    EXPECT_EQ(second, nullptr);
}

// The frame painter of a plain window, with the engine's system menu.
class SystemMenu : public SkinMenus {
protected:
    void SetUp() override
    {
        SkinMenus::SetUp();
        skin = SkinWindow(window.Handle, data);
        MouseMove({0, 0});  // a cursor left over the menu would select an entry
        Pump();
    }
    void TearDown() override
    {
        skin.reset();
        ClearSkinPlatformVersion();
    }
    // Opens the system menu, lets `step` act in it, returns when it closed.
    void Open(std::function<bool()> step)
    {
        MenuRobot robot(std::move(step));
        skin->CaptionButtons().SystemMenu().Open({100, 100});
        Pump();
    }

    TestWindow window;
    std::unique_ptr<TWinSkinForm> skin;
};

TEST_F(SystemMenu, MirrorsTheRealSystemMenuAndPostsTheChoice)
{
    const std::vector<TSysMenuEntry> entries = skin->CaptionButtons().SystemMenu().Entries();
    HMENU real = GetSystemMenu(window.Handle, FALSE);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(GetMenuItemCount(real)));
    int upsToClose = 0;  // Up from no selection wraps to the last entry; separators are skipped
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Tag, GetMenuItemID(real, static_cast<int>(i)));
        if (entries[i].Tag == SC_CLOSE) {
            EXPECT_EQ(entries[i].ImageIndex, kImgClose);
            upsToClose = 1;
        } else if (upsToClose > 0 && entries[i].Caption != L"-") {
            ++upsToClose;
        }
    }
    ASSERT_GT(upsToClose, 0);
    Open([&] {
        HWND popup = OpenMenuWindow();
        if (!popup)
            return false;
        for (int i = 0; i < upsToClose; ++i)
            PressKey(VK_UP);
        PressKey(VK_RETURN);
        return true;
    });
    Pump();
    EXPECT_EQ(window.SysCommands, std::vector<WPARAM>{SC_CLOSE});
}

TEST_F(SystemMenu, ItsOwnerDrawnItemsKeepTheirLetters)
{
    const std::vector<TSysMenuEntry> entries = skin->CaptionButtons().SystemMenu().Entries();
    wchar_t letter = 0;
    for (const TSysMenuEntry& e : entries)
        if (e.Tag == SC_CLOSE)
            letter = MenuAccelerator(e.Caption);
    ASSERT_NE(letter, 0);
    bool pressed = false;
    Open([&] {
        if (!OpenMenuWindow())
            return pressed;
        if (!pressed) {
            KeyInput(static_cast<WORD>(letter), false);
            KeyInput(static_cast<WORD>(letter), true);
            pressed = true;
        }
        return false;
    });
    PumpUntil([&] { return !window.SysCommands.empty(); });
    EXPECT_EQ(window.SysCommands, std::vector<WPARAM>{SC_CLOSE});
}

TEST_F(SystemMenu, ItemsAreDrawnFromTheSkin)
{
    TBitmap screen, expected;
    // Pixels of the item that equal the composed face; only the text differs.
    auto same = [&] {
        int n = 0;
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x)
                n += screen.Pixel(x, y) == expected.Pixel(x, y);
        return n;
    };
    int tries = 0;
    Open([&] {
        HWND popup = OpenMenuWindow();
        if (!popup)
            return false;
        auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        // The first entry unselected: the skin's item face in its normal frame.
        RECT item{};
        GetMenuItemRect(nullptr, menu, 0, &item);
        screen = CaptureScreen(item);
        expected = skin->CaptionButtons().ItemPainter().ComposeItem(
            skin->CaptionButtons().SystemMenu().Entries()[0], item.right - item.left, item.bottom - item.top, false);
        // The menu may still be painting: look again at the next tick.
        if (same() <= screen.Width() * screen.Height() * 7 / 10 && ++tries < 20)
            return false;
        CloseMenu(popup);
        return true;
    });
    ASSERT_FALSE(expected.Empty());
    ASSERT_EQ(screen.Width(), expected.Width());
    EXPECT_GT(same(), screen.Width() * screen.Height() * 7 / 10);
    // The left edge of the item face is the skin's, not the system's menu colour.
    EXPECT_EQ(screen.Pixel(0, screen.Height() / 2), expected.Pixel(0, screen.Height() / 2));
}

TEST_F(SystemMenu, OldPlatformGetsTheFixedListAndItsChoicesAct)
{
    SetSkinPlatformVersion({true, 4, 0});
    const auto entries = skin->CaptionButtons().SystemMenu().Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().Caption, L" Restore ");
    EXPECT_EQ(entries.back().Caption, L" Close ");
    // The last entry, Close, posts WM_CLOSE.
    Open([&] {
        HWND popup = OpenMenuWindow();
        if (!popup)
            return false;
        PressKey(VK_UP);
        PressKey(VK_RETURN);
        return true;
    });
    Pump();
    EXPECT_EQ(window.Closes, 1);
    EXPECT_TRUE(window.SysCommands.empty());
}

// A window with no icon of its own (and no application icon to fall back
// on) shows nothing where the icon would be.
TEST_F(SystemMenu, AWindowWithoutAnIconShowsNothingAtTheIconsPlace)
{
    ASSERT_EQ(Application, nullptr);
    const TCaptionButtons& buttons = skin->CaptionButtons();
    EXPECT_TRUE(buttons.IconPicture().Empty());
    const TBitmap& face = buttons.IconBitmap();
    EXPECT_EQ(face.Width(), GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(face.Height(), GetSystemMetrics(SM_CYSMICON));
    int faces = 0;
    for (const auto& b : buttons.Buttons()) {
        if (&b->Image() != &face || !b->Visible)
            continue;
        ++faces;
        EXPECT_EQ(DifferentPixels(buttons.ComposeButtonPiece(*b, 1), buttons.StripUnder(b->Rect)), 0);
    }
    EXPECT_GT(faces, 0) << "the skin's icon button has an image of its own";
}

// A greyed entry's glyph is greyed as its text is: every pixel the glyph
// adds to the face is the grey of disabled text; enabled, it keeps its colours.
TEST_F(SystemMenu, AGreyedItemsGlyphIsGrey)
{
    TMenuItemPainter& painter = skin->CaptionButtons().ItemPainter();
    TSysMenuEntry restore;
    for (const TSysMenuEntry& e : skin->CaptionButtons().SystemMenu().Entries())
        if (e.Tag == SC_RESTORE)
            restore = e;
    ASSERT_FALSE(restore.Enabled) << "a normal window's Restore is greyed";
    ASSERT_GE(restore.ImageIndex, 0);
    TSysMenuEntry bare = restore;
    bare.ImageIndex = -1;
    const int w = 120, h = 22;
    const TBitmap face = painter.ComposeItem(bare, w, h, false);
    const TColor grey = ResolveColour(data.Model.Colour(scButtonShadow));
    for (const bool disabled : {true, false}) {
        SCOPED_TRACE(disabled);
        const TBitmap item = painter.ComposeItem(restore, w, h, false, disabled);
        int glyph = 0, notGrey = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (item.Pixel(x, y) != face.Pixel(x, y)) {
                    ++glyph;
                    notGrey += item.Pixel(x, y) != grey;
                }
        EXPECT_GT(glyph, 10);
        if (disabled)
            EXPECT_EQ(notGrey, 0);
        else
            EXPECT_GT(notGrey, 0);
    }
}

// A system command chosen from a menu arrives as WM_COMMAND and is posted on
// as the system command; an application's command that merely shares the
// upper bits of one stays a command of the window.
TEST_F(SystemMenu, SystemCommandsAsMenuCommandsAreRepostedOthersPassOn)
{
    SendMessageW(window.Handle, WM_COMMAND, SC_CLOSE, 0);
    SendMessageW(window.Handle, WM_COMMAND, SC_CLOSE + 1, 0);
    EXPECT_TRUE(PumpUntil([&] { return !window.SysCommands.empty(); }));
    Pump();
    EXPECT_EQ(window.SysCommands, std::vector<WPARAM>{SC_CLOSE});
    EXPECT_EQ(window.Commands, std::vector<WORD>{SC_CLOSE + 1});
}

// Only clicks on the icon make a double click: the menu opened again at
// once (by the keyboard or a right click) opens, and nothing closes.
TEST_F(SystemMenu, OpeningAgainWithinTheDoubleClickTimeOpensAgain)
{
    int opened = 0;
    auto count = [&] {
        if (!OpenMenuWindow())
            return false;
        ++opened;
        CloseMenu(OpenMenuWindow());
        return true;
    };
    const DWORD start = GetTickCount();
    Open(count);
    Open(count);
    ASSERT_LT(GetTickCount() - start, GetDoubleClickTime()) << "too slow to show the rule";
    EXPECT_EQ(opened, 2);
    Pump();
    EXPECT_EQ(window.Closes, 0);
    EXPECT_TRUE(window.SysCommands.empty());
}

// A test window of its own, taken over and activated with the fixture's skin.
class SkinnedWindow : public SkinMenus {
protected:
    void Skin(std::unique_ptr<TestWindow> made)
    {
        window = std::move(made);
        skin = SkinWindow(window->Handle, data);
        SetForegroundWindow(window->Handle);
        RedrawWindow(window->Handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        MouseMove({0, 0});
        ASSERT_TRUE(InputRead());
    }
    void TearDown() override
    {
        MouseMove({0, 0});
        skin.reset();
        window.reset();
    }
    const TWinSysButton* Button(int action) const
    {
        for (const auto& b : skin->CaptionButtons().Buttons())
            if (b->Fields().Action == action)
                return b.get();
        return nullptr;
    }
    RECT ScreenRect(const TRect& r) const
    {
        RECT w;
        GetWindowRect(window->Handle, &w);
        return {w.left + r.Left, w.top + r.Top, w.left + r.Right, w.top + r.Bottom};
    }
    POINT Centre(const TRect& r) const
    {
        const RECT s = ScreenRect(r);
        return {(s.left + s.right) / 2, (s.top + s.bottom) / 2};
    }
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<TWinSkinForm> skin;
};

// A window with a menu bar of three items, the middle one disabled, taken
// over and activated as the skin manager does it.
// The File menu also holds a separator, a disabled item and a menu of its own.
constexpr UINT kOpen = 101, kExit = 102, kPrint = 103, kRecent = 111, kZoom = 301;
// Item data of the application's own, which the menu keeps.
constexpr ULONG_PTR kExitData = 0x5EED;

HMENU TestMenuBar(HMENU& file, HMENU& view)
{
    HMENU bar = CreateMenu();
    file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kOpen, L"&Open\tCtrl+O");
    AppendMenuW(file, MF_STRING, kExit, L"E&xit");
    MENUITEMINFOW data{};
    data.cbSize = sizeof data;
    data.fMask = MIIM_DATA;
    data.dwItemData = kExitData;
    SetMenuItemInfoW(file, kExit, FALSE, &data);
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING | MF_GRAYED, kPrint, L"&Print");
    HMENU recent = CreatePopupMenu();
    AppendMenuW(recent, MF_STRING, kRecent, L"&1 notes.txt");
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), L"&Recent");
    HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING, 201, L"&Undo");
    view = CreatePopupMenu();
    AppendMenuW(view, MF_STRING, kZoom, L"&Zoom");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    return bar;
}

class MenuBar : public SkinnedWindow {
protected:
    void SetUp() override
    {
        SkinMenus::SetUp();
        Skin(std::make_unique<TestWindow>(WS_OVERLAPPEDWINDOW, TestMenuBar(file, view)));
        bar = skin->CaptionButtons().MenuBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->Items().size(), 3u);
    }
    const TMenuBtn& Item(int i) const { return *bar->Items()[static_cast<std::size_t>(i)]; }
    bool ShowsItem(const TMenuBtn& item)
    {
        return PumpUntil(
            [&] { return DifferentPixels(CaptureScreen(ScreenRect(item.Rect)), bar->ComposeItemPiece(item)) == 0; },
            1500);
    }
    // The submenu shown by the open menu window, once one is open.
    static HMENU OpenSubMenu()
    {
        HWND popup = OpenMenuWindow();
        return popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    }

    HMENU file = nullptr, view = nullptr;
    TWinSkinMenu* bar = nullptr;
};

// The window destroyed from inside its bar menu's loop (as a posted close
// would) ends the menu; the bar that opened it is let go only once the
// loop has returned into it, and the frame gives everything back. Opened by
// Alt+letter, Alt is released while the menu is open: the bar still knows
// its loop is running.
TEST_F(MenuBar, WindowDestroyedWhileItsMenuIsOpen)
{
    struct Case {
        const char* name;
        bool holdAlt;  // Alt is held until the menu is open and let go inside its loop
        std::function<void()> open;
    };
    const Case cases[] = {
        {"click", false, [this] { LeftClick(Centre(Item(0).Rect)); }},
        {"Alt+F", true, [] {
             KeyInput(VK_MENU, false);
             KeyInput('F', false);
             KeyInput('F', true);
         }},
        // Released with no other key in between, Alt goes up as a system key:
        // this input system gives that only outside a menu loop, so the
        // message is posted into the loop as it would arrive there.
        {"Alt+F, Alt up as a system key", true, [] {
             KeyInput(VK_MENU, false);
             KeyInput('F', false);
             KeyInput('F', true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!window) {
            Skin(std::make_unique<TestWindow>(WS_OVERLAPPEDWINDOW, TestMenuBar(file, view)));
            bar = skin->CaptionButtons().MenuBar();
            ASSERT_NE(bar, nullptr);
        }
        HWND wnd = window->Handle;
        bool destroyed = false, inLoop = false, altReleased = false;
        MenuRobot robot([&] {
            if (!OpenMenuWindow())
                return false;
            if (c.holdAlt && !altReleased) {
                KeyInput(VK_MENU, true);
                if (std::string_view(c.name).ends_with("system key"))
                    PostMessageW(OpenMenuWindow(), WM_SYSKEYUP, VK_MENU, 0xC0380001);
                altReleased = true;
                return false;  // the release reaches the menu loop before the next tick
            }
            inLoop = bar->InMenuLoop();
            DestroyWindow(wnd);
            destroyed = true;
            return true;
        });
        c.open();
        EXPECT_TRUE(PumpUntil([&] { return destroyed && !OpenMenuWindow(); }));
        EXPECT_TRUE(inLoop);
        EXPECT_FALSE(IsWindow(wnd));
        EXPECT_EQ(skin->CaptionButtons().MenuBar(), nullptr);
        EXPECT_EQ(skin->SkinState(), ssDestroyed);
        skin.reset();
        window.reset();
    }
}

TEST_F(MenuBar, TheBandReplacesTheSystemBarAndIsDrawnFromTheSkin)
{
    EXPECT_EQ(GetMenu(window->Handle), nullptr);
    EXPECT_EQ(skin->MenuBarHeight(), GetSystemMetrics(SM_CYMENU));
    // Items start after the band image's left part plus 4 and follow each other.
    EXPECT_EQ(Item(0).Rect.Left, skin->LeftWidth() + data.Model.MenuBar->LeftWidth + 4);
    EXPECT_EQ(Item(1).Rect.Left, Item(0).Rect.Right);
    EXPECT_EQ(Item(0).Rect.Top, skin->CaptionHeight());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ShowsItem(Item(i))) << i;
    EXPECT_FALSE(Item(1).Enabled);
}

TEST_F(MenuBar, HoverFramesTheItemAndLeavingClearsIt)
{
    MouseMove(Centre(Item(0).Rect));
    ASSERT_TRUE(PumpUntil([&] { return Item(0).State == kStateMouseOver; }));
    EXPECT_TRUE(ShowsItem(Item(0)));
    const TBitmap framed = bar->ComposeItemPiece(Item(0));
    EXPECT_EQ(framed.Pixel(0, 0), ResolveColour(data.Model.Colour(scButtonHilight)));
    MouseMove(Centre(Item(2).Rect));
    ASSERT_TRUE(PumpUntil([&] { return Item(2).State == kStateMouseOver && Item(0).State == kStateNormal; }));
    EXPECT_TRUE(ShowsItem(Item(0)));
    EXPECT_TRUE(ShowsItem(Item(2)));
}

TEST_F(MenuBar, ClickOpensTheItemsMenuAndTheChoiceReachesTheWindow)
{
    HMENU shown = nullptr;
    MenuRobot robot([&] {
        HWND popup = OpenMenuWindow();
        if (!popup)
            return false;
        shown = OpenSubMenu();
        // The first entry is selected on opening; Enter chooses it.
        PressKey(VK_RETURN);
        return true;
    });
    LeftClick(Centre(Item(0).Rect));
    PumpUntil([&] { return !window->Commands.empty(); });
    EXPECT_EQ(shown, file);
    EXPECT_EQ(window->Commands, std::vector<WORD>{kOpen});
}

TEST_F(MenuBar, AltLetterOpensItsItemAndArrowsSkipTheDisabledOne)
{
    std::vector<HMENU> shown;
    MenuRobot robot([&] {
        HWND popup = OpenMenuWindow();
        if (!popup)
            return false;
        HMENU menu = OpenSubMenu();
        if (shown.empty() || shown.back() != menu)
            shown.push_back(menu);
        if (shown.size() == 1) {
            PressKey(VK_LEFT);  // View -> (Edit is disabled) -> File
            return false;
        }
        CloseMenu(popup);
        return true;
    });
    AltKey('V');
    PumpUntil([&] { return shown.size() == 2 && !OpenMenuWindow(); });
    EXPECT_EQ(shown, (std::vector<HMENU>{view, file}));
}

// The arrow keys as the keyboard gives them, not posted: Left from View
// skips the disabled Edit to File, Right from File's plain first entry goes
// on to View; the menu loop never spins on a key it was told is handled.
TEST_F(MenuBar, RealArrowKeysMoveToTheNeighbouringItemsMenu)
{
    MenuWatchdog watchdog(std::chrono::seconds(5));
    std::vector<HMENU> shown;
    std::size_t keyed = 0;
    MenuRobot robot([&] {
        HMENU menu = OpenSubMenu();
        if (!menu)
            return false;
        if (shown.empty() || shown.back() != menu)
            shown.push_back(menu);
        if (shown.size() == 3) {
            CloseMenu(OpenMenuWindow());
            return true;
        }
        if (keyed < shown.size()) {
            const WORD key = shown.size() == 1 ? VK_LEFT : VK_RIGHT;
            KeyInput(key, false);
            KeyInput(key, true);
            keyed = shown.size();
        }
        return false;
    });
    AltKey('V');
    PumpUntil([&] { return (shown.size() == 3 || watchdog.Fired > 0) && !OpenMenuWindow(); }, 8000);
    EXPECT_EQ(watchdog.Fired, 0) << "the menu loop hung on an arrow key";
    EXPECT_EQ(shown, (std::vector<HMENU>{view, file, view}));
}

TEST_F(MenuBar, F10OpensTheFirstItem)
{
    HMENU shown = nullptr;
    MenuRobot robot([&] {
        HWND popup = OpenMenuWindow();
        if (!popup)
            return false;
        shown = OpenSubMenu();
        CloseMenu(popup);
        return true;
    });
    KeyInput(VK_F10, false);
    KeyInput(VK_F10, true);
    PumpUntil([&] { return shown != nullptr && !OpenMenuWindow(); });
    EXPECT_EQ(shown, file);
}

TEST_F(MenuBar, AQuickSecondClickOpensTheMenuAgain)
{
    int opened = 0;
    MenuRobot robot(CountAndCloseMenus(opened, false));
    LeftClick(Centre(Item(0).Rect));
    PumpUntil([&] { return opened == 1 && !OpenMenuWindow(); });
    // Within the double-click time of the first.
    LeftClick(Centre(Item(0).Rect));
    PumpUntil([&] { return opened == 2 && !OpenMenuWindow(); }, 1000);
    EXPECT_EQ(opened, 2);
}

TEST_F(MenuBar, DisabledItemOpensNothing)
{
    int opened = 0;
    MenuRobot robot(CountAndCloseMenus(opened));
    LeftClick(Centre(Item(1).Rect));
    AltKey('E');
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(window->Commands.empty());
}

// What the system tells of a menu's items, those of the menus under them
// included (depth first).
struct TItemFacts {
    UINT Type;
    UINT State;
    std::wstring Text;
    ULONG_PTR Data;
    bool operator==(const TItemFacts&) const = default;
};

std::vector<TItemFacts> MenuFacts(HMENU menu)
{
    std::vector<TItemFacts> facts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 127;
        EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
        facts.push_back({info.fType, info.fState & ~static_cast<UINT>(MFS_HILITE), text, info.dwItemData});
        if (info.hSubMenu)
            for (const TItemFacts& f : MenuFacts(info.hSubMenu))
                facts.push_back(f);
    }
    return facts;
}

ULONG_PTR ItemData(HMENU menu, int position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
    return info.dwItemData;
}

// Sets the platform version for one test.
struct PlatformAs {
    explicit PlatformAs(TPlatformVersion v) { SetSkinPlatformVersion(v); }
    ~PlatformAs() { ClearSkinPlatformVersion(); }
};

// One dropdown item as the screen shows it, what the item painter composes
// for it (with its text), and the skin's face under it (without text).
struct ItemShot {
    TBitmap Screen, Picture, Face;
    TRect Text;
    bool Shown() const { return !Picture.Empty() && DifferentPixels(Screen, Picture) == 0; }
    // Pixels on screen, outside the text, that are not the skin's face.
    int OffFaceOutsideText() const
    {
        int n = 0;
        for (int y = 0; y < Screen.Height(); ++y)
            for (int x = 0; x < Screen.Width(); ++x)
                if (Screen.Pixel(x, y) != Face.Pixel(x, y) &&
                    !(x >= Text.Left && x < Text.Right && y >= Text.Top && y < Text.Bottom))
                    ++n;
        return n;
    }
};

TEST_F(MenuBar, DropdownItemsAreDrawnFromTheSkinNormalSelectedAndDisabled)
{
    TMenuItemPainter& painter = skin->CaptionButtons().ItemPainter();
    const TDataSkinObject& itemSkin = *data.Model.MenuItem;
    ASSERT_FALSE(itemSkin.Image.Empty());
    auto shoot = [&](HMENU menu, int position, UINT state, const TSysMenuEntry& entry) {
        RECT r{};
        GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        ItemShot shot;
        shot.Screen = CaptureScreen(r);
        shot.Picture = painter.ItemPicture(ItemData(menu, position), w, h, state);
        shot.Face = painter.ComposeItem(entry, w, h, (state & ODS_SELECTED) != 0);
        shot.Text = LayoutMenuItem({0, 0, w, h}, itemSkin.LeftWidth, kMenuGlyphSide, false, false).Text;
        return shot;
    };
    ItemShot selected, normal, separator, disabled;
    MenuRobot robot([&] {
        HMENU menu = OpenSubMenu();
        // The first entry is selected on opening.
        if (!menu || !(GetMenuState(menu, 0, MF_BYPOSITION) & MF_HILITE))
            return false;
        selected = shoot(menu, 0, ODS_SELECTED, {L"&Open", kOpen, -1, true, false, L"Ctrl+O"});
        normal = shoot(menu, 1, 0, {L"E&xit", kExit});
        separator = shoot(menu, 2, 0, {L"-"});
        disabled = shoot(menu, 3, ODS_GRAYED, {L"&Print", kPrint, -1, false});
        // The menu may still be painting: look again at the next tick.
        if (!(selected.Shown() && normal.Shown() && separator.Shown() && disabled.Shown()) && robot.Ticks < 60)
            return false;
        CloseMenu(OpenMenuWindow());
        return true;
    });
    LeftClick(Centre(Item(0).Rect));
    PumpUntil([&] { return !disabled.Picture.Empty() && !OpenMenuWindow(); });
    const std::pair<const char*, const ItemShot*> shots[] = {
        {"selected", &selected}, {"normal", &normal}, {"separator", &separator}, {"disabled", &disabled}};
    for (const auto& [name, shot] : shots) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(shot->Picture.Empty());
        EXPECT_EQ(DifferentPixels(shot->Screen, shot->Picture), 0);
        // Apart from the text, the item is the skin's composed face.
        EXPECT_EQ(shot->OffFaceOutsideText(), 0);
    }
    // The selected item shows the fourth frame, the others the first, and
    // the disabled item's text is not the enabled one's.
    EXPECT_NE(selected.Face.Pixel(0, selected.Face.Height() / 2), normal.Face.Pixel(0, normal.Face.Height() / 2));
    EXPECT_EQ(disabled.Face.Pixel(0, 0), normal.Face.Pixel(0, 0));
    EXPECT_GT(DifferentPixels(disabled.Picture,
                              painter.ComposeItem({L"&Print"}, disabled.Picture.Width(), disabled.Picture.Height(),
                                                  false)),
              0);
    // The shortcut text is drawn right-aligned, ending 10 px before the right edge.
    const int w = selected.Screen.Width();
    int shortcut = 0, beyond = 0;
    for (int y = 0; y < selected.Screen.Height(); ++y)
        for (int x = w - 40; x < w; ++x)
            if (selected.Screen.Pixel(x, y) != selected.Face.Pixel(x, y))
                ++(x < w - 10 ? shortcut : beyond);
    EXPECT_GT(shortcut, 0);
    EXPECT_EQ(beyond, 0);
}

// Down from the first entry, past the separator, lands on the greyed Print:
// it shows the selected frame (the keyboard's place has to be seen) with
// its grey text.
TEST_F(MenuBar, KeyboardSelectionOnAGreyedItemShowsTheSelectedFrame)
{
    TMenuItemPainter& painter = skin->CaptionButtons().ItemPainter();
    const TDataSkinObject& itemSkin = *data.Model.MenuItem;
    constexpr int kPrintAt = 3;
    bool pressed = false;
    ItemShot shot;
    TBitmap unselectedFace;
    MenuRobot robot([&] {
        HMENU menu = OpenSubMenu();
        if (!menu)
            return false;
        if (!pressed) {
            for (int i = 0; i < 2; ++i) {
                KeyInput(VK_DOWN, false);
                KeyInput(VK_DOWN, true);
            }
            pressed = true;
            return false;
        }
        if (!(GetMenuState(menu, kPrintAt, MF_BYPOSITION) & MF_HILITE))
            return robot.Ticks > 60 && (CloseMenu(OpenMenuWindow()), true);
        RECT r{};
        GetMenuItemRect(nullptr, menu, kPrintAt, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        shot.Screen = CaptureScreen(r);
        shot.Picture = painter.ItemPicture(ItemData(menu, kPrintAt), w, h, ODS_SELECTED | ODS_GRAYED);
        shot.Face = painter.ComposeItem({L"&Print"}, w, h, true, true);
        unselectedFace = painter.ComposeItem({L"&Print"}, w, h, false, true);
        shot.Text = LayoutMenuItem({0, 0, w, h}, itemSkin.LeftWidth, kMenuGlyphSide, false, false).Text;
        if (!shot.Shown() && robot.Ticks < 60)
            return false;
        CloseMenu(OpenMenuWindow());
        return true;
    });
    LeftClick(Centre(Item(0).Rect));
    PumpUntil([&] { return robot.Ticks > 0 && pressed && !OpenMenuWindow(); });
    ASSERT_FALSE(shot.Picture.Empty()) << "Down never reached the greyed item";
    EXPECT_TRUE(shot.Shown());
    EXPECT_GT(DifferentPixels(shot.Face, unselectedFace), 0) << "the skin draws no selected frame to tell";
    EXPECT_EQ(shot.OffFaceOutsideText(), 0);
}

TEST_F(MenuBar, LettersChooseOwnerDrawnItemsAndNotDisabledOnes)
{
    struct Case {
        const char* name;
        std::vector<WORD> keys;
        WORD command;  // 0: the menu stays open and nothing is chosen
    };
    const Case cases[] = {
        {"Exit", {'X'}, kExit},
        {"Recent, then its item", {'R', '1'}, kRecent},
        {"the disabled Print", {'P'}, 0},
        {"no such letter", {'Q'}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->Commands.clear();
        std::size_t sent = 0;
        int settled = 0;
        {
            MenuRobot robot([&] {
                HWND popup = OpenMenuWindow();
                if (!popup)
                    return sent > 0;
                if (sent < c.keys.size()) {
                    KeyInput(c.keys[sent], false);
                    KeyInput(c.keys[sent], true);
                    ++sent;
                } else if (c.command == 0 && ++settled > 4) {
                    CloseMenu(popup);
                }
                return false;
            });
            AltKey('F');  // a click so soon after the last one would be a double click
            PumpUntil([&] { return sent == c.keys.size() && !OpenMenuWindow() && (c.command == 0 || !window->Commands.empty()); });
            PumpUntil([] { return false; }, 100);
        }
        EXPECT_EQ(sent, c.keys.size());
        EXPECT_EQ(window->Commands, c.command ? std::vector<WORD>{c.command} : std::vector<WORD>{});
    }
}

TEST_F(MenuBar, ItemsGetTheirOwnTypeTextAndDataBackWhenTheMenuCloses)
{
    const std::vector<TItemFacts> before = MenuFacts(file);
    ASSERT_EQ(before.size(), 6u);
    struct Case {
        const char* name;
        TPlatformVersion version;
        bool ownerDrawn;
    };
    const Case cases[] = {{"this system", PlatformVersion(), true}, {"Windows NT 4", {true, 4, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformAs platform(c.version);
        std::vector<TItemFacts> during;
        {
            MenuRobot robot([&] {
                HWND popup = OpenMenuWindow();
                if (!popup)
                    return false;
                during = MenuFacts(file);
                CloseMenu(popup);
                return true;
            });
            AltKey('F');  // a click so soon after the last one would be a double click
            PumpUntil([&] { return !during.empty() && !OpenMenuWindow(); });
        }
        ASSERT_EQ(during.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(i);
            // The state stays the application's: a disabled item stays disabled.
            EXPECT_EQ(during[i].State, before[i].State);
            if (c.ownerDrawn) {
                EXPECT_EQ(during[i].Type, before[i].Type | MFT_OWNERDRAW);
                EXPECT_EQ(during[i].Text, L"");
            } else {
                EXPECT_EQ(during[i], before[i]);
            }
        }
        EXPECT_EQ(MenuFacts(file), before);
    }
    EXPECT_NE(before[3].State & MFS_GRAYED, 0u);
    EXPECT_EQ(before[1].Data, kExitData);
    // Once the painter lets go, the window's menu bar is the system's again, as it was.
    skin.reset();
    HMENU bar = GetMenu(window->Handle);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(MenuFacts(file), before);
}

// A sizeable window with a minimize box but no maximize box: the shipped
// maximize button shows, greyed, and does nothing; two quick clicks on the
// minimize button are two presses.
class NoMaximizeBox : public SkinnedWindow {
protected:
    void SetUp() override
    {
        SkinMenus::SetUp();
        Skin(std::make_unique<TestWindow>(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME));
    }
};

TEST_F(NoMaximizeBox, DisabledMaximizeShowsItsFourthFrameAndDoesNothing)
{
    const TWinSysButton* maximize = Button(kActMaximize);  // the first: shown while not maximized
    ASSERT_NE(maximize, nullptr);
    ASSERT_TRUE(maximize->Visible);
    EXPECT_FALSE(maximize->Enabled);
    EXPECT_TRUE(PumpUntil([&] {
        return DifferentPixels(CaptureScreen(ScreenRect(maximize->Rect)),
                               skin->CaptionButtons().ComposeButtonPiece(*maximize, kFrameDisabled)) == 0;
    }));
    LeftClick(Centre(maximize->Rect));
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(window->SysCommands.empty());
}

TEST_F(NoMaximizeBox, TwoQuickClicksOnMinimizeArePressedTwice)
{
    const TWinSysButton* minimize = Button(kActMinimize);
    ASSERT_NE(minimize, nullptr);
    LeftClick(Centre(minimize->Rect));
    LeftClick(Centre(minimize->Rect));
    // The window only records its commands, so the second click finds it "minimized" and restores.
    PumpUntil([&] { return window->SysCommands.size() >= 2; });
    EXPECT_EQ(window->SysCommands, (std::vector<WPARAM>{SC_MINIMIZE, SC_RESTORE}));
}

// The shipped skin with one more caption button of the application's own:
// action 50, shown when the window says so (visibility code 1500).
TBytes SkinWithOwnButton()
{
    const std::string folder = test::SourcePath("assets/skin/");
    auto read = [&](const std::string& name) {
        std::ifstream in(folder + name, std::ios::binary);
        return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const TBytes shipped = read("orlent.ini");
    std::string ini(shipped.begin(), shipped.end());
    ini += "\n[BUTTON.OWN]\nAction=50\nAlign=1\nXcoord=120\nYcoord=4\nVisibility=1500\nframe=4\nButtonImage=minimize.bmp\n";
    test::TSkinFixture fixture(ini);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".bmp")
            fixture.Raw(entry.path().filename().string(), read(entry.path().filename().string()));
    return fixture.Pack();
}

class OwnCaptionButton : public SkinnedWindow {
protected:
    void SetUp() override
    {
        data.SetSkinBytes(SkinWithOwnButton());
        ASSERT_TRUE(data.LoadSkinData());
        made = std::make_unique<TestWindow>();
    }
    std::unique_ptr<TestWindow> made;
};

TEST_F(OwnCaptionButton, ShownWhenTheWindowSaysSoAndItsClickGoesToTheWindow)
{
    Skin(std::move(made));
    const TWinSysButton* own = Button(50);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->Visible);
    ASSERT_FALSE(window->VisibleAsked.empty());
    EXPECT_EQ(window->VisibleAsked.back(), (std::pair<WPARAM, LPARAM>{1500, 50}));
    LeftClick(Centre(own->Rect));
    PumpUntil([&] { return !window->OwnActions.empty(); });
    EXPECT_EQ(window->OwnActions, std::vector<WPARAM>{50});
    EXPECT_TRUE(window->SysCommands.empty());
}

TEST_F(OwnCaptionButton, HiddenWhenTheWindowSaysNo)
{
    made->ShowOwnButton = false;
    Skin(std::move(made));
    const TWinSysButton* own = Button(50);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->Visible);
    LeftClick(Centre(own->Rect));
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(window->OwnActions.empty());
}

} // namespace
