// orlent.exe as a user meets it: started as its own process, typed into and
// clicked from outside, closed, and its exit code read.
#include "tests/skin/MenuTestSupport_win.h"
#include "tests/skin/SkinFixture.h"

#include "ProgramRun_win.h"
#include "WinTestSupport_win.h"

#include "app/RulesSetting.h"
#include "skin/manage/SkinMessages.h"
#include "tests/net/RawHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace orlent {
namespace {

using namespace std::chrono_literals;
using namespace orlent::test;

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND wnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// The build's folder of programs as Windows sees it; empty when the build
// folder is not known.
std::wstring AppFolder()
{
    const char* build = std::getenv("ORLENT_BINARY_DIR");
    return build ? WindowsPathOf(build) + L"\\app" : std::wstring();
}

// The program's main window once it is skinned, in front, and its thread is
// back in its loop (activation and the first frame paint done); nullptr
// when it does not get there.
HWND SkinnedInFront(ProgramRun& run)
{
    HWND main = run.WaitForWindow(L"TMainForm");
    if (!main || !WaitUntilSkinned(main))
        return nullptr;
    SetForegroundWindow(main);
    if (!WaitFor([&] { return GetForegroundWindow() == main; }) || !run.WaitUntilIdle(main))
        return nullptr;
    return main;
}

TEST(OrlentProcessTest, ComputesRefusesBadInputAndExitsCleanly)
{
    const std::wstring folder = AppFolder();
    ASSERT_FALSE(folder.empty());
    ProgramRun run(folder + L"\\orlent.exe", folder);
    ASSERT_TRUE(run.Started());

    HWND main = run.WaitForWindow(L"TMainForm");
    ASSERT_NE(main, nullptr);
    // Read once the program's thread answers: the window can show first.
    std::wstring caption;
    WaitFor([&] { return !(caption = RemoteText(main)).empty(); });
    EXPECT_EQ(caption, L"  Orlent2.1");
    EXPECT_TRUE(WaitUntilSkinned(main));
    // Windowed children come in tab order.
    const auto c = Children(main);
    ASSERT_EQ(c.size(), 11u);
    HWND price = c[0], up = c[1], down = c[2], regular = c[3];

    for (wchar_t ch : std::wstring(L"1x0")) // the "x" is refused by the price filter
        PostMessageW(price, WM_CHAR, ch, 1);
    PostMessageW(regular, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return RemoteText(up) == L"11.00 "; }));
    EXPECT_EQ(RemoteText(down), L"9.00 ");
    EXPECT_EQ(RemoteText(price), L"10");

    // A pasted bad price: the error box, owned by the application window.
    SendMessageW(price, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
    PostMessageW(regular, BM_CLICK, 0, 0);
    HWND box = run.WaitForWindow(L"#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(RemoteText(box), L"Orlent");
    EXPECT_EQ(RemoteText(GetDlgItem(box, 0xFFFF)), L"'abc' is not a valid floating point value.");
    EXPECT_EQ(test::ClassNameOf(GetWindow(box, GW_OWNER)), L"TApplication");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    EXPECT_EQ(RemoteText(up), L"11.00 ") << "results stay as they were";

    ExpectExitsCleanly(run, main);
}

// Started with no rules chosen, used under the program's rules, switched
// to the exchanges' rules from the system menu, used there and left with a
// message box up: closing the window ends the process as promptly as ever.
TEST(OrlentProcessTest, ClosedWindowEndsItsProcessAtOnce)
{
    const auto deleteRulesValue = [] {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, kRulesValue);
            RegCloseKey(key);
        }
    };
    deleteRulesValue();
    const std::wstring folder = AppFolder();
    ASSERT_FALSE(folder.empty());
    ProgramRun run(folder + L"\\orlent.exe", folder);
    ASSERT_TRUE(run.Started());
    HWND main = SkinnedInFront(run);
    ASSERT_NE(main, nullptr);
    const auto c = Children(main);
    ASSERT_EQ(c.size(), 11u);
    HWND price = c[0], up = c[1], regular = c[3], special = c[4], count = c[6], compute = c[7], upAfter = c[8],
         name = c[10];
    const auto click = [&](HWND button) {
        RECT r;
        GetWindowRect(button, &r);
        test::LeftClick({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return run.WaitUntilIdle(main);
    };
    const auto put = [](HWND edit, const wchar_t* text) {
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    };

    // Without a price the program's rules ask for one.
    ASSERT_TRUE(click(regular));
    HWND box = run.WaitForWindow(L"TMessageForm");
    ASSERT_NE(box, nullptr) << "the box asks for a price";
    test::PressKey(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }));
    put(price, L"10");
    ASSERT_TRUE(click(regular));
    EXPECT_TRUE(WaitFor([&] { return RemoteText(up) == L"11.00 "; }));
    test::AltKey(VK_SPACE);
    ASSERT_NE(run.WaitForWindow(L"#32768"), nullptr) << "the system menu opens";
    test::PressKey('E');
    const auto rulesValue = [] {
        wchar_t text[32] = {};
        DWORD bytes = sizeof text;
        RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kRulesValue, RRF_RT_REG_SZ, nullptr, text, &bytes);
        return std::wstring(text);
    };
    ASSERT_TRUE(WaitFor([&] { return rulesValue() == L"exchange"; })) << "Alt+Space, E switched the rules";
    ASSERT_TRUE(run.WaitUntilIdle(main));
    put(name, L"600000");
    put(count, L"2");
    for (int i = 0; i < 6; ++i) {
        put(upAfter, L"");
        ASSERT_TRUE(click(compute));
        ASSERT_TRUE(WaitFor([&] { return !RemoteText(upAfter).empty(); })) << "calculation " << i;
    }
    put(name, L"");
    ASSERT_TRUE(click(special));
    ASSERT_NE(run.WaitForWindow(L"TMessageForm"), nullptr) << "the box asks for a code";

    // Posted, not sent: the box's own loop is running when it comes. The
    // wait is generous; the time taken is printed for the record.
    const auto closed = std::chrono::steady_clock::now();
    const Ending ending = run.Close(main);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closed).count();
    EXPECT_TRUE(ending.exited);
    EXPECT_EQ(ending.exitCode, 0u);
    std::printf("closed window: the process ended %lld ms after WM_CLOSE\n", static_cast<long long>(ms));
    deleteRulesValue();
}

