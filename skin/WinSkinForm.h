#pragma once
// The rules of a skinned frame on plain values: how a window's styles and
// class decide its border kind, caption buttons and frame kind, and the
// arithmetic of the non-client messages and of the first layout. The window
// procedure in WinSkinForm_win only feeds these and acts on their answers.

#include "skin/ImgUtil.h"
#include "skin/SkinGeometry.h"

#include <cstdint>
#include <string_view>

namespace orlent {

// Caption button set bits.
inline constexpr unsigned kCbMaximize = 1;
inline constexpr unsigned kCbMinimize = 2;
inline constexpr unsigned kCbHelp = 4;
inline constexpr unsigned kCbSysMenu = 8;
// The system's own caption painting needs the style left alone.
inline constexpr unsigned kCbKeepStyle = 16;

// Frame kinds.
inline constexpr int kFrameNormal = 0;
inline constexpr int kFrameMdi = 1;
inline constexpr int kFrameMdiChild = 2;

// Window states.
inline constexpr int kWindowNormal = 0;
inline constexpr int kWindowMaximized = 1;
inline constexpr int kWindowMinimized = 2;

// Skin states of a frame painter.
enum TSkinState {
    ssWaiting = 0,     // taken over, waiting for activation
    ssActive = 1,
    ssReskinning = 3,
    ssDestroying = 4,
    ssFirstLayout = 5,
    ssDestroyed = 6,
};

} // namespace orlent
