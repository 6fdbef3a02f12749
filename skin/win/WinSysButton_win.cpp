/*
 * Paints and drives the caption buttons and menu bar of a skinned window's non-client area. Build
 * turns the skin model's system buttons into TWinSysButton objects, giving system-menu buttons the
 * window's icon, and adds a TWinSkinMenu when the window has a menu bar; Release tears both down.
 * Draw puts every visible button onto the caption strip and keeps that strip's bare background, so
 * that PaintButton can later repaint one button alone from it. Message routes non-client mouse,
 * system-command, owner-draw and menu-key messages: true means result is the answer, false lets
 * the message go on. Each button's Press decides from down, up and double-click events whether it
 * shows pressed, acts or closes, and DoAction turns actions into system commands. Tick, run by the
 * frame's timer, drops a hot object the cursor has left and shows or hides button hints.
 */
#include "skin/win/WinSysButton_win.h"

#include "skin/win/SkinGdi_win.h"
#include "skin/win/SkinManage_win.h"
#include "skin/manage/SkinMessages.h"
#include "skin/model/SkinPlatform.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/MenuItemPainter_win.h"
#include "skin/win/WinSkinMenu_win.h"
#include "skin/win/WinSkinPopMenu_win.h"
#include "skin/win/SystemMenu_win.h"

#include "forms/Forms_win.h"

#include <algorithm>
#include <type_traits>

namespace orlent {

namespace {

// The hint sits this far below the cursor, clear of the pointer's shape.
constexpr int kHintBelowCursor = 24;

POINT CursorPos()
{
    // The point starts at 0, 0, which is what the caller gets if GetCursorPos leaves it unfilled.
    POINT p{};
    GetCursorPos(&p);
    return p;
}

// The active MDI child of an MDI frame, or null.
HWND ActiveMdiChild(HWND frame, bool* maximized)
{
    // The MDI client is looked up by its system class among the frame's direct children; a frame
    // without one yields null and leaves maximized untouched.
    HWND client = FindWindowExW(frame, nullptr, L"MDIClient", nullptr);
    if (!client)
        return nullptr;
    BOOL max = FALSE;
    // WM_MDIGETACTIVE returns the active child and writes whether it is maximized into max.
    HWND child = reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max)));
    // Maximized is reported only when there is an active child; a null pointer skips the report.
    if (maximized)
        *maximized = child && max;
    return child;
}

bool HasCloseItem(HMENU systemMenu)
{
    // On old NT versions the close item is taken as present; otherwise GetMenuState answers -1
    // when SC_CLOSE is not in the menu, and a null menu counts as no close item.
    return IsOldNt(SkinPlatformVersion()) ||
           (systemMenu && GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) != static_cast<UINT>(-1));
}

HICON WindowIcon(HWND wnd)
{
    if (!wnd)
        return nullptr;
    // Small icon first, then the big one; null when the window answers neither.
    auto icon = reinterpret_cast<HICON>(SendMessageW(wnd, WM_GETICON, ICON_SMALL, 0));
    return icon ? icon : reinterpret_cast<HICON>(SendMessageW(wnd, WM_GETICON, ICON_BIG, 0));
}

// The icon as DrawIconEx puts it over one background colour.
TBitmap IconOver(HICON icon, int w, int h, TColor background)
{
    // Drawn into a 32-bit DIB so DrawIconEx blends the icon's alpha onto the filled colour; the
    // result is cut to 24 bits, so translucent parts come out mixed with that background.
    TBitmap canvas(w, h, TPixelFormat::pf32bit);
    canvas.Fill(background);
    TDibSection dib(canvas);
    UniqueDC dc(CreateCompatibleDC(nullptr));
    {
        // The selection is scoped so the DIB is deselected from the DC before ToBitmap reads it.
        SelectGuard select(dc.get(), dib.Handle());
        DrawIconEx(dc.get(), 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    }
    TBitmap picture = dib.ToBitmap();
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    return picture;
}

} // namespace

