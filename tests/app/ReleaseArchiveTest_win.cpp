// The program as the release archive delivers it: started from the folder
// the archive was unpacked into, it comes up skinned by the skin beside it.
// tests/tools/release_test.py unpacks the archive and runs this test with
// ORLENT_RELEASE_DIR naming that folder; without it there is nothing to run.
// Before <windows.h>, whose colour macros would rewrite the skin headers.
#include "skin/manage/SkinMessages.h"

#include "WinTestSupport_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace orlent {
namespace {

using namespace std::chrono_literals;

template <typename F> auto WaitFor(F f, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    auto value = f();
    while (!value && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        value = f();
    }
    return value;
}

std::wstring WindowsPathOf(const char* unixPath)
{
    std::wstring path = L"Z:";
    for (const char* p = unixPath; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// One started copy of a program; terminated at the end unless it has exited.
class Started {
public:
    Started(const std::wstring& exe, const std::wstring& folder)
    {
        std::wstring command = L"\"" + exe + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        ok_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi_);
    }
    ~Started()
    {
        if (!ok_)
            return;
        if (WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(pi_.hProcess, 1);
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool Ok() const { return ok_; }
    HWND MainWindow() const
    {
        return WaitFor(
            [&] {
                struct Search {
                    DWORD pid;
                    HWND found;
                } search{pi_.dwProcessId, nullptr};
                EnumWindows(
                    [](HWND wnd, LPARAM param) {
                        auto* s = reinterpret_cast<Search*>(param);
                        DWORD owner = 0;
                        GetWindowThreadProcessId(wnd, &owner);
                        if (owner == s->pid && test::ClassNameOf(wnd) == L"TMainForm" && IsWindowVisible(wnd)) {
                            s->found = wnd;
                            return FALSE;
                        }
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&search));
                return search.found;
            },
            20s);
    }
    // Closes the main window; true when the program then exits with 0.
    bool CloseCleanly(HWND main)
    {
        PostMessageW(main, WM_CLOSE, 0, 0);
        DWORD code = 99;
        return WaitForSingleObject(pi_.hProcess, 10000) == WAIT_OBJECT_0 && GetExitCodeProcess(pi_.hProcess, &code) &&
               code == 0;
    }

private:
    PROCESS_INFORMATION pi_{};
    bool ok_ = false;
};

// The engine answers its query with 1 once it has taken the window over.
bool Skinned(HWND main)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(main, WM_SKIN_QUERY, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
    return answer == 1;
}

// A string of the program's version resource as Windows reads it.
std::wstring VersionString(const std::wstring& exe, const wchar_t* name)
{
    DWORD ignored = 0;
    std::vector<char> info(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    if (info.empty() || !GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(info.size()), info.data()))
        return L"(no version resource)";
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value)
        return L"(missing)";
    return static_cast<const wchar_t*>(value);
}

std::wstring Caption(HWND wnd)
{
    wchar_t text[64] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(wnd, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &result);
    return text;
}

TEST(ReleaseArchive, UnpackedProgramRunsSkinned)
{
    const char* unpacked = std::getenv("ORLENT_RELEASE_DIR");
    if (!unpacked)
        GTEST_SKIP() << "run by tests/tools/release_test.py on an unpacked archive";
    const std::wstring folder = WindowsPathOf(unpacked);

    // The resources as Windows reads them from the unpacked program.
    const std::wstring exe = folder + L"\\orlent.exe";
    EXPECT_EQ(VersionString(exe, L"ProductVersion"), L"2.1");
    EXPECT_EQ(VersionString(exe, L"FileVersion"), L"2.1");
    EXPECT_EQ(VersionString(exe, L"ProductName"), L"Orlent");
    EXPECT_EQ(VersionString(exe, L"CompanyName"), L"Kervan Trader");
    HMODULE image = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    HRSRC manifest = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    const auto* text = static_cast<const char*>(LockResource(LoadResource(image, manifest)));
    const std::string xml(text, SizeofResource(image, manifest));
    EXPECT_NE(xml.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(xml.find(">unaware</dpiAwareness>"), std::string::npos);
    FreeLibrary(image);

    Started program(exe, folder);
    ASSERT_TRUE(program.Ok());
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    // The window can show before its thread answers (the start-up report
    // and the skin's take-over run on it), so its text is read once it
    // answers rather than at the first look.
    std::wstring caption;
    WaitFor([&] { return !(caption = Caption(main)).empty(); }, 10s);
    EXPECT_EQ(caption, L"  Orlent2.1");
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitFor([&] { return Skinned(main); }, 10s)) << "the skin beside the program takes the window over";
    const auto tookOver = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shown);
    EXPECT_TRUE(program.CloseCleanly(main));

    // The same program started from a folder without the skin stays
    // unskinned: the query above tells the two apart.
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring bare = std::wstring(temp) + L"orlent-release-noskin";
    CreateDirectoryW(bare.c_str(), nullptr);
    DeleteFileW((bare + L"\\default.skn").c_str());
    {
        Started plain(folder + L"\\orlent.exe", bare);
        ASSERT_TRUE(plain.Ok());
        HWND window = plain.MainWindow();
        ASSERT_NE(window, nullptr);
        // Given twice the time the skinned copy needed, and at least a second.
        EXPECT_FALSE(WaitFor([&] { return Skinned(window); }, std::max(2 * tookOver, std::chrono::milliseconds(1000))));
        EXPECT_TRUE(plain.CloseCleanly(window));
    }
    RemoveDirectoryW(bare.c_str());
}

} // namespace
} // namespace orlent
