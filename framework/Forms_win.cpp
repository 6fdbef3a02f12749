/*
 * Builds forms from their stored descriptions, scales them to the screen, creates their windows
 * with the children in tab order, and paints and hit-tests their labels itself. ShowModal disables
 * the thread's visible windows and runs its own loop until ModalResult is set or the window is
 * gone; it then enables them again, reactivates the previous window and reposts any quit it
 * consumed. The application creates a zero-sized owner window, keeps the forms with the first
 * added one as main form, and passes every message through dialog navigation of the active window.
 * Errors are shown in a system message box, and a hook copies its text on Ctrl+C while it is up.
 */
#include "framework/Forms_win.h"

#include "framework/WinText_win.h"

#include "calc/NumText.h"

#include <algorithm>

namespace orlent {

// Set by the TApplication constructor and cleared by its destructor only while it still points at
// that object; form code checks it for null before use.
TApplication* Application = nullptr;

namespace {

constexpr int kSystemBoxMessageId = 0xFFFF; // the message text of a system message box

// Ctrl+C in the error box: not every system copies the box's text itself,
// so the box's modal loop is watched while it runs.
LRESULT CALLBACK ErrorBoxKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    // For a dialog-box filter hook, lParam is the message that the box's modal loop is about to
    // process.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // A negative GetKeyState result means Ctrl is held down at the moment C is pressed.
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == 'C' && GetKeyState(VK_CONTROL) < 0) {
        // The key message may be addressed to a button inside the box; GA_ROOT gives the box
        // itself.
        HWND box = GetAncestor(msg->hwnd, GA_ROOT);
        wchar_t caption[256] = {};
        GetWindowTextW(box, caption, 256);
        HWND text = GetDlgItem(box, kSystemBoxMessageId);
        std::wstring message(static_cast<size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
        message.resize(static_cast<size_t>(GetWindowTextW(text, message.data(), static_cast<int>(message.size()))));
        CopyTextToClipboard(box, MessageBoxClipboardText(caption, message));
        // Nonzero tells the system the message was handled, so the box does not process the key as
        // well.
        return 1;
    }
    // Everything else goes on to the next hook in the chain.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int ScreenPixelsPerInch()
{
    WindowDC screen(nullptr);
    // For example, 96 at 100 % scaling and 144 at 150 %.
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

int MeasureTextHeight(HFONT font)
{
    WindowDC screen(nullptr);
    // The font stays selected only while measuring; the guard puts the previous font back before
    // the screen DC is released.
    SelectGuard select(screen.get(), font);
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), L"0", 1, &size);
    return size.cy;
}

// ---- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) {}

TForm::~TForm()
{
    // The system destroys the child controls together with the form's window.
    if (mHandle)
        DestroyWindow(mHandle);
}

void TForm::SetProperty(const TPropValue& prop)
{
    const auto& n = prop.name;
    // Any other text, bsSizeToolWin included, gives bsSizeable.
    if (n == "BorderStyle") {
        const auto v = prop.Text();
        BorderStyle = v == "bsToolWindow" ? bsToolWindow
                    : v == "bsDialog"     ? bsDialog
                    : v == "bsSingle"     ? bsSingle
                    : v == "bsNone"       ? bsNone
                                          : bsSizeable;
    } else if (n == "Position")
        Position = prop.Text() == "poScreenCenter" ? poScreenCenter : poDesigned;
    else if (n == "ClientWidth")
        ClientWidth = static_cast<int>(prop.Int());
    else if (n == "ClientHeight")
        ClientHeight = static_cast<int>(prop.Int());
    else if (n == "PixelsPerInch")
        PixelsPerInch = static_cast<int>(prop.Int());
    else if (n == "TextHeight")
        TextHeight = static_cast<int>(prop.Int());
    else if (n == "KeyPreview")
        KeyPreview = prop.Bool();
    else if (n == "OnShow")
        OnShow = FindNotifyMethod(prop.Text());
    else if (n == "OldCreateOrder" || n == "Scaled")
        ; // stored by the designer, nothing to do at run time
    else {
        // A property the form does not know is offered to the font first; the base class sees it
        // only when the font does not take it.
        const bool font = Font.SetProperty(prop);
        if (!font)
            TWinControl::SetProperty(prop);
    }
}

std::function<void()> TForm::FindNotifyMethod(std::string_view name)
{
    // The base form knows no methods, so a description that names a handler throws EReadError and
    // the read stops there.
    throw EReadError("Invalid property value: method " + std::string(name) + " not found");
}

std::function<void(char&)> TForm::FindKeyPressMethod(std::string_view name)
{
    throw EReadError("Invalid property value: method " + std::string(name) + " not found");
}

void TForm::ApplyProps(TComponent& component, const TPropList& props)
{
    // Applied in stored order, so a later value for the same name wins.
    for (const auto& prop : props)
        component.SetProperty(prop);
}

void TForm::ReadDescription(const TFormDesc& desc)
{
    // The description's class name becomes the window class name used by CreateHandle.
    mClassName = Utf8ToWide(desc.className);
    Name = std::string(desc.name);
    ApplyProps(*this, desc.props);
    for (const auto& c : desc.components) {
        // Owned by the form, so it appears in Components() and is scaled, created and loaded with
        // it.
        TComponent* component = CreateComponentOfClass(c.className, this);
        component->Name = std::string(c.name);
        // The form's own properties are already applied, so a ParentFont control copies the
        // described form font, and its own font properties below can still override it.
        if (auto* control = dynamic_cast<TControl*>(component); control && control->ParentFont)
            control->Font = Font;
        ApplyProps(*component, c.props);
    }
    // Runs after all properties and before any Loaded, so Loaded sees the final sizes.
    ScaleToScreen();
    for (const auto& c : Components())
        c->Loaded();
    Loaded();
}

// The form was designed at PixelsPerInch with a text height of TextHeight.
// The font follows the screen's density first; everything else is scaled
// only when the font then measures differently from the design.
void TForm::ScaleToScreen()
{
    const int screenPpi = ScreenPixelsPerInch();
    // Example: designed at 96 and shown at 144, a Font.Height of -12 becomes -18. At equal density
    // the font is left as it is, but it is still measured.
    if (PixelsPerInch != screenPpi) {
        Font.Height = MulDiv(Font.Height, screenPpi, PixelsPerInch);
        FontChanged();
        // ParentFont controls copy the rescaled font and are told of the change so that they
        // follow it.
        for (const auto& c : Components())
            if (auto* control = dynamic_cast<TControl*>(c.get()); control && control->ParentFont) {
                control->Font = Font;
                control->FontChanged();
            }
    }
    const int measured = MeasureTextHeight(FontHandle());
    // When the font measures as designed, positions and sizes stay as stored.
    if (measured == TextHeight)
        return;
    // Example: TextHeight 13 and a measured 20 make a ClientWidth of 260 into 400.
    ClientWidth = MulDiv(ClientWidth, measured, TextHeight);
    ClientHeight = MulDiv(ClientHeight, measured, TextHeight);
    for (const auto& c : Components())
        if (auto* control = dynamic_cast<TControl*>(c.get()))
            control->ScaleBy(measured, TextHeight, screenPpi);
}

DWORD TForm::WindowStyle() const
{
    // Clipping keeps the form's own painting off its child controls.
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    switch (BorderStyle) {
    case bsNone: return style | WS_POPUP;
    case bsToolWindow:
    // Only bsSingle gets a minimize box; neither style has a sizing border.
    case bsSingle: return style | WS_CAPTION | WS_SYSMENU | (BorderStyle == bsSingle ? WS_MINIMIZEBOX : 0);
    case bsDialog: return style | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    default: return style | WS_OVERLAPPEDWINDOW;
    }
}

DWORD TForm::WindowExStyle() const
{
    switch (BorderStyle) {
    case bsToolWindow:
    // Every style sets WS_EX_CONTROLPARENT, so dialog navigation walks into the form's children.
    case bsSizeToolWin: return WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
    case bsDialog: return WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    default: return WS_EX_CONTROLPARENT;
    }
}

std::vector<TWinControl*> TForm::TabOrderedControls() const
{
    std::vector<TWinControl*> controls;
    for (const auto& c : Components())
        if (auto* w = dynamic_cast<TWinControl*>(c.get()))
            controls.push_back(w);
    // A stable sort keeps controls with equal TabOrder in the order they were created.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder < b->TabOrder; });
    return controls;
}

std::vector<TLabel*> TForm::Labels() const
{
    std::vector<TLabel*> labels;
    for (const auto& c : Components())
        if (auto* l = dynamic_cast<TLabel*>(c.get()))
            labels.push_back(l);
    return labels;
}

void TForm::CreateHandle(HWND owner)
{
    if (mHandle)
        return;
    // Converts the client size into the outer window size for these styles, with no menu.
    RECT frame{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&frame, WindowStyle(), FALSE, WindowExStyle());
    Width = frame.right - frame.left;
    Height = frame.bottom - frame.top;
    if (Position == poScreenCenter) {
        // Centred on the primary screen.
        Left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
        Top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
    }
    const std::wstring caption = Caption;
    // The children need the form's handle as parent, so they are created only after it.
    TWinControl::CreateHandle(owner);
    // The window's children are created in tab order: dialog navigation
    // follows their z-order.
    for (TWinControl* control : TabOrderedControls())
        control->CreateHandle(mHandle);
    // Icons are applied only when SetIcons ran before the window was created; both slots get
    // mIcon.
    if (mIcon) {
        SendMessageW(mHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(mIcon.get()));
        SendMessageW(mHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(mIcon.get()));
    }
}

// False before the window exists.
bool TForm::Visible() const { return mHandle && IsWindowVisible(mHandle); }

void TForm::Show()
{
    // Owned by the application's window when there is one; a window that already exists is reused
    // as it is.
    CreateHandle(Application ? Application->Handle() : nullptr);
    // The show handler runs before the window becomes visible; an error in
    // it is reported and the window is shown all the same.
    if (OnShow)
        GuardedCall([&] {
            OnShow();
            return 0;
        });
    ShowWindow(mHandle, SW_SHOWNORMAL);
    // The first control in tab order gets the focus unless the focus is already inside the form,
    // so showing the form again keeps the user's control.
    if (auto controls = TabOrderedControls(); !controls.empty() && !IsChild(mHandle, GetFocus()))
        SetFocus(controls.front()->Handle());
    // Paints at once instead of waiting for the queue.
    UpdateWindow(mHandle);
}

int TForm::ShowModal()
{
    // Remembered so that it can be activated again once the box ends.
    HWND owner = GetActiveWindow();
    std::vector<HWND> disabled;
    // Only visible, enabled top-level windows of this thread are collected; the form is not yet
    // visible when this runs.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM list) {
            if (IsWindowVisible(wnd) && IsWindowEnabled(wnd))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
    for (HWND wnd : disabled)
        EnableWindow(wnd, FALSE);
    // Set before Show, so that Close and Enter or Esc end the loop by setting ModalResult.
    mModal = true;
    ModalResult = 0;
    Show();
    SetForegroundWindow(mHandle);
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    // The loop also ends when the window has been destroyed and mHandle cleared.
    while (ModalResult == 0 && mHandle) {
        // WM_QUIT (0) or an error (-1): the loop stops and the quit code is kept.
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        // Ctrl+C anywhere in the form copies its text before dialog navigation sees the key.
        if (msg.message == WM_KEYDOWN && msg.wParam == 'C' && GetKeyState(VK_CONTROL) < 0 &&
            (msg.hwnd == mHandle || IsChild(mHandle, msg.hwnd))) {
            CopyToClipboard();
            continue;
        }
        // Enter and Esc come back from IsDialogMessageW as WM_COMMAND with IDOK or IDCANCEL, which
        // WndProc turns into ModalResult.
        if (!IsDialogMessageW(mHandle, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Enabled again before hiding, so the system has one of this thread's windows to activate.
    for (HWND wnd : disabled)
        EnableWindow(wnd, TRUE);
    if (mHandle)
        ShowWindow(mHandle, SW_HIDE);
    // The owner may have been destroyed while the box was up.
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    mModal = false;
    // Posted again so that the outer loop in Run ends as well.
    if (quit)
        PostQuitMessage(quitCode);
    return ModalResult;
}

void TForm::Close()
{
    // A modal form keeps a result already set, else gets IDCANCEL; the main form ends the
    // application; any other form is only hidden, not destroyed.
    if (mModal)
        ModalResult = ModalResult ? ModalResult : IDCANCEL;
    else if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (mHandle)
        ShowWindow(mHandle, SW_HIDE);
}

std::wstring MessageBoxClipboardText(const std::wstring& caption, const std::wstring& message)
{
    const std::wstring rule = L"---------------------------\r\n";
    // The caption, the message and a fixed OK button text, each between rules with CRLF line ends.
    return rule + caption + L"\r\n" + rule + message + L"\r\n" + rule + L"OK   \r\n" + rule;
}

// An empty ClipboardText leaves the clipboard untouched.
void TForm::CopyToClipboard() const { CopyTextToClipboard(mHandle, ClipboardText()); }

void CopyTextToClipboard(HWND owner, const std::wstring& text)
{
    // Nothing happens when the clipboard cannot be opened, for example while another program holds
    // it.
    if (text.empty() || !OpenClipboard(owner))
        return;
    // Emptying makes the owner window the clipboard's owner, as SetClipboardData requires.
    EmptyClipboard();
    // Includes the terminating null that CF_UNICODETEXT needs.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        // The clipboard owns the memory once SetClipboardData succeeds.
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
    }
    // Closed on every path once it has been opened.
    CloseClipboard();
}

void TForm::PaintBackground(HDC dc)
{
    RECT client;
    GetClientRect(mHandle, &client);
    // One brush per paint, deleted by its owner when the paint ends.
    UniqueBrush brush(CreateSolidBrush(ColorToRGB(Color)));
    FillRect(dc, &client, brush.get());
}

TLabel* TForm::LabelAt(POINT client) const
{
    // Where labels overlap, the first in Components() order wins.
    for (TLabel* label : Labels()) {
        const RECT r = label->BoundsRect();
        if (PtInRect(&r, client))
            return label;
    }
    return nullptr;
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND:
        // Reports the background as erased; WM_PAINT fills it together with the labels, so nothing
        // is erased first and then drawn over.
        return 1;
    case WM_PAINT: {
        // A DC in wParam asks for the picture there (a transparent control
        // painting its parent's background under itself).
        PAINTSTRUCT ps;
        // A DC passed in wParam is used without BeginPaint and is never ended here.
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(mHandle, &ps);
        PaintBackground(dc);
        // Labels are drawn over the background in Components() order.
        for (TLabel* label : Labels())
            label->Paint(dc);
        if (!wParam)
            EndPaint(mHandle, &ps);
        return 0;
    }
    case WM_COMMAND:
        // A nonzero lParam names the child control that sent the notification, which is passed to
        // that control with its code.
        if (lParam) {
            if (auto* control = FromHandle(reinterpret_cast<HWND>(lParam)))
                control->Command(HIWORD(wParam));
            return 0;
        }
        // Enter and Esc from dialog navigation.
        if (mModal && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
            ModalResult = LOWORD(wParam);
        return 0;
    case WM_COPY:
        CopyToClipboard();
        return 0;
    case WM_SETCURSOR:
        // Only over the form's own client area; over a child control wParam names that control
        // instead.
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == mHandle) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(mHandle, &p);
            // A label with crHandPoint shows the hand; everywhere else the base class sets the
            // cursor.
            if (TLabel* label = LabelAt(p); label && label->Cursor == crHandPoint) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN:
        // Client coordinates are cast through short so that negative positions keep their sign.
        mPressedLabel = LabelAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_LBUTTONUP: {
        // A click counts only when the button is released over the label it was pressed on;
        // pressing and then moving off cancels it.
        TLabel* pressed = std::exchange(mPressedLabel, nullptr);
        if (pressed && pressed == LabelAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}))
            pressed->Click();
        return 0;
    }
    case WM_CLOSE:
        // Returning 0 keeps default processing from destroying the window; Close decides what
        // happens instead.
        Close();
        return 0;
    case WM_DESTROY:
        // The main window being destroyed in any other way also ends the application; Terminate
        // posts the quit only once.
        if (Application && Application->MainForm() == this)
            Application->Terminate();
        break;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

// ---- TApplication

TApplication::TApplication() { Application = this; }

TApplication::~TApplication()
{
    // Forms go first, so that each form's destructor destroys its own window before the owner
    // window is destroyed.
    mForms.clear();
    if (mHandle)
        DestroyWindow(mHandle);
    if (Application == this)
        Application = nullptr;
}

LRESULT CALLBACK TApplication::AppWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Settings changes are broadcast to top-level windows, so this window picks them up for the
    // whole program; every message still gets default processing.
    if (msg == WM_SETTINGCHANGE)
        ReadDecimalSeparatorFromSettings();
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

void TApplication::Initialize()
{
    // Done before any window exists, so that forms already see these settings.
    InitFloatEnvironment();
    ReadDecimalSeparatorFromSettings();
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = AppWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TApplication";
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    RegisterClassExW(&wc);
    // A zero-sized window: it carries the taskbar entry and owns the forms
    // and the error box, but is never seen.
    mHandle = CreateWindowExW(0, wc.lpszClassName, mTitle.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                              nullptr, wc.hInstance, nullptr);
}

void TApplication::SetTitle(std::wstring title)
{
    mTitle = std::move(title);
    // The title is kept for the window created later and is also the error box's caption.
    if (mHandle)
        SetWindowTextW(mHandle, mTitle.c_str());
}

void TApplication::AddForm(std::unique_ptr<TForm> form)
{
    // The first form added stays the main form; the application owns every form added.
    if (!mMainForm)
        mMainForm = form.get();
    mForms.push_back(std::move(form));
}

void TApplication::Terminate()
{
    // Repeated calls post only one quit message.
    if (!mTerminated) {
        mTerminated = true;
        PostQuitMessage(0);
    }
}

bool TApplication::DispatchOne(MSG& msg)
{
    // WM_QUIT is never dispatched; it only marks the application as terminated.
    if (msg.message == WM_QUIT) {
        mTerminated = true;
        return false;
    }
    HWND active = GetActiveWindow();
    // Tab, arrows, Enter and Esc go to whichever window is active; messages that IsDialogMessageW
    // handles are not dispatched again.
    if (!(active && IsDialogMessageW(active, &msg))) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

bool TApplication::ProcessMessage()
{
    MSG msg;
    // Does not wait: false as soon as the queue is empty.
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    DispatchOne(msg);
    return true;
}

void TApplication::ProcessMessages()
{
    // A WM_QUIT taken here sets mTerminated, so Run stops at its next check while draining goes
    // on.
    while (ProcessMessage()) {
    }
}

void TApplication::Run(int showCommand)
{
    // Without a main form, Run returns at once.
    if (!mMainForm)
        return;
    mMainForm->Show();
    // The form is first shown normally; only minimized or maximized is applied on top of that.
    if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMAXIMIZED)
        ShowWindow(mMainForm->Handle(), showCommand);
    // The zero-sized window appears without taking activation from the main form.
    ShowWindow(mHandle, SW_SHOWNOACTIVATE);
    MSG msg;
    // Ends on Terminate, on WM_QUIT, or on an error from GetMessageW.
    while (!mTerminated && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchOne(msg);
    mTerminated = true;
}

void TApplication::ShowException(const std::exception& error)
{
    const std::string text = ErrorDisplayText(error.what(), SystemCodePage());
    // The hook watches only this thread and only while the box is up.
    HHOOK keys = SetWindowsHookExW(WH_MSGFILTER, ErrorBoxKeyFilter, nullptr, GetCurrentThreadId());
    MessageBoxW(mHandle, AnsiToWide(text).c_str(), mTitle.c_str(), MB_OK | MB_ICONSTOP);
    UnhookWindowsHookEx(keys);
}

void TApplication::HandleException(const std::exception& error)
{
    // Mouse capture is cancelled first, so that a drag in progress does not go on behind the box.
    if (GetCapture())
        SendMessageW(GetCapture(), WM_CANCELMODE, 0, 0);
    ShowException(error);
}

} // namespace orlent
