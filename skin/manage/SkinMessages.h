#pragma once
// The engine's private window messages, shared by the skin manager and every
// painter. Plain numbers, so portable code and tests can name them too.

namespace orlent {

inline constexpr unsigned WM_SKIN_CHANGED = 0x3401;
inline constexpr unsigned WM_SKIN_PAINTFRAME = 0x3502;
inline constexpr unsigned WM_SKIN_ACTIVATE = 0x3503;
inline constexpr unsigned WM_SKIN_SETSKINNED = 0x3506;
inline constexpr unsigned WM_SKIN_BUTTONACTION = 0x3514;
inline constexpr unsigned WM_SKIN_BUTTONVISIBLE = 0x3515;
inline constexpr unsigned WM_SKIN_REDRAW = 0x3516;
inline constexpr unsigned WM_SKIN_RESKINSCROLL = 0x3517;
inline constexpr unsigned WM_SKIN_MENUBUTTON = 0x3518;
inline constexpr unsigned WM_SKIN_QUERY = 0x3523;
inline constexpr unsigned WM_SKIN_PRINTINTO = 0xBC4A;
inline constexpr unsigned WM_SKIN_PAINTINTO = 0xBC4B;
inline constexpr unsigned WM_SKIN_PROBE = 0xBC4D;
inline constexpr unsigned WM_SKIN_SKINNED = 0xBC4E;

// The lParam that marks the engine's own requests and answers.
inline constexpr long kSkinMagic = 0x41A2;
// The lParam of WM_SKIN_ACTIVATE as the manager posts it.
inline constexpr long kSkinActivateParam = 1000;

} // namespace orlent