// Every show command a starter may pass is honoured. Minimized means the
// program: the taskbar window is minimized and hides the main window it owns
// (no caption stub of a minimized tool window); restoring it from the
// taskbar brings the main window back.
TEST(OrlentProcessTest, HonoursTheStartingShowCommand)
{
    const std::wstring folder = AppFolder();
    ASSERT_FALSE(folder.empty());
    struct Case {
        int show;
        bool minimized;
        bool maximized;
    };
    const Case cases[] = {
        {SW_SHOWNORMAL, false, false},     {SW_SHOWMINNOACTIVE, true, false}, {SW_SHOWMINIMIZED, true, false},
        {SW_MINIMIZE, true, false},        {SW_SHOWMAXIMIZED, false, true},   {SW_SHOWNOACTIVATE, false, false},
    };
    for (const auto& c : cases) {
        ProgramRun run(folder + L"\\orlent.exe", folder, c.show);
        ASSERT_TRUE(run.Started());
        HWND app = run.WaitForWindow(L"TApplication");
        ASSERT_NE(app, nullptr) << "show " << c.show;
        HWND main = c.minimized ? nullptr : run.WaitForWindow(L"TMainForm");
        // The application window takes its shown state in a step of its own
        // after it exists: wait for it rather than look once.
        EXPECT_TRUE(WaitFor([&] { return (IsIconic(app) != FALSE) == c.minimized; })) << "show " << c.show;
        if (c.minimized) {
            EXPECT_TRUE(run.WaitUntilIdle(app)) << "show " << c.show;
            EXPECT_EQ(run.Window(L"TMainForm"), nullptr) << "show " << c.show << ": hidden with the program";
            PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
            main = run.WaitForWindow(L"TMainForm");
            EXPECT_NE(main, nullptr) << "show " << c.show << ": restored with the program";
            EXPECT_TRUE(WaitFor([&] { return !IsIconic(app); })) << "show " << c.show << ": restored";
        }
        ASSERT_NE(main, nullptr) << "show " << c.show;
        EXPECT_FALSE(IsIconic(main)) << "show " << c.show;
        EXPECT_EQ(IsZoomed(main) != FALSE, c.maximized) << "show " << c.show;
        ExpectExitsCleanly(run, main);
    }
}

