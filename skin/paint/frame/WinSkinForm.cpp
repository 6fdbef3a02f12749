#include "skin/paint/frame/WinSkinForm.h"

#include <algorithm>

namespace orlent {

namespace {

constexpr unsigned kSizeRestored = 0;
constexpr unsigned kSizeMinimized = 1;
constexpr unsigned kSizeMaximized = 2;

constexpr unsigned kShowMinimized = 2;
constexpr unsigned kShowMaximized = 3;
constexpr unsigned kShowMinNoActive = 6;
constexpr unsigned kShowNa = 7;

bool Has(std::uint32_t bits, std::uint32_t flag) { return (bits & flag) != 0; }

int BorderKindOf(const TFrameWindow& w, bool dialogClass)
{
    int kind;
    if ((w.Style & kWsCaption) != kWsCaption)
        kind = kBorderNoCaption;
    else if (Has(w.Style, kWsThickFrame))
        kind = 0;
    else if (Has(w.Style, kDsModalFrame))
        kind = kBorderDialog;
    else
        kind = 1;
    if (Has(w.ExStyle, kWsExDlgModalFrame) || dialogClass)
        kind = kBorderDialog;
    return kind;
}

unsigned ButtonSetOf(const TFrameWindow& w, bool mdiChild)
{
    unsigned set = 0;
    if (Has(w.Style, kWsMaximizeBox))
        set |= kCbMaximize;
    if (Has(w.Style, kWsMinimizeBox))
        set |= kCbMinimize;
    if (Has(w.ExStyle, kWsExContextHelp))
        set |= kCbHelp;
    if (Has(w.Style, kWsSysMenu) || w.HasSystemMenu)
        set |= kCbSysMenu;
    if (IsWindows2000(w.Version) && (Has(w.ExStyle, kWsExAppWindow) || (!w.HasOwner && !mdiChild)))
        set |= kCbKeepStyle;
    return set;
}

} // namespace

bool IsDialogClass(std::string_view className) { return className == "#32770" || className == "TMessageForm"; }

// Windows 2000 is NT 5.0. The later NT versions with minor version 0 (6.0,
// 10.0) paint their captions as every other system does.
bool IsWindows2000(const TPlatformVersion& version) { return version.Nt && version.Major == 5 && version.Minor == 0; }

TFrameKind ClassifyFrame(const TFrameWindow& w)
{
    TFrameKind k;
    k.DialogClass = IsDialogClass(w.ClassName);
    k.RightToLeft = Has(w.ExStyle, kWsExLeftScrollbar);
    k.Child = Has(w.Style, kWsChild);
    k.ThickFrame = Has(w.Style, kWsThickFrame);
    const bool mdiChild = Has(w.ExStyle, kWsExMdiChild);
    k.FrameKind = mdiChild ? kFrameMdiChild : w.HasMdiClient ? kFrameMdi : kFrameNormal;
    k.BorderKind = BorderKindOf(w, k.DialogClass);
    k.ButtonSet = ButtonSetOf(w, mdiChild);
    return k;
}

std::optional<TRect> SkinnedClientRect(const TRect& window, const TFrameMetrics& m, int borderKind, bool mdiChild,
                                       int windowState)
{
    if (borderKind == kBorderNoCaption || (mdiChild && windowState != kWindowNormal))
        return std::nullopt;
    // A window smaller than its frame (minimized, or sized below the frame)
    // has an empty client inside it; an inverted one confuses everything that
    // lays out or paints the client.
    const int left = std::min(window.Left + m.LeftWidth, window.Right);
    const int top = std::min(window.Top + m.CaptionHeight + m.MenuBarHeight, window.Bottom);
    return TRect{left, top, std::max(window.Right - m.RightWidth, left), std::max(window.Bottom - m.BottomHeight, top)};
}

TSize MinimumTrackSize(TSize system, const TFrameMetrics& m, int borderKind)
{
    if (borderKind == kBorderNoCaption)
        return system;
    return TSize{std::max(system.Width, m.LeftWidth + m.RightWidth),
                 std::max(system.Height, m.CaptionHeight + m.MenuBarHeight + m.BottomHeight)};
}

int SkinHitTest(int systemAnswer, int y, const TFrameMetrics& m)
{
    if (systemAnswer != kHtNowhere && systemAnswer != kHtCaption)
        return systemAnswer;
    if (y <= kCaptionHitTop)
        return systemAnswer;
    // Only the menu bar's own band is menu; below it the system found no
    // border, and a click there must not open the menu.
    if (m.MenuBarHeight > 0 && y > m.CaptionHeight && y < m.CaptionHeight + m.MenuBarHeight)
        return kHtMenu;
    return kHtCaption;
}

TPoint WindowPointOf(TPoint client, const TFrameMetrics& m, bool minimizedMdiChild)
{
    if (minimizedMdiChild)
        return client;
    return TPoint{client.X + m.LeftWidth, client.Y + m.CaptionHeight + m.MenuBarHeight};
}

TSize FirstLayoutSize(TSize client, const TFrameMetrics& m)
{
    return TSize{client.Width + m.LeftWidth + m.RightWidth,
                 client.Height + m.CaptionHeight + m.BottomHeight + m.MenuBarHeight};
}

TDialogWidening WidenForCaption(int width, int captionTextWidth, const TCaptionTitle& title)
{
    const int needed = title.TextShift + captionTextWidth + title.TextRightClip;
    if (width >= needed)
        return TDialogWidening{width, 0};
    return TDialogWidening{needed, (needed - width) / 2};
}

TPoint KeepCentre(const TRect& before, TSize size)
{
    // Centre to centre, so a box widened by an odd number of pixels stays
    // within half a pixel of where it was centred.
    const int centreX2 = before.Left + before.Right, centreY2 = before.Top + before.Bottom;
    return TPoint{(centreX2 - size.Width) / 2, (centreY2 - size.Height) / 2};
}

int WindowStateFromSize(unsigned sizeKind, int current)
{
    switch (sizeKind) {
    case kSizeRestored: return kWindowNormal;
    case kSizeMinimized: return kWindowMinimized;
    case kSizeMaximized: return kWindowMaximized;
    default: return current;
    }
}

int WindowStateFromShowCmd(unsigned showCmd)
{
    switch (showCmd) {
    case kShowMinimized:
    case kShowMinNoActive:
    case kShowNa: return kWindowMinimized;
    case kShowMaximized: return kWindowMaximized;
    default: return kWindowNormal;
    }
}

} // namespace orlent
