/*
 * TWinSkinForm paints a skin's frame over one top-level, dialog or MDI child window and gives the
 * window back when it lets go. TakeOver classifies the window from its styles, subclasses it (and
 * its MDI client and the framework form's hook) and reads the skin's frame metrics. Activate, run
 * on WM_SKIN_ACTIVATE, skins the child controls and does the first layout, which resizes the
 * window so its client keeps its size under the skin's frame; Release undoes all of this. Messages
 * pass through three stages: FirstStage handles messages for every painter, SecondStage handles
 * sizing, activation and commands, and ThirdStage handles non-client painting, hit tests and
 * caption-button input. mSkinState gates painting: while ssWaiting no frame is drawn, FinishLayout
 * sets ssActive, Refresh passes through ssReskinning, and WM_NCDESTROY marks ssDestroying.
 */
#include "skin/win/WinSkinForm_win.h"

#include "base/ValueGuard.h"
#include "skin/geometry/FrameCompose.h"
#include "skin/model/SkinFrameModel.h"
#include "skin/win/SkinGdi_win.h"
#include "skin/win/SkinManage_win.h"
#include "skin/manage/SkinMessages.h"
#include "skin/win/WinSkinData_win.h"
#include "skin/win/WinSubClass_win.h"
#include "skin/win/WinSysButton_win.h"

#include "forms/WindowPlacement_win.h"
#include "forms/WinText_win.h"

#include <windowsx.h>

#include <optional>

