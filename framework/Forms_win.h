#pragma once
// Forms and the application object: a form is built from its stored
// description, scaled to the screen's density, then shown; the application
// owns the hidden "TApplication" window and runs the message loop, showing
// every error that escapes a handler.

#include "framework/Controls_win.h"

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

    void SetIcon(HICON icon) { mIcon.reset(icon); }
    void Show();
    int ShowModal();
    void Close();
    bool Visible() const;
    void CreateHandle(HWND owner) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    std::vector<TWinControl*> TabOrderedControls() const;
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
    std::wstring mClassName;
    UniqueIcon mIcon;
    TLabel* mPressedLabel = nullptr;
    bool mModal = false;
};

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    void SetTitle(std::wstring title);
    const std::wstring& Title() const { return mTitle; }
    HWND Handle() const { return mHandle; }
    // The first form created becomes the main form; closing it ends Run.
    void AddForm(std::unique_ptr<TForm> form);
    TForm* MainForm() const { return mMainForm; }
    void Run(int showCommand = SW_SHOWNORMAL);
    // Handles one message if there is one; false once the loop must end.
    bool ProcessMessage();
    void ProcessMessages();
    bool Terminated() const { return mTerminated; }
    void Terminate();
    // The error box: capture cancelled, "." appended by the rule, a system
    // message box owned by the hidden application window.
    void HandleException(const std::exception& error);
    void ShowException(const std::exception& error);

private:
    static LRESULT CALLBACK AppWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool DispatchOne(MSG& msg);
    HWND mHandle = nullptr;
    std::wstring mTitle;
    std::vector<std::unique_ptr<TForm>> mForms;
    TForm* mMainForm = nullptr;
    bool mTerminated = false;
};

extern TApplication* Application;

// Every window procedure of the framework calls handlers through this guard:
// nothing may unwind through the window system.
template <typename F> LRESULT GuardedCall(F&& f, LRESULT onError = 0)
{
    try {
        return f();
    } catch (const std::exception& e) {
        if (Application)
            Application->HandleException(e);
        return onError;
    }
}

// What Ctrl+C in a message box puts on the clipboard: caption, message and
// buttons between rules, as Windows message boxes do.
std::wstring MessageBoxClipboardText(const std::wstring& caption, const std::wstring& message);
void CopyTextToClipboard(HWND owner, const std::wstring& text);

// Screen density of the primary display (pixels per logical inch).
int ScreenPixelsPerInch();
// Height of the character "0" in the given font.
int MeasureTextHeight(HFONT font);

} // namespace orlent
