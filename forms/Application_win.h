#pragma once
// The application object: it owns the hidden "TApplication" window (the
// taskbar's), the forms and the message loop, and shows every error that
// escapes a handler.

#include "forms/WinHandles_win.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace orlent {

class TForm;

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
    // Shows the main form as the starting process asked: minimized means the
    // whole program, the taskbar window with every form it owns.
    void ShowMainForm(int showCommand);
    void Run(int showCommand = SW_SHOWNORMAL);
    void Minimize();
    // The form the user worked in last: activating the taskbar window
    // activates it again.
    void FormActivated(HWND form) { mLastActiveForm = form; }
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
    HWND ActivationTarget() const;
    HWND mHandle = nullptr;
    UniqueIcon mIcon;
    UniqueIcon mSmallIcon;
    HWND mLastActiveForm = nullptr;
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

} // namespace orlent
