#pragma once
// Forms: a form is built from its stored description, scaled to the
// screen's density, then shown. The application object that owns the forms
// and runs the message loop is in Application_win.h, included here for every
// form's user.
//
// Windows users expect: a form gives the focus back to the control that had
// it when it is activated again; the taskbar window passes activation on to
// the form the user last worked in; a focused push button is pressed by
// Enter; a modal box disables everything behind it.

#include "forms/Application_win.h"
#include "forms/Controls_win.h"

#include <map>

namespace orlent {

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poScreenCenter };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TBorderStyle BorderStyle = bsSizeable;
    TPosition Position = poDesigned;
    int ClientWidth = 0, ClientHeight = 0;
    int PixelsPerInch = 96;
    int TextHeight = 13;
    bool KeyPreview = false;
    int ModalResult = 0;
    std::function<void()> OnShow;

    // Builds the components from the description: properties in stored
    // order, then density scaling, then every component's Loaded step.
    void ReadDescription(const TFormDesc& desc);
    void SetProperty(const TPropValue& prop) override;
    // Event handlers a description may name, by method name.
    virtual std::function<void()> FindNotifyMethod(std::string_view name);
    virtual std::function<void(char&)> FindKeyPressMethod(std::string_view name);

    // The caption and taskbar icons, large and small; the form owns both.
    void SetIcons(UniqueIcon big, UniqueIcon small);
    void Show(int showCommand = SW_SHOWNORMAL);
    int ShowModal();
    void Close();
    bool Visible() const;
    void CreateHandle(HWND owner) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    std::vector<TWinControl*> TabOrderedControls() const;
    // The control that had the focus last; it gets it back whenever the form
    // is activated again.
    HWND ActiveControl() const { return mActiveControl; }
    void ControlFocused(HWND control);
    std::vector<TLabel*> Labels() const;
    // Copies the form's text to the clipboard as message boxes do (Ctrl+C).
    virtual std::wstring ClipboardText() const { return {}; }
    void CopyToClipboard() const;

protected:
    const wchar_t* WindowClassName() const override { return mClassName.c_str(); }
    DWORD WindowStyle() const override;
    DWORD WindowExStyle() const override;
    virtual void PaintBackground(HDC dc);
    void ScaleToScreen();
    void SetWindowClassName(std::wstring name) { mClassName = std::move(name); }

private:
    void ApplyProps(TComponent& component, const TPropList& props);
    TLabel* LabelAt(POINT client) const;
    void RestoreFocus();
    void ShowDefaultButton(HWND focus);
    std::wstring mClassName;
    UniqueIcon mIcon;
    UniqueIcon mSmallIcon;
    HWND mActiveControl = nullptr;
    TLabel* mPressedLabel = nullptr;
    bool mModal = false;
};

// A modal box's time on screen: the thread's other windows are disabled, so
// nothing behind the box can be pressed again; afterwards they are enabled,
// and the window that was active gets the activation and its focused control
// the focus back.
class TModalScope {
public:
    TModalScope();
    ~TModalScope();
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;
    // Enables the windows again before the box goes away, so the system has
    // one of ours to activate rather than some other program's.
    void EnableWindows();

private:
    std::vector<HWND> mDisabled;
    HWND mActive;
    HWND mFocus;
};

// Tab, arrows, Enter and Esc for a form. The system's navigation takes the
// default look from every button as the focus moves and then asks the window
// for its default button, which a form does not keep; the focused push
// button is given it back, or Enter would press nothing.
bool NavigateDialog(HWND window, MSG& msg);

// What Ctrl+C in a message box puts on the clipboard: caption, message and
// the buttons' texts as they read on screen, between rules, as Windows
// message boxes do.
std::wstring MessageBoxClipboardText(const std::wstring& caption, const std::wstring& message,
                                    const std::vector<std::wstring>& buttons);
// The texts of a box's visible push buttons in their order, accelerator
// marks taken out.
std::vector<std::wstring> BoxButtonTexts(HWND box);
void CopyTextToClipboard(HWND owner, const std::wstring& text);

// The program's icon from its resources at the given size (SM_CXICON or
// SM_CXSMICON wide); null when the program carries none.
UniqueIcon LoadProgramIcon(int metric);

// Screen density of the primary display (pixels per logical inch).
int ScreenPixelsPerInch();
// Height of the character "0" in the given font.
int MeasureTextHeight(HFONT font);

} // namespace orlent