// The fields come from the skin, then frame count and image size are taken from the image the
// caller chose, which may be the icon bitmap rather than the skin's; image must not be null.
TWinSysButton::TWinSysButton(TCaptionButtons& owner, const TDataSkinSysButton& skin, const TBitmap* image,
                             int frameCount)
    : TNCObject(owner), mButtons(owner), mSkin(skin), mImage(image), mFields(SysButtonFields(skin))
{
    mFields.FrameCount = frameCount;
    mFields.ImageWidth = image->Width();
    mFields.ImageHeight = image->Height();
}

void TWinSysButton::Paint() { mButtons.PaintButton(*this); }

int TWinSysButton::EnterState()
{
    // The high bit of GetKeyState means the left button is down right now, so entering a button
    // with it held can show pressed only if Press answers cfShowPressed.
    const bool leftDown = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    return (Press.Feed(TCaptionEvent::ceEnter, leftDown, IsSystemMenuAction(Fields().Action)) & cfShowPressed)
               ? kStatePressed
               : kStateMouseOver;
}

// The double-click time is read once here; a later change of the system setting is not seen by
// this object.
TCaptionButtons::TCaptionButtons(TWinSkinForm& form)
    : mForm(form), mSystemMenu(*this), mDoubleClickTime(GetDoubleClickTime())
{
}

TCaptionButtons::~TCaptionButtons() = default;

TNCObject* TCaptionButtons::HotObject() const { return mForm.HotObject(); }

void TCaptionButtons::SetHotObject(TNCObject* object) { mForm.SetHotObject(object); }

void TCaptionButtons::HotLeft()
{
    // Leaving the caption objects restarts the hint, so the next hover waits the full pause again.
    mHint.Reset();
    HideHint();
}

TMenuItemPainter& TCaptionButtons::ItemPainter()
{
    // Created on first need and reused afterwards, so menus measured and drawn later share one
    // painter.
    if (!mItemPainter)
        mItemPainter = std::make_unique<TMenuItemPainter>(mForm.SkinData());
    return *mItemPainter;
}

void TCaptionButtons::HideHint() { mForm.SkinData().HideButtonHint(); }

void TCaptionButtons::Build()
{
    // The hot object is cleared first because it may point at a button destroyed on the next line.
    SetHotObject(nullptr);
    mButtons.clear();
    const TSkinModel& model = mForm.SkinData().Model;
    for (const auto& skin : model.SysButtons) {
        const TBitmap* image = &skin->Image;
        int frames = skin->Frame;
        // System-menu buttons always load the window icon, use it only when the skin gives no
        // image, and get one frame since the icon has no state frames.
        if (skin->Action == kActSysMenu || skin->Action == kActSysMenuIcon) {
            LoadIconBitmap();
            if (skin->Image.Empty())
                image = &mIcon;
            frames = 1;
        }
        mButtons.push_back(std::make_unique<TWinSysButton>(*this, *skin, image, frames));
    }
    // The menu bar is made only once (a rebuild keeps an existing one), only when the form
    // reserves menu-bar height, and never for an MDI child.
    if (!mMenuBar && mForm.MenuBarHeight() > 0 && mForm.FrameKind() != kFrameMdiChild) {
        if (HMENU menu = GetMenu(mForm.Handle()))
            mMenuBar = std::make_unique<TWinSkinMenu>(*this, menu);
    }
}

void TCaptionButtons::Release()
{
    SetHotObject(nullptr);
    HideHint();
    if (mMenuBar) {
        mMenuBar->Release();
        // A bar still inside its menu loop is moved into mReleasedMenuBar instead of destroyed,
        // replacing any bar parked before; the reset below then works on an empty pointer.
        if (mMenuBar->InMenuLoop())
            mReleasedMenuBar = std::move(mMenuBar);
    }
    mMenuBar.reset();
    mButtons.clear();
}

