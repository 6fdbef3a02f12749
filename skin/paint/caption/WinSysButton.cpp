/*
 * Implements the caption-button rules on plain values. Two visibility codes and per-action rules
 * decide whether a button shows and is enabled. Its Align and the frame's metrics place it, and
 * the enabled, active and state values pick the image frame to draw. TCaptionButtonState and
 * TNCObject hold the press and hover state; TNCObject instances share one hot slot held by their
 * TNCOwner, and entering or pressing one makes the previous hot object leave first. THintTimer
 * counts the frame timer's ticks and TSysMenuClock counts the icon's clicks, while the drawing
 * helpers copy frames, faces and icons onto a target bitmap, clipped to its bounds.
 */
#include "skin/paint/caption/WinSysButton.h"

#include "skin/model/WinSkinData.h"

#include <algorithm>

namespace orlent {

namespace {

bool IsMagenta(const TBitmap& b, int x, int y) { return b.Pixel(x, y) == clMagenta; }

bool Has(unsigned set, unsigned bit) { return (set & bit) != 0; }

// True when either the minimize or the maximize box is present; both are not required.
bool AnySizeBox(const TButtonWindow& w) { return Has(w.CaptionButtons, kCbMinimize | kCbMaximize); }

// A dialog border counts as a plain dialog frame only when the window is not of a dialog class.
bool PlainDialogFrame(const TButtonWindow& w) { return w.BorderKind == kBorderDialog && !w.DialogClass; }

// Frames an image needs before its fourth frame counts as the disabled look.
constexpr int kFramesWithDisabled = 4;

} // namespace

TSysButtonFields SysButtonFields(const TDataSkinSysButton& b)
{
    return {b.Action, b.Align, b.Xcoord, b.Ycoord, b.Visibility, b.Visibility1, b.Frame, b.Image.Width(),
            b.Image.Height()};
}

// Read as the first code, the size-box codes also need a system menu and the help-only code also
// needs no size box; read as Visibility1, those extra conditions drop. In the ask range the second
// reading always holds, so only the first reading consults the window, and a window without an
// AskVisible callback answers false.
bool VisibilityCodeHolds(int code, bool second, int action, const TButtonWindow& w)
{
    const bool maximized = w.WindowState == kWindowMaximized;
    const bool sysMenu = Has(w.CaptionButtons, kCbSysMenu);
    switch (code) {
    case kVisAlways: return true;
    case kVisMaximized: return maximized;
    case kVisNotMaximized: return !maximized;
    case kVisActive: return w.Active;
    case kVisInactive: return !w.Active;
    case kVisSizeBox:
    case kVisSizeBox2: return AnySizeBox(w) && (second || sysMenu);
    case kVisNoMaximizeBox: return !Has(w.CaptionButtons, kCbMaximize);
    case kVisNoMinimizeBox: return !Has(w.CaptionButtons, kCbMinimize);
    case kVisHelpOnly: return Has(w.CaptionButtons, kCbHelp) && (second || !AnySizeBox(w));
    case kVisMdiChild: return w.MdiChildMaximized;
    case kVisPlainDialog: return PlainDialogFrame(w);
    default: break;
    }
    // The codes between kVisPlainDialog and kVisAskFirst hold unconditionally; any code outside
    // the handled ranges never holds.
    if (code > kVisPlainDialog && code < kVisAskFirst)
        return true;
    if (code >= kVisAskFirst && code <= kVisAskLast)
        return second || (w.AskVisible && w.AskVisible(code, action));
    return false;
}

TButtonShow CaptionButtonShow(const TSysButtonFields& b, const TButtonWindow& w)
{
    TButtonShow show;
    // Both readings must hold. Example: Visibility and Visibility1 both kVisSizeBox on a window
    // with a minimize box but no system menu: the second reading holds but the first fails, so the
    // button is hidden.
    show.Visible = VisibilityCodeHolds(b.Visibility, false, b.Action, w) &&
                   VisibilityCodeHolds(b.Visibility1, true, b.Action, w);
    const bool sysMenu = Has(w.CaptionButtons, kCbSysMenu);
    // Enabled changes only for maximize and minimize, which need both the system menu and their
    // own box; close without a system menu is hidden rather than disabled.
    switch (b.Action) {
    case kActClose:
        show.Visible = show.Visible && sysMenu;
        break;
    case kActMaximize:
        show.Enabled = sysMenu && Has(w.CaptionButtons, kCbMaximize);
        break;
    case kActMinimize:
        show.Enabled = sysMenu && Has(w.CaptionButtons, kCbMinimize);
        break;
    default:
        // A system-menu action on a dialog border is hidden whatever its visibility codes say.
        if (IsSystemMenuAction(b.Action) && w.BorderKind == kBorderDialog)
            show.Visible = false;
        break;
    }
    return show;
}

int ButtonFrameCount(const TSysButtonFields& b) { return std::max(1, b.FrameCount); }

// Integer division: a 70 px wide image of 3 frames gives 23 px frames, and the last pixel column
// is never part of a frame.
TButtonSize ButtonSize(const TSysButtonFields& b) { return {b.ImageWidth / ButtonFrameCount(b), b.ImageHeight}; }

TRect PlaceCaptionButton(const TSysButtonFields& b, const TButtonPlace& place)
{
    const TButtonSize size = ButtonSize(b);
    int left = b.Xcoord;
    int top = b.Ycoord;
    // Xcoord is measured differently per Align: from the left edge, back from the right edge (so
    // it must cover the button's width), before the caption text's left or after its right; Ycoord
    // is used as is except for MDI child buttons.
    switch (b.Align) {
    case kAlignRight:
        left = place.WindowWidth - b.Xcoord;
        break;
    case kAlignBeforeText:
    case kAlignBeforeText2:
        left = place.CaptionText.Left - size.Width - b.Xcoord;
        break;
    case kAlignAfterText:
    case kAlignAfterText2:
        left = place.CaptionText.Right + b.Xcoord;
        break;
    case kAlignMdiChild:
        left = place.WindowWidth - b.Xcoord - place.Metrics.RightWidth - place.MdiBlockWidth;
        // MDI child buttons sit vertically centred in the menu bar below the caption. Example:
        // CaptionHeight 22, MenuBarHeight 20 and a 16 px button give top 22 + 2 = 24.
        top = place.Metrics.CaptionHeight + (place.Metrics.MenuBarHeight - size.Height) / 2;
        break;
    case kAlignLeft:
    default:
        break;
    }
    return {left, top, left + size.Width, top + size.Height};
}

int StripButtonFrame(const TSysButtonFields& b, bool enabled, bool active)
{
    if (b.Visibility == kVisMdiChild)
        return 0;
    // Images with four or more frames show frame 4 for an inactive window or a disabled button;
    // with fewer frames, frame 1 is used, so inactive and disabled buttons look normal.
    return ButtonFrameCount(b) >= kFramesWithDisabled && (!active || !enabled) ? kFrameDisabled : 1;
}

int StateButtonFrame(const TSysButtonFields& b, bool enabled, int state)
{
    if (!enabled)
        return ButtonFrameCount(b) >= kFramesWithDisabled ? kFrameDisabled : 1;
    // An enabled MDI child button draws frame 4 for mouse over instead of 3; other states pass
    // through because the kState* values are the frame numbers.
    if (b.Visibility == kVisMdiChild && state == kStateMouseOver)
        return kFrameDisabled;
    return state;
}

std::wstring_view CaptionButtonHint(int action, int windowState)
{
    // Maximize and minimize hints read the window state so they name what the click will do; the
    // system-menu, help and application commands get an empty view. The literals have static
    // storage, so the returned view stays valid.
    switch (CaptionButtonCommand(action)) {
    case TButtonCommand::bcClose:
    case TButtonCommand::bcMdiClose: return L"Close";
    case TButtonCommand::bcMaximize: return windowState == kWindowMaximized ? L"Restore" : L"Maximize";
    case TButtonCommand::bcMinimize: return windowState == kWindowMinimized ? L"Restore" : L"Minimize";
    case TButtonCommand::bcMdiMinimize: return L"Minimize";
    case TButtonCommand::bcMdiRestore: return L"Restore";
    default: return {};
    }
}

bool IsSystemMenuAction(int action)
{
    return action == kActSysMenu || action == kActSysMenuIcon || action == kActSysMenu2;
}

TButtonCommand CaptionButtonCommand(int action)
{
    switch (action) {
    case kActClose: return TButtonCommand::bcClose;
    case kActMaximize: case kActMaximize2: return TButtonCommand::bcMaximize;
    case kActMinimize: case kActMinimize2: return TButtonCommand::bcMinimize;
    case kActSysMenu: case kActSysMenuIcon: case kActSysMenu2: return TButtonCommand::bcSystemMenu;
    case kActHelp: return TButtonCommand::bcHelp;
    case kActMdiMinimize: case kActMdiMinimize2: return TButtonCommand::bcMdiMinimize;
    case kActMdiRestore: case kActMdiRestore2: return TButtonCommand::bcMdiRestore;
    case kActMdiClose: case kActMdiClose2: return TButtonCommand::bcMdiClose;
    // Any action code not listed here maps to bcApplication.
    default: return TButtonCommand::bcApplication;
    }
}

// Armed carries a press across leaving and re-entering the button. Example: a down arms the button
// and shows it pressed; after a drag off and back with the button still held, ceEnter shows it
// pressed again, and the ceUp then acts once.
unsigned TCaptionButtonState::Feed(TCaptionEvent event, bool leftDown, bool icon)
{
    switch (event) {
    case TCaptionEvent::ceEnter:
        // A press that ended outside the window's frame was never seen ending.
        Armed = Armed && leftDown;
        return Armed ? cfShowPressed : cfShowOver;
    case TCaptionEvent::ceDoubleClick:
        // A double click on the icon closes the window instead of pressing; on any other button it
        // counts as a fresh press.
        if (icon) {
            Armed = false;
            return cfClose;
        }
        [[fallthrough]];
    case TCaptionEvent::ceDown:
        Armed = true;
        return cfShowPressed;
    case TCaptionEvent::ceUp:
        // Only a release that ends an armed press acts; the effects are bits and are combined.
        if (!Armed)
            return cfNone;
        Armed = false;
        return cfShowOver | cfAct;
    case TCaptionEvent::ceUpElsewhere:
        Armed = false;
        return cfNone;
    }
    return cfNone;
}

bool TNCObject::Contains(int x, int y) const
{
    // The rectangle is half-open, so two rectangles sharing an edge never both contain a point.
    return x >= Rect.Left && x < Rect.Right && y >= Rect.Top && y < Rect.Bottom;
}

void TNCObject::BecomeHot(int state)
{
    // A hidden object neither claims the hot slot nor changes state.
    if (!Visible)
        return;
    mOwner.SetHotObject(this);
    State = state;
    Paint();
}

void TNCObject::MouseDown()
{
    TNCObject* hot = mOwner.HotObject();
    // The previous hot object leaves first, so it repaints as normal and gives up the slot before
    // this one claims it.
    if (hot && hot != this)
        hot->MouseLeave();
    BecomeHot(kStatePressed);
}

void TNCObject::MouseUp()
{
    if (!Visible)
        return;
    // The object stays hot; whether the release acts is decided elsewhere.
    State = kStateMouseOver;
    Paint();
}

void TNCObject::MouseMove()
{
    TNCObject* hot = mOwner.HotObject();
    // Repeated moves over the hot object do nothing, so Paint runs only on entering.
    if (hot == this)
        return;
    if (hot)
        hot->MouseLeave();
    BecomeHot(EnterState());
}

// A hot object that was hidden meanwhile still gives up the slot, so that the
// slot never names an object the mouse has left.
void TNCObject::MouseLeave()
{
    if (mOwner.HotObject() == this)
        mOwner.SetHotObject(nullptr);
    if (!Visible)
        return;
    State = kStateNormal;
    Paint();
    // HotLeft runs after the repaint and only for a visible object, so a hidden object that leaves
    // frees the slot without restarting the hint.
    mOwner.HotLeft();
}

THintStep THintTimer::Tick(int interval, int hintPause, int hidePause)
{
    if (Done)
        return THintStep::hsNone;
    // With the defaults (250 ms ticks, 500 pause, 2500 hide) the hint shows at 1000, on the fourth
    // tick, and hides at 3500, on the fourteenth. If a single tick passes both thresholds, nothing
    // is shown.
    Counter += interval;
    const int showAt = 2 * hintPause;
    if (Counter >= showAt + hidePause) {
        // The counter stops here, so a cursor resting for hours cannot overflow it.
        Done = true;
        const bool wasShown = Shown;
        Shown = false;
        return wasShown ? THintStep::hsHide : THintStep::hsNone;
    }
    if (Counter >= showAt && !Shown) {
        Shown = true;
        return THintStep::hsShow;
    }
    return THintStep::hsNone;
}

// The tick count wraps after 49 days; unsigned subtraction measures across it.
bool TSysMenuClock::IsDoubleClick(std::uint32_t now, std::uint32_t doubleClickTime)
{
    // Opened guards the first click, so the initial Last of 0 never makes a double click.
    if (Opened && now - Last <= doubleClickTime)
        return true;
    Opened = true;
    Last = now;
    return false;
}

void DrawTransparent(TBitmap& target, int x, int y, const TBitmap& source, const TRect& src)
{
    // src is clipped to the source bitmap and each target position to the target, so only the
    // overlap is drawn.
    for (int sy = std::max(0, src.Top); sy < std::min(src.Bottom, source.Height()); ++sy) {
        const int ty = y + sy - src.Top;
        if (ty < 0 || ty >= target.Height())
            continue;
        for (int sx = std::max(0, src.Left); sx < std::min(src.Right, source.Width()); ++sx) {
            const int tx = x + sx - src.Left;
            if (tx >= 0 && tx < target.Width() && !IsMagenta(source, sx, sy))
                target.SetPixel(tx, ty, source.Pixel(sx, sy));
        }
    }
}

// Over black the icon gives its colour times its opacity; over white that
// plus the share of the background that shows: out = black + d * (white - black).
void DrawIconPicture(TBitmap& target, int x, int y, const TIconPicture& icon)
{
    // The two captures must match in size; otherwise nothing is drawn.
    if (icon.Empty() || icon.OnWhite.Width() != icon.OnBlack.Width() ||
        icon.OnWhite.Height() != icon.OnBlack.Height())
        return;
    auto blend = [](int black, int white, int back) {
        const int through = std::clamp(white - black, 0, 255);
        // The added 127 rounds the division to the nearest value. Example: black 40, white 240
        // (through 200) and background 100 give 40 + 20127 / 255 = 118.
        return std::min(255, black + (back * through + 127) / 255);
    };
    for (int sy = 0; sy < icon.OnBlack.Height(); ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= target.Height())
            continue;
        for (int sx = 0; sx < icon.OnBlack.Width(); ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= target.Width())
                continue;
            const TColor b = icon.OnBlack.Pixel(sx, sy), w = icon.OnWhite.Pixel(sx, sy), d = target.Pixel(tx, ty);
            target.SetPixel(tx, ty, MakeColor(blend(ColorRed(b), ColorRed(w), ColorRed(d)),
                                        blend(ColorGreen(b), ColorGreen(w), ColorGreen(d)),
                                        blend(ColorBlue(b), ColorBlue(w), ColorBlue(d))));
        }
    }
}

void DrawCaptionButton(TBitmap& target, const TRect& rect, const TBitmap& image, int frameCount, int frame)
{
    if (image.Empty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    TNineSlice slice;
    slice.Image = &image;
    slice.FrameCount = frameCount;
    slice.FrameNumber = frame;
    // The frame is stretched into a face of the rectangle's size first, so the magenta test runs
    // on the stretched pixels.
    TBitmap face(rect.Width(), rect.Height());
    StretchCopy(face, {0, 0, rect.Width(), rect.Height()}, image, NineSliceFrame(slice));
    DrawTransparent(target, rect.Left, rect.Top, face, {0, 0, rect.Width(), rect.Height()});
}

} // namespace orlent
