/*
 * Builds the framework's controls and ties them to their windows. Components own their children
 * and are created by class name from a factory table. Each property a form file names passes down
 * the SetProperty chain, from the most derived class to TComponent, which raises EReadError for a
 * name none of them knows. A window control registers a superclass of a system class, creates its
 * window and is found again from the window through a window property. ControlWindowProc sends
 * each message through the control's replaceable WindowProc, which TWndMethodHook can wrap and
 * unwrap.
 */
#include "forms/Controls_win.h"

#include "forms/Forms_win.h"
#include "forms/WinText_win.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <map>

namespace orlent {

// The name carries the module handle and the thread id, each as eight hex digits, and is built
// once, on the first call.
const wchar_t* ControlPropName()
{
    static const std::wstring name = [] {
        wchar_t text[32];
        swprintf(text, 32, L"ControlOfs%.8X%.8X",
                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr))),
                 static_cast<unsigned>(GetCurrentThreadId()));
        return std::wstring(text);
    }();
    return name.c_str();
}

namespace {

// Read at static initialization, so every control in the module stores and finds its object under
// the one name.
const wchar_t* const kObjectProp = ControlPropName();

// While a window is being created its first messages arrive before the
// object could attach itself; they go to the object being created.
thread_local TWinControl* tCreating = nullptr;

// The standard controls are known from the start, so a class registered
// before the first form is read does not hide them.
std::map<std::string, TComponentFactory, std::less<>>& ComponentClasses()
{
    // std::less<> lets a string_view key look a class up without building a std::string.
    static std::map<std::string, TComponentFactory, std::less<>> classes{
        {"TButton", [](TComponent* o) -> TComponent* { return new TButton(o); }},
        {"TEdit", [](TComponent* o) -> TComponent* { return new TEdit(o); }},
        {"TLabel", [](TComponent* o) -> TComponent* { return new TLabel(o); }},
    };
    return classes;
}

struct ClassInfo {
    WNDPROC baseProc;
};

// Registers our class name as a superclass of a system control class (or of
// a plain window when `base` is null) and returns the base window procedure.
WNDPROC RegisterFrameworkClass(const wchar_t* name, const wchar_t* base)
{
    // Each name is registered once; a later call with the same name returns the first base
    // procedure, whatever base it passes.
    static std::map<std::wstring, WNDPROC> registered;
    if (auto it = registered.find(name); it != registered.end())
        return it->second;
    WNDCLASSEXW wc{sizeof wc};
    WNDPROC baseProc = DefWindowProcW;
    // With a known system class its class data is copied, so the superclass keeps that control's
    // behaviour, and its procedure becomes the fallback; otherwise a blank class with double-click
    // messages and the arrow cursor.
    if (base && GetClassInfoExW(nullptr, base, &wc)) {
        baseProc = wc.lpfnWndProc;
    } else {
        wc = WNDCLASSEXW{sizeof wc};
        wc.style = CS_DBLCLKS;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    }
    wc.cbSize = sizeof wc;
    // Every framework class routes its messages through ControlWindowProc, which passes them on to
    // the base procedure returned here.
    wc.lpfnWndProc = ControlWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    wc.hbrBackground = nullptr;
    RegisterClassExW(&wc);
    registered.emplace(name, baseProc);
    return baseProc;
}

// Only TButton and TEdit map to system classes; every other name gets a plain window class.
const wchar_t* SystemBaseClass(const wchar_t* ours)
{
    if (wcscmp(ours, L"TButton") == 0)
        return L"BUTTON";
    if (wcscmp(ours, L"TEdit") == 0)
        return L"EDIT";
    return nullptr;
}

[[noreturn]] void UnknownProperty(const TComponent& c, std::string_view name)
{
    // The message names component and property, e.g. "Error reading Button1.Foo: Property Foo does
    // not exist".
    throw EReadError("Error reading " + c.Name + "." + std::string(name) + ": Property " + std::string(name) +
                     " does not exist");
}

TColor ColorFromIdent(std::string_view ident)
{
    static const std::map<std::string_view, TColor> colours = {
        {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText}, {"clWindow", clWindow},
        {"clBlue", clBlue},       {"clBlack", 0},                 {"clWhite", 0x00FFFFFF},
        {"clRed", 0x000000FF},    {"clNavy", 0x00800000},
    };
    // An identifier outside this table raises EReadError.
    auto it = colours.find(ident);
    if (it == colours.end())
        throw EReadError("Invalid property value: " + std::string(ident));
    return it->second;
}

TColor ColorFromProp(const TPropValue& prop)
{
    // A colour is either an integer, taken as it stands, or an identifier looked up in the table.
    if (std::holds_alternative<long long>(prop.value))
        return static_cast<TColor>(prop.Int());
    return ColorFromIdent(prop.Text());
}

} // namespace