namespace orlent {

// The portable rules copy these values of the window system.
static_assert(kWsPopup == WS_POPUP && kWsChild == WS_CHILD && kWsCaption == WS_CAPTION && kWsSysMenu == WS_SYSMENU);
static_assert(kWsThickFrame == WS_THICKFRAME && kWsMinimizeBox == WS_MINIMIZEBOX && kWsMaximizeBox == WS_MAXIMIZEBOX);
static_assert(kDsModalFrame == DS_MODALFRAME && kDsSetForeground == DS_SETFOREGROUND);
static_assert(kWsExDlgModalFrame == WS_EX_DLGMODALFRAME && kWsExMdiChild == WS_EX_MDICHILD);
static_assert(kWsExContextHelp == WS_EX_CONTEXTHELP && kWsExLeftScrollbar == WS_EX_LEFTSCROLLBAR);
static_assert(kWsExAppWindow == WS_EX_APPWINDOW);
static_assert(kHtNowhere == HTNOWHERE && kHtCaption == HTCAPTION && kHtMenu == HTMENU);
static_assert(kScSize == SC_SIZE && kScMove == SC_MOVE && kScMinimize == SC_MINIMIZE && kScMaximize == SC_MAXIMIZE);
static_assert(kScNextWindow == SC_NEXTWINDOW && kScPrevWindow == SC_PREVWINDOW && kScClose == SC_CLOSE);
static_assert(kScKeyMenu == SC_KEYMENU && kScRestore == SC_RESTORE && kScContextHelp == SC_CONTEXTHELP);

namespace {

// The frame's own timer on the window; WindowMessage turns its WM_TIMER into the caption buttons'
// Tick and does not pass it on.
constexpr UINT_PTR kFrameTimerId = 0x5346;
// The themed caption drawing of later systems; answered so it draws nothing.
constexpr UINT kThemedCaptionMessage = 0xAE;
// Window text read through WM_GETTEXT from windows with narrow procedures.
constexpr int kMaxNarrowCaption = 1000;
// Only the frame is recalculated and repainted; size, position, Z order and activation stay as
// they are.
constexpr UINT kFrameChangeFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
// The size is set while the position is kept, unless LayOutToClient clears SWP_NOMOVE.
constexpr UINT kFirstLayoutFlags = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE;

// Counts the messages of the window being handled, so the painter is not
// freed under one of them.
struct TDepthGuard {
    // The depth stays raised for the whole handler, including nested calls into the old procedure.
    int& Depth;
    explicit TDepthGuard(int& depth) : Depth(depth) { ++Depth; }
    ~TDepthGuard() { --Depth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;
};

TSkinManage* Manager() { return TSkinManage::Instance(); }

} // namespace

// The ANSI class name, cut at 255 characters; for a window whose name cannot be read, the zeroed
// buffer gives an empty string.
std::string ClassNameOf(HWND wnd)
{
    char name[256] = {};
    GetClassNameA(wnd, name, sizeof name);
    return name;
}

// mButtons is created with the painter and holds it by reference.
TWinSkinForm::TWinSkinForm(HWND wnd, TSkinData& data, TForm* form, std::string className)
    : mWnd(wnd), mData(&data), mForm(form), mClassName(std::move(className)),
      mButtons(std::make_unique<TCaptionButtons>(*this))
{
}

// A painter that is freed while still installed gives its window back first.
TWinSkinForm::~TWinSkinForm() { Release(); }

// ---- take-over and release

bool TWinSkinForm::TakeOver()
{
    // A second TakeOver on an installed painter does nothing and returns false.
    if (mSubclass.Installed())
        return false;
    if (mForm && mData->OnBeforeSkinForm)
        mData->OnBeforeSkinForm(mForm, mWnd, mClassName);
    if (TSkinManage* manager = Manager())
        manager->SetFormSkinning(true);
    // Without xcMainMenu the frame is not skinned: the painter then handles only the first stage
    // of messages and installs no form hook.
    mFrameSkinned = SkinSetHas(mData->SkinControls, xcMainMenu);

    mStyle = static_cast<DWORD>(GetWindowLongPtrW(mWnd, GWL_STYLE));
    mExStyle = static_cast<DWORD>(GetWindowLongPtrW(mWnd, GWL_EXSTYLE));
    mOwner = GetWindow(mWnd, GW_OWNER);
    mHasSystemMenu = GetSystemMenu(mWnd, FALSE) != nullptr;
    HWND firstChild = GetWindow(mWnd, GW_CHILD);
    // An MDI frame is recognised by its first child being of the MDI client class, compared
    // without regard to case.
    const bool mdiFrame = firstChild && _stricmp(ClassNameOf(firstChild).c_str(), std::string(kMdiClientClassName).c_str()) == 0;
    TFrameWindow facts;
    facts.Style = mStyle;
    facts.ExStyle = mExStyle;
    facts.ClassName = mClassName;
    facts.HasSystemMenu = mHasSystemMenu;
    facts.HasOwner = mOwner != nullptr;
    facts.HasMdiClient = mdiFrame;
    facts.Version = SkinPlatformVersion();
    // ClassifyFrame decides the border kind, button set, frame kind, dialog class, reading
    // direction and child flag from these facts.
    const TFrameKind kind = ClassifyFrame(facts);
    mBorderKind = kind.BorderKind;
    mButtonSet = kind.ButtonSet;
    mFrameKind = kind.FrameKind;
    mDialogClass = kind.DialogClass;
    mRightToLeft = kind.RightToLeft;
    mChild = kind.Child;
    ReadWindowState();
    if (mFrameKind == kFrameMdi) {
        // The manager keeps the MDI client so that maximized children and caption changes can post
        // redraws to it.
        mMdiClient = firstChild;
        if (TSkinManage* manager = Manager())
            manager->SetMdiClient(mMdiClient);
    }
    // With xoMDIChildBorder, MDI children keep the system's frame.
    if (MdiChild() && SkinSetHas(mData->Options, xoMDIChildBorder))
        mFrameSkinned = false;

    // Another layer of this kind on the window already: nothing is taken
    // over, so nothing is half done.
    if (!mSubclass.Install(mWnd, [this](UINT m, WPARAM w, LPARAM l) { return WindowMessage(m, w, l); }))
        return false;
    if (mFrameSkinned && mMdiClient)
        mMdiSubclass.Install(mMdiClient, [this](UINT m, WPARAM w, LPARAM l) { return MdiClientMessage(m, w, l); });
    if (mFrameSkinned && mForm) {
        mFormHook.Install(*mForm, [this](UINT m, WPARAM w, LPARAM l) { return FormHook(m, w, l); });
        // Saved once: a later skin change paints over the skin's colour, and
        // letting go must give back the form's own.
        SaveFormColours();
        SetFormColours(true);
    }

    if (!mFrameSkinned) {
        // Without a skinned frame there is no layout to wait for, so the painter is active at
        // once.
        mSkinState = ssActive;
        return true;
    }
    if (GetMenu(mWnd) && !MdiChild())
        mMetrics.MenuBarHeight = GetSystemMetrics(SM_CYMENU);
    ReadSkin();
    if (MdiChild()) {
        // An MDI child's caption plus menu band must reach the system caption and frame height.
        // For example, with a caption of 19, a frame of 4 and a skin caption of 18, the band
        // becomes 23-18 = 5.
        const int least = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CXFRAME);
        if (mMetrics.CaptionHeight < least)
            mMetrics.MenuBarHeight = least - mMetrics.CaptionHeight;
        // A maximized MDI child makes the manager show the MDI buttons.
        if (mWindowState == kWindowMaximized)
            if (TSkinManage* manager = Manager())
                manager->SetShowMdiButtons(true);
    }
    return true;
}

void TWinSkinForm::ReadSkin()
{
    // The metrics stay as they are while no skin is loaded; the caption buttons are rebuilt in
    // either case.
    if (!mData->NotLoaded())
        mMetrics = ComputeFrameMetrics(BorderPiecesOf(mData->Model), mBorderKind, mMetrics.MenuBarHeight);
    mButtons->Build();
}

void TWinSkinForm::Release()
{
    // With neither hook installed there is nothing to undo, so a second Release does nothing.
    if (!mSubclass.Installed() && !mFormHook.Installed())
        return;
    // During or after WM_NCDESTROY the window itself is not touched.
    const bool destroying = mSkinState == ssDestroying || !IsWindow(mWnd);
    RECT client{};
    // The client is read while the skin's frame is still on, so RestoreSystemFrame can keep its
    // size.
    if (!destroying)
        GetClientRect(mWnd, &client);
    EnableTimer(false);
    mButtons->Release();
    ReleaseControlPainters(*this);
    mControlPainters.clear();
    mHot = nullptr;
    if (mFormHook.Installed()) {
        // Another layer may have hooked the form after us; then ours stays
        // in its chain and only passes on.
        mFormHook.Remove();
        // The form's colours are restored only on a live window.
        if (!destroying)
            SetFormColours(false);
    }
    mMdiSubclass.Remove();
    mSubclass.Remove();
    if (destroying)
        return;
    // Give the window its own look back: no outline, the system menu style,
    // the system's frame.
    if (mRegionOurs)
        SetWindowRgn(mWnd, nullptr, TRUE);
    mRegionOurs = false;
    // The WS_SYSMENU bit taken away by StyleToggleOff goes back.
    if (mSysMenuRemoved)
        SetWindowLongPtrW(mWnd, GWL_STYLE, GetWindowLongPtrW(mWnd, GWL_STYLE) | WS_SYSMENU);
    mSysMenuRemoved = false;
    // A window that never got its first layout still has its original size, so it is not resized.
    if (mFrameSkinned && mSkinState != ssWaiting)
        RestoreSystemFrame(client);
}

void TWinSkinForm::RestoreSystemFrame(const RECT& client)
{
    // The client keeps its size under the system's frame too, as it did when
    // the skin came.
    RECT window;
    // The frame is recalculated first, so the client read next is the one under the system's
    // frame.
    ForceFrameChange();
    // Maximized and minimized windows are sized by the system and left as they are.
    if (mWindowState != kWindowNormal)
        return;
    RECT now;
    GetClientRect(mWnd, &now);
    GetWindowRect(mWnd, &window);
    // If the client was 400 wide under the skin and is 392 now, the window grows by 8.
    const int width = window.right - window.left + (client.right - now.right);
    const int height = window.bottom - window.top + (client.bottom - now.bottom);
    SetWindowPos(mWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinSkinForm::SaveFormColours()
{
    // Called once from TakeOver, so these values are the form's own colours, not the skin's.
    mSavedFormColour = mForm->Color;
    mSavedLabelColours.clear();
    for (TLabel* label : mForm->Labels())
        mSavedLabelColours.emplace_back(label, label->Color);
}

void TWinSkinForm::SetFormColours(bool skinned)
{
    if (!mForm)
        return;
    if (skinned) {
        // The form takes the skin's ButtonFace colour, and each saved label follows it.
        mForm->Color = mData->Model.Colour(scButtonFace);
        // Labels have no painter of their own: they take the form's colour.
        for (auto [label, colour] : mSavedLabelColours)
            label->Color = mForm->Color;
    } else {
        mForm->Color = mSavedFormColour;
        for (auto [label, colour] : mSavedLabelColours)
            label->Color = colour;
        // The list is emptied once the colours are given back.
        mSavedLabelColours.clear();
    }
    if (IsWindow(mWnd))
        InvalidateRect(mWnd, nullptr, TRUE);
}

// ---- geometry and state

POINT TWinSkinForm::WindowPoint(POINT screen) const
{
    // Screen coordinates become client coordinates, and WindowPointOf maps them into the skin's
    // frame using the metrics; a minimized MDI child is mapped differently.
    ScreenToClient(mWnd, &screen);
    const TPoint p = WindowPointOf(TPoint{screen.x, screen.y}, mMetrics, MdiChild() && mWindowState == kWindowMinimized);
    return POINT{p.X, p.Y};
}

void TWinSkinForm::ReadWindowState()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // If the placement cannot be read, the previous state stays.
    if (GetWindowPlacement(mWnd, &placement))
        mWindowState = WindowStateFromShowCmd(placement.showCmd);
}

void TWinSkinForm::EnableTimer(bool on)
{
    // mTimerOn mirrors whether the timer is set, so repeating the same value does nothing.
    if (on == mTimerOn)
        return;
    mTimerOn = on;
    if (on)
        SetTimer(mWnd, kFrameTimerId, kFrameTimerInterval, nullptr);
    else
        KillTimer(mWnd, kFrameTimerId);
}

std::wstring TWinSkinForm::WindowText() const
{
    // Windows with narrow procedures are read through WM_GETTEXT in the ANSI code page; WM_GETTEXT
    // keeps room for the terminator, so at most kMaxNarrowCaption-1 bytes come back.
    if (IsWindowUnicode(mWnd))
        return WindowTextOf(mWnd);
    char narrow[kMaxNarrowCaption + 1] = {};
    const auto got = SendMessageA(mWnd, WM_GETTEXT, kMaxNarrowCaption, reinterpret_cast<LPARAM>(narrow));
    // The first call measures the wide length of the got bytes, and the second converts into a
    // string of that length.
    const int wide = MultiByteToWideChar(CP_ACP, 0, narrow, static_cast<int>(got), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow, static_cast<int>(got), text.data(), wide);
    return text;
}

// ---- painting

TGdiTextDevice& TWinSkinForm::CaptionTextDevice()
{
    // The device is created once, but its font is set on every call, so the new caption font after
    // a skin change is picked up.
    if (!mText)
        mText = std::make_unique<TGdiTextDevice>(mData->CaptionFont());
    mText->SetFont(mData->CaptionFont());
    return *mText;
}

void TWinSkinForm::PaintFrame(HDC dc)
{
    // Nothing is painted before the first layout, or for a captionless or unskinned frame, a
    // maximized MDI child, or when no skin is loaded.
    if ((mSkinState != ssActive && mSkinState != ssReskinning) || mBorderKind == kBorderNoCaption ||
        MaximizedMdiChild() || !mFrameSkinned || mData->NotLoaded())
        return;
    RECT r;
    if (!GetWindowRect(mWnd, &r))
        return;
    const int width = r.right - r.left, height = r.bottom - r.top;
    try {
        const TBorderPieces pieces = BorderPiecesOf(mData->Model);
        TFrameLook look = FrameLookOf(mData->Model, pieces, mBorderKind, mActive);
        look.Metrics = mMetrics;
        look.Minimized = mWindowState == kWindowMinimized;
        look.Window.RightToLeft = mRightToLeft;
        look.Window.Popup = (GetWindowLongPtrW(mWnd, GWL_STYLE) & WS_POPUP) != 0;
        look.Window.Reserve = mButtons->Reserve();
        TFrameHooks hooks;
        // The caption buttons draw into the caption strip while it is composed, and the caption's
        // text rectangle is kept in mCaptionText.
        hooks.DrawCaptionButtons = [this](TBitmap& strip, const TCaptionLayout& caption) {
            mCaptionText = caption.TextRect;
            mButtons->Draw(strip, caption);
        };
        if (mMetrics.MenuBarHeight > 0)
            hooks.DrawMenuBar = [this](TBitmap& band, const TRect& area) { mButtons->DrawMenuBar(band, area); };
        // The whole frame is composed into bitmaps before anything reaches the screen.
        const TFrameParts parts = ComposeFrameParts(look, width, height, WindowText(), CaptionTextDevice(), hooks);
        mCaptionText = parts.Caption.TextRect;
        std::optional<WindowDC> own;
        // Without a given DC, one for the whole window, frame included, is taken and released when
        // own goes out of scope.
        if (!dc) {
            own.emplace(mWnd, WindowDC::WholeWindow);
            dc = own->get();
        }
        if (dc) {
            for (const TFramePart& part : parts.Parts)
                PaintBitmap(dc, part.X, part.Y, part.Image);
            SetBkMode(dc, OPAQUE);
        }
    } catch (const std::exception&) {
        // A frame that cannot be painted now is painted at the next request;
        // the system keeps what is on screen.
    }
    // The hover state is cleared after every paint attempt, whether or not the paint succeeded.
    mHot = nullptr;
    mButtons->ForgetHot();
}

void TWinSkinForm::RebuildRegion()
{
    RECT r;
    if (!GetWindowRect(mWnd, &r))
        return;
    TRegionState state;
    state.FrameSkinning = mFrameSkinned;
    state.SkinState = mSkinState;
    state.MdiChild = MdiChild();
    state.WindowState = mWindowState;
    state.Width = r.right - r.left;
    state.Height = r.bottom - r.top;
    // When no region of ours is set, -1 is passed as the last size.
    state.LastWidth = mRegionOurs ? mRegionWidth : -1;
    state.LastHeight = mRegionOurs ? mRegionHeight : -1;
    // DecideRegionRebuild decides whether a new outline is built; with no skin loaded, nothing is
    // built.
    if (DecideRegionRebuild(state) != TRegionAction::raBuild || mData->NotLoaded())
        return;
    const TBorderPieces pieces = BorderPiecesOf(mData->Model);
    UniqueRegion region =
        CreateSkinRegion(BuildFrameRegion(pieces, mMetrics, state.Width, state.Height, mBorderKind, mActive));
    // The system owns a region once SetWindowRgn has it, and frees the one it
    // replaces; deleting either here would free it twice.
    if (SetWindowRgn(mWnd, region.get(), TRUE))
        region.release();
    // The size is remembered so that the next call can compare against it.
    mRegionOurs = true;
    mRegionWidth = state.Width;
    mRegionHeight = state.Height;
}

// ---- window procedure

LRESULT TWinSkinForm::PassOn(UINT msg, WPARAM wParam, LPARAM lParam) { return mSubclass.CallOld(msg, wParam, lParam); }

LRESULT TWinSkinForm::ButtonsOrPassOn(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The caption buttons get the first chance; whatever they do not handle goes to the old
    // procedure.
    if (mButtons->Message(msg, wParam, lParam, result))
        return result;
    return PassOn(msg, wParam, lParam);
}

LRESULT TWinSkinForm::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const TDepthGuard depth(mDepth);
    // The frame timer drives the caption buttons' Tick and is not passed on.
    if (msg == WM_TIMER && wParam == kFrameTimerId) {
        mButtons->Tick();
        return 0;
    }
    // Before the first layout, the system's frame paint is dropped as well.
    if (msg == WM_NCPAINT && mSkinState == ssWaiting)
        return 0;
    bool handled = false;
    LRESULT result = FirstStage(msg, wParam, lParam, handled);
    if (handled)
        return result;
    // Windows without a skinned frame stop after the first stage.
    if (!mFrameSkinned)
        return PassOn(msg, wParam, lParam);
    // Child windows other than MDI children skip the second stage.
    if (MdiChild() || !mChild) {
        result = SecondStage(msg, wParam, lParam, handled);
        if (handled)
            return result;
    }
    // Maximized MDI children and waiting windows leave the non-client work to the old procedure.
    if (!MaximizedMdiChild() && mSkinState != ssWaiting)
        return ThirdStage(msg, wParam, lParam);
    return PassOn(msg, wParam, lParam);
}

LRESULT TWinSkinForm::FirstStage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    switch (msg) {
    case WM_ERASEBKGND: {
        // The old procedure erases first. A foreign window, one with no framework form, then gets
        // its client filled with the skin's brush, and 1 is returned to report it erased.
        const LRESULT result = PassOn(msg, wParam, lParam);
        if (mForm || !mData->BackgroundBrush())
            return result;
        RECT client;
        GetClientRect(mWnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, mData->BackgroundBrush());
        return 1;
    }
    case WM_NCDESTROY: {
        // The state is set before Release so that Release leaves the dying window alone;
        // afterwards the message is still passed on.
        mSkinState = ssDestroying;
        Release();
        const LRESULT result = PassOn(msg, wParam, lParam);
        mSkinState = ssDestroyed;
        return result;
    }
    case WM_NCACTIVATE:
        if (mSkinState == ssWaiting && !MdiChild()) {
            // Nothing is painted before activation; the change of activation
            // itself must still go ahead (FALSE would refuse it).
            mActive = wParam != 0;
            return TRUE;
        }
        break;
    case kThemedCaptionMessage: return 0;
    case WM_INITMENUPOPUP:
        // The manager learns whether the popup that is opening is the system menu or one from the
        // menu bar.
        if (TSkinManage* manager = Manager())
            manager->SetMenuKind(reinterpret_cast<HMENU>(wParam) == mSystemMenu ? kMenuKindSystem : kMenuKindMenuBar);
        return ButtonsOrPassOn(msg, wParam, lParam);
    case WM_CTLCOLORBTN: {
        const LRESULT result = PassOn(msg, wParam, lParam);
        // For foreign windows, buttons draw their text transparently over the skin's background.
        if (!mForm)
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return result;
    }
    case WM_CTLCOLORSTATIC: {
        const LRESULT result = PassOn(msg, wParam, lParam);
        // A foreign window's static controls get the skin's brush and a transparent background.
        if (mForm || !mData->BackgroundBrush())
            return result;
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(mData->BackgroundBrush());
    }
    case WM_SETTEXT:
        if (mForm)
            break;
        // The system draws its own caption with the new text; a foreign
        // window has no form hook to repaint the skinned one over it.
        {
            const LRESULT result = PassOn(msg, wParam, lParam);
            PaintFrame();
            return result;
        }
    case WM_SKIN_ACTIVATE: Activate(); return 0;
    case WM_SKIN_RESKINSCROLL: ReskinScroll(*this, reinterpret_cast<HWND>(wParam)); return 0;
    // A query is answered by posting WM_SKIN_SKINNED with the magic value, and the return value is
    // 1.
    case WM_SKIN_QUERY: PostMessageW(mWnd, WM_SKIN_SKINNED, 0, kSkinMagic); return 1;
    default: break;
    }
    handled = false;
    return 0;
}

