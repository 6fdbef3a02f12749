#pragma once
// A program started as its own process, as a user starts it: its windows
// found by class from outside, its main window closed and its exit code read.
// Shared by the tests that run orlent.exe from the build and from the
// unpacked release archive.
#include "tests/TestPaths.h"

#include "skin/manage/SkinMessages.h"
#include "tests/skin/GuiTestSupport_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace orlent::test {

struct Found {
    DWORD pid;
    const wchar_t* className;
    HWND wnd;
};

inline HWND FindProcessWindow(DWORD pid, const wchar_t* className)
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

// Polls f until it gives a true value or the time is up; gives its last value.
template <typename F> auto WaitFor(F f, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    auto value = f();
    while (!value && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        value = f();
    }
    return value;
}

// Another process's window text, asked with a time limit.
inline std::wstring RemoteText(HWND wnd)
{
    wchar_t text[256] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(wnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &result);
    return text;
}

inline constexpr DWORD kExitWaitMs = 10000;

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
    HWND WaitForWindow(const wchar_t* className, std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        return WaitFor([&] { return Window(className); }, limit);
    }
    // Waits until the program has handled its start-up and sits in a message
    // loop with no input pending, and wnd's thread answers a message: what
    // the start-up was going to show is on screen by then.
    bool WaitUntilIdle(HWND wnd, std::chrono::milliseconds limit = std::chrono::seconds(10)) const
    {
        if (WaitForInputIdle(pi_.hProcess, static_cast<DWORD>(limit.count())) != 0)
            return false;
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(limit.count()), &result) != 0;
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
inline bool IsSkinned(HWND main)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(main, WM_SKIN_QUERY, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
    return answer == 1;
}
inline bool WaitUntilSkinned(HWND main, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return WaitFor([&] { return IsSkinned(main); }, limit);
}

// Closes the main window (when given) and expects the program to end, with
// exit code 0, within the time limit.
inline void ExpectExitsCleanly(ProgramRun& run, HWND main)
{
    const Ending ending = run.Close(main);
    EXPECT_TRUE(ending.exited);
    EXPECT_EQ(ending.exitCode, 0u);
}

} // namespace orlent::test