// Started from a folder without "default.skn" the program runs unskinned:
// the window comes up with its ordinary frame and closes cleanly.
// An empty folder to start the program in, so that it finds no skin.
std::wstring FolderWithoutSkin()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"orlent-noskin";
    CreateDirectoryW(folder.c_str(), nullptr);
    DeleteFileW((folder + L"\\default.skn").c_str());
    return folder;
}

TEST(OrlentProcessTest, StartsWithoutSkinFile)
{
    const std::wstring apps = AppFolder();
    ASSERT_FALSE(apps.empty());
    const std::wstring folder = FolderWithoutSkin();
    {
        ProgramRun run(apps + L"\\orlent.exe", folder);
        ASSERT_TRUE(run.Started());
        HWND main = run.WaitForWindow(L"TMainForm");
        EXPECT_NE(main, nullptr);
        EXPECT_EQ(run.Window(L"TMessageForm"), nullptr) << "no message box";
        ExpectExitsCleanly(run, main);
    }
    RemoveDirectoryW(folder.c_str());
}

// A default.skn whose borders are 8,000 pixels thick (a small file: the
// pictures are 8,000 pixels long but only 100 across) is refused at load
// like any unusable skin: the window comes up with its ordinary frame, on
// the screen, with no message box, and closes cleanly.
TEST(OrlentProcessTest, AbsurdSkinGeometryLeavesTheOrdinaryLook)
{
    const std::wstring apps = AppFolder();
    ASSERT_FALSE(apps.empty());
    test::WorkFolder work("orlent-absurd-skin");
    const std::string ini = "[TitlebarSkin]\nSkinName=Absurd\n[Personality]\nTop=across.bmp\nBottom=across.bmp\n"
                            "Left=along.bmp\nRight=along.bmp\n";
    const TBytes skin = PackSkin({{"skin.ini", TBytes(ini.begin(), ini.end())},
                                  {"along.bmp", test::BandedImage(8000, 100).SaveToBmp()},
                                  {"across.bmp", test::BandedImage(100, 8000).SaveToBmp()}},
                                 70000);
    std::ofstream(work.Path() / "default.skn", std::ios::binary)
        .write(reinterpret_cast<const char*>(skin.data()), static_cast<std::streamsize>(skin.size()));
    ProgramRun run(apps + L"\\orlent.exe", work.Path().wstring());
    ASSERT_TRUE(run.Started());
    HWND main = run.WaitForWindow(L"TMainForm");
    ASSERT_NE(main, nullptr);
    RECT window{}, screen{};
    GetWindowRect(main, &window);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    EXPECT_LE(window.right - window.left, screen.right - screen.left);
    EXPECT_LE(window.bottom - window.top, screen.bottom - screen.top);
    EXPECT_FALSE(IsSkinned(main));
    EXPECT_EQ(run.Window(L"TMessageForm"), nullptr) << "no message box";
    EXPECT_EQ(run.Window(L"#32770"), nullptr) << "no message box";
    ExpectExitsCleanly(run, main);
}

