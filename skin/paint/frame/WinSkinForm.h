#pragma once
// The rules of a skinned frame on plain values: how a window's styles and
// class decide its border kind, caption buttons and frame kind, and the
// arithmetic of the non-client messages and of the first layout. The window
// procedure in WinSkinForm_win only feeds these and acts on their answers.

#include "base/Geometry.h"
#include "skin/geometry/CaptionLayout.h"
#include "skin/file/ImgUtil.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/model/SkinPlatform.h"
#include "skin/geometry/SkinRegion.h"

#include <cstdint>
#include <optional>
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

// Window states (maximized and minimized as the region rules name them).
inline constexpr int kWindowNormal = 0;

// Skin states of a frame painter.
enum TSkinState {
    ssWaiting = 0,     // taken over, waiting for activation
    ssActive = 1,
    ssReskinning = kSkinStateReskinning,
    ssDestroying = 4,
    ssFirstLayout = 5,
    ssDestroyed = kSkinStateDestroyed,
};

// Hit-test answers the frame gives or keeps.
inline constexpr int kHtNowhere = 0;
inline constexpr int kHtCaption = 2;
inline constexpr int kHtMenu = 5;
// The top rows of the window stay the system's (its sizing edge).
inline constexpr int kCaptionHitTop = 3;

// Message boxes and the framework's message dialog.
bool IsDialogClass(std::string_view className);

// What take-over reads of the window.
struct TFrameWindow {
    std::uint32_t Style = 0;
    std::uint32_t ExStyle = 0;
    std::string_view ClassName;
    bool HasSystemMenu = false;   // a system menu handle exists
    bool HasOwner = false;
    bool HasMdiClient = false;    // an "MDIClient" child: an MDI frame
    TPlatformVersion Version;
};

struct TFrameKind {
    int BorderKind = 0;
    unsigned ButtonSet = 0;
    int FrameKind = kFrameNormal;
    bool DialogClass = false;
    bool RightToLeft = false;
    bool Child = false;
    bool ThickFrame = false;
};

TFrameKind ClassifyFrame(const TFrameWindow& window);

// Windows 2000 paints parts of the caption itself whatever the window
// procedure answers; that system needs the style left alone.
bool IsWindows2000(const TPlatformVersion& version);

// WM_NCCALCSIZE for a window placed at `window` (screen or parent
// coordinates): the client rectangle inside the skinned frame, or none when
// the system's own computation stands (no caption, MDI child not normal).
std::optional<TRect> SkinnedClientRect(const TRect& window, const TFrameMetrics& metrics, int borderKind,
                                       bool mdiChild, int windowState);

// WM_NCHITTEST: the system's answer, replaced only where it found nowhere or
// the caption. y is in window coordinates.
int SkinHitTest(int systemAnswer, int y, const TFrameMetrics& metrics);

// A point in client coordinates made a window point.
TPoint WindowPointOf(TPoint client, const TFrameMetrics& metrics, bool minimizedMdiChild);

// The window size that keeps a client of the given size under the frame.
TSize FirstLayoutSize(TSize client, const TFrameMetrics& metrics);

// The smallest size a user may drag the window to: the system's, raised to
// the skinned frame's own so the client never turns inside out.
TSize MinimumTrackSize(TSize system, const TFrameMetrics& metrics, int borderKind);

// A dialog grows to fit its caption text; its children move right by half
// the growth so its content stays centred.
struct TDialogWidening {
    int Width = 0;
    int ChildShift = 0;
};
TDialogWidening WidenForCaption(int width, int captionTextWidth, const TCaptionTitle& title);

// Where a box of the new size goes so that its centre stays where its
// creator put it (a message box is centred on the screen; growing it from
// its left edge would push it off centre).
TPoint KeepCentre(const TRect& before, TSize size);

// Window state from WM_SIZE's wParam; other kinds of size change keep it.
int WindowStateFromSize(unsigned sizeKind, int current);
// Window state from a placement's show command.
int WindowStateFromShowCmd(unsigned showCmd);

} // namespace orlent