// The window's small icon (else its big one, else the application's), taken
// over black and over white at small-icon size. Without any icon the button
// keeps an all-magenta bitmap: nothing shows where the icon would be.
void TCaptionButtons::LoadIconBitmap()
{
    const int w = GetSystemMetrics(SM_CXSMICON);
    const int h = GetSystemMetrics(SM_CYSMICON);
    mIcon = TBitmap(w, h);
    mIcon.Fill(clMagenta);
    // Cleared so that, when no icon is found, DrawFace falls back to the plain magenta mIcon.
    mIconPicture = {};
    HICON icon = WindowIcon(mForm.Handle());
    if (!icon && Application)
        icon = WindowIcon(Application->Handle());
    if (!icon)
        return;
    // LR_COPYFROMRESOURCE asks for the resource image nearest the small-icon size; if the copy
    // fails the original icon is drawn and DrawIconEx scales it. The copy is destroyed on return.
    UniqueIcon sized(static_cast<HICON>(CopyImage(icon, IMAGE_ICON, w, h, LR_COPYFROMRESOURCE)));
    HICON drawn = sized ? sized.get() : icon;
    mIconPicture.OnBlack = IconOver(drawn, w, h, MakeColor(0, 0, 0));
    mIconPicture.OnWhite = IconOver(drawn, w, h, clWhite);
}

TButtonWindow TCaptionButtons::WindowFacts() const
{
    TButtonWindow w;
    w.WindowState = mForm.WindowState();
    w.Active = mForm.Active();
    w.CaptionButtons = mForm.CaptionButtonSet();
    w.BorderKind = mForm.BorderKind();
    w.DialogClass = mForm.DialogClass();
    // Only an MDI frame with a menu bar asks whether its active child is maximized; otherwise
    // MdiChildMaximized keeps its default.
    if (mMenuBar && mForm.FrameKind() == kFrameMdi)
        ActiveMdiChild(mForm.Handle(), &w.MdiChildMaximized);
    HWND wnd = mForm.Handle();
    // The window itself decides through WM_SKIN_BUTTONVISIBLE; only a positive answer means
    // visible. The handle is captured by value, not the form.
    w.AskVisible = [wnd](int code, int action) {
        return SendMessageW(wnd, WM_SKIN_BUTTONVISIBLE, static_cast<WPARAM>(code), action) > 0;
    };
    return w;
}

void TCaptionButtons::UpdateButton(TWinSysButton& button, const TButtonWindow& facts, const TButtonPlace& place)
{
    // Visibility and enabling come from the button's fields and the window facts; the rectangle
    // from the place alone.
    const TButtonShow show = CaptionButtonShow(button.Fields(), facts);
    button.Visible = show.Visible;
    button.Enabled = show.Enabled;
    button.Rect = PlaceCaptionButton(button.Fields(), place);
}

int TCaptionButtons::Reserve() const
{
    // Each button gives its alignment, x coordinate, whether it would show now and whether it has
    // an image; CaptionReserve turns these into the reserved width.
    const TButtonWindow facts = WindowFacts();
    std::vector<TCaptionButtonSlot> slots;
    for (const auto& b : mButtons)
        slots.push_back({b->Fields().Align, b->Fields().Xcoord, CaptionButtonShow(b->Fields(), facts).Visible,
                         !b->Image().Empty()});
    return CaptionReserve(slots);
}

void TCaptionButtons::Draw(TBitmap& strip, const TCaptionLayout& caption)
{
    // The copy is taken before any face is drawn, so mStripBack holds the bare background that
    // StripUnder cuts single buttons from.
    mStripBack = strip;
    const TButtonWindow facts = WindowFacts();
    TButtonPlace place;
    place.WindowWidth = strip.Width();
    place.CaptionText = caption.TextRect;
    place.Metrics = mForm.Metrics();
    for (auto& b : mButtons) {
        UpdateButton(*b, facts, place);
        // Hidden or imageless buttons still get their rectangle updated but draw nothing.
        if (!b->Visible || b->Image().Empty())
            continue;
        // A strip frame of 0 or less leaves the strip bare at that button.
        const int frame = StripButtonFrame(b->Fields(), b->Enabled, facts.Active);
        if (frame > 0)
            DrawFace(strip, *b, b->Rect, frame);
    }
}