COLORREF ColorToRGB(TColor color)
{
    // A value with all the clSystemColor bits set names a system colour, whose current RGB is
    // asked for on each call; any other value is used as a COLORREF.
    if ((color & clSystemColor) == clSystemColor)
        return GetSysColor(SysColourIndex(color));
    return static_cast<COLORREF>(color);
}

// Each accessor returns the value only when it holds that type; otherwise the error names the
// property.
long long TPropValue::Int() const
{
    if (auto* v = std::get_if<long long>(&value))
        return *v;
    throw EReadError("Invalid property value for " + std::string(name));
}

bool TPropValue::Bool() const
{
    if (auto* v = std::get_if<bool>(&value))
        return *v;
    throw EReadError("Invalid property value for " + std::string(name));
}

std::string_view TPropValue::Text() const
{
    if (auto* v = std::get_if<std::string_view>(&value))
        return *v;
    throw EReadError("Invalid property value for " + std::string(name));
}

// ---- TComponent

TComponent::TComponent(TComponent* owner) : mOwner(owner)
{
    // The owner holds the new component in mComponents and destroys it with itself.
    if (owner)
        owner->mComponents.emplace_back(this);
}

TComponent::~TComponent()
{
    // Owned components go first, newest first, while the owner still exists.
    while (!mComponents.empty()) {
        // Moved out and popped before it is destroyed, so a child's destructor never finds itself
        // still in the owner's list.
        auto last = std::move(mComponents.back());
        mComponents.pop_back();
        last.reset();
    }
}

void TComponent::SetProperty(const TPropValue& prop)
{
    // The end of the SetProperty chain: Name and Tag are the only properties every component
    // takes.
    if (prop.name == "Name") {
        Name = std::string(prop.Text());
        return;
    }
    if (prop.name == "Tag") {
        Tag = static_cast<int>(prop.Int());
        return;
    }
    UnknownProperty(*this, prop.name);
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    // Searches direct children only, by exact name; with duplicate names the first added wins.
    for (const auto& c : mComponents)
        if (c->Name == name)
            return c.get();
    return nullptr;
}

void RegisterComponentClass(std::string_view className, TComponentFactory factory)
{
    // Registering a name again replaces its factory, the built-in ones included.
    ComponentClasses().insert_or_assign(std::string(className), std::move(factory));
}

TComponent* CreateComponentOfClass(std::string_view className, TComponent* owner)
{
    auto& classes = ComponentClasses();
    auto it = classes.find(className);
    if (it == classes.end())
        throw EClassNotFound("Class " + std::string(className) + " not found");
    // The new component hands itself to owner in its constructor; with a null owner no component
    // holds it.
    return it->second(owner);
}

// ---- TFont

bool TFont::SetProperty(const TPropValue& prop)
{
    // False for a name outside these, so TControl::SetProperty tries the next rule; Font.Charset
    // takes DEFAULT_CHARSET or an integer.
    if (prop.name == "Font.Name")
        Name = Utf8ToWide(prop.Text());
    else if (prop.name == "Font.Height")
        Height = static_cast<int>(prop.Int());
    else if (prop.name == "Font.Color")
        Color = ColorFromProp(prop);
    else if (prop.name == "Font.Charset")
        Charset = prop.Text() == "DEFAULT_CHARSET" ? DEFAULT_CHARSET : static_cast<int>(prop.Int());
    else if (prop.name == "Font.Style") {
        // Substring tests on the set's text: "[fsBold, fsItalic]" sets Bold and Italic and clears
        // Underline.
        const auto style = prop.Text();
        Bold = style.find("fsBold") != std::string_view::npos;
        Italic = style.find("fsItalic") != std::string_view::npos;
        Underline = style.find("fsUnderline") != std::string_view::npos;
    } else
        return false;
    return true;
}

UniqueFont TFont::Create() const
{
    return UniqueFont(CreateFontW(Height, 0, 0, 0, Bold ? FW_BOLD : FW_NORMAL, Italic, Underline, FALSE,
                                  static_cast<BYTE>(Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH, Name.c_str()));
}

// ---- TControl

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    // A control owned by another control starts with a copy of its font.
    if (auto* form = dynamic_cast<TControl*>(owner))
        Font = form->Font;
}

