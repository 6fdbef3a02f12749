/*
 * Gives a form's windows skin painters and keeps them in the form's ControlPainters list.
 * SkinFormControls and SkinForeignChildren are the entry points: each control is skipped if it is
 * already painted or answers WM_SKIN_QUERY, then offered to the application's handler, then
 * matched by class name and facts to a painter kind, and its children are visited by the rule that
 * choice returns. A TSkinControl hooks either the framework control's window method or the
 * window's procedure. It runs each message through Before, the old handler and After while
 * skinned, and passes messages straight on otherwise. ReskinScroll swaps one painter for a fresh
 * one, and ReleaseControlPainters drops them newest first.
 */
#include "skin/win/WinSubClass_win.h"

#include "base/AsciiText.h"
#include "skin/win/SkinButton_win.h"
#include "skin/win/SkinEdit_win.h"
#include "skin/manage/SkinMessages.h"
#include "skin/win/WinSkinData_win.h"
#include "skin/win/WinSkinForm_win.h"

#include <commctrl.h>

#include <algorithm>

namespace orlent {

// The portable choice of painters copies these values of the window system.
static_assert(kButtonTypeMask == BS_TYPEMASK && kButtonBitmap == BS_BITMAP && kButtonGroupBox == BS_GROUPBOX);
static_assert(kButtonOwnerDraw == BS_OWNERDRAW && kComboSimple == CBS_SIMPLE && kTabButtons == TCS_BUTTONS);

namespace {

// Longer class names are cut to 255 characters, since GetClassNameW keeps room for the terminating
// zero.
constexpr int kMaxClassName = 256;

std::wstring WindowClassName(HWND wnd)
{
    wchar_t name[kMaxClassName] = {};
    GetClassNameW(wnd, name, kMaxClassName);
    return name;
}

// Each UTF-16 unit is narrowed to one char, which leaves ASCII class names unchanged for the
// mapping tables.
std::string AsciiName(const std::wstring& name) { return std::string(name.begin(), name.end()); }

// Painted windows answer 1, as TSkinControl::Before and the popup painter do, so a window skinned
// by another layer is not taken twice.
bool AnswersSkinned(HWND wnd) { return SendMessageW(wnd, WM_SKIN_QUERY, 0, 0) == 1; }

TMappingSkin MappingSkin(const TSkinData& data)
{
    // Tab painters are only offered when the skin model has a non-empty tab image.
    return TMappingSkin{data.SkinControls, &data.Skin3rd, data.Model.Tabs && !data.Model.Tabs->Image.Empty()};
}

// The first matching cast wins; anything else is a plain windowed control.
TControlFamily FamilyOf(const TWinControl& control)
{
    if (dynamic_cast<const TButton*>(&control))
        return TControlFamily::PushButton;
    if (dynamic_cast<const TEdit*>(&control))
        return TControlFamily::Edit;
    if (dynamic_cast<const TForm*>(&control))
        return TControlFamily::Form;
    return TControlFamily::Windowed;
}

int PublishedInt(const TControl& control, std::string_view name, int missing)
{
    const auto text = control.PublishedProperty(name);
    // A property that is present but not a number reads as 0; an absent one gives `missing`, so an
    // absent NumButtons becomes -1.
    return text ? std::atoi(text->c_str()) : missing;
}

TSkinControl& Adopt(TWinSkinForm& form, std::unique_ptr<TSkinControl> painter)
{
    // The reference stays valid after the push, because the list holds unique_ptrs and moving them
    // does not move the painter.
    TSkinControl& ref = *painter;
    form.ControlPainters().push_back(std::move(painter));
    return ref;
}

void AttachForeign(TWinSkinForm& form, HWND wnd, TPainterKind kind)
{
    // A window reached twice, as a child and again as a component, keeps a single painter.
    if (!wnd || FindControlPainter(form, wnd))
        return;
    Adopt(form, CreateControlPainter(kind)).AttachWindow(form, wnd);
}

std::vector<HWND> DirectChildren(HWND parent)
{
    std::vector<HWND> children;
    // Only direct children, in z-order; deeper windows are reached through SkinControl and
    // VisitChildren recursing.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

void SkinControl(TWinSkinForm& form, TWinControl& control);

// A container's children: framework controls by the framework mapping,
// other windows by the foreign table.
void VisitChildren(TWinSkinForm& form, HWND parent, const TPainterChoice& choice)
{
    for (HWND child : DirectChildren(parent)) {
        // Visit recurses per child, EachPainter gives every child choice.ChildPainter, and
        // EachScrolled only those with a scroll-bar style.
        if (choice.Children == TChildRule::Visit) {
            if (TWinControl* control = TWinControl::FromHandle(child))
                SkinControl(form, *control);
            else
                ChooseForeignPainter(form, child);
        } else if (choice.Children == TChildRule::EachPainter) {
            AttachForeign(form, child, choice.ChildPainter);
        } else if (choice.Children == TChildRule::EachScrolled &&
                   (GetWindowLongW(child, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL))) {
            AttachForeign(form, child, choice.ChildPainter);
        }
    }
}

bool Skippable(TWinSkinForm& form, const TWinControl& control)
{
    HWND wnd = control.Handle();
    // A control without a handle, tagged with the skin's DisableTag, already in the list or
    // answering WM_SKIN_QUERY gets nothing.
    return !wnd || control.Tag == form.SkinData().DisableTag || FindControlPainter(form, wnd) || AnswersSkinned(wnd);
}

// The application's handler may bring a painter of its own for the control.
bool ApplicationPainter(TWinSkinForm& form, TWinControl& control, const std::string& className)
{
    TSkinData& data = form.SkinData();
    if (!data.OnSkinControl)
        return false;
    std::unique_ptr<TSkinControl> skinned;
    // The handler sees the class name upper-cased and either leaves `skinned` empty or hands over
    // a painter.
    data.OnSkinControl(&form, &data, form.Form(), &control, UpperCase(className), skinned);
    if (!skinned)
        return false;
    // Read before the move, because `skinned` is empty once Adopt has taken it.
    const bool colourFlag = skinned->ColourFlag();
    Adopt(form, std::move(skinned)).AttachControl(form, control, colourFlag);
    return true;
}

void SkinControl(TWinSkinForm& form, TWinControl& control)
{
    if (Skippable(form, control))
        return;
    // Computed once and shared by the application handler and the mapping.
    const std::string className = AsciiName(WindowClassName(control.Handle()));
    if (ApplicationPainter(form, control, className))
        return;
    const auto kind = control.PublishedProperty("Kind");
    // An absent Kind becomes an empty view and an absent NumButtons becomes -1.
    TControlFacts facts{className, FamilyOf(control), kind ? std::string_view(*kind) : std::string_view{},
                        PublishedInt(control, "NumButtons", -1)};
    const TPainterChoice choice = ChooseControlPainter(facts, MappingSkin(form.SkinData()));
    // Set before the painter attaches, so the control is already transparent when the first
    // repaint comes.
    if (choice.SetTransparent)
        control.SetPublishedProperty("Transparent", "True");
    if (choice.Painter != TPainterKind::None)
        Adopt(form, CreateControlPainter(choice.Painter)).AttachControl(form, control, choice.ColourFlag);
    // Children are visited even when the control itself gets no painter.
    if (choice.Children != TChildRule::None)
        VisitChildren(form, control.Handle(), choice);
}

} // namespace

// ---- TSkinControl

TSkinControl::TSkinControl(TPainterKind kind) : mKind(kind) {}

TSkinControl::~TSkinControl()
{
    // GuardedCall keeps a failing Detach from throwing out of the destructor; Restore then always
    // takes the hooks out.
    if (mAttached && mSkinned)
        GuardedCall([&] {
            Detach();
            return 0;
        });
    Restore();
}

void TSkinControl::Register(TWinSkinForm& frame, HWND wnd)
{
    // Shared by both attach paths; mData is taken from the frame, so painters follow the frame's
    // skin data.
    mFrame = &frame;
    mData = &frame.SkinData();
    mWnd = wnd;
    mClassName = WindowClassName(wnd);
}

void TSkinControl::AttachControl(TWinSkinForm& frame, TWinControl& control, bool colourFlag)
{
    // A second attach of the same painter is ignored.
    if (mAttached)
        return;
    Register(frame, control.Handle());
    mControl = &control;
    mColourFlag = colourFlag;
    // A framework control gets its window method hooked; PassOn uses mControl to pick this hook
    // over the subclass.
    mMethod.Install(control, [this](UINT msg, WPARAM wParam, LPARAM lParam) { return Message(msg, wParam, lParam); });
    if (mColourFlag) {
        // ParentBackground is switched off and the colour saved before the skin colour goes on, so
        // Detach can put both back.
        SwitchParentBackground(true);
        mSavedColour = control.Color;
        SkinColour();
    }
    mAttached = true;
    mLifeState = kControlAttached;
    OnAttached();
    InvalidateRect(mWnd, nullptr, TRUE);
}

void TSkinControl::AttachWindow(TWinSkinForm& frame, HWND wnd)
{
    if (mAttached)
        return;
    Register(frame, wnd);
    mEnabled = true;
    // A foreign window has no framework object, so its window procedure is subclassed instead.
    mSubclass.Install(wnd, [this](UINT msg, WPARAM wParam, LPARAM lParam) { return Message(msg, wParam, lParam); });
    mAttached = true;
    mLifeState = kControlAttached;
    OnAttached();
    InvalidateRect(mWnd, nullptr, TRUE);
}

void TSkinControl::Detach()
{
    if (!mSkinned)
        return;
    mSkinned = false;
    // After WM_NCDESTROY the control's colour and properties are left alone, as they are for
    // painters without the colour flag.
    if (mLifeState == kControlWindowDestroyed || !mColourFlag || !mControl)
        return;
    SwitchParentBackground(false);
    mControl->Color = mSavedColour;
}

// Puts back what attaching replaced, unless another layer came after us: then
// our link stays in its chain and only forwards.
void TSkinControl::Restore()
{
    mMethod.Remove();
    mSubclass.Remove();
    mAttached = false;
}

void TSkinControl::SwitchParentBackground(bool attaching)
{
    // With xoParentBackGround set, ParentBackground is never touched; otherwise it is only turned
    // off when it read "true" in any case, and only that case is turned back on.
    if (SkinSetHas(mData->Options, xoParentBackGround) || !mControl)
        return;
    if (attaching) {
        const auto value = mControl->PublishedProperty("ParentBackground");
        mParentBackground = value && LowerCase(*value) == "true";
        if (mParentBackground)
            mControl->SetPublishedProperty("ParentBackground", "False");
    } else if (mParentBackground) {
        mControl->SetPublishedProperty("ParentBackground", "True");
    }
}

void TSkinControl::SkinColour()
{
    if (mControl)
        mControl->Color = mData->Model.Colour(scButtonFace);
}

void TSkinControl::RefreshSkin()
{
    if (mColourFlag)
        SkinColour();
    Repaint();
}

void TSkinControl::Repaint()
{
    InvalidateRect(mWnd, nullptr, TRUE);
    UpdateWindow(mWnd);
}

LRESULT TSkinControl::PassOn(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (mControl)
        return mMethod.CallSaved(msg, wParam, lParam);
    return mSubclass.CallOld(msg, wParam, lParam);
}

LRESULT TSkinControl::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SKIN_SETSKINNED) {
        // A positive wParam skins and zero or negative unskins; while unskinned even WM_SKIN_QUERY
        // goes through to the old handler.
        mSkinned = static_cast<INT_PTR>(wParam) > 0;
        if (mSkinned)
            Repaint();
        return 0;
    }
    if (!mSkinned)
        return PassOn(msg, wParam, lParam);
    LRESULT result = 0;
    // Before returns false when it has already set the result; otherwise the old handler runs and
    // After follows.
    if (Before(msg, wParam, lParam, result)) {
        result = PassOn(msg, wParam, lParam);
        After(msg, wParam, lParam, result);
    }
    return result;
}

