// Program entry: the application object, its title, the main window, the loop.
#include "skin/model/WinSkinData.h"

#include "app/Main.h"

#include "forms/Forms_win.h"

using namespace orlent;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    TApplication application;
    application.Initialize();
    application.SetTitle(L"Orlent");
    try {
        application.AddForm(CreateMainForm());
    } catch (const std::exception& e) {
        application.ShowException(e);
        return 1;
    }
    application.Run(show);
    // The skin manager lets go of its windows and its hook before the forms go.
    DestroySkinManager();
    return 0;
}
