// Program entry: the application object, its title, the main window, the loop.
#include "skin/model/WinSkinData.h"

#include "app/Main.h"

#include "forms/Forms_win.h"
#include "forms/WindowPlacement_win.h"
#include "skin/win/WinSkinData_win.h"

using namespace orlent;

namespace {

// The window keeps its designed place on a screen where it fits. On a small
// screen, or one of higher density where it is drawn larger, it moves just
// far enough to open with every control and its close button in reach.
void KeepOnScreen(TApplication& application)
{
    TForm& form = *application.MainForm();
    form.CreateHandle(application.Handle());
    RECT designed;
    GetWindowRect(form.Handle(), &designed);
    const RECT kept = KeepOnWorkArea(designed);
    if (kept.left != designed.left || kept.top != designed.top)
        SetWindowPos(form.Handle(), nullptr, kept.left, kept.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    TApplication application;
    application.Initialize();
    application.SetTitle(L"Orlent");
    try {
        application.AddForm(CreateMainForm());
        KeepOnScreen(application);
    } catch (const std::exception& e) {
        application.ShowException(e);
        return 1;
    }
    application.Run(show);
    // The skin manager lets go of its windows and its hook before the forms go.
    DestroySkinManager();
    return 0;
}