TBitmap TCaptionButtons::ComposeButtonPiece(const TWinSysButton& button, int frame) const
{
    const TRect& r = button.Rect;
    // Starting from the bare background means a translucent face is never drawn over an earlier
    // face of the same button.
    TBitmap piece = StripUnder(r);
    DrawFace(piece, button, {0, 0, r.Width(), r.Height()}, frame);
    return piece;
}

TBitmap TCaptionButtons::StripUnder(const TRect& r) const
{
    // A rectangle of negative size gives an empty piece instead of a negative bitmap size.
    TBitmap piece(std::max(0, r.Width()), std::max(0, r.Height()));
    CopyRect(piece, 0, 0, mStripBack, r);
    return piece;
}

// The window icon goes on with its own mask and alpha; every other face
// (the skin's images, the empty icon) with magenta left out.
void TCaptionButtons::DrawFace(TBitmap& target, const TWinSysButton& button, const TRect& at, int frame) const
{
    // The address comparison picks out buttons showing the loaded icon, and the picture path is
    // taken only when an icon was actually found.
    if (&button.Image() == &mIcon && !mIconPicture.Empty())
        DrawIconPicture(target, at.Left, at.Top, mIconPicture);
    else
        DrawCaptionButton(target, at, button.Image(), ButtonFrameCount(button.Fields()), frame);
}

void TCaptionButtons::PaintButton(const TWinSysButton& button)
{
    const TRect& r = button.Rect;
    // Only what the last full paint composed can be repainted alone; the
    // buttons of a maximized MDI child live in the menu bar.
    if (r.Width() <= 0 || r.Height() <= 0 || r.Bottom > mStripBack.Height() || button.Image().Empty() ||
        button.Fields().Visibility == kVisMdiChild)
        return;
    // Unlike Draw, the frame follows the button's current State, so hover and press show without a
    // full repaint.
    const TBitmap piece =
        ComposeButtonPiece(button, StateButtonFrame(button.Fields(), button.Enabled, button.State));
    // A whole-window DC because the button rectangle is in window coordinates, caption included.
    WindowDC dc(mForm.Handle(), WindowDC::WholeWindow);
    if (dc.get())
        PaintBitmap(dc.get(), r.Left, r.Top, piece);
}

// The next hover starts its hint afresh, whichever button it is on.
void TCaptionButtons::ForgetHot()
{
    SetHotObject(nullptr);
    mHint.Reset();
}

void TCaptionButtons::DrawMenuBar(TBitmap& window, const TRect& band)
{
    if (!mMenuBar)
        return;
    mMenuBar->Draw(window, band);
    // The buttons of a maximized MDI child sit on the bar, in their first
    // frame. Their rectangles are in window coordinates; the band may be
    // handed over as a bitmap of its own.
    const TFrameMetrics& m = mForm.Metrics();
    // The band's usual place is right of the left border and below the caption. With LeftWidth 4,
    // CaptionHeight 22 and a band bitmap at 0, 0, dx is -4 and dy -22, so a button at 100, 25
    // draws at 96, 3.
    const int dx = band.Left - m.LeftWidth, dy = band.Top - m.CaptionHeight;
    bool shown = false;
    for (const auto& b : mButtons) {
        if (!b->Visible || b->Fields().Visibility != kVisMdiChild || b->Image().Empty())
            continue;
        const TRect& r = b->Rect;
        DrawFace(window, *b, {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}, kStateNormal);
        shown = true;
    }
    // The manager learns that MDI buttons are on show only when at least one was drawn.
    if (shown)
        if (TSkinManage* manager = TSkinManage::Instance())
            manager->SetShowMdiButtons(true);
}

