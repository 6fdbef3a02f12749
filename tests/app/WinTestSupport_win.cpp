/*
 * Supports the Windows GUI tests with these pieces: one application object per test suite, typing
 * and clicking by window messages, a count of live GDI objects read from the process's own handle
 * table, a CBT hook that records and closes modal boxes, a throwaway working folder, and a pixel
 * comparison of a skinned frame against the portable composition. The BoxWatcher hook only queues
 * activated boxes; a thread timer later inspects them inside the box's modal loop and posts the
 * closing keys. Both steps go through the single static sActive, so only the most recently
 * constructed watcher receives boxes. BringToFrontSkinned settles a window before ComposedFrame
 * and FrameDifferences look at it.
 */
#include "WinTestSupport_win.h"

#include "forms/Clipboard_win.h"
#include "forms/Dialogs_win.h"
#include "skin/geometry/FrameCompose.h"
#include "skin/model/SkinFrameModel.h"
#include "skin/win/SkinGdi_win.h"
#include "skin/win/SkinManage_win.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/WinSysButton_win.h"
#include "tests/skin/MenuTestSupport_win.h"

#include <intrin.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace orlent::test {

// Shared by every test in a suite: created once in SetUpTestSuite and deleted in
// TearDownTestSuite, so the windows of all its tests belong to one application.
TApplication* ApplicationTest::sApplication = nullptr;

void ApplicationTest::SetUpTestSuite()
{
    sApplication = new TApplication;
    sApplication->Initialize();
    sApplication->SetTitle(L"Orlent");
}

void ApplicationTest::TearDownTestSuite()
{
    delete sApplication;
    sApplication = nullptr;
}

BoxWatcher* BoxWatcher::sActive = nullptr;
std::vector<HWND> BoxWatcher::sPending;

namespace {
constexpr UINT_PTR kInspectTimer = 0x7E57;
constexpr int kStaticMessageId = 0xFFFF; // the text of a system message box
}

// value_or turns an absent result into an empty string, so callers compare against text without a
// separate check.
std::wstring ClipboardText()
{
    // Far more than any text a test copies.
    constexpr size_t kMaxChars = 1 << 20;
    return ClipboardTextUpTo(nullptr, kMaxChars).value_or(std::wstring());
}

void TypeText(HWND edit, const std::wstring& text)
{
    // SendMessageW delivers each character before returning, and lParam 1 is a repeat count of
    // one. PostText below only queues its characters, so they arrive when the loop is next pumped.
    for (wchar_t c : text)
        SendMessageW(edit, WM_CHAR, c, 1);
}

void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

void PostText(HWND target, const std::wstring& text)
{
    for (wchar_t c : text)
        PostMessageW(target, WM_CHAR, c, 1);
}

long LiveGdiObjects()
{
    // The table's entries: the object's kernel address, the owning process
    // (its low 16 bits), a count, a reuse counter, the object type (0 for a
    // free entry), flags and a user-side address.
#if defined(_WIN64)
    const auto* peb = reinterpret_cast<const unsigned char*>(__readgsqword(0x60));
    constexpr std::size_t kTableOffset = 0xF8;
#else
    const auto* peb = reinterpret_cast<const unsigned char*>(__readfsdword(0x30));
    constexpr std::size_t kTableOffset = 0x94;
#endif
    // Each entry is 24 bytes on 64-bit builds (8 + 8 + 8), with the owner at offset 8 and the type
    // byte at 14. On 32-bit builds an entry is 16 bytes, with the owner at 4 and the type at 10.
    constexpr std::size_t kEntrySize = 2 * sizeof(void*) + 8;
    constexpr std::size_t kOwnerOffset = sizeof(void*);
    constexpr std::size_t kTypeOffset = sizeof(void*) + 6;
    constexpr std::size_t kEntries = 0x10000;
    const unsigned char* table = nullptr;
    // memcpy reads the pointer and the owner without assuming the bytes are aligned for a direct
    // load.
    std::memcpy(&table, peb + kTableOffset, sizeof table);
    if (!table)
        return -1;
    // Only the low 16 bits of the process id are compared, matching the owner field's width. For
    // example, id 0x12345 becomes 0x2345.
    const auto self = static_cast<unsigned short>(GetCurrentProcessId());
    long live = 0;
    for (std::size_t i = 0; i < kEntries; ++i) {
        const unsigned char* entry = table + i * kEntrySize;
        unsigned short owner = 0;
        std::memcpy(&owner, entry + kOwnerOffset, sizeof owner);
        // Owner 0: the stock objects every process shares.
        if (entry[kTypeOffset] != 0 && (owner == 0 || owner == self))
            ++live;
    }
    return live;
}

