// The program as the release archive delivers it: started from the folder
// the archive was unpacked into, it comes up skinned by the skin beside it.
// tests/tools/release_test.py unpacks the archive and runs this test with
// ORLENT_RELEASE_DIR naming that folder; without it there is nothing to run.
#include "skin/manage/SkinMessages.h"

#include "ProgramRun_win.h"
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
using namespace orlent::test;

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

    ProgramRun program(exe, folder);
    ASSERT_TRUE(program.Started());
    HWND main = program.WaitForWindow(L"TMainForm", 20s);
    ASSERT_NE(main, nullptr);
    // The window can show before its thread answers (the start-up report
    // and the skin's take-over run on it), so its text is read once it
    // answers rather than at the first look.
    std::wstring caption;
    WaitFor([&] { return !(caption = RemoteText(main)).empty(); }, 10s);
    EXPECT_EQ(caption, L"  Orlent2.1");
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitUntilSkinned(main)) << "the skin beside the program takes the window over";
    const auto tookOver = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shown);
    ExpectExitsCleanly(program, main);

    // The same program started from a folder without the skin stays
    // unskinned: the query above tells the two apart.
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring bare = std::wstring(temp) + L"orlent-release-noskin";
    CreateDirectoryW(bare.c_str(), nullptr);
    DeleteFileW((bare + L"\\default.skn").c_str());
    {
        ProgramRun plain(folder + L"\\orlent.exe", bare);
        ASSERT_TRUE(plain.Started());
        HWND window = plain.WaitForWindow(L"TMainForm", 20s);
        ASSERT_NE(window, nullptr);
        // Given twice the time the skinned copy needed, and at least a second.
        EXPECT_FALSE(WaitUntilSkinned(window, std::max(2 * tookOver, std::chrono::milliseconds(1000))));
        ExpectExitsCleanly(plain, window);
    }
    RemoveDirectoryW(bare.c_str());
}

} // namespace
} // namespace orlent
