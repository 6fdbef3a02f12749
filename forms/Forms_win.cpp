/*
 * Implements forms: reading a stored description into components, scaling them to the screen,
 * creating the window with its children in tab order, and showing it either modeless or modal.
 * ShowModal disables the thread's other windows through TModalScope and pumps messages itself
 * until ModalResult is set or the window is gone. Close, WM_CLOSE and the IDOK/IDCANCEL commands
 * end that loop by setting ModalResult. The form paints its windowless labels, hit-tests them for
 * the cursor and for clicks, and keeps the default button's look and the remembered focus in step
 * with keyboard navigation. Clipboard helpers render a box as caption, message and button rows.
 */
#include "forms/Forms_win.h"

#include "forms/ProgramIcon.h"
#include "forms/WinText_win.h"

#include "base/NumText.h"
#include "base/ValueGuard.h"

#include <algorithm>

namespace orlent {

// Returns false when IsDialogMessage did not take the message, and the caller then translates and
// dispatches it. After a key it did handle, such as Tab, the newly focused child is reported to
// the form so that the default button and the remembered focus follow it.
bool NavigateDialog(HWND window, MSG& msg)
{
    if (!IsDialogMessageW(window, &msg))
        return false;
    if (msg.message == WM_KEYDOWN)
        if (auto* form = dynamic_cast<TForm*>(TWinControl::FromHandle(window)))
            if (HWND focus = GetFocus(); focus && IsChild(window, focus))
                form->ControlFocused(focus);
    return true;
}


UniqueIcon LoadProgramIcon(int metric)
{
    const int size = GetSystemMetrics(metric);
    return UniqueIcon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ORLENT_PROGRAM_ICON),
                                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

// The screen's vertical logical pixels per inch serve as its density when the font is scaled.
int ScreenPixelsPerInch()
{
    WindowDC screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

// The height of one digit in the font is what gets compared with the form's stored TextHeight.
int MeasureTextHeight(HFONT font)
{
    WindowDC screen(nullptr);
    SelectGuard select(screen.get(), font);
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), L"0", 1, &size);
    return size.cy;
}

// ---- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) {}

TForm::~TForm()
{
    // Only the form destroys its window; its child controls' windows go with it.
    if (mHandle)
        DestroyWindow(mHandle);
}

// An unknown BorderStyle identifier becomes bsSizeable and an unknown Position becomes poDesigned,
// without any error. Names that are neither form properties nor font properties go on to
// TWinControl::SetProperty.
void TForm::SetProperty(const TPropValue& prop)
{
    const auto& n = prop.name;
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
        const bool font = Font.SetProperty(prop);
        if (!font)
            TWinControl::SetProperty(prop);
    }
}

// At this level no handler name resolves, so any stored OnShow name raises EReadError.
std::function<void()> TForm::FindNotifyMethod(std::string_view name)
{
    throw EReadError("Invalid property value: method " + std::string(name) + " not found");
}

std::function<void(char&)> TForm::FindKeyPressMethod(std::string_view name)
{
    throw EReadError("Invalid property value: method " + std::string(name) + " not found");
}

void TForm::ApplyProps(TComponent& component, const TPropList& props)
{
    for (const auto& prop : props)
        component.SetProperty(prop);
}

