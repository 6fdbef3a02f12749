#pragma once
// The engine's own system menu of a skinned frame: a skinned popup that
// mirrors the window's real system menu (or, on the old platform, a fixed
// list), drawn by the item painter, whose choice becomes a system command.

#include "skin/paint/caption/WinSysButton.h"

#include <windows.h>

#include <vector>

namespace orlent {

class TCaptionButtons;
class TWinSkinForm;

class TSystemMenu {
public:
    explicit TSystemMenu(TCaptionButtons& buttons);
    TSystemMenu(const TSystemMenu&) = delete;
    TSystemMenu& operator=(const TSystemMenu&) = delete;

    // Opens the menu at a screen point and runs the menu loop; nothing while
    // an engine menu is open already.
    void Open(POINT screen);
    // The entries as the menu would open now.
    std::vector<TSysMenuEntry> Entries() const;

private:
    void RunChoice(unsigned tag);

    TCaptionButtons& mButtons;
    TWinSkinForm& mForm;
    bool mOpen = false;
};

} // namespace orlent