LRESULT TWinSkinForm::SecondStage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    switch (msg) {
    case WM_SIZE: return OnSize(wParam, lParam);
    case WM_GETMINMAXINFO: return OnGetMinMaxInfo(wParam, lParam);
    // The window state is read again after every move or size change.
    case WM_WINDOWPOSCHANGED: ReadWindowState(); return PassOn(msg, wParam, lParam);
    case WM_SETICON: {
        // The icon change is passed on first; the buttons see it, but their answer is not
        // returned.
        const LRESULT result = PassOn(msg, wParam, lParam);
        LRESULT ignored = 0;
        mButtons->Message(msg, wParam, lParam, ignored);
        return result;
    }
    case WM_COMMAND:
        // Commands that IsRepostedSystemCommand picks out come back as a posted WM_SYSCOMMAND.
        if (IsRepostedSystemCommand(LOWORD(wParam))) {
            PostMessageW(mWnd, WM_SYSCOMMAND, LOWORD(wParam), 0);
            return 0;
        }
        return PassOn(msg, wParam, lParam);
    case WM_SYSCOMMAND:
        // Before minimizing, the system menu style is restored.
        if ((wParam & 0xFFF0) == SC_MINIMIZE)
            StyleToggleOn();
        return ButtonsOrPassOn(msg, wParam, lParam);
    case WM_SKIN_MENUBUTTON: return ButtonsOrPassOn(msg, wParam, lParam);
    case CM_MENUCHANGED: {
        LRESULT result = 0;
        {
            // Frame painting is off while the old procedure changes the menu, so OnNcPaint paints
            // nothing in the meantime; the guard restores the flag afterwards.
            const TValueGuard<bool> notPainting(mData->Painting, false);
            result = PassOn(msg, wParam, lParam);
        }
        LRESULT ignored = 0;
        mButtons->Message(msg, wParam, lParam, ignored);
        return result;
    }
    // Activation is recorded here, and the later stages still handle the message.
    case WM_ACTIVATE: mActive = LOWORD(wParam) != WA_INACTIVE; break;
    case WM_NCACTIVATE: mActive = wParam != 0; break;
    default: break;
    }
    handled = false;
    return 0;
}