// With the shipped skin beside it the window's caption is the skin's, and a
// click on its close button ends the program cleanly.
TEST(OrlentProcessTest, SkinnedCloseButtonEndsTheProgram)
{
    const std::wstring folder = AppFolder();
    ASSERT_FALSE(folder.empty());
    ProgramRun run(folder + L"\\orlent.exe", folder);
    ASSERT_TRUE(run.Started());
    HWND main = SkinnedInFront(run);
    ASSERT_NE(main, nullptr);
    RECT r;
    GetWindowRect(main, &r);
    // The shipped close button: 36 px in from the right edge, 4 px down, 28 x 22.
    test::LeftClick({r.right - 36 + 14, r.top + 4 + 11});
    ExpectExitsCleanly(run, nullptr);
}

// The screen as the test sees it, "WIDTHxHEIGHT@DPI", for checking that a
// session made for another screen really is one.
std::string ScreenText()
{
    WindowDC screen(nullptr);
    return std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "@" +
           std::to_string(GetDeviceCaps(screen.get(), LOGPIXELSY));
}

bool Inside(const RECT& r, const RECT& area)
{
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

// The window opens where it was designed when the screen holds it there, and
// else moved just far enough to lie whole on the work area, frame and close
// button included, with the skin's frame and with the system's; its form is
// scaled to the screen's density and its frame surrounds the whole of it.
// Runs on the test session's screen, and on small and dense ones
// (tests/tools/first_show_test.py), where ORLENT_EXPECT_SCREEN names the
// screen the session was made with.
void ExpectOpensWholeOnTheWorkArea(const std::wstring& folder, bool skinned)
{
    constexpr POINT kDesigned{475, 235};
    constexpr SIZE kDesignedClient{410, 352};
    constexpr int kDesignedPpi = 101;
    SCOPED_TRACE(skinned ? "skinned" : "without skin");
    ProgramRun run(AppFolder() + L"\\orlent.exe", folder);
    HWND main = run.WaitForWindow(L"TMainForm");
    ASSERT_NE(main, nullptr);
    if (skinned)
        ASSERT_TRUE(WaitUntilSkinned(main));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT work = monitor.rcWork;
    RECT window{};
    // The skin's first layout may still move the window it has just grown.
    EXPECT_TRUE(WaitFor([&] { return GetWindowRect(main, &window) && Inside(window, work); }))
        << window.left << "," << window.top << " " << window.right << "," << window.bottom;
    const RECT designed{kDesigned.x, kDesigned.y, kDesigned.x + window.right - window.left,
                        kDesigned.y + window.bottom - window.top};
    if (Inside(designed, work)) {
        EXPECT_EQ(window.left, kDesigned.x);
        EXPECT_EQ(window.top, kDesigned.y);
    }

    WindowDC screen(nullptr);
    const int ppi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    RECT client{};
    GetClientRect(main, &client);
    // The font's measured height decides the scale, so it comes out near,
    // not at, the ratio of densities (a sixth below it at 96 dpi here).
    EXPECT_GE(client.right * 10, MulDiv(kDesignedClient.cx, ppi, kDesignedPpi) * 8);
    EXPECT_GE(client.bottom * 10, MulDiv(kDesignedClient.cy, ppi, kDesignedPpi) * 8);
    for (HWND child : Children(main)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(Inside(r, client)) << "a child at " << r.left << "," << r.top;
    }
    ExpectExitsCleanly(run, main);
}

TEST(OrlentProcessTest, OpensWholeOnTheWorkArea)
{
    if (const char* expected = std::getenv("ORLENT_EXPECT_SCREEN")) {
        ASSERT_EQ(ScreenText(), expected);
    }
    ASSERT_FALSE(AppFolder().empty());
    SCOPED_TRACE(ScreenText());
    ExpectOpensWholeOnTheWorkArea(AppFolder(), true);
    const std::wstring noSkin = FolderWithoutSkin();
    ExpectOpensWholeOnTheWorkArea(noSkin, false);
    RemoveDirectoryW(noSkin.c_str());
}

// The loopback test copy of the program, whose usage report goes to the
// address in ORLENT_TEST_MAKER_URL.
class UsageReportProcessTest : public ::testing::Test {
protected:
    struct Run {
        long long visibleAfterMs = -1;
        bool boxShown = false;
        DWORD exitCode = 99;
    };

    static Run StartAndClose(const std::string& makerUrl)
    {
        Run run;
        const std::wstring folder = AppFolder();
        if (folder.empty()) {
            ADD_FAILURE() << "ORLENT_BINARY_DIR not set";
            return run;
        }
        SetEnvironmentVariableW(kUrlVariable, std::wstring(makerUrl.begin(), makerUrl.end()).c_str());
        ProgramRun program(folder + L"\\orlent_loopback_test.exe", folder);
        SetEnvironmentVariableW(kUrlVariable, nullptr);
        if (!program.Started()) {
            ADD_FAILURE() << "cannot start the loopback test copy";
            return run;
        }
        HWND main = program.WaitForWindow(L"TMainForm", 20s);
        if (main) {
            run.visibleAfterMs = program.MsSinceStart();
            // A message box of the start-up would be up once its thread idles.
            EXPECT_TRUE(program.WaitUntilIdle(main));
            run.boxShown = program.Window(L"#32770") != nullptr;
        }
        run.exitCode = program.Close(main).exitCode;
        return run;
    }

    static constexpr const wchar_t* kUrlVariable = L"ORLENT_TEST_MAKER_URL";
};

TEST_F(UsageReportProcessTest, SendsExactlyTheReportThenShowsTheWindow)
{
    test::RawHttpServer server(test::RawHttpServer::Replies({"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nthanks"}));
    const Run run = StartAndClose("http://127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_GE(run.visibleAfterMs, 0);
    EXPECT_FALSE(run.boxShown);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET /accesslog.php?a=-2&m=00000000&p=pxq&t=100&v=2.1 HTTP/1.1\r\n"
                                    "Content-Type: text/html\r\n"
                                    "Host: " + server.HostHeader() + "\r\n"
                                    "Accept: text/html, */*\r\n"
                                    "User-Agent: Mozilla/3.0 (compatible; Orlent)\r\n"
                                    "\r\n");
}

TEST_F(UsageReportProcessTest, SilentServerHoldsTheWindowForTheReadTimeout)
{
    test::RawHttpServer server([](test::ServerPeer& peer, int, const std::string&) {
        // Silent for longer than the test waits for the window: only the
        // program's own read timeout lets the window come.
        peer.StaySilent(60000);
        return false;
    });
    const Run run = StartAndClose("http://127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_GE(run.visibleAfterMs, 4500);
    EXPECT_FALSE(run.boxShown);
    EXPECT_EQ(run.exitCode, 0u);
}

// A maker's host name that does not resolve: the window comes up, no message.
TEST_F(UsageReportProcessTest, HostThatDoesNotResolveShowsTheWindow)
{
    const Run run = StartAndClose("http://www.orlent.invalid");
    EXPECT_GE(run.visibleAfterMs, 0);
    EXPECT_FALSE(run.boxShown);
    EXPECT_EQ(run.exitCode, 0u);
}

TEST_F(UsageReportProcessTest, RefusedPortShowsTheWindowAtOnce)
{
    int port;
    {
        test::RawHttpServer gone(test::RawHttpServer::Replies({""}));
        port = gone.Port();
    }
    const Run run = StartAndClose("http://127.0.0.1:" + std::to_string(port));
    EXPECT_GE(run.visibleAfterMs, 0);
    EXPECT_FALSE(run.boxShown);
    EXPECT_EQ(run.exitCode, 0u);
}

} // namespace
} // namespace orlent
