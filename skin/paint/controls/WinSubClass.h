#pragma once
// Which painter a control of a skinned window gets: by its framework class
// (the skin data's Skin3rd lines first, then the built-in class names and the
// framework families) or, for the child windows of a foreign window such as a
// system dialog, by window class and style. Plain decisions on names, styles
// and the skin data's sets; the window-system side attaches what they say.

#include "skin/file/SkinRead.h"
#include "skin/model/WinSkinData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

// The painter kinds a control can get. This program paints push buttons and
// edit boxes; every other kind is chosen exactly as the mapping says but its
// painter paints nothing (the control keeps its system look, while the
// window still answers that it is skinned).
enum class TPainterKind {
    None,
    Button,
    BitButton,
    MenuButton,
    SpeedButton,
    CheckBox,
    RadioButton,
    Edit,
    ComBox,
    ComBoxEx,
    DateTime,
    Scrollbar,
    SingleScrollbar,
    ListView,
    Tab,
    Tab31,
    AdvPage,
    TrackBar,
    Progress,
    UpDown,
    GroupBox,
    Box,
    BoxH,
    StatusBar,
    Sizer,
    ObjImage,
    MediaPlayer,
};

const char* PainterKindName(TPainterKind kind);

// What becomes of the control's children.
enum class TChildRule {
    None,
    Visit,        // visited as a container, each child chosen in turn
    EachPainter,  // each child gets ChildPainter (radio and check groups)
    EachScrolled, // each child with scroll bars gets a scroll-bar painter
};

// Custom-glyph painter kinds (check box, radio button, the third family's check box).
inline constexpr int kGlyphCheckBox = 1;
inline constexpr int kGlyphRadioButton = 2;
inline constexpr int kGlyphCxCheckBox = 3;

struct TPainterChoice {
    TPainterKind Painter = TPainterKind::None;
    bool Handled = false;        // a Skin3rd line named the class: nothing further is tried
    bool ColourFlag = false;     // the control's Color follows the skin background while attached
    bool SetTransparent = false; // the control's "Transparent" becomes "True" first
    bool SetColour = false;      // foreign panels: Color = skin background, no painter
    bool PngGlyph = false;       // the glyph comes from the "PngImage" property
    bool FirstChild = false;     // the painter goes onto the window's first child
    int GlyphKind = 0;           // ObjImage painters
    TChildRule Children = TChildRule::None;
    TPainterKind ChildPainter = TPainterKind::None;
    int ChildGlyphKind = 0;
    bool operator==(const TPainterChoice&) const = default;
};

// The framework families a control may descend from; the built-in name list
// is tested between the family tests that come first and the push button
// and edit families.
enum class TControlFamily {
    Graphic,    // no window of its own
    Windowed,   // any other windowed control
    PushButton, // TButton and descendants
    Edit,       // TCustomEdit and descendants
    Form,       // a form placed inside another
};

// What the mapping reads of a framework control.
struct TControlFacts {
    std::string_view ClassName;
    TControlFamily Family = TControlFamily::Windowed;
    std::string_view KindProperty; // published "Kind" (empty when none)
    int NumButtons = -1;           // published "NumButtons" (-1 when none)
};

// What the mapping reads of the skin data.
struct TMappingSkin {
    TSkinControls Controls = kDefaultSkinControls;
    const std::vector<std::string>* Skin3rd = nullptr;
    bool HasTabs = false; // the skin gives the Tabs object
};

// The kind word of the first Skin3rd line that starts with the class name
// and "=" (both lower-cased): the text after the first "=", lower-cased, at
// most 50 characters. Empty with found = false when no line names the class.
std::string Skin3rdKind(std::string_view className, const std::vector<std::string>& lines, bool& found);

// The painter for a framework control.
TPainterChoice ChooseControlPainter(const TControlFacts& control, const TMappingSkin& skin);

// Window style bits the foreign table reads.
inline constexpr std::uint32_t kButtonTypeMask = 0x0F; // BS_TYPEMASK
inline constexpr std::uint32_t kButtonBitmap = 0x80;   // BS_BITMAP
inline constexpr std::uint32_t kButtonGroupBox = 0x07; // BS_GROUPBOX
inline constexpr std::uint32_t kButtonOwnerDraw = 0x0B; // BS_OWNERDRAW
inline constexpr std::uint32_t kComboTypeMask = 0x03;
inline constexpr std::uint32_t kComboSimple = 0x01;    // CBS_SIMPLE
inline constexpr std::uint32_t kTabButtons = 0x100;    // TCS_BUTTONS
inline constexpr std::uint32_t kStyleBit16 = 0x10000;  // the scroll-bar and nested-dialog test bit

// The painter for a child window of a foreign window, by its class name
// (any case) and style.
TPainterChoice ChooseForeignPainter(std::string_view className, std::uint32_t style, TSkinControls controls);

// An edit box's embedded spin control: "msctls_updown32", or any class
// whose name contains "spin" or "updown" (any case).
bool IsSpinClass(std::string_view className);

// The identifier a skinned foreign push button's click posts in WM_COMMAND:
// its dialog control identifier, or 0 for the framework's "tbutton" class
// seen from outside (whose owner reads the click from lParam).
std::uintptr_t ForeignClickId(std::string_view className, std::uintptr_t controlId);

} // namespace orlent