POINT TCaptionButtons::MessagePoint(LPARAM lParam) const
{
    // The coordinates are signed 16-bit values; the short casts keep negative screen positions on
    // monitors left of or above the primary one.
    POINT screen{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return mForm.WindowPoint(screen);
}

TWinSysButton* TCaptionButtons::ButtonAt(POINT p)
{
    // Buttons with a negative action never take the mouse; the first hit in skin order wins.
    for (auto& b : mButtons)
        if (b->Visible && b->Fields().Action >= 0 && b->Contains(p.x, p.y))
            return b.get();
    return nullptr;
}

TNCObject* TCaptionButtons::ObjectAt(POINT p)
{
    if (TWinSysButton* b = ButtonAt(p))
        return b;
    // A button wins over a menu-bar item at the same point.
    return mMenuBar ? mMenuBar->ItemAt(p) : nullptr;
}

bool TCaptionButtons::Message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_NCMOUSEMOVE: return OnNcMouseMove(lParam, result);
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(wParam, lParam, result);
    case WM_NCLBUTTONUP: return OnNcLButtonUp(lParam, result);
    case WM_NCLBUTTONDBLCLK: return OnNcLButtonDblClk(wParam, lParam, result);
    case WM_NCRBUTTONDOWN: return OnNcRButtonDown(wParam, lParam, result);
    case WM_SYSCOMMAND: return OnSysCommand(wParam, lParam, result);
    // The icon is reloaded, and false lets the window still handle WM_SETICON itself.
    case WM_SETICON: LoadIconBitmap(); return false;
    case WM_MEASUREITEM: return OnOwnerDraw<MEASUREITEMSTRUCT>(lParam, result);
    case WM_DRAWITEM: return OnOwnerDraw<DRAWITEMSTRUCT>(lParam, result);
    case WM_SKIN_MENUBUTTON: return OnMenuButton(lParam, result);
    // Without an item painter no engine menu was drawn, so the key goes on to the window.
    case WM_MENUCHAR: return mItemPainter && mItemPainter->MenuChar(wParam, lParam, result);
    case CM_MENUCHANGED:
        // The bar rereads its menu, and the message still goes on.
        if (mMenuBar)
            mMenuBar->ReadMenu();
        return false;
    case CM_DIALOGCHAR: return OnDialogChar(wParam, result);
    default: return false;
    }
}

bool TCaptionButtons::OnNcMouseMove(LPARAM lParam, LRESULT& result)
{
    // An inactive window gets no hover effects; the message goes on untouched.
    if (!mForm.Active())
        return false;
    if (TNCObject* object = ObjectAt(MessagePoint(lParam))) {
        object->MouseMove();
        result = 0;
        return true;
    }
    // Outside every object the previous hot object gets its leave and the message goes on.
    if (TNCObject* hot = HotObject())
        hot->MouseLeave();
    SetHotObject(nullptr);
    return false;
}

bool TCaptionButtons::OnNcLButtonDown(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HideHint();
    const POINT p = MessagePoint(lParam);
    TNCObject* object = ObjectAt(p);
    if (!object) {
        // A maximized window is not dragged by its caption.
        if (mForm.WindowState() == kWindowMaximized && mForm.Active() && wParam == HTCAPTION) {
            // Passed on with HTMENU instead of HTCAPTION so the default handling does not start a
            // caption drag.
            result = mForm.PassOn(WM_NCLBUTTONDOWN, HTMENU, lParam);
            return true;
        }
        return false;
    }
    // Only buttons feed their press machine; menu items go straight to PressObject.
    if (TWinSysButton* button = ButtonAt(p))
        button->Press.Feed(TCaptionEvent::ceDown, true, IsSystemMenuAction(button->Fields().Action));
    PressObject(*object);
    result = 0;
    return true;
}

