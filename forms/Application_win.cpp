#include "forms/Application_win.h"

#include "forms/Forms_win.h"
#include "forms/ProgramIcon.h"
#include "forms/WinText_win.h"

#include "base/NumText.h"

namespace orlent {

TApplication* Application = nullptr;

namespace {

constexpr int kSystemBoxMessageId = 0xFFFF; // the message text of a system message box

// Ctrl+C in the error box: not every system copies the box's text itself,
// so the box's modal loop is watched while it runs.
LRESULT CALLBACK ErrorBoxKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == 'C' && GetKeyState(VK_CONTROL) < 0) {
        HWND box = GetAncestor(msg->hwnd, GA_ROOT);
        const std::wstring caption = WindowTextOf(box);
        const std::wstring message = WindowTextOf(GetDlgItem(box, kSystemBoxMessageId));
        CopyTextToClipboard(box, MessageBoxClipboardText(caption, message, BoxButtonTexts(box)));
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

TApplication::TApplication() { Application = this; }

TApplication::~TApplication()
{
    mForms.clear();
    if (mHandle)
        DestroyWindow(mHandle);
    if (Application == this)
        Application = nullptr;
}

LRESULT CALLBACK TApplication::AppWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SETTINGCHANGE)
        ReadDecimalSeparatorFromSettings();
    // The taskbar entry and Alt+Tab activate this hidden window; the user
    // means the form they worked in last.
    if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && !IsIconic(wnd) && Application &&
        Application->mHandle == wnd)
        if (HWND target = Application->ActivationTarget()) {
            SetActiveWindow(target);
            return 0;
        }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND TApplication::ActivationTarget() const
{
    auto usable = [](HWND wnd) { return wnd && IsWindow(wnd) && IsWindowVisible(wnd) && IsWindowEnabled(wnd); };
    if (usable(mLastActiveForm))
        return mLastActiveForm;
    if (mMainForm && usable(mMainForm->Handle()))
        return mMainForm->Handle();
    return nullptr;
}

void TApplication::Initialize()
{
    InitFloatEnvironment();
    ReadDecimalSeparatorFromSettings();
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = AppWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TApplication";
    mIcon = LoadProgramIcon(SM_CXICON);
    mSmallIcon = LoadProgramIcon(SM_CXSMICON);
    wc.hIcon = mIcon ? mIcon.get() : LoadIconW(nullptr, IDI_APPLICATION);
    wc.hIconSm = mSmallIcon.get();
    RegisterClassExW(&wc);
    // A zero-sized window: it carries the taskbar entry and owns the forms
    // and the error box, but is never seen.
    mHandle = CreateWindowExW(0, wc.lpszClassName, mTitle.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                              nullptr, wc.hInstance, nullptr);
    // A class icon is not the window's own: asking the window for its icon
    // (WM_GETICON), as the taskbar, Alt+Tab and a caption painter do, finds
    // only what was set on it.
    if (mHandle && mIcon) {
        SendMessageW(mHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(mIcon.get()));
        SendMessageW(mHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(mSmallIcon.get()));
    }
}

void TApplication::SetTitle(std::wstring title)
{
    mTitle = std::move(title);
    if (mHandle)
        SetWindowTextW(mHandle, mTitle.c_str());
}

void TApplication::AddForm(std::unique_ptr<TForm> form)
{
    if (!mMainForm)
        mMainForm = form.get();
    mForms.push_back(std::move(form));
}

void TApplication::Terminate()
{
    if (!mTerminated) {
        mTerminated = true;
        PostQuitMessage(0);
    }
}

bool TApplication::DispatchOne(MSG& msg)
{
    if (msg.message == WM_QUIT) {
        mTerminated = true;
        return false;
    }
    HWND active = GetActiveWindow();
    if (!(active && NavigateDialog(active, msg))) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

bool TApplication::ProcessMessage()
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    DispatchOne(msg);
    return true;
}

void TApplication::ProcessMessages()
{
    while (ProcessMessage()) {
    }
}

void TApplication::Minimize()
{
    // Minimizing an owned tool window would leave its caption on the desktop;
    // the program is minimized as a whole, the taskbar window hiding what it
    // owns until it is restored.
    ShowOwnedPopups(mHandle, FALSE);
    ShowWindow(mHandle, SW_SHOWMINNOACTIVE);
}

void TApplication::ShowMainForm(int showCommand)
{
    if (!mMainForm)
        return;
    switch (showCommand) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        mMainForm->Show(SW_SHOWNOACTIVATE);
        Minimize();
        return;
    case SW_SHOWMAXIMIZED:
        mMainForm->Show(SW_SHOWMAXIMIZED);
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        mMainForm->Show(SW_SHOWNOACTIVATE);
        break;
    default:
        // SW_HIDE included: a program started hidden, with no tray icon,
        // could only be ended from the task manager.
        mMainForm->Show(SW_SHOWNORMAL);
        break;
    }
    ShowWindow(mHandle, SW_SHOWNOACTIVATE);
}

void TApplication::Run(int showCommand)
{
    if (!mMainForm)
        return;
    ShowMainForm(showCommand);
    MSG msg;
    while (!mTerminated && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchOne(msg);
    mTerminated = true;
}

void TApplication::ShowException(const std::exception& error)
{
    const std::string text = ErrorDisplayText(error.what(), SystemCodePage());
    HHOOK keys = SetWindowsHookExW(WH_MSGFILTER, ErrorBoxKeyFilter, nullptr, GetCurrentThreadId());
    // Owned by the hidden window, the box alone would leave the forms enabled
    // and the hidden window active after OK.
    TModalScope modal;
    MessageBoxW(mHandle, AnsiToWide(text).c_str(), mTitle.c_str(), MB_OK | MB_ICONSTOP);
    UnhookWindowsHookEx(keys);
}

void TApplication::HandleException(const std::exception& error)
{
    if (GetCapture())
        SendMessageW(GetCapture(), WM_CANCELMODE, 0, 0);
    ShowException(error);
}

} // namespace orlent
