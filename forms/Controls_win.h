#pragma once
// The window framework's components: forms read from a stored description,
// and the standard controls TButton, TEdit and TLabel. Windowed controls
// superclass the system's BUTTON and EDIT classes under their own class
// names; labels are windowless and painted by their form.

#include "base/Colour.h"
#include "base/SysUtils.h"
#include "forms/WinHandles_win.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orlent {

inline constexpr TColor clBtnFace = SysColour(COLOR_BTNFACE);
inline constexpr TColor clWindowText = SysColour(COLOR_WINDOWTEXT);
inline constexpr TColor clWindow = SysColour(COLOR_WINDOW);
inline constexpr TColor clBlue = 0x00FF0000;
COLORREF ColorToRGB(TColor color);

enum TCursor { crDefault = 0, crHandPoint = -21 };

// One stored property: integers, booleans, and texts (UTF-8) or identifiers.
struct TPropValue {
    std::string_view name;
    std::variant<long long, bool, std::string_view> value;
    long long Int() const;
    bool Bool() const;
    std::string_view Text() const;
};
using TPropList = std::vector<TPropValue>;

struct TComponentDesc {
    std::string_view className;
    std::string_view name;
    TPropList props;
};

struct TFormDesc {
    std::string_view className;
    std::string_view name;
    TPropList props;
    std::vector<TComponentDesc> components;
};

ORLENT_EXCEPTION_CLASS(EReadError, Exception);
ORLENT_EXCEPTION_CLASS(EClassNotFound, EReadError);

class TForm;
// The window property that leads from a window to its framework control:
// "ControlOfs" followed by the module instance and the creating thread's id,
// each as 8 uppercase hexadecimal digits.
const wchar_t* ControlPropName();
LRESULT CALLBACK ControlWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;
    // Free for the application; the skin engine leaves components with its
    // disable tag (and forms with 99) unskinned.
    int Tag = 0;
    TComponent* Owner() const { return mOwner; }
    // Applies one stored property; an unknown one is a read error.
    virtual void SetProperty(const TPropValue& prop);
    // Runs once every component of the form has its stored properties.
    virtual void Loaded() {}

    const std::vector<std::unique_ptr<TComponent>>& Components() const { return mComponents; }
    TComponent* FindComponent(std::string_view name) const;
    template <typename T> T* Find(std::string_view name) const { return dynamic_cast<T*>(FindComponent(name)); }

private:
    TComponent* mOwner;
    std::vector<std::unique_ptr<TComponent>> mComponents;
};

// Registry of component classes that a stored description may name.
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
void RegisterComponentClass(std::string_view className, TComponentFactory factory);
// Creates a component of a registered class (TButton, TEdit and TLabel are
// always known); raises EClassNotFound for any other name.
TComponent* CreateComponentOfClass(std::string_view className, TComponent* owner);

struct TFont {
    std::wstring Name = L"MS Sans Serif";
    int Height = -11;
    TColor Color = clWindowText;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Charset = DEFAULT_CHARSET;
    // Applies "Font.Xxx" properties; false when the name is not a font property.
    bool SetProperty(const TPropValue& prop);
    UniqueFont Create() const;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);

    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::wstring Caption;
    TFont Font;
    bool ParentFont = true;
    TCursor Cursor = crDefault;
    TColor Color = clBtnFace;
    std::function<void()> OnClick;

    TForm* ParentForm() const;
    void SetProperty(const TPropValue& prop) override;
    // Published properties by name as text ("True"/"False" for booleans);
    // nothing for a name the control does not publish.
    virtual std::optional<std::string> PublishedProperty(std::string_view name) const;
    // Sets a published property from such a text; false when not published.
    virtual bool SetPublishedProperty(std::string_view name, std::string_view value);
    virtual void Click();
    virtual void ScaleBy(int multiplier, int divider, int screenPixelsPerInch);
    RECT BoundsRect() const { return RECT{Left, Top, Left + Width, Top + Height}; }
    HFONT FontHandle();
    virtual void FontChanged() { mFont.reset(); }