LRESULT TWinSkinForm::ThirdStage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_MENUCHAR:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: return ButtonsOrPassOn(msg, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // Client mouse moves and button releases go to the buttons only while this window holds
        // the capture.
        if (GetCapture() == mWnd)
            return ButtonsOrPassOn(msg, wParam, lParam);
        return PassOn(msg, wParam, lParam);
    case WM_NCCALCSIZE: return OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(wParam, lParam);
    case WM_NCPAINT: return OnNcPaint(wParam, lParam);
    case WM_NCACTIVATE: return OnNcActivate(wParam, lParam);
    case WM_SKIN_PAINTFRAME: PaintFrame(); return 0;
    default: return PassOn(msg, wParam, lParam);
    }
}

LRESULT TWinSkinForm::OnSize(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = PassOn(WM_SIZE, wParam, lParam);
    // The window state is derived from the WM_SIZE type, keeping the previous state when the type
    // does not say.
    mWindowState = WindowStateFromSize(static_cast<unsigned>(wParam), mWindowState);
    // The layout put off while the window was minimized runs at the first restore: a maximized
    // window only recalculates its frame, and a normal one gets the client size remembered in
    // Activate.
    if (mLayoutAtRestore && mWindowState != kWindowMinimized && mSkinState == ssActive) {
        mLayoutAtRestore = false;
        if (mWindowState == kWindowMaximized)
            ForceFrameChange();
        else
            LayOutToClient(false);
    }
    // A maximized MDI child fills the MDI client with its frame hidden; the
    // outline of its normal size would cut it to that size.
    if (MaximizedMdiChild() && mRegionOurs) {
        SetWindowRgn(mWnd, nullptr, TRUE);
        mRegionOurs = false;
    }
    const TSkinManage* manager = Manager();
    // MDI children build no outline while the MDI buttons show or while they are not in the normal
    // state.
    const bool mdiSkip = MdiChild() && ((manager && manager->ShowMdiButtons()) || mWindowState != kWindowNormal);
    if (mWindowState != kWindowMinimized && !mdiSkip && (mSkinState == ssActive || mSkinState == ssReskinning))
        RebuildRegion();
    return result;
}