void TCaptionButtons::PressObject(TNCObject& object)
{
    // The message is consumed, so an inactive window is brought forward here.
    if (!mForm.Active())
        SetForegroundWindow(mForm.Handle());
    object.MouseDown();
    // A menu-bar item opens its menu as soon as it is pressed.
    if (mMenuBar && mMenuBar->IsItem(&object))
        mMenuBar->Open(static_cast<TMenuBtn&>(object));
}

bool TCaptionButtons::OnNcLButtonUp(LPARAM lParam, LRESULT& result)
{
    HideHint();
    const POINT p = MessagePoint(lParam);
    TWinSysButton* under = ButtonAt(p);
    // The press ends wherever the button goes up; only the button it began on acts.
    TWinSysButton* acting = nullptr;
    // Every button's press machine is fed, not only the one under the cursor, so a press begun on
    // another button ends as ceUpElsewhere without acting.
    for (auto& b : mButtons) {
        const bool here = b.get() == under;
        const unsigned effects = b->Press.Feed(here ? TCaptionEvent::ceUp : TCaptionEvent::ceUpElsewhere, false,
                                               IsSystemMenuAction(b->Fields().Action));
        if (here && (effects & cfAct))
            acting = b.get();
    }
    // An up outside every object goes on to the window once the press states are updated.
    if (!ObjectAt(p))
        return false;
    result = 0;
    if (acting) {
        acting->MouseUp();
        DoAction(*acting);
    }
    return true;
}

bool TCaptionButtons::OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const POINT p = MessagePoint(lParam);
    if (TWinSysButton* button = ButtonAt(p)) {
        HideHint();
        const unsigned effects =
            button->Press.Feed(TCaptionEvent::ceDoubleClick, true, IsSystemMenuAction(button->Fields().Action));
        // The timer is stopped before the close is posted.
        if (effects & cfClose) {
            mForm.EnableTimer(false);
            PostSysCommand(SC_CLOSE);
        } else {
            // The second click of two quick ones on another button is a press of its own.
            PressObject(*button);
        }
        result = 0;
        return true;
    }
    // On a menu-bar item (the first click's menu has closed by now) it opens again.
    if (mMenuBar && mMenuBar->ItemAt(p))
        return OnNcLButtonDown(wParam, lParam, result);
    // A caption double click restores a minimized or maximized window and maximizes a normal one
    // only if it has a maximize button; anything else goes on.
    if (wParam != HTCAPTION)
        return false;
    if (mForm.WindowState() != kWindowNormal)
        Restore();
    else if (mForm.CaptionButtonSet() & kCbMaximize)
        Maximize();
    else
        return false;
    result = 0;
    return true;
}

bool TCaptionButtons::OnNcRButtonDown(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HideHint();
    // MDI children and clicks off the caption keep the system's handling.
    if (wParam != HTCAPTION || mForm.FrameKind() == kFrameMdiChild)
        return false;
    mSystemMenu.Open(CursorPos());
    result = 0;
    return true;
}

bool TCaptionButtons::OnSysCommand(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The low four bits of wParam are used by the system, so they are masked before the command is
    // compared.
    switch (wParam & 0xFFF0) {
    case SC_KEYMENU: {
        if (EngineMenuOpen())
            return false;
        // For a keyboard menu request lParam holds the character; Alt+Space gives a space.
        const auto ch = static_cast<wchar_t>(lParam);
        if (ch == L' ') {
            // Consumed: passed on, the system would open its own menu after ours.
            POINT origin{0, 0};
            ClientToScreen(mForm.Handle(), &origin);
            mSystemMenu.Open(origin);
            result = 0;
            return true;
        }
        // A minus, a mouse capture or a window without a menu bar leaves the key to the system.
        if (ch == L'-' || GetCapture() || !mMenuBar)
            return false;
        if (!mMenuBar->OpenByAccelerator(ch))
            return false;
        result = 1;
        return true;
    }
    // The state is recorded and false lets the system carry the command out.
    case SC_MINIMIZE: mForm.SetWindowState(kWindowMinimized); return false;
    case SC_MAXIMIZE: mForm.SetWindowState(kWindowMaximized); return false;
    case SC_RESTORE:
        mForm.SetWindowState(kWindowNormal);
        if (mForm.MdiChild())
            if (TSkinManage* manager = TSkinManage::Instance())
                manager->SetShowMdiButtons(false);
        return false;
    default: return false;
    }
}

