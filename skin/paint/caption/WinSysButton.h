#pragma once
// The rules behind a skinned caption's buttons, on plain values: which
// buttons show, where they sit, which frame of their image they draw, the
// hover/press protocol shared with the menu-bar items, the press of one
// button, the hint timing and what a click does. The window edge
// (WinSysButton_win) feeds these from messages and paints what they say.

#include "skin/file/ImgUtil.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/model/SkinPlatform.h"
#include "skin/model/WinSkinData.h"
#include "skin/paint/caption/SystemMenu.h"
#include "skin/paint/frame/WinSkinForm.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

// Frames of a caption button image: 1 normal, 2 pressed, 3 mouse over, 4 disabled.
inline constexpr int kStateNormal = 1;
inline constexpr int kStatePressed = 2;
inline constexpr int kStateMouseOver = 3;
inline constexpr int kFrameDisabled = 4;

// What the visibility rules read of the window.
struct TButtonWindow {
    int WindowState = kWindowNormal;
    bool Active = true;
    unsigned CaptionButtons = kCbSysMenu;
    int BorderKind = 0;
    bool DialogClass = false;        // "#32770" or "TMessageForm"
    bool MdiChildMaximized = false;  // skinned menu bar and its active MDI child maximized
    // Answers the window's visibility message for codes 1000 to 2000.
    std::function<bool(int code, int action)> AskVisible;
};

// The skin button fields the rules read.
struct TSysButtonFields {
    int Action = 0;
    int Align = 0;
    int Xcoord = 0;
    int Ycoord = 0;
    int Visibility = 0;
    int Visibility1 = 0;
    int FrameCount = 1;
    int ImageWidth = 0;
    int ImageHeight = 0;
};
TSysButtonFields SysButtonFields(const TDataSkinSysButton& button);

// Whether one visibility code holds for the window (the kVis* codes above;
// 201 to 999 always, 1000 to 2000 as the window answers, others never);
// `second` reads it as the button's Visibility1, which asks less.
bool VisibilityCodeHolds(int code, bool second, int action, const TButtonWindow& window);

struct TButtonShow {
    bool Visible = false;
    bool Enabled = true;
    bool operator==(const TButtonShow&) const = default;
};
// Both codes, then the rules by action (close needs a system menu, maximize
// and minimize their box, the icon is never on a dialog frame).
TButtonShow CaptionButtonShow(const TSysButtonFields& button, const TButtonWindow& window);

// A frame count below 1 counts as 1, so a skin with a bad count never divides by 0.
int ButtonFrameCount(const TSysButtonFields& button);
struct TButtonSize {
    int Width = 0;
    int Height = 0;
};
// Size of one frame: image width div frame count by image height.
TButtonSize ButtonSize(const TSysButtonFields& button);

// What placement reads of the frame.
struct TButtonPlace {
    int WindowWidth = 0;
    TRect CaptionText;     // the caption text rectangle of the last paint
    TFrameMetrics Metrics;
    int MdiBlockWidth = 0; // width of the skin's MDI child button block, 0 without
};
// The button's rectangle in window coordinates by its Align.
TRect PlaceCaptionButton(const TSysButtonFields& button, const TButtonPlace& place);

// Frame to draw in a full caption-strip paint; 0: not drawn in the strip
// (the buttons of a maximized MDI child go into the menu bar).
int StripButtonFrame(const TSysButtonFields& button, bool enabled, bool active);
// Frame to draw when the button alone is repainted in the given state.
int StateButtonFrame(const TSysButtonFields& button, bool enabled, int state);

// Draws `source` onto target at (x, y), leaving its magenta pixels out.
void DrawTransparent(TBitmap& target, int x, int y, const TBitmap& source, const TRect& src);
// Frame `frame` of an image of frameCount frames side by side, stretched over
// rect of target with magenta transparent. A frame beyond the image's count
// draws its last frame rather than reading outside the image.
void DrawCaptionButton(TBitmap& target, const TRect& rect, const TBitmap& image, int frameCount, int frame);