// Null when the owner is not a form, e.g. a control owned by another control.
TForm* TControl::ParentForm() const { return dynamic_cast<TForm*>(Owner()); }

void TControl::SetProperty(const TPropValue& prop)
{
    const auto& n = prop.name;
    if (n == "Left")
        Left = static_cast<int>(prop.Int());
    else if (n == "Top")
        Top = static_cast<int>(prop.Int());
    else if (n == "Width")
        Width = static_cast<int>(prop.Int());
    else if (n == "Height")
        Height = static_cast<int>(prop.Int());
    else if (n == "Caption")
        Caption = Utf8ToWide(prop.Text());
    else if (n == "Color")
        Color = ColorFromProp(prop);
    else if (n == "ParentFont")
        ParentFont = prop.Bool();
    else if (n == "Cursor")
        Cursor = prop.Text() == "crHandPoint" ? crHandPoint : crDefault;
    else if (n == "OnClick") {
        // A form has no parent form, so its own OnClick is resolved on itself; the name becomes a
        // method when the property is read.
        auto* form = ParentForm() ? ParentForm() : dynamic_cast<TForm*>(this);
        OnClick = form->FindNotifyMethod(prop.Text());
    } else if (Font.SetProperty(prop)) {
        ParentFont = false;
        FontChanged();
    } else
        TComponent::SetProperty(prop);
}

// Color and Tag are readable by name, as decimal text; derived classes answer theirs before
// falling back here.
std::optional<std::string> TControl::PublishedProperty(std::string_view name) const
{
    if (name == "Color")
        return std::to_string(Color);
    if (name == "Tag")
        return std::to_string(Tag);
    return std::nullopt;
}

bool TControl::SetPublishedProperty(std::string_view name, std::string_view value)
{
    if (name != "Color")
        return false;
    // std::stol throws std::invalid_argument or std::out_of_range for text it cannot read, leaving
    // Color unchanged.
    Color = static_cast<TColor>(std::stol(std::string(value)));
    return true;
}

static std::string BoolText(bool value) { return value ? "True" : "False"; }

void TControl::Click()
{
    if (OnClick)
        OnClick();
}

// MulDiv multiplies in 64 bits and rounds to the nearest integer.
static int ScaleEdge(int value, int multiplier, int divider) { return MulDiv(value, multiplier, divider); }

void TControl::ScaleBy(int multiplier, int divider, int screenPixelsPerInch)
{
    // Edges are scaled rather than sizes, so controls sharing an edge still share it after
    // rounding: at 3/2, Left 1 and Width 1 give Left 2 and right 3, Width 1.
    const int right = ScaleEdge(Left + Width, multiplier, divider);
    const int bottom = ScaleEdge(Top + Height, multiplier, divider);
    Left = ScaleEdge(Left, multiplier, divider);
    Top = ScaleEdge(Top, multiplier, divider);
    Width = right - Left;
    Height = bottom - Top;
    if (!ParentFont) {
        // A control with its own font scales the font's point size.
        const int points = MulDiv(-Font.Height, 72, screenPixelsPerInch);
        Font.Height = -MulDiv(MulDiv(points, multiplier, divider), screenPixelsPerInch, 72);
        FontChanged();
    }
}

HFONT TControl::FontHandle()
{
    // Made on first use and kept in mFont for later calls.
    if (!mFont)
        mFont = Font.Create();
    return mFont.get();
}

// ---- TWinControl

LRESULT CALLBACK ControlWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Until Attach runs, the window's first messages find no property; the object this thread is
    // creating is attached then.
    auto* control = static_cast<TWinControl*>(GetPropW(wnd, kObjectProp));
    if (!control && tCreating) {
        control = tCreating;
        control->Attach(wnd);
    }
    // A framework window with no object gets default handling.
    if (!control)
        return DefWindowProcW(wnd, msg, wParam, lParam);
    // WM_NCDESTROY is the window's last message: after the base procedure runs, the property and
    // the object's handle are cleared so neither refers to the dead window.
    if (msg == WM_NCDESTROY) {
        const LRESULT result = CallWindowProcW(control->mDefaultProc, wnd, msg, wParam, lParam);
        RemovePropW(wnd, kObjectProp);
        control->mHandle = nullptr;
        return result;
    }
    // Any other message goes through the replaceable WindowProc; an exception is shown as an error
    // and answered with 0 instead of unwinding into the system.
    return GuardedCall([&] { return control->WindowProc(msg, wParam, lParam); });
}

// WindowProc starts as the class's own WndProc; hooks replace this function object.
TWinControl::TWinControl(TComponent* owner)
    : TControl(owner), WindowProc([this](UINT msg, WPARAM wParam, LPARAM lParam) { return WndProc(msg, wParam, lParam); })
{
}