bool TCaptionButtons::OnMenuButton(LPARAM lParam, LRESULT& result)
{
    if (!mMenuBar)
        return false;
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (TMenuBtn* item = mMenuBar->ItemAt(p))
        mMenuBar->Open(*item);
    result = 0;
    return true;
}

bool TCaptionButtons::OnDialogChar(WPARAM wParam, LRESULT& result)
{
    // The high bit of GetKeyState means the key is down.
    constexpr SHORT kDown = static_cast<SHORT>(0x8000);
    const bool altOnly = (GetKeyState(VK_MENU) & kDown) && !(GetKeyState(VK_CONTROL) & kDown) &&
                         !(GetKeyState(VK_SHIFT) & kDown);
    if (!mMenuBar || !altOnly)
        return false;
    const auto ch = static_cast<wchar_t>(wParam);
    // A zero character or one no menu-bar item answers goes on to the window.
    if (ch == 0 || !mMenuBar->OpenByAccelerator(ch))
        return false;
    result = 1;
    return true;
}

void TCaptionButtons::PostSysCommand(unsigned command)
{
    // Posted, not sent, so the command runs after the current message is finished.
    PostMessageW(mForm.Handle(), WM_SYSCOMMAND, command, 0);
}

void TCaptionButtons::DoAction(const TWinSysButton& button)
{
    const int action = button.Fields().Action;
    switch (CaptionButtonCommand(action)) {
    case TButtonCommand::bcClose:
        // A window whose system menu lacks a close item is not closed by the button.
        if (HasCloseItem(mForm.SystemMenu())) {
            mForm.EnableTimer(false);
            PostSysCommand(SC_CLOSE);
        }
        break;
    case TButtonCommand::bcMaximize:
        // A disabled button does nothing; an enabled one toggles, so on a maximized window it
        // restores.
        if (button.Enabled)
            mForm.WindowState() == kWindowMaximized ? Restore() : Maximize();
        break;
    case TButtonCommand::bcMinimize:
        if (button.Enabled)
            mForm.WindowState() == kWindowMinimized ? Restore() : Minimize();
        break;
    case TButtonCommand::bcSystemMenu: {
        // A second click within the double-click time closes the window with WM_CLOSE instead of
        // opening the menu.
        if (mSysMenuClock.IsDoubleClick(GetTickCount(), mDoubleClickTime)) {
            mForm.EnableTimer(false);
            PostMessageW(mForm.Handle(), WM_CLOSE, 0, 0);
            break;
        }
        // Below the caption, at the button's left edge: a menu over the icon
        // would catch the second click of a double click on the icon, which
        // is meant to close the window.
        RECT window;
        GetWindowRect(mForm.Handle(), &window);
        // With the window at 100, 50, a button with left 6 and bottom 20, and a caption height of
        // 26, the menu opens at 107, 76.
        mSystemMenu.Open({window.left + button.Rect.Left + 1, window.top + std::max(button.Rect.Bottom, mForm.CaptionHeight())});
        break;
    }
    case TButtonCommand::bcHelp:
        PostSysCommand(SC_CONTEXTHELP);
        break;
    case TButtonCommand::bcMdiMinimize:
    case TButtonCommand::bcMdiRestore:
    case TButtonCommand::bcMdiClose: {
        const auto cmd = CaptionButtonCommand(action);
        const unsigned sc = cmd == TButtonCommand::bcMdiMinimize ? SC_MINIMIZE
                            : cmd == TButtonCommand::bcMdiRestore ? SC_RESTORE
                                                                  : SC_CLOSE;
        // The command is sent to the active MDI child; without one nothing happens.
        if (HWND child = ActiveMdiChild(mForm.Handle(), nullptr))
            SendMessageW(child, WM_SYSCOMMAND, sc, 0);
        break;
    }
    case TButtonCommand::bcApplication:
        // Application-defined actions reach the window with the action number in wParam.
        PostMessageW(mForm.Handle(), WM_SKIN_BUTTONACTION, static_cast<WPARAM>(action), 0);
        break;
    }
}