// The form's own properties go first so that its Font is final before each ParentFont child copies
// it. A child's own properties come after that copy and may override it. An unknown class name
// raises EClassNotFound and ends the reading. Scaling runs before any Loaded call, so Loaded code
// sees final sizes.
void TForm::ReadDescription(const TFormDesc& desc)
{
    mClassName = Utf8ToWide(desc.className);
    Name = std::string(desc.name);
    ApplyProps(*this, desc.props);
    for (const auto& c : desc.components) {
        TComponent* component = CreateComponentOfClass(c.className, this);
        component->Name = std::string(c.name);
        if (auto* control = dynamic_cast<TControl*>(component); control && control->ParentFont)
            control->Font = Font;
        ApplyProps(*component, c.props);
    }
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
    if (PixelsPerInch != screenPpi) {
        // MulDiv rounds: Font.Height -11 designed at 96 ppi on a 120 ppi screen gives -13.75, so
        // -14. The ParentFont children then receive the new font and drop their cached handles.
        Font.Height = MulDiv(Font.Height, screenPpi, PixelsPerInch);
        FontChanged();
        for (const auto& c : Components())
            if (auto* control = dynamic_cast<TControl*>(c.get()); control && control->ParentFont) {
                control->Font = Font;
                control->FontChanged();
            }
    }
    const int measured = MeasureTextHeight(FontHandle());
    if (measured == TextHeight)
        return;
    // Everything is scaled by measured/TextHeight. For example, ClientWidth 300 designed at a text
    // height of 13 that now measures 16 becomes 369, and each control receives the same ratio.
    ClientWidth = MulDiv(ClientWidth, measured, TextHeight);
    ClientHeight = MulDiv(ClientHeight, measured, TextHeight);
    for (const auto& c : Components())
        if (auto* control = dynamic_cast<TControl*>(c.get()))
            control->ScaleBy(measured, TextHeight, screenPpi);
}

DWORD TForm::WindowStyle() const
{
    // WS_CLIPCHILDREN keeps the form's own painting of background and labels off its child
    // windows.
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    switch (BorderStyle) {
    case bsNone: return style | WS_POPUP;
    case bsToolWindow:
    case bsSingle: return style | WS_CAPTION | WS_SYSMENU | (BorderStyle == bsSingle ? WS_MINIMIZEBOX : 0);
    case bsDialog: return style | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    default: return style | WS_OVERLAPPEDWINDOW;
    }
}

DWORD TForm::WindowExStyle() const
{
    switch (BorderStyle) {
    case bsToolWindow:
    // WS_EX_CONTROLPARENT lets dialog navigation step into the form's child controls.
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
    // The stable sort keeps component order among equal values, so controls left at TabOrder -1
    // keep their creation order and come before those numbered from 0.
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
    // The stored client size is turned into an outer window size for this frame style. Left and
    // Top keep their designed values unless the form is centred.
    RECT frame{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&frame, WindowStyle(), FALSE, WindowExStyle());
    Width = frame.right - frame.left;
    Height = frame.bottom - frame.top;
    if (Position == poScreenCenter) {
        Left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
        Top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
    }
    const std::wstring caption = Caption;
    // Returns at once when the window already exists, so a form shown a second time keeps its
    // window and children.
    TWinControl::CreateHandle(owner);
    // The window's children are created in tab order: dialog navigation
    // follows their z-order.
    for (TWinControl* control : TabOrderedControls())
        control->CreateHandle(mHandle);
    if (mIcon) {
        SendMessageW(mHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(mIcon.get()));
        // The big icon also serves as the small one when none was given.
        SendMessageW(mHandle, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(mSmallIcon ? mSmallIcon.get() : mIcon.get()));
    }
}

void TForm::SetIcons(UniqueIcon big, UniqueIcon small)
{
    mIcon = std::move(big);
    mSmallIcon = std::move(small);
}

bool TForm::Visible() const { return mHandle && IsWindowVisible(mHandle); }

void TForm::ControlFocused(HWND control)
{
    mActiveControl = control;
    ShowDefaultButton(control);
}

// As in dialogs: a focused push button is the one Enter presses and is drawn
// so; otherwise the form's default button is.
void TForm::ShowDefaultButton(HWND focus)
{
    // A focused window that is not a TButton gives null here, and then each button's own Default
    // flag decides. A button's style is sent only when it differs, so nothing is redrawn
    // needlessly.
    auto* focused = dynamic_cast<TButton*>(FromHandle(focus));
    for (const auto& c : Components()) {
        auto* button = dynamic_cast<TButton*>(c.get());
        if (!button || !button->Handle())
            continue;
        const bool isDefault = focused ? button == focused : button->Default;
        const LONG_PTR type = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((GetWindowLongPtrW(button->Handle(), GWL_STYLE) & BS_TYPEMASK) != type)
            SendMessageW(button->Handle(), BM_SETSTYLE, static_cast<WPARAM>(type), TRUE);
    }
}

// The control that had the focus when the form was left, or the first in tab
// order; never the form itself, where typing would go nowhere.
void TForm::RestoreFocus()
{
    HWND target = mActiveControl;
    // A remembered control that has since been destroyed, hidden or disabled is passed over for
    // the first visible, enabled control in tab order. When there is none, the focus is left where
    // it is.
    if (!(target && IsChild(mHandle, target) && IsWindowVisible(target) && IsWindowEnabled(target))) {
        target = nullptr;
        for (TWinControl* control : TabOrderedControls())
            if (control->Handle() && IsWindowVisible(control->Handle()) && IsWindowEnabled(control->Handle())) {
                target = control->Handle();
                break;
            }
    }
    if (target)
        SetFocus(target);
}

void TForm::Show(int showCommand)
{
    // The owner is the application's window when there is one, otherwise none.
    CreateHandle(Application ? Application->Handle() : nullptr);
    // The show handler runs before the window becomes visible; an error in
    // it is reported and the window is shown all the same.
    if (OnShow)
        GuardedCall([&] {
            OnShow();
            return 0;
        });
    ShowWindow(mHandle, showCommand);
    // Focusing a control would activate a form shown without activation.
    if (GetActiveWindow() == mHandle && !IsChild(mHandle, GetFocus()))
        RestoreFocus();
    UpdateWindow(mHandle);
}

TModalScope::TModalScope() : mActive(GetActiveWindow()), mFocus(GetFocus())
{
    // Only visible, enabled top-level windows of this thread are recorded and disabled. Only these
    // are enabled again later, so windows that were already disabled stay disabled.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM list) {
            if (IsWindowVisible(wnd) && IsWindowEnabled(wnd))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&mDisabled));
    for (HWND wnd : mDisabled)
        EnableWindow(wnd, FALSE);
}