// A window icon as the system draws it, taken twice: over black and over
// white. What differs between the two is what lets the background through,
// so the icon goes onto any background with its own mask and alpha, with no
// key colour to leave a fringe around soft edges.
struct TIconPicture {
    TBitmap OnBlack;
    TBitmap OnWhite;
    bool Empty() const { return OnBlack.Empty(); }
};
// Draws the icon onto target with its top-left corner at (x, y).
void DrawIconPicture(TBitmap& target, int x, int y, const TIconPicture& icon);

// The hint of a caption button: what a click does now, by its action and
// the window's state (the maximize button of a maximized window restores);
// empty for actions without one.
std::wstring_view CaptionButtonHint(int action, int windowState);

// What a click on a caption button does.
enum class TButtonCommand {
    bcClose, bcMaximize, bcMinimize, bcSystemMenu, bcHelp,
    bcMdiMinimize, bcMdiRestore, bcMdiClose, bcApplication
};
TButtonCommand CaptionButtonCommand(int action);
bool IsSystemMenuAction(int action);

// The press of one caption button, fed with the window's non-client mouse
// messages. As with the system's own caption buttons, a press that leaves
// the button and comes back while the mouse button is still down is pressed
// again and acts on release; the press ends wherever the mouse button goes
// up, and a release over a button acts only when the press began on it.
enum class TCaptionEvent {
    ceEnter,        // the mouse moved onto the button
    ceDown,         // left button down on it
    ceDoubleClick,  // the second press of a double click on it
    ceUp,           // left button up over it
    ceUpElsewhere   // left button up anywhere else
};
enum TCaptionEffect : unsigned {
    cfNone = 0,
    cfShowOver = 1,     // the mouse-over frame
    cfShowPressed = 2,  // the pressed frame
    cfAct = 4,          // run the button's action
    cfClose = 8         // close the window: a double click on the system-menu icon
};
struct TCaptionButtonState {
    bool Armed = false;  // a press began on this button and has not ended
    // leftDown: the left mouse button is down now; icon: the button opens the system menu.
    unsigned Feed(TCaptionEvent event, bool leftDown, bool icon);
};

// Clickable non-client objects (caption buttons, menu-bar items): the
// hover/press protocol. The hot object lives in the owner's slot.
class TNCObject;
class TNCOwner {
public:
    virtual ~TNCOwner() = default;
    virtual TNCObject* HotObject() const = 0;
    virtual void SetHotObject(TNCObject* object) = 0;
    // The hot object was left: restart the hint counter and hide the hint.
    virtual void HotLeft() = 0;
};

class TNCObject {
public:
    explicit TNCObject(TNCOwner& owner) : mOwner(owner) {}
    virtual ~TNCObject() = default;
    TNCObject(const TNCObject&) = delete;
    TNCObject& operator=(const TNCObject&) = delete;

    TRect Rect;              // window coordinates
    bool Visible = false;
    int State = kStateNormal;
    bool Enabled = true;

    virtual void MouseDown();
    virtual void MouseUp();
    virtual void MouseMove();
    virtual void MouseLeave();
    virtual void Paint() {}
    // The state the object shows when the mouse moves onto it.
    virtual int EnterState() { return kStateMouseOver; }

    bool Contains(int x, int y) const;
    TNCOwner& Owner() const { return mOwner; }

private:
    void BecomeHot(int state);
    TNCOwner& mOwner;
};

// The hint counter of the frame's timer: shows the hint once after the
// cursor rested twice the hint pause on a button and hides it at that plus
// the hide pause.
enum class THintStep { hsNone, hsShow, hsHide };
struct THintTimer {
    int Counter = 0;
    bool Shown = false;
    bool Done = false;
    THintStep Tick(int interval, int hintPause, int hidePause);
    void Reset() { *this = THintTimer{}; }
};
inline constexpr int kFrameTimerInterval = 250;
inline constexpr int kDefaultHintPause = 500;
inline constexpr int kDefaultHintHidePause = 2500;

// Clicks on the system-menu icon: a second click within the double-click
// time is a double click (which closes the window) and opens nothing. Only
// the icon's clicks count; the menu opened by the keyboard or by a right
// click is never half of a double click.
struct TSysMenuClock {
    bool Opened = false;
    std::uint32_t Last = 0;
    // True when this opening is a double click; otherwise the time is kept.
    bool IsDoubleClick(std::uint32_t now, std::uint32_t doubleClickTime);
};

} // namespace orlent
