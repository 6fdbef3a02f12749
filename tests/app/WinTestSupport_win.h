#pragma once
// Helpers for driving real windows in the test process: the application the
// windows belong to, typing, clicking, reading texts, and answering modal
// boxes from a CBT hook.

#include "tests/TestPaths.h"
#include "tests/skin/GuiTestSupport_win.h"

#include "forms/Forms_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orlent {
class TWinSkinForm;
}

namespace orlent::test {

// What a modal box showed before the hook closed it.
struct SeenBox {
    std::wstring className;
    std::wstring caption;
    std::wstring text;
    std::wstring okText; // what its OK button reads on screen
    HWND owner = nullptr;
    LONG_PTR style = 0;
    // Visible windows of the thread, other than the box, still enabled
    // while it was up: a modal box leaves none.
    std::vector<HWND> enabledBehind;
};

enum class CloseWith { Enter, Escape };

// Records every box activated on this thread while it lives, and closes it.
class BoxWatcher {
public:
    explicit BoxWatcher(CloseWith how = CloseWith::Enter, bool copy = false);
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    const std::vector<SeenBox>& Boxes() const { return mBoxes; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK Inspect(HWND, UINT, UINT_PTR, DWORD);
    HHOOK mHook;
    CloseWith mHow;
    bool mCopy;
    std::vector<SeenBox> mBoxes;
    static BoxWatcher* sActive;
    static std::vector<HWND> sPending;
};

// A test suite that runs inside one application object, made as the
// program's start-up makes it (initialized, titled "Orlent").
class ApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static TApplication* sApplication;
};

// A working folder of the test's own: the program looks up "default.skn" in
// the current folder, so each test decides what that folder holds. The
// previous folder comes back, and this one goes, when it ends.
class WorkFolder {
public:
    explicit WorkFolder(const char* name);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::filesystem::path& Path() const { return mFolder; }
    // Copies in the skin the build packed beside the program.
    void PutShippedSkin() const;

private:
    std::filesystem::path mPrevious, mFolder;
};

std::wstring ClipboardText();
// Types each character as the keyboard would deliver it (WM_CHAR).
void TypeText(HWND edit, const std::wstring& text);
void Click(HWND button);


// GDI objects alive in this process now, counted in the process's own GDI
// handle table (the one its environment block points to): GetGuiResources
// answers 0 under Wine, so a leak would go unseen. -1 without a table.
long LiveGdiObjects();
void PostText(HWND target, const std::wstring& text);

// Brings a shown window to the front and waits until the skin manager's
// frame painter holds it, active, with the mouse moved off it and its first
// frame painted: tests then look at a settled skinned window. The painter,
// or nullptr when the window never became skinned.
TWinSkinForm* BringToFrontSkinned(HWND wnd);

// The frame of a skinned window as the portable composition gives it, on the
// skin's background (caption buttons and menu bar drawn by the painter's own
// parts), and the frame pixels inside the window's outline where the screen
// differs from it; the first is described in `first`.
TBitmap ComposedFrame(TWinSkinForm& painter, bool active);
int FrameDifferences(TWinSkinForm& painter, bool active, std::string& first);

} // namespace orlent::test