TWinControl::~TWinControl()
{
    // DestroyWindow sends WM_NCDESTROY, which clears mHandle through ControlWindowProc.
    if (mHandle)
        DestroyWindow(mHandle);
}

void TWinControl::SetProperty(const TPropValue& prop)
{
    if (prop.name == "TabOrder")
        TabOrder = static_cast<int>(prop.Int());
    else if (prop.name == "TabStop")
        TabStop = prop.Bool();
    else
        TControl::SetProperty(prop);
}

// WS_TABSTOP lets dialog navigation stop on the control; derived classes add their own bits to
// these.
DWORD TWinControl::WindowStyle() const { return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (TabStop ? WS_TABSTOP : 0); }

void TWinControl::Attach(HWND wnd)
{
    mHandle = wnd;
    SetPropW(wnd, kObjectProp, this);
}

TWinControl* TWinControl::FromHandle(HWND wnd) { return static_cast<TWinControl*>(GetPropW(wnd, kObjectProp)); }

void TWinControl::CreateHandle(HWND parent)
{
    // The base procedure must be known before the window exists, since its first messages already
    // reach DefaultHandler.
    mDefaultProc = RegisterFrameworkClass(WindowClassName(), SystemBaseClass(WindowClassName()));
    // Set only around the call: messages sent during creation arrive on this thread before it
    // returns.
    tCreating = this;
    HWND wnd = CreateWindowExW(WindowExStyle(), WindowClassName(), Caption.c_str(), WindowStyle(), Left, Top, Width,
                               Height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    tCreating = nullptr;
    if (!wnd)
        throw Exception("Error creating window " + Name);
    // The window gets the font by handle; mFont keeps holding it.
    SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(mDefaultProc, mHandle, msg, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The base procedure handles each message first; WM_SETFOCUS is then reported so the form
    // knows which control has the focus.
    const LRESULT result = DefaultHandler(msg, wParam, lParam);
    if (msg == WM_SETFOCUS)
        if (TForm* form = ParentForm())
            form->ControlFocused(mHandle);
    return result;
}

// ---- TButton

void TButton::SetProperty(const TPropValue& prop)
{
    if (prop.name == "Default")
        Default = prop.Bool();
    else if (prop.name == "Cancel")
        Cancel = prop.Bool();
    else if (prop.name == "ModalResult")
        ModalResult = static_cast<int>(prop.Int());
    else
        TWinControl::SetProperty(prop);
}

std::optional<std::string> TButton::PublishedProperty(std::string_view name) const
{
    if (name == "Default")
        return BoolText(Default);
    if (name == "Cancel")
        return BoolText(Cancel);
    return TWinControl::PublishedProperty(name);
}

DWORD TButton::WindowStyle() const { return TWinControl::WindowStyle() | (Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON); }

void TButton::Command(WORD code)
{
    // Only BN_CLICKED counts; other notification codes are ignored.
    if (code == BN_CLICKED)
        Click();
}

void TButton::Click()
{
    // ModalResult reaches the form before OnClick runs, so the handler can still change it.
    if (ModalResult != 0)
        if (auto* form = ParentForm())
            form->ModalResult = ModalResult;
    TControl::Click();
}

// ---- TEdit

DWORD TEdit::WindowStyle() const { return TWinControl::WindowStyle() | ES_AUTOHSCROLL | ES_LEFT; }

void TEdit::SetProperty(const TPropValue& prop)
{
    // The initial text is kept as Caption, the window text at creation.
    if (prop.name == "Text")
        Caption = Utf8ToWide(prop.Text());
    else if (prop.name == "OnKeyPress")
        OnKeyPress = ParentForm()->FindKeyPressMethod(prop.Text());
    else
        TWinControl::SetProperty(prop);
}

std::string TEdit::Text() const { return WideToAnsi(WindowTextOf(mHandle)); }

void TEdit::SetText(std::string_view text) { SetWindowTextW(mHandle, AnsiToWide(text).c_str()); }

std::string TEdit::SelText() const
{
    DWORD start = 0, end = 0;
    // EM_GETSEL gives positions into the window text; clamping makes any pair a valid range, e.g.
    // start 7 and end 3 become 3 and 3, empty.
    SendMessageW(mHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = WindowTextOf(mHandle);
    end = std::min<DWORD>(end, static_cast<DWORD>(text.size()));
    start = std::min(start, end);
    return WideToAnsi(std::wstring_view(text).substr(start, end - start));
}

LRESULT TEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CHAR && OnKeyPress) {
        // The handler sees the character as an 8-bit character of the system
        // code page; a double-byte character shows as its lead byte.
        const wchar_t wide = static_cast<wchar_t>(wParam);
        // ASCII passes unchanged; other characters are converted to the system code page, and an
        // empty result becomes '?'.
        std::string ansi = wide < 0x80 ? std::string(1, static_cast<char>(wide)) : WideToAnsi(std::wstring(1, wide));
        char key = ansi.empty() ? '?' : ansi[0];
        OnKeyPress(key);
        // A handler that sets the key to 0 swallows the character.
        if (key == 0)
            return 0;
        // A non-ASCII key is not written back; the edit then gets the original wide character.
        if (static_cast<unsigned char>(key) < 0x80)
            wParam = static_cast<unsigned char>(key);
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

// ---- TLabel

void TLabel::SetProperty(const TPropValue& prop)
{
    if (prop.name == "AutoSize")
        AutoSize = prop.Bool();
    else if (prop.name == "Transparent")
        Transparent = prop.Bool();
    else if (prop.name == "WordWrap")
        WordWrap = prop.Bool();
    else
        TControl::SetProperty(prop);
}

std::optional<std::string> TLabel::PublishedProperty(std::string_view name) const
{
    if (name == "Transparent")
        return BoolText(Transparent);
    return TControl::PublishedProperty(name);
}

bool TLabel::SetPublishedProperty(std::string_view name, std::string_view value)
{
    if (name != "Transparent")
        return TControl::SetPublishedProperty(name, value);
    // Any text but "True", "true" included, clears it.
    Transparent = value == "True";
    return true;
}

// After loading, an auto-sized label fits its bounds to its caption.
void TLabel::Loaded() { AdjustBounds(); }

UINT TLabel::DrawFlags() const { return DT_LEFT | DT_EXPANDTABS | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE); }

void TLabel::AdjustBounds()
{
    if (!AutoSize)
        return;
    WindowDC screen(nullptr);
    SelectGuard font(screen.get(), FontHandle());
    // DT_CALCRECT measures only: with WordWrap lines break within the width, otherwise width 0
    // lets one line set it.
    RECT r{0, 0, WordWrap ? Width : 0, 0};
    // An empty caption is measured as a space, so the label keeps one line's height.
    const std::wstring text = Caption.empty() ? L" " : Caption;
    DrawTextW(screen.get(), text.c_str(), -1, &r, DrawFlags() | DT_CALCRECT);
    Width = r.right;
    Height = r.bottom;
}

void TLabel::Paint(HDC dc)
{
    RECT r = BoundsRect();
    // A transparent label leaves what lies beneath; the text itself is always drawn without a
    // background.
    if (!Transparent)
        FillSolid(dc, r, ColorToRGB(Color));
    SelectGuard font(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Font.Color));
    DrawTextW(dc, Caption.c_str(), -1, &r, DrawFlags());
}

// ---- TWndMethodHook

// What sits in the control's slot; it outlives the hook when another layer
// wrapped it, and then only passes on.
struct TWndMethodHook::TLinked {
    // Shared with the hook: Remove clears Handler, turning this wrapper into a pass-through
    // without touching the slot.
    std::shared_ptr<TLink> Link;
    LRESULT operator()(UINT msg, WPARAM wParam, LPARAM lParam) const
    {
        // A copy: the handler may remove the hook while it runs.
        const std::shared_ptr<TLink> link = Link;
        if (const TWndMethod handler = link->Handler)
            return handler(msg, wParam, lParam);
        // Saved is whatever filled the slot before the hook, possibly another layer's wrapper.
        return link->Saved(msg, wParam, lParam);
    }
};

void TWndMethodHook::Install(TWinControl& control, TWndMethod handler)
{
    // A hook holds one installation; installing again first undoes the last.
    Remove();
    mControl = &control;
    mSaved = control.WindowProc;
    mLink = std::make_shared<TLink>(TLink{std::move(handler), mSaved});
    control.WindowProc = TLinked{mLink};
}

void TWndMethodHook::Remove()
{
    if (!mLink)
        return;
    mLink->Handler = nullptr;
    // The slot is restored only while this hook's wrapper is still on top; if another layer
    // wrapped it since, the wrapper stays in that chain and only passes on.
    if (auto* installed = mControl->WindowProc.target<TLinked>(); installed && installed->Link == mLink)
        mControl->WindowProc = mSaved;
    mLink.reset();
}

} // namespace orlent