protected:
    UniqueFont mFont;
};

// Framework notifications beyond the window system's own messages.
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr UINT CM_MENUCHANGED = CM_BASE + 49;

// A control's message method: every message of its window goes through it.
using TWndMethod = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // Replaceable message method. Painters that take a control over keep the
    // one in place, install their own (which ends by calling the kept one)
    // and put the kept one back when they let go. It starts as WndProc.
    TWndMethod WindowProc;

    HWND Handle() const { return mHandle; }
    int TabOrder = -1;
    bool TabStop = true;

    void SetProperty(const TPropValue& prop) override;
    virtual void CreateHandle(HWND parent);
    // Window procedure of the object; the default passes to the class's own.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Notification from the parent (WM_COMMAND code).
    virtual void Command(WORD code) {}
    LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);
    static TWinControl* FromHandle(HWND wnd);

protected:
    virtual const wchar_t* WindowClassName() const = 0;
    virtual DWORD WindowStyle() const;
    virtual DWORD WindowExStyle() const { return 0; }
    void Attach(HWND wnd);
    HWND mHandle = nullptr;
    WNDPROC mDefaultProc = DefWindowProcW;

    friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
};

// A replaced message method as a resource, the counterpart of
// TWindowSubclass for a control's WindowProc: removing it puts the saved
// method back only while ours is still the one in place. When another layer
// wrapped the method after us, cutting ours out would break that layer's
// chain, so ours stays in it and only passes on. The handler is never called
// once removed, so it may refer to an object that is gone by then.
class TWndMethodHook {
public:
    TWndMethodHook() = default;
    ~TWndMethodHook() { Remove(); }
    TWndMethodHook(const TWndMethodHook&) = delete;
    TWndMethodHook& operator=(const TWndMethodHook&) = delete;

    void Install(TWinControl& control, TWndMethod handler);
    void Remove();
    bool Installed() const { return mLink != nullptr; }
    // The method that was in place before; stays callable after Remove.
    LRESULT CallSaved(UINT msg, WPARAM wParam, LPARAM lParam) const { return mSaved(msg, wParam, lParam); }

private:
    struct TLink {
        TWndMethod Handler;
        TWndMethod Saved;
    };
    struct TLinked;
    TWinControl* mControl = nullptr;
    std::shared_ptr<TLink> mLink;
    TWndMethod mSaved;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner) : TWinControl(owner) {}
    bool Default = false;
    bool Cancel = false;
    int ModalResult = 0;
    void SetProperty(const TPropValue& prop) override;
    std::optional<std::string> PublishedProperty(std::string_view name) const override;
    void Command(WORD code) override;
    void Click() override;

protected:
    const wchar_t* WindowClassName() const override { return L"TButton"; }
    DWORD WindowStyle() const override;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner) : TWinControl(owner) { Color = clWindow; }
    // Sees each typed character before the box; setting it to 0 discards it.
    std::function<void(char& key)> OnKeyPress;

    std::string Text() const; // system code page
    void SetText(std::string_view text);
    std::string SelText() const;
    void SetProperty(const TPropValue& prop) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    const wchar_t* WindowClassName() const override { return L"TEdit"; }
    DWORD WindowStyle() const override;
    DWORD WindowExStyle() const override { return WS_EX_CLIENTEDGE; }

private:
    std::wstring mInitialText;
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner) : TControl(owner) { Color = clBtnFace; }
    bool AutoSize = true;
    bool Transparent = false;
    bool WordWrap = false;
    void SetProperty(const TPropValue& prop) override;
    std::optional<std::string> PublishedProperty(std::string_view name) const override;
    bool SetPublishedProperty(std::string_view name, std::string_view value) override;
    void Loaded() override;
    void AdjustBounds();
    void Paint(HDC dc);
    UINT DrawFlags() const;
};

} // namespace orlent