// The hook watches this thread only, and the last watcher built becomes the one Inspect records
// into.
BoxWatcher::BoxWatcher(CloseWith how, bool copy)
    : mHook(SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId())), mHow(how), mCopy(copy)
{
    sActive = this;
}

BoxWatcher::~BoxWatcher()
{
    // Clears the Ctrl state that Inspect set for the copy, so later keys on this thread are not
    // read as Ctrl chords.
    if (mCopy) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    UnhookWindowsHookEx(mHook);
    // With sActive null, any box still queued for a timer tick is skipped rather than recorded
    // into a destroyed watcher.
    sActive = nullptr;
}

// The box is not drawn yet when it is activated; it is read and closed from
// a timer that runs inside its own modal loop.
LRESULT CALLBACK BoxWatcher::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && sActive) {
        HWND wnd = reinterpret_cast<HWND>(wParam);
        const std::wstring cls = ClassNameOf(wnd);
        if (cls == L"#32770" || cls == L"TMessageForm") {
            sPending.push_back(wnd);
            SetTimer(nullptr, kInspectTimer, 10, Inspect);
        }
    }
    // Passed on in every case, so other hooks and the activation itself proceed unchanged.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK BoxWatcher::Inspect(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    // Takes the whole queue at once, so a second timer tick with nothing queued does nothing. The
    // clear leaves the moved-from vector in a known empty state.
    auto pending = std::move(sPending);
    sPending.clear();
    for (HWND wnd : pending) {
        if (!IsWindow(wnd) || !sActive)
            continue;
        SeenBox box;
        box.className = ClassNameOf(wnd);
        box.caption = WindowTextOf(wnd);
        box.owner = GetWindow(wnd, GW_OWNER);
        box.style = GetWindowLongPtrW(wnd, GWL_STYLE);
        struct Behind {
            HWND box;
            std::vector<HWND>* enabled;
        } behind{wnd, &box.enabledBehind};
        // Collects every visible, enabled window of the thread other than the box; for a modal box
        // this list should come out empty.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND other, LPARAM param) {
                auto* b = reinterpret_cast<Behind*>(param);
                if (other != b->box && IsWindowVisible(other) && IsWindowEnabled(other))
                    b->enabled->push_back(other);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&behind));
        // A button counts as OK by its control id or by its caption; if several match, the last
        // one found wins.
        for (HWND child = GetWindow(wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgCtrlID(child) == IDOK || WindowTextOf(child) == L"OK")
                box.okText = WindowTextOf(child);
        if (box.className == L"#32770") {
            box.text = WindowTextOf(GetDlgItem(wnd, kStaticMessageId));
        } else if (auto* form = dynamic_cast<TMessageForm*>(TWinControl::FromHandle(wnd))) {
            box.text = form->Message();
        }
        sActive->mBoxes.push_back(box);
        // Keys go where the keyboard would send them: the focused control.
        HWND focus = GetFocus();
        // Keys go to the box itself when the focus is outside it, so Enter or Escape still reaches
        // the box.
        HWND target = focus && (focus == wnd || IsChild(wnd, focus)) ? focus : wnd;
        if (sActive->mCopy) {
            // Ctrl+C as the box sees it: the Ctrl key down in the thread's
            // key state while the "C" arrives. The caller reads the
            // clipboard once the box has closed.
            BYTE keys[256];
            GetKeyboardState(keys);
            keys[VK_CONTROL] = 0x80;
            SetKeyboardState(keys);
            PostMessageW(target, WM_KEYDOWN, 'C', 1);
            // In the key-up lParam, bits 30 and 31 mark the key as previously down and now being
            // released.
            PostMessageW(target, WM_KEYUP, 'C', 0xC0000001);
        }
        const WPARAM key = sActive->mHow == CloseWith::Enter ? VK_RETURN : VK_ESCAPE;
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    }
}

WorkFolder::WorkFolder(const char* name)
    : mPrevious(std::filesystem::current_path()), mFolder(std::filesystem::temp_directory_path() / name)
{
    // Removes anything left by an earlier run before entering, so each test starts with an empty
    // folder.
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    std::filesystem::current_path(mFolder);
}

WorkFolder::~WorkFolder()
{
    // The original folder is restored first, because the work folder cannot be removed while it is
    // the current directory.
    std::filesystem::current_path(mPrevious);
    std::error_code ignored;  // a file still held open must not fail the test run
    std::filesystem::remove_all(mFolder, ignored);
}