bool TSkinControl::Before(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_NCDESTROY:
        mLifeState = kControlWindowDestroyed;
        // The window finishes its own destruction first; the destroyed state then keeps Detach
        // from touching the control.
        result = PassOn(msg, wParam, lParam);
        Detach();
        return false;
    case WM_SKIN_QUERY:
        result = 1;
        return false;
    default:
        return true;
    }
}

void TSkinControl::After(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
        Repaint();
        break;
    case WM_PAINT:
        // The skin frame is drawn over what the system just painted, using the DC the message
        // carried.
        PaintFrame(reinterpret_cast<HDC>(wParam));
        break;
    default:
        break;
    }
}

void TSkinControl::PaintFrame(HDC dc)
{
    RECT r;
    if (!GetWindowRect(mWnd, &r))
        return;
    // Window-relative: a window at (100,50)-(180,75) gives {0,0,80,25}.
    const RECT local{0, 0, r.right - r.left, r.bottom - r.top};
    const TPaintDC target(mWnd, dc);
    // Any std::exception from Paint is swallowed, so the message still returns the old handler's
    // result.
    try {
        Paint(target.get(), local);
    } catch (const std::exception&) {
        // A painting failure leaves the control as the system drew it.
    }
}

void TSkinControl::PaintClient(WPARAM wParam)
{
    RECT r;
    GetWindowRect(mWnd, &r);
    const RECT local{0, 0, r.right - r.left, r.bottom - r.top};
    // Same rectangle, but drawn through a client-area DC.
    const TClientPaintDC dc(mWnd, reinterpret_cast<HDC>(wParam));
    try {
        Paint(dc.get(), local);
    } catch (const std::exception&) {
        // As above: the control keeps what the system drew.
    }
}

