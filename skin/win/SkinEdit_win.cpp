/*
 * Paints an edit box's skinned border after the control has painted itself. After sends paint and
 * non-client paint to BorderPaint and print to PrintPaint, and answers the skin's print-into
 * request by passing WM_PAINT on with the given context. Both paint paths compare window and
 * client sizes to decide whether to frame at all. They draw with two brushes made on attach and
 * again on each skin refresh. Border painting also gives an up-down child a painter of its own,
 * owned by the form painter's list.
 */
#include "skin/win/SkinEdit_win.h"

#include "skin/manage/SkinMessages.h"
#include "skin/win/WinSkinData_win.h"
#include "skin/win/WinSkinForm_win.h"

namespace orlent {

namespace {

struct TWindowSizes {
    int windowWidth, windowHeight, clientWidth, clientHeight;
};

// Client rectangles start at 0,0, so their right and bottom are the client size; a 120x24 edit
// with a 2-pixel edge gives 120, 24, 116, 20.
TWindowSizes SizesOf(HWND wnd)
{
    RECT window{}, client{};
    GetWindowRect(wnd, &window);
    GetClientRect(wnd, &client);
    return {window.right - window.left, window.bottom - window.top, client.right, client.bottom};
}

} // namespace

void TSkinEdit::OnAttached() { CreateBrushes(); }

void TSkinEdit::CreateBrushes()
{
    mShadow.reset(CreateSolidBrush(static_cast<COLORREF>(ResolveColour(Data().Model.Colour(scButtonShadow)))));
    mWhite.reset(CreateSolidBrush(static_cast<COLORREF>(clWhite)));
}

void TSkinEdit::RefreshSkin()
{
    CreateBrushes();
    TSkinControl::RefreshSkin();
}

void TSkinEdit::FindSpin()
{
    // Stops once a spin painter exists or the skin leaves spin controls out; otherwise the first
    // direct child of a spin class gets one.
    if (mSpin || !SkinSetHas(Data().SkinControls, xcSpin))
        return;
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[256] = {};
        GetClassNameW(child, name, 256);
        const std::wstring wide = name;
        if (!IsSpinClass(std::string(wide.begin(), wide.end())))
            continue;
        auto painter = CreateControlPainter(TPainterKind::UpDown);
        // mSpin only borrows the painter; the frame's list owns it from the next line on.
        mSpin = painter.get();
        Frame()->ControlPainters().push_back(std::move(painter));
        mSpin->AttachWindow(*Frame(), child);
        return;
    }
}

void TSkinEdit::BorderPaint(HDC given)
{
    FindSpin();
    const TWindowSizes s = SizesOf(Handle());
    if (!EditHasBorder(s.windowWidth, s.windowHeight, s.clientWidth, s.clientHeight))
        return;
    TPaintDC dc(Handle(), given);
    // The outermost line is the shadow, the two inside it white.
    const TEditBorder lines = EditBorderLines(s.windowWidth, s.windowHeight, 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TRect& t = lines[i].Rect;
        const RECT r{t.Left, t.Top, t.Right, t.Bottom};
        // The brush is chosen by index, so the order of the lines from EditBorderLines decides
        // which one is the shadow.
        FrameRect(dc.get(), &r, i == 0 ? mShadow.get() : mWhite.get());
    }
}

void TSkinEdit::PrintPaint(HDC given)
{
    const TWindowSizes s = SizesOf(Handle());
    if (!EditPrintFramed(s.windowWidth, s.windowHeight, s.clientWidth, s.clientHeight))
        return;
    TPaintDC dc(Handle(), given);
    const RECT outer{0, 0, s.windowWidth, s.windowHeight};
    const RECT inner{1, 1, s.windowWidth - 1, s.windowHeight - 1};
    FrameRect(dc.get(), &inner, static_cast<HBRUSH>(GetCurrentObject(dc.get(), OBJ_BRUSH)));
    FrameRect(dc.get(), &outer, mShadow.get());
}

void TSkinEdit::After(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_PAINT:
    case WM_NCPAINT:
        // The border also goes back after the system repainted the frame
        // alone (a sunken edge it would otherwise leave on top).
        BorderPaint(msg == WM_PAINT ? reinterpret_cast<HDC>(wParam) : nullptr);
        break;
    case WM_PRINT:
        PrintPaint(reinterpret_cast<HDC>(wParam));
        break;
    case WM_SKIN_PRINTINTO:
        // Answers only when the skin's magic and a context come with it; echoing the magic tells
        // the sender the edit painted into that context.
        if (lParam == kSkinMagic && wParam) {
            PassOn(WM_PAINT, wParam, 0);
            result = kSkinMagic;
        }
        break;
    default:
        TSkinControl::After(msg, wParam, lParam, result);
        break;
    }
}

} // namespace orlent
