#pragma once
// The rules of the engine's own system menu on plain values: which entries it
// shows (a mirror of the window's real system menu, greyed as the system
// greys its own, or the old platform's fixed list) and which menu commands
// the frame passes on as system commands. The window edge (SystemMenu_win)
// reads the real menu, opens the popup and posts the choice.

#include "skin/model/SkinPlatform.h"
#include "skin/paint/frame/WinSkinForm.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

// System command identifiers the caption and the system menu use.
inline constexpr unsigned kScSize = 0xF000;
inline constexpr unsigned kScMove = 0xF010;
inline constexpr unsigned kScMinimize = 0xF020;
inline constexpr unsigned kScMaximize = 0xF030;
inline constexpr unsigned kScNextWindow = 0xF040;
inline constexpr unsigned kScPrevWindow = 0xF050;
inline constexpr unsigned kScClose = 0xF060;
inline constexpr unsigned kScKeyMenu = 0xF100;
inline constexpr unsigned kScRestore = 0xF120;
inline constexpr unsigned kScContextHelp = 0xF180;

// One entry of the engine's system menu.
struct TSysMenuEntry {
    std::wstring Caption;  // "-" for a separator
    unsigned Tag = 0;
    int ImageIndex = -1;
    bool Enabled = true;
    bool Checked = false;
    std::wstring ShortCut;
    bool operator==(const TSysMenuEntry&) const = default;
};
// A menu item's text as the system keeps it, the shortcut after a tab: the
// caption and the shortcut of the entry.
void SetMenuEntryText(TSysMenuEntry& entry, std::wstring_view text);
// Tags of the fixed list of the old platform.
inline constexpr unsigned kOldTagRestore = 0;
inline constexpr unsigned kOldTagMaximize = 1;
inline constexpr unsigned kOldTagMinimize = 2;
inline constexpr unsigned kOldTagClose = 3;
inline constexpr unsigned kOldTagSeparator = 100;
// Images of the menu glyph strip by system command.
inline constexpr int kImgRestore = 0;
inline constexpr int kImgMaximize = 1;
inline constexpr int kImgMinimize = 2;
inline constexpr int kImgClose = 3;

// The fixed list of NT before version 5.
std::vector<TSysMenuEntry> OldSystemMenu(unsigned captionButtons);

// One item of the window's real system menu as the system reports it.
struct TMenuItemData {
    unsigned Id = 0;
    unsigned State = 0;  // MFS_* bits
    unsigned Type = 0;   // MFT_* bits
    std::wstring Text;
};
inline constexpr unsigned kMfsGrayed = 0x3;
inline constexpr unsigned kMfsChecked = 0x8;
// Text of a menu item read from the system, at most this many characters.
inline constexpr int kMenuTextMax = 80;

// The mirror of the real system menu, greyed as the system greys its own:
// Size needs a sizing border (sizeable) and a normal window, Minimize and
// Maximize their boxes.
std::vector<TSysMenuEntry> MirrorSystemMenu(std::span<const TMenuItemData> items, int windowState,
                                            unsigned captionButtons, bool sizeable);

// Windows NT below version 5, whose system menu is a fixed list.
inline bool IsOldNt(const TPlatformVersion& v) { return v.Nt && v.Major < 5; }

// Menu commands that the frame re-posts as system commands when they come as
// WM_COMMAND: exactly these identifiers, so an application's own command
// that only shares their upper bits (0xF001) stays a command.
bool IsRepostedSystemCommand(unsigned id);

} // namespace orlent