LRESULT TWinSkinForm::OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = PassOn(WM_GETMINMAXINFO, wParam, lParam);
    ReadWindowState();
    if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam); info && mSkinState != ssWaiting) {
        // The minimum tracking size is raised so the skin's frame fits; it is left alone before
        // the first layout.
        const TSize least = MinimumTrackSize({info->ptMinTrackSize.x, info->ptMinTrackSize.y}, mMetrics, mBorderKind);
        info->ptMinTrackSize = POINT{least.Width, least.Height};
    }
    return result;
}

LRESULT TWinSkinForm::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = PassOn(WM_NCCALCSIZE, wParam, lParam);
    // With wParam FALSE, only the system's pass is made.
    if (!wParam)
        return 0;
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    const WINDOWPOS* pos = params->lppos;
    if (!pos)
        return result;
    const TRect window{pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy};
    // The client under the skin's frame is computed from the proposed window rectangle. When there
    // is none, the system's client stands and the valid destination is set to match it.
    const std::optional<TRect> client = SkinnedClientRect(window, mMetrics, mBorderKind, MdiChild(), mWindowState);
    if (!client) {
        params->rgrc[1] = params->rgrc[0];
        return WVR_VALIDRECTS;
    }
    const RECT r{client->Left, client->Top, client->Right, client->Bottom};
    // Both the new client and the valid destination become the skinned client, and WVR_VALIDRECTS
    // tells the system to use these rectangles.
    params->rgrc[0] = r;
    params->rgrc[1] = r;
    return WVR_VALIDRECTS;
}