// ---- Choosing and keeping painters

std::unique_ptr<TSkinControl> CreateControlPainter(TPainterKind kind)
{
    switch (kind) {
    // Button and Edit have their own painters; every other kind is a plain TSkinControl that
    // remembers its kind.
    case TPainterKind::Button: return std::make_unique<TSkinButton>();
    case TPainterKind::Edit: return std::make_unique<TSkinEdit>();
    default: return std::make_unique<TSkinControl>(kind);
    }
}

TSkinControl* FindControlPainter(TWinSkinForm& form, HWND wnd)
{
    auto& list = form.ControlPainters();
    // The search runs from the newest end, so the last painter attached to a handle is found
    // first.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->Handle() == wnd)
            return it->get();
    return nullptr;
}

void SkinFormControls(TWinSkinForm& form)
{
    TForm* owner = form.Form();
    if (!owner)
        return;
    // Components come first and the tab order second; Skippable keeps a control met in both from
    // being painted twice.
    for (const auto& component : owner->Components())
        if (auto* control = dynamic_cast<TWinControl*>(component.get()))
            SkinControl(form, *control);
    for (TWinControl* control : owner->TabOrderedControls())
        SkinControl(form, *control);
}

void SkinForeignChildren(TWinSkinForm& form)
{
    // Only windows with WS_CHILD style; owned top-level windows are left out.
    for (HWND child : DirectChildren(form.Handle()))
        if (GetWindowLongW(child, GWL_STYLE) & WS_CHILD)
            ChooseForeignPainter(form, child);
}