void TCaptionButtons::Maximize()
{
    // A maximized MDI child shows its buttons on the frame's menu bar, so the manager is told
    // first.
    if (mForm.MdiChild())
        if (TSkinManage* manager = TSkinManage::Instance())
            manager->SetShowMdiButtons(true);
    // The state is set before the command is posted, and the hot object is dropped since the
    // buttons move.
    mForm.SetWindowState(kWindowMaximized);
    PostSysCommand(SC_MAXIMIZE);
    SetHotObject(nullptr);
}

void TCaptionButtons::Minimize()
{
    mForm.SetWindowState(kWindowMinimized);
    // The form puts its system menu style back when this command reaches it
    // (the minimized caption is the system's again, with its menu).
    PostSysCommand(SC_MINIMIZE);
}

void TCaptionButtons::Restore()
{
    // The state is recorded at once; the system command is posted to carry it out.
    mForm.SetWindowState(kWindowNormal);
    PostSysCommand(SC_RESTORE);
}

// WM_MEASUREITEM and WM_DRAWITEM of the engine's own owner-drawn menu items;
// items of other menus and of controls go on to the window.
template <typename TItem> bool TCaptionButtons::OnOwnerDraw(LPARAM lParam, LRESULT& result)
{
    auto* item = reinterpret_cast<TItem*>(lParam);
    // A null pointer or an item that is not a menu item goes on to the window.
    if (!item || item->CtlType != ODT_MENU)
        return false;
    TMenuItemPainter& painter = ItemPainter();
    bool handled = false;
    // The compile-time choice calls Measure for WM_MEASUREITEM and Draw for WM_DRAWITEM.
    if constexpr (std::is_same_v<TItem, MEASUREITEMSTRUCT>)
        handled = painter.Measure(*item);
    else
        handled = painter.Draw(*item);
    // TRUE is answered only when the painter claims the item; otherwise result stays untouched and
    // the message goes on.
    if (handled)
        result = TRUE;
    return handled;
}

void TCaptionButtons::Tick()
{
    TNCObject* hot = HotObject();
    // Nothing is tracked without a hot object or while an engine menu is open.
    if (!hot || EngineMenuOpen())
        return;
    POINT cursor = CursorPos();
    const POINT p = mForm.WindowPoint(cursor);
    // Once the cursor is outside, the object gets its leave and the hint starts over.
    if (!hot->Contains(p.x, p.y)) {
        hot->MouseLeave();
        SetHotObject(nullptr);
        mHint.Reset();
        return;
    }
    auto* button = dynamic_cast<TWinSysButton*>(hot);
    // Menu-bar items stay hot but never show a hint.
    if (!button)
        return;
    // Each tick advances the hint by one timer interval against the show and hide pauses.
    switch (mHint.Tick(kFrameTimerInterval, kDefaultHintPause, kDefaultHintHidePause)) {
    case THintStep::hsShow: {
        const std::wstring_view text = CaptionButtonHint(button->Fields().Action, mForm.WindowState());
        // Actions without hint text show nothing.
        if (text.empty())
            break;
        RECT window;
        GetWindowRect(mForm.Handle(), &window);
        // Only left and top are set: the hint lines up with the button's left edge, 24 pixels
        // below the cursor.
        const RECT at{window.left + button->Rect.Left, cursor.y + kHintBelowCursor, 0, 0};
        mForm.SkinData().ShowButtonHint(at, std::wstring(text));
        break;
    }
    case THintStep::hsHide: HideHint(); break;
    case THintStep::hsNone: break;
    }
}

} // namespace orlent
