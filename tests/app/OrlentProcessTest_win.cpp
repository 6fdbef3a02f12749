// orlent.exe as a user meets it: started as its own process, typed into and
// clicked from outside, closed, and its exit code read.
// Before <windows.h>, whose colour macros would rewrite the skin headers.
#include "tests/skin/MenuTestSupport_win.h"

#include "skin/manage/SkinMessages.h"

#include "WinTestSupport_win.h"

#include "skin/manage/SkinMessages.h"
#include "tests/net/RawHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace orlent {
namespace {

using namespace std::chrono_literals;

std::wstring WindowsPathOf(const char* unixPath)
{
    std::wstring path = L"Z:";
    for (const char* p = unixPath; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

struct Found {
    DWORD pid;
    const wchar_t* className;
    HWND wnd;
};

HWND FindProcessWindow(DWORD pid, const wchar_t* className)
{
    Found found{pid, className, nullptr};
    EnumWindows(
        [](HWND wnd, LPARAM param) {
            auto* f = reinterpret_cast<Found*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(wnd, &owner);
            if (owner == f->pid && test::ClassNameOf(wnd) == f->className && IsWindowVisible(wnd)) {
                f->wnd = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.wnd;
}

template <typename F> auto WaitFor(F f, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    auto value = f();
    while (!value && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        value = f();
    }
    return value;
}

std::wstring RemoteText(HWND wnd)
{
    wchar_t text[256] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(wnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &result);
    return text;
}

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

constexpr DWORD kExitWaitMs = 10000;

// How a started program ended.
struct Ending {
    bool exited = false;
    DWORD exitCode = 99;
};

// One copy of a program started in a working folder: its windows are found
// by class, its main window closed and its exit code read. A copy that has
// not exited by then is terminated, so no test leaves a program behind.
class ProgramRun {
public:
    // showCommand: how the program is asked to show its window, as a
    // shortcut's "Run:" setting passes it; -1 for the default.
    ProgramRun(const std::wstring& exe, const std::wstring& folder, int showCommand = -1)
        : start_(std::chrono::steady_clock::now())
    {
        std::wstring command = L"\"" + exe + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (showCommand >= 0) {
            si.dwFlags = STARTF_USESHOWWINDOW;
            si.wShowWindow = static_cast<WORD>(showCommand);
        }
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                                  &pi_);
    }
    ~ProgramRun()
    {
        if (!started_)
            return;
        if (WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(pi_.hProcess, 1);
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() const { return started_; }
    HWND Window(const wchar_t* className) const { return FindProcessWindow(pi_.dwProcessId, className); }
    HWND WaitForWindow(const wchar_t* className, std::chrono::milliseconds limit = 10s) const
    {
        return WaitFor([&] { return Window(className); }, limit);
    }
    long long MsSinceStart() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
            .count();
    }
    // Asks the main window (when there is one) to close and waits for the exit.
    Ending Close(HWND main)
    {
        if (main)
            PostMessageW(main, WM_CLOSE, 0, 0);
        Ending ending;
        ending.exited = WaitForSingleObject(pi_.hProcess, kExitWaitMs) == WAIT_OBJECT_0;
        GetExitCodeProcess(pi_.hProcess, &ending.exitCode);
        return ending;
    }

private:
    std::chrono::steady_clock::time_point start_;
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

// The shipped skin takes the window over at its first activation; the
// engine's query then answers 1. Asked with a time limit, so a program that
// hangs fails the test instead of holding it.
bool WaitUntilSkinned(HWND main)
{
    return WaitFor([&] {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(main, WM_SKIN_QUERY, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
        return answer == 1;
    });
}

TEST(OrlentProcessTest, ComputesRefusesBadInputAndExitsCleanly)
{
    const std::wstring folder = AppFolder();
    ASSERT_FALSE(folder.empty());
    ProgramRun run(folder + L"\\orlent.exe", folder);
    ASSERT_TRUE(run.Started());

    HWND main = run.WaitForWindow(L"TMainForm");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(RemoteText(main), L"  Orlent2.1");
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

    const Ending ending = run.Close(main);
    EXPECT_TRUE(ending.exited);
    EXPECT_EQ(ending.exitCode, 0u);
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
        EXPECT_EQ(IsIconic(app) != FALSE, c.minimized) << "show " << c.show;
        if (c.minimized) {
            std::this_thread::sleep_for(300ms);
            EXPECT_EQ(run.Window(L"TMainForm"), nullptr) << "show " << c.show << ": hidden with the program";
            PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
            main = run.WaitForWindow(L"TMainForm");
            EXPECT_NE(main, nullptr) << "show " << c.show << ": restored with the program";
            EXPECT_FALSE(IsIconic(app));
        }
        ASSERT_NE(main, nullptr) << "show " << c.show;
        EXPECT_FALSE(IsIconic(main)) << "show " << c.show;
        EXPECT_EQ(IsZoomed(main) != FALSE, c.maximized) << "show " << c.show;
        const Ending ending = run.Close(main);
        EXPECT_TRUE(ending.exited);
        EXPECT_EQ(ending.exitCode, 0u);
    }
}

// Started from a folder without "default.skn" the program runs unskinned:
// the window comes up with its ordinary frame and closes cleanly.
TEST(OrlentProcessTest, StartsWithoutSkinFile)
{
    const std::wstring apps = AppFolder();
    ASSERT_FALSE(apps.empty());
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder = std::wstring(temp) + L"orlent-noskin";
    CreateDirectoryW(folder.c_str(), nullptr);
    DeleteFileW((folder + L"\\default.skn").c_str());
    {
        ProgramRun run(apps + L"\\orlent.exe", folder);
        ASSERT_TRUE(run.Started());
        HWND main = run.WaitForWindow(L"TMainForm");
        EXPECT_NE(main, nullptr);
        EXPECT_EQ(run.Window(L"TMessageForm"), nullptr) << "no message box";
        const Ending ending = run.Close(main);
        EXPECT_TRUE(ending.exited);
        EXPECT_EQ(ending.exitCode, 0u);
    }
    RemoveDirectoryW(folder.c_str());
}

// With the shipped skin beside it the window's caption is the skin's, and a
// click on its close button ends the program cleanly.
TEST(OrlentProcessTest, SkinnedCloseButtonEndsTheProgram)
{
    const std::wstring folder = AppFolder();
    ASSERT_FALSE(folder.empty());
    ProgramRun run(folder + L"\\orlent.exe", folder);
    ASSERT_TRUE(run.Started());
    HWND main = run.WaitForWindow(L"TMainForm");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitUntilSkinned(main));
    SetForegroundWindow(main);
    std::this_thread::sleep_for(500ms);  // activation and the first frame paint
    RECT r;
    GetWindowRect(main, &r);
    // The shipped close button: 36 px in from the right edge, 4 px down, 28 x 22.
    test::LeftClick({r.right - 36 + 14, r.top + 4 + 11});
    const Ending ending = run.Close(nullptr);
    EXPECT_TRUE(ending.exited);
    EXPECT_EQ(ending.exitCode, 0u);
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
            std::this_thread::sleep_for(500ms); // a message box would come now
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
        peer.StaySilent(15000);
        return false;
    });
    const Run run = StartAndClose("http://127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_GE(run.visibleAfterMs, 4500);
    EXPECT_LT(run.visibleAfterMs, 12000);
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
    EXPECT_LT(run.visibleAfterMs, 4000);
    EXPECT_FALSE(run.boxShown);
    EXPECT_EQ(run.exitCode, 0u);
}

} // namespace
} // namespace orlent