bool ChooseForeignPainter(TWinSkinForm& form, HWND child)
{
    if (FindControlPainter(form, child))
        return false;
    const std::wstring className = WindowClassName(child);
    const auto style = static_cast<std::uint32_t>(GetWindowLongW(child, GWL_STYLE));
    const TPainterChoice choice = ChooseForeignPainter(AsciiName(className), style, form.SkinData().SkinControls);
    bool attached = false;
    if (choice.Painter != TPainterKind::None) {
        // With FirstChild the painter goes on the window's first child; a window with no child
        // gets none.
        HWND target = choice.FirstChild ? GetWindow(child, GW_CHILD) : child;
        // Checked before attaching, so the result is true only when a new painter was added.
        attached = target && !FindControlPainter(form, target);
        AttachForeign(form, target, choice.Painter);
    }
    // Panels of other programs take the skin colour through their own
    // framework, which this one cannot reach; they keep theirs.
    if (choice.Children != TChildRule::None)
        VisitChildren(form, child, choice);
    return attached;
}

void RefreshControlPainters(TWinSkinForm& form)
{
    for (auto& painter : form.ControlPainters())
        painter->RefreshSkin();
}

void ReleaseControlPainters(TWinSkinForm& form)
{
    auto& list = form.ControlPainters();
    // Popping from the back destroys painters in the reverse order they were attached, so each
    // hook is removed after the ones layered over it.
    while (!list.empty())
        list.pop_back();
}

void ReskinScroll(TWinSkinForm& form, HWND wnd)
{
    auto& list = form.ControlPainters();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TSkinControl* painter = it->get();
        if (painter->Handle() != wnd)
            continue;
        // A list view keeps its list-view painter; any other kind is replaced by a scroll-bar
        // painter.
        const TPainterKind kind = painter->Kind() == TPainterKind::ListView ? TPainterKind::ListView
                                                                            : TPainterKind::Scrollbar;
        // Taken before the erase, which destroys the old painter and takes out its hook before the
        // fresh one installs.
        TWinControl* control = painter->Control();
        // std::next(it).base() is the forward iterator to the same element the reverse iterator
        // points at.
        list.erase(std::next(it).base());
        auto fresh = CreateControlPainter(kind);
        if (control)
            Adopt(form, std::move(fresh)).AttachControl(form, *control, false);
        else
            Adopt(form, std::move(fresh)).AttachWindow(form, wnd);
        // Only the newest painter for that handle is replaced.
        return;
    }
}

} // namespace orlent