LRESULT TWinSkinForm::OnNcHitTest(WPARAM wParam, LPARAM lParam)
{
    // The system's hit code is the starting point; SkinHitTest adjusts it from the point's height
    // within the skin's frame.
    const LRESULT system = PassOn(WM_NCHITTEST, wParam, lParam);
    const POINT at = WindowPoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return SkinHitTest(static_cast<int>(system), at.y, mMetrics);
}

void TWinSkinForm::StyleToggleOff()
{
    // Button sets with kCbKeepStyle keep WS_SYSMENU throughout.
    if (mButtonSet & kCbKeepStyle)
        return;
    const LONG_PTR style = GetWindowLongPtrW(mWnd, GWL_STYLE);
    if (style & WS_SYSMENU) {
        // System code painting into the frame then finds no caption buttons.
        SetWindowLongPtrW(mWnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_SYSMENU));
        mSysMenuRemoved = true;
    }
}

void TWinSkinForm::StyleToggleOn()
{
    // A minimized window shows the system menu's icon where the system
    // draws it.
    if ((mButtonSet & kCbKeepStyle) || !mSysMenuRemoved || !GetSystemMenu(mWnd, FALSE))
        return;
    SetWindowLongPtrW(mWnd, GWL_STYLE, GetWindowLongPtrW(mWnd, GWL_STYLE) | WS_SYSMENU);
    mSysMenuRemoved = false;
}

LRESULT TWinSkinForm::OnNcPaint(WPARAM wParam, LPARAM lParam)
{
    // Each non-client paint first removes WS_SYSMENU; StyleToggleOn or Release puts it back.
    StyleToggleOff();
    // While painting is switched off, the frame paint is swallowed.
    if (!mData->Painting)
        return 0;
    if (MaximizedMdiChild() || mBorderKind == kBorderNoCaption)
        return PassOn(WM_NCPAINT, wParam, lParam);
    PaintFrame();
    return 0;
}

LRESULT TWinSkinForm::OnNcActivate(WPARAM wParam, LPARAM lParam)
{
    mActive = wParam != 0;
    // The timer runs only for an active window that has already been activated once.
    EnableTimer(mActive && mActivated);
    // A caption-button hint is hidden when the window is deactivated.
    if (!mActive && mData->HintShown())
        mData->HideButtonHint();
    if (mFrameKind == kFrameMdi && mMdiClient)
        SendMessageW(mMdiClient, WM_NCACTIVATE, wParam, lParam);
    if (MdiChild())
        PassOn(WM_NCACTIVATE, wParam, lParam);
    if (!MaximizedMdiChild())
        PaintFrame();
    // Returning TRUE lets the activation change go ahead in every case.
    return TRUE;
}

// ---- activation and layout

