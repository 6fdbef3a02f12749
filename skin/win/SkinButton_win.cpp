#include "skin/win/SkinButton_win.h"

#include "base/AsciiText.h"
#include "skin/win/SkinGdi_win.h"
#include "skin/win/SkinManage_win.h"
#include "skin/win/WinSkinData_win.h"

#include "forms/WinText_win.h"

namespace orlent {

namespace {

constexpr UINT kButtonTextFormat = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;

void TrackLeave(HWND wnd)
{
    // Looked up by the manager: a system without it never reports the mouse leaving.
    if (auto track = OptionalUser32().TrackMouseEvent) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, wnd, 0};
        track(&tme);
    }
}

bool CursorOver(HWND wnd)
{
    POINT cursor;
    return GetCursorPos(&cursor) && WindowFromPoint(cursor) == wnd;
}

} // namespace

void TSkinButton::OnAttached()
{
    mTransparent = (Control() && Control()->Tag == kTransparentButtonTag) ||
                   SkinSetHas(Data().Options, xoTransparent);
}

bool TSkinButton::IsDefault() const
{
    if (Control()) {
        const auto value = Control()->PublishedProperty("Default");
        return value && LowerCase(*value) == "true";
    }
    // A foreign button publishes nothing; its default look is its style.
    return (GetWindowLongW(Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void TSkinButton::Feed(TButtonEvent event)
{
    const bool enabled = IsWindowEnabled(Handle()) != FALSE;
    const unsigned effect = mState.Feed(event, enabled, GetFocus() == Handle());
    if (effect & beFocus)
        SetFocus(Handle());
    if (effect & beTrackLeave)
        TrackLeave(Handle());
    if (effect & beRepaint)
        PaintFrame();
    if (effect & beClick)
        RaiseClick();
}

void TSkinButton::RaiseClick()
{
    if (TWinControl* control = Control()) {
        control->Click();
        return;
    }
    const std::wstring& cls = ClassName();
    const auto id = ForeignClickId(std::string(cls.begin(), cls.end()),
                                   static_cast<std::uintptr_t>(GetDlgCtrlID(Handle())));
    PostMessageW(GetParent(Handle()), WM_COMMAND, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(Handle()));
}

bool TSkinButton::Before(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // A skin without a button image would leave the button blank: the
    // control paints itself then.
    if ((msg == WM_PAINT || msg == WM_ERASEBKGND) && Data().Model.Buttons->Image.Empty())
        return TSkinControl::Before(msg, wParam, lParam, result);
    switch (msg) {
    case WM_PAINT:
        PaintClient(wParam);
        return false;
    case WM_ERASEBKGND:
        result = 1;
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The framework's controls have no mouse-down handler of their own
        // to hand the press to; the control itself must not see it, or it
        // would take the capture and raise a second click.
        Feed(TButtonEvent::LButtonDown);
        return false;
    default:
        return TSkinControl::Before(msg, wParam, lParam, result);
    }
}

void TSkinButton::After(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_SETTEXT:
        PaintFrame();
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            Feed(TButtonEvent::SpaceDown);
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE)
            Feed(TButtonEvent::SpaceUp);
        break;
    case WM_MOUSEMOVE:
        Feed(TButtonEvent::MouseMove);
        // A move that arrives once the cursor is elsewhere (queued before it
        // left, or sent for a window appearing under a stale position) would
        // leave the hover look on: the leave notice is only promised while
        // the cursor is over the button.
        if (!CursorOver(Handle()))
            Feed(TButtonEvent::MouseLeave);
        break;
    case WM_LBUTTONUP:
        Feed(TButtonEvent::LButtonUp);
        break;
    case WM_MOUSELEAVE:
        Feed(TButtonEvent::MouseLeave);
        break;
    case WM_KILLFOCUS:
        Feed(TButtonEvent::FocusLost);
        TSkinControl::After(msg, wParam, lParam, result);
        break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        Feed(TButtonEvent::CaptureLost);
        break;
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case WM_UPDATEUISTATE:
        // The system button draws itself straight to the screen on these
        // (pressed look, default border, focus cues); the skin goes back on top.
        PaintFrame();
        break;
    default:
        TSkinControl::After(msg, wParam, lParam, result);
        break;
    }
}

TSkinButton::TWork::TWork(int width, int height)
    : Dib(width, height), DC(CreateCompatibleDC(nullptr)), Select(DC.get(), Dib.Handle())
{
}

TSkinButton::TSkinButton() : TSkinControl(TPainterKind::Button) {}
TSkinButton::~TSkinButton() = default;

void TSkinButton::Background(int width, int height)
{
    if (!mTransparent) {
        mFace.SetSize(width, height);
        mFace.Fill(ResolveColour(Data().Model.Colour(scButtonFace)));
        return;
    }
    // The parent paints itself into the bitmap as if the button were not there.
    HWND parent = GetParent(Handle());
    RECT bounds;
    GetWindowRect(Handle(), &bounds);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    HDC dc = mWork->DC.get();
    const int saved = SaveDC(dc);
    SetViewportOrgEx(dc, -bounds.left, -bounds.top, nullptr);
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageW(parent, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
    mFace = mWork->Dib.ToBitmap();
}

void TSkinButton::DrawCaption(HDC dc, int width, int height, int frame, bool focused)
{
    TControl* control = Control();
    HFONT font = control ? control->FontHandle() : reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
    SelectGuard selectFont(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    const TColor base = control ? static_cast<TColor>(ColorToRGB(control->Font.Color))
                                : ResolveColour(Data().Model.Colour(scButtonText));
    const TColor colour = ButtonTextColour(*Data().Model.Buttons, frame, Enabled(), ResolveColour(base),
                                           static_cast<TColor>(GetSysColor(COLOR_GRAYTEXT)));
    SetTextColor(dc, static_cast<COLORREF>(colour));

    mCaption = ButtonCaption(WindowTextOf(Handle()));
    RECT measure{0, 0, ButtonMeasureWidth(width), 0};
    DrawTextW(dc, mCaption.c_str(), -1, &measure, kButtonTextFormat | DT_NOCLIP | DT_CALCRECT);
    const TButtonTextLayout layout = LayoutButtonText(width, height, {measure.right, measure.bottom});
    RECT text{layout.TextRect.Left, layout.TextRect.Top, layout.TextRect.Right, layout.TextRect.Bottom};
    const bool rtl = (GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, mCaption.c_str(), -1, &text, kButtonTextFormat | (rtl ? DT_RTLREADING : 0));
    SetBkMode(dc, OPAQUE);
    if (focused && !SkinSetHas(Data().Options, xoNoFocusRect)) {
        const RECT focus{layout.FocusRect.Left, layout.FocusRect.Top, layout.FocusRect.Right, layout.FocusRect.Bottom};
        DrawFocusRect(dc, &focus);
    }
}

void TSkinButton::Paint(HDC dc, const RECT& rect)
{
    const TDataSkinButton& skin = *Data().Model.Buttons;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (skin.Image.Empty() || width <= 0 || height <= 0)
        return;
    SetEnabled((GetWindowLongW(Handle(), GWL_STYLE) & WS_DISABLED) == 0);
    const bool focused = GetFocus() == Handle();
    const TButtonLook look{Enabled(), mState.Pressed, mState.MouseOver, focused, IsDefault()};
    const int frame = ButtonFrame(look);
    mLastFrame = frame;

    // The work bitmap is kept while the button keeps its size.
    if (!mWork || mWork->Dib.Width() != width || mWork->Dib.Height() != height)
        mWork = std::make_unique<TWork>(width, height);
    Background(width, height);
    ComposeButtonFace(mFace, skin, frame, nullptr);
    HDC canvas = mWork->DC.get();
    PaintBitmap(canvas, 0, 0, mFace);
    DrawCaption(canvas, width, height, frame, focused);
    BitBlt(dc, rect.left, rect.top, width, height, canvas, 0, 0, SRCCOPY);
}

} // namespace orlent