void TModalScope::EnableWindows()
{
    // Windows destroyed in the meantime are skipped. Clearing the list makes a later call, such as
    // the destructor's, do nothing.
    for (HWND wnd : mDisabled)
        if (IsWindow(wnd))
            EnableWindow(wnd, TRUE);
    mDisabled.clear();
}

TModalScope::~TModalScope()
{
    // Windows are enabled again first because a disabled window cannot be activated. The old focus
    // is restored only while it is still a child of the window that was active.
    EnableWindows();
    if (!(mActive && IsWindow(mActive) && IsWindowVisible(mActive) && IsWindowEnabled(mActive)))
        return;
    SetActiveWindow(mActive);
    if (mFocus && IsWindow(mFocus) && IsChild(mActive, mFocus) && GetActiveWindow() == mActive)
        SetFocus(mFocus);
}

int TForm::ShowModal()
{
    TModalScope modal;
    // While mModal is set, Close and the OK/Cancel commands set ModalResult instead of hiding the
    // form. The guard resets the flag on every way out.
    const TValueGuard<bool> modalFlag(mModal, true);
    ModalResult = 0;
    Show();
    SetForegroundWindow(mHandle);
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    while (ModalResult == 0 && mHandle) {
        // GetMessage returns 0 for WM_QUIT and -1 on error. The loop then stops, and the quit is
        // posted again after cleanup so that the outer message loop ends too.
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        // Ctrl+C anywhere inside the form, edits included, copies the box text and never reaches
        // the focused control.
        if (msg.message == WM_KEYDOWN && msg.wParam == 'C' && GetKeyState(VK_CONTROL) < 0 &&
            (msg.hwnd == mHandle || IsChild(mHandle, msg.hwnd))) {
            CopyToClipboard();
            continue;
        }
        if (!NavigateDialog(mHandle, msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Enabling comes before hiding, so that when the modal window disappears the windows under it
    // are already usable again.
    modal.EnableWindows();
    if (mHandle)
        ShowWindow(mHandle, SW_HIDE);
    if (quit)
        PostQuitMessage(quitCode);
    return ModalResult;
}

void TForm::Close()
{
    // In a modal loop, a result already set is kept and IDCANCEL is used otherwise. Closing the
    // main form ends the application. Any other form is only hidden and keeps its window.
    if (mModal)
        ModalResult = ModalResult ? ModalResult : IDCANCEL;
    else if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (mHandle)
        ShowWindow(mHandle, SW_HIDE);
}

std::wstring MessageBoxClipboardText(const std::wstring& caption, const std::wstring& message,
                                    const std::vector<std::wstring>& buttons)
{
    const std::wstring rule = L"---------------------------\r\n";
    std::wstring row;
    for (const std::wstring& button : buttons)
        row += button + L"   ";
    // Each part is followed by CRLF and the parts are separated by dashed rules. For caption "T",
    // message "M" and buttons {"OK"} the result is rule, T, rule, M, rule, "OK   ", rule.
    return rule + caption + L"\r\n" + rule + message + L"\r\n" + rule + row + L"\r\n" + rule;
}

std::vector<std::wstring> BoxButtonTexts(HWND box)
{
    std::vector<std::wstring> texts;
    // Only visible children of class Button or TButton count, in z-order. A longer class name is
    // cut to 15 characters and then never matches.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(child, cls, 16);
        if (_wcsicmp(cls, L"Button") != 0 && _wcsicmp(cls, L"TButton") != 0)
            continue;
        if (!IsWindowVisible(child))
            continue;
        // The copy shows what the button shows: its accelerator mark is no text.
        std::wstring text;
        const std::wstring raw = WindowTextOf(child);
        for (size_t i = 0; i < raw.size(); ++i) {
            // An ampersand with a following character is dropped and the following character kept.
            // So "&OK" gives "OK" and "&&" gives "&", while an ampersand at the very end stays.
            if (raw[i] == L'&' && i + 1 < raw.size())
                ++i;
            text += raw[i];
        }
        texts.push_back(text);
    }
    return texts;
}

void TForm::CopyToClipboard() const { CopyTextToClipboard(mHandle, ClipboardText()); }

void CopyTextToClipboard(HWND owner, const std::wstring& text)
{
    // Empty text leaves the clipboard as it was. The size includes the terminator, so 5 characters
    // take 12 bytes.
    if (text.empty() || !OpenClipboard(owner))
        return;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        // The clipboard owns the memory once SetClipboardData succeeds.
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

void TForm::PaintBackground(HDC dc)
{
    RECT client;
    GetClientRect(mHandle, &client);
    // Because WM_ERASEBKGND is answered with 1, the whole background is drawn only here, in the
    // form's Color.
    FillSolid(dc, client, ColorToRGB(Color));
}

TLabel* TForm::LabelAt(POINT client) const
{
    // When labels overlap, the first one in component order wins.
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
        return 1;
    case WM_PAINT: {
        // A DC in wParam asks for the picture there (a transparent control
        // painting its parent's background under itself).
        PAINTSTRUCT ps;
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(mHandle, &ps);
        PaintBackground(dc);
        for (TLabel* label : Labels())
            label->Paint(dc);
        if (!wParam)
            EndPaint(mHandle, &ps);
        return 0;
    }
    case WM_COMMAND:
        // A nonzero lParam marks a notification from a child control, such as a button's click,
        // and it goes to that control's Command.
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
        // The hand applies only over the form's own client area and only above a label whose
        // Cursor is crHandPoint; in every other case the default handling chooses the cursor.
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == mHandle) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(mHandle, &p);
            if (TLabel* label = LabelAt(p); label && label->Cursor == crHandPoint) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN:
        // The casts to short keep coordinates left of or above the client area negative.
        mPressedLabel = LabelAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_LBUTTONUP: {
        // A click counts only when the button is released over the same label it was pressed on.
        // The exchange clears the press either way.
        TLabel* pressed = std::exchange(mPressedLabel, nullptr);
        if (pressed && pressed == LabelAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}))
            pressed->Click();
        return 0;
    }
    case WM_ACTIVATE:
        // The default would focus the form itself.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            if (Application)
                Application->FormActivated(mHandle);
            RestoreFocus();
            return 0;
        }
        break;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_DESTROY:
        // Destroying the main form's window also ends the application.
        if (Application && Application->MainForm() == this)
            Application->Terminate();
        break;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

} // namespace orlent