void TWinSkinForm::Activate()
{
    // Runs once per painter; later WM_SKIN_ACTIVATE messages do nothing.
    if (mActivated)
        return;
    mActivated = true;
    // The system menu handle is remembered so that WM_INITMENUPOPUP can tell it apart from menu
    // bar popups.
    mSystemMenu = GetSystemMenu(mWnd, FALSE);
    // The client size is taken under the system's frame; the first layout grows the window so the
    // client keeps this size.
    GetClientRect(mWnd, &mRememberedClient);
    if (mForm)
        SkinFormControls(*this);
    else
        SkinForeignChildren(*this);
    if (mSkinState == ssWaiting && mFrameSkinned) {
        if (MdiChild()) {
            TSkinManage* manager = Manager();
            // A maximized MDI child gets no layout; instead a redraw is posted to the MDI client.
            if (mWindowState == kWindowMaximized && manager && manager->MdiClient())
                PostMessageW(manager->MdiClient(), WM_SKIN_REDRAW, reinterpret_cast<WPARAM>(mWnd), 0);
            else if (mWindowState == kWindowNormal) {
                FirstLayout(false);
                RebuildRegion();
            }
        } else if (!mChild && mBorderKind != kBorderNoCaption && mWindowState != kWindowMinimized) {
            FirstLayout(false);
            if (mWindowState == kWindowMaximized)
                ForceFrameChange();
            else
                RebuildRegion();
        } else if (!mChild && mBorderKind != kBorderNoCaption) {
            // Minimized: the layout waits for the window to come back, or it
            // would come back with its client cut by the skin's frame.
            mRememberedClient = RestoredClient();
            mLayoutAtRestore = true;
        }
    }
    // A window skinned while minimized, or one without caption, gets no
    // first layout; it is active all the same, or its frame would never be
    // painted.
    if (mSkinState != ssActive) {
        // Whatever happened above, the painter ends up active and tells the window it is skinned.
        FinishLayout();
        // Frame paints asked for before activation were answered with
        // nothing; a minimized window would stay black until restored.
        RedrawWindow(mWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
}

void TWinSkinForm::ForceFrameChange() { SetWindowPos(mWnd, nullptr, 0, 0, 0, 0, kFrameChangeFlags); }

void TWinSkinForm::FirstLayout(bool refresh)
{
    // A refresh keeps the current state, and only the first layout runs FinishLayout.
    if (!refresh)
        mSkinState = ssFirstLayout;
    if (mWindowState == kWindowMaximized)
        ForceFrameChange();
    else
        LayOutToClient(refresh);
    if (!refresh)
        FinishLayout();
}

// A window that lay wholly on its work area stays there when the skin's frame
// makes it larger: on a small screen the program opened it just inside, and
// a wider frame must not push its close button off the screen again. A
// window the user left partly outside keeps its place.
namespace {
void KeepOnWorkAreaWhenGrown(const RECT& before, TSize size, TPoint& at, UINT& flags)
{
    // Only a window that lay wholly on the work area before is kept on it.
    const RECT wasKept = KeepOnWorkArea(before);
    if (!EqualRect(&wasKept, &before))
        return;
    // The current position is used under SWP_NOMOVE, otherwise the one already chosen. If
    // KeepOnWorkArea moves the grown rectangle back in, SWP_NOMOVE is cleared so the new position
    // is applied.
    const TPoint from = (flags & SWP_NOMOVE) ? TPoint{static_cast<int>(before.left), static_cast<int>(before.top)} : at;
    const RECT placed{from.X, from.Y, from.X + size.Width, from.Y + size.Height};
    const RECT kept = KeepOnWorkArea(placed);
    if (EqualRect(&kept, &placed))
        return;
    at = {static_cast<int>(kept.left), static_cast<int>(kept.top)};
    flags &= ~SWP_NOMOVE;
}
} // namespace

void TWinSkinForm::LayOutToClient(bool refresh)
{
    // Dialog classes, reskins and refreshes measure the client now; otherwise the client
    // remembered in Activate is used.
    if (mDialogClass || mSkinState == ssReskinning || refresh)
        GetClientRect(mWnd, &mRememberedClient);
    const TSize client{mRememberedClient.right - mRememberedClient.left,
                       mRememberedClient.bottom - mRememberedClient.top};
    // FirstLayoutSize gives the window size that puts this client inside the skin's frame.
    TSize size = FirstLayoutSize(client, mMetrics);
    UINT flags = kFirstLayoutFlags;
    TPoint at;
    RECT before;
    GetWindowRect(mWnd, &before);
    if (mDialogClass && !refresh) {
        // A dialog is widened until its caption text fits. Its content moves right by ChildShift,
        // and the window is placed by KeepCentre around its old position.
        const int captionWidth = CaptionTextDevice().MeasureText(CaptionText(WindowText())).Width;
        const TDialogWidening widening = WidenForCaption(size.Width, captionWidth, CaptionTitleOf(*mData->Model.Title));
        if (widening.ChildShift > 0)
            ShiftContent(widening.ChildShift);
        size.Width = widening.Width;
        at = KeepCentre(TRect{before.left, before.top, before.right, before.bottom}, size);
        flags &= ~SWP_NOMOVE;
    }
    KeepOnWorkAreaWhenGrown(before, size, at, flags);
    SetWindowPos(mWnd, nullptr, at.X, at.Y, size.Width, size.Height, flags);
    // The new frame keeps the client's old pixels where the system can copy
    // them; drawn under the system's frame, they would stay beside what the
    // skin draws now (a box's OK button left a ghost of its edge).
    RedrawWindow(mWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

RECT TWinSkinForm::RestoredClient() const
{
    // A minimized window's client is empty; the one it comes back with is its
    // restored size less the system's frame, under which it was made.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(mWnd, &placement))
        return RECT{};
    RECT frame{};
    // The system's frame is computed for the remembered styles. For example, a normal width of 500
    // with a frame 16 wide leaves a 484-wide client; the result is never below 0.
    AdjustWindowRectEx(&frame, mStyle, GetMenu(mWnd) != nullptr, mExStyle);
    const RECT& normal = placement.rcNormalPosition;
    return RECT{0, 0, std::max(0L, (normal.right - normal.left) - (frame.right - frame.left)),
                std::max(0L, (normal.bottom - normal.top) - (frame.bottom - frame.top))};
}

void TWinSkinForm::ShiftContent(int shift)
{
    // Each direct child moves right by shift and keeps its top. With a shift of 20, a button at x
    // 100 moves to 120.
    for (HWND child = GetWindow(mWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, mWnd, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(child, nullptr, r.left + shift, r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING | SWP_NOOWNERZORDER);
    }
    // A framework box's message is a label without a window of its own; it
    // moves with the buttons, or it would keep its left margin while the
    // buttons went to the middle.
    if (mForm)
        for (TLabel* label : mForm->Labels())
            label->Left += shift;
}

void TWinSkinForm::FinishLayout()
{
    // Sent, not posted, so the window knows it is skinned before the after-skin event runs.
    SendMessageW(mWnd, WM_SKIN_SKINNED, 0, kSkinMagic);
    if (mForm && mData->OnAfterSkinForm)
        mData->OnAfterSkinForm(mForm, mWnd, mClassName);
    // Once active, the timer runs only if the window is active.
    mSkinState = ssActive;
    EnableTimer(mActive);
}

void TWinSkinForm::Refresh()
{
    // The form's colours are set again from the new skin.
    if (mFormHook.Installed())
        SetFormColours(true);
    RefreshControlPainters(*this);
    mSkinState = ssReskinning;
    if (mFrameSkinned) {
        if (mForm)
            SkinFormControls(*this);
        ReadSkin();
        // The refresh layout measures the client now and leaves the state at ssReskinning until
        // FinishLayout.
        FirstLayout(true);
        RebuildRegion();
    }
    FinishLayout();
}

// ---- form hook and MDI client

LRESULT TWinSkinForm::OnSetText(WPARAM wParam, LPARAM lParam)
{
    // The form handles the text first; a window that is not visible needs no repaint.
    const LRESULT result = mFormHook.CallSaved(WM_SETTEXT, wParam, lParam);
    if (!IsWindowVisible(mWnd))
        return result;
    TSkinManage* manager = Manager();
    // A maximized MDI child gets a redraw posted to the MDI client, a minimized window is painted
    // at once, and any other window has its frame recalculated.
    if (mWindowState == kWindowMaximized && manager && manager->MdiClient())
        PostMessageW(manager->MdiClient(), WM_SKIN_REDRAW, reinterpret_cast<WPARAM>(mWnd), 0);
    else if (mWindowState == kWindowMinimized)
        PaintFrame();
    else
        ForceFrameChange();
    return result;
}

LRESULT TWinSkinForm::FormHook(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const TDepthGuard depth(mDepth);
    switch (msg) {
    case WM_SETTEXT: return OnSetText(wParam, lParam);
    case WM_SKIN_CHANGED: Refresh(); return 0;
    case CM_DIALOGCHAR: {
        LRESULT result = 0;
        if (mButtons->Message(msg, wParam, lParam, result))
            return result;
        break;
    }
    case WM_SKIN_PAINTINTO:
        // The frame is painted into a given DC only when the magic value comes with it; returning
        // the magic value confirms a skinned frame.
        if (lParam != kSkinMagic)
            break;
        if (wParam)
            PaintFrame(reinterpret_cast<HDC>(wParam));
        return kSkinMagic;
    // The magic value is echoed only to a probe that carries it.
    case WM_SKIN_PROBE: return lParam == kSkinMagic ? kSkinMagic : 1;
    default: break;
    }
    return mFormHook.CallSaved(msg, wParam, lParam);
}

LRESULT TWinSkinForm::MdiClientMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto passOn = [&] { return mMdiSubclass.CallOld(msg, wParam, lParam); };
    TSkinManage* manager = Manager();
    switch (msg) {
    case WM_NCCALCSIZE:
        // Without xoMDIScrollbar, the MDI client loses its scroll bar styles before each size
        // calculation.
        if (!SkinSetHas(mData->Options, xoMDIScrollbar))
            SetWindowLongPtrW(mMdiClient, GWL_STYLE,
                              GetWindowLongPtrW(mMdiClient, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_HSCROLL | WS_VSCROLL));
        return passOn();
    case WM_MDIDESTROY: {
        const LRESULT result = passOn();
        // After a child is destroyed, the MDI buttons show only if the newly active child is
        // maximized.
        BOOL maximized = FALSE;
        const auto active = reinterpret_cast<HWND>(SendMessageW(mMdiClient, WM_MDIGETACTIVE, 0,
                                                                reinterpret_cast<LPARAM>(&maximized)));
        if (manager)
            manager->SetShowMdiButtons(active && maximized);
        return result;
    }
    case WM_MDITILE:
    case WM_MDICASCADE:
        // Tiling or cascading hides the MDI buttons.
        if (manager)
            manager->SetShowMdiButtons(false);
        return passOn();
    case WM_MDISETMENU: {
        const LRESULT result = passOn();
        // After the MDI client sets a menu, the window's menu bar is taken off again.
        SetMenu(mWnd, nullptr);
        return result;
    }
    case WM_SKIN_REDRAW:
        RedrawWindow(mMdiClient, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        return 0;
    case WM_NCDESTROY: {
        const LRESULT result = passOn();
        // The subclass is removed only after the old procedure has seen WM_NCDESTROY.
        mMdiSubclass.Remove();
        return result;
    }
    default: return passOn();
    }
}

} // namespace orlent