void WorkFolder::PutShippedSkin() const
{
    const char* build = std::getenv("ORLENT_BINARY_DIR");
    // The fatal assertion ends this helper before the copy when the build variable is missing.
    ASSERT_NE(build, nullptr);
    std::filesystem::copy_file(BuildPath("app/default.skn"),
                               mFolder / "default.skn", std::filesystem::copy_options::overwrite_existing);
}

TWinSkinForm* BringToFrontSkinned(HWND wnd)
{
    SetForegroundWindow(wnd);
    TWinSkinForm* painter = nullptr;
    // Polls with pumping until the manager exists, holds a painter for the window, and that
    // painter is skinned and active; the manager may still be null early on.
    const bool skinned = PumpUntil([&] {
        TSkinManage* manager = TSkinManage::Instance();
        painter = manager ? manager->FindPainter(wnd) : nullptr;
        return painter && painter->SkinState() == ssActive && painter->Active();
    });
    if (!skinned)
        return nullptr;
    // Moves the mouse to the screen corner so hover effects do not change the frame, then waits
    // until the thread has read that input.
    MouseMove({0, 0});
    return InputRead() ? painter : nullptr;
}

TBitmap ComposedFrame(TWinSkinForm& painter, bool active)
{
    HWND wnd = painter.Handle();
    RECT r{};
    GetWindowRect(wnd, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const TSkinData& data = painter.SkinData();
    const TBorderPieces pieces = BorderPiecesOf(data.Model);
    TFrameLook look = FrameLookOf(data.Model, pieces, painter.BorderKind(), active);
    look.Metrics = painter.Metrics();
    look.Window.RightToLeft = painter.RightToLeft();
    look.Window.Popup = (GetWindowLongPtrW(wnd, GWL_STYLE) & WS_POPUP) != 0;
    look.Window.Reserve = painter.CaptionButtons().Reserve();
    TFrameHooks hooks;
    // The hooks capture painter by reference; they are used only inside the ComposeFrameParts call
    // below.
    hooks.DrawCaptionButtons = [&](TBitmap& strip, const TCaptionLayout& caption) {
        painter.CaptionButtons().Draw(strip, caption);
    };
    // The menu-bar hook is left unset when the window has no menu bar.
    if (painter.MenuBarHeight() > 0)
        hooks.DrawMenuBar = [&](TBitmap& band, const TRect& area) { painter.CaptionButtons().DrawMenuBar(band, area); };
    TGdiTextDevice text(data.CaptionFont());
    const TFrameParts parts = ComposeFrameParts(look, width, height, WindowTextOf(wnd), text, hooks);
    TBitmap picture(width, height, TPixelFormat::pf32bit);
    picture.Fill(look.Background);
    // Parts are copied in list order onto the background fill, so a later part overwrites an
    // earlier one where they overlap.
    for (const TFramePart& part : parts.Parts)
        CopyRect(picture, part.X, part.Y, part.Image, {0, 0, part.Image.Width(), part.Image.Height()});
    return picture;
}

int FrameDifferences(TWinSkinForm& painter, bool active, std::string& first)
{
    HWND wnd = painter.Handle();
    const TBitmap expected = ComposedFrame(painter, active);
    RECT r{};
    GetWindowRect(wnd, &r);
    const TBitmap screen = CaptureScreen(r);
    UniqueRegion outline(CreateRectRgn(0, 0, 0, 0));
    // When the window has no region, every frame pixel is compared.
    const bool hasOutline = GetWindowRgn(wnd, outline.get()) != ERROR;
    const TRect client = orlent::ClientRect(painter.Metrics(), expected.Width(), expected.Height());
    int differences = 0;
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x) {
            const bool inClient = x >= client.Left && x < client.Right && y >= client.Top && y < client.Bottom;
            if (inClient || (hasOutline && !PtInRegion(outline.get(), x, y)))
                continue;
            // Only the low 24 colour bits are compared, so alpha is ignored. The post-increment is
            // zero only for the first mismatch, so first describes the earliest difference in row
            // order (top row first, left to right) while later ones are only counted.
            if ((screen.Pixel(x, y) & 0xFFFFFF) != (expected.Pixel(x, y) & 0xFFFFFF) && differences++ == 0)
                first = std::to_string(x) + "," + std::to_string(y) + ": screen " +
                        std::to_string(screen.Pixel(x, y) & 0xFFFFFF) + " composed " +
                        std::to_string(expected.Pixel(x, y) & 0xFFFFFF);
        }
    return differences;
}

} // namespace orlent::test
