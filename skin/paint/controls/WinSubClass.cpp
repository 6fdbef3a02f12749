/*
 * Maps a control to a painter choice. ChooseControlPainter tries three things in order: first a
 * Skin3rd line naming the control's class (the kind-word table, then the multi-step kind words),
 * then the built-in class names, then the framework families. A step that recognises the control
 * but finds its skin member absent returns a None painter; it does not fall through to the next
 * step. ChooseForeignPainter works on its own, from a foreign child window's class name and style
 * bits. Class names are lower-cased before every comparison.
 */
#include "skin/paint/controls/WinSubClass.h"

#include "base/AsciiText.h"

#include <algorithm>
#include <array>

namespace orlent {

namespace {

using P = TPainterKind;

// Skin3rdKind keeps at most this many characters of the text after the "=".
constexpr std::size_t kMaxKindWord = 50;

bool Has(TSkinControls controls, TSkinControlType member) { return SkinSetHas(controls, member); }

// substr clamps its count to the text's length. A text shorter than the prefix therefore compares
// short and fails instead of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// An absent member leaves Painter at None, and every other field stays at its default.
TPainterChoice Painter(P kind, bool enabled)
{
    TPainterChoice c;
    c.Painter = enabled ? kind : P::None;
    return c;
}

// Painter defaults to None, so a plain container only has its children visited.
TPainterChoice VisitChildren(P kind = P::None)
{
    TPainterChoice c;
    c.Painter = kind;
    c.Children = TChildRule::Visit;
    return c;
}

// GlyphKind is cleared as well when disabled, so a None painter never carries a glyph kind.
TPainterChoice Glyph(int glyphKind, bool enabled)
{
    TPainterChoice c = Painter(P::ObjImage, enabled);
    c.GlyphKind = enabled ? glyphKind : 0;
    return c;
}

// Skin3rd kind words, each with the member it needs (none: always).
struct TKindRow {
    std::string_view word;
    P painter;
    // Holds kNoMember for a row that needs no member; MemberPresent then answers true.
    int member; // a TSkinControlType, or -1
};
constexpr int kNoMember = -1;
// Words match exactly, so "comboboxex" finds its own row even though "combobox" comes first. Words
// missing from this table go to SpecialKind.
constexpr std::array kKindRows{
    TKindRow{"combobox", P::ComBox, xcCombo},
    TKindRow{"comboboxex", P::ComBoxEx, xcCombo},
    TKindRow{"edit", P::Edit, xcEdit},
    TKindRow{"radiobutton", P::RadioButton, xcRadioButton},
    TKindRow{"button", P::Button, xcButton},
    TKindRow{"datetimepicker", P::DateTime, xcCombo},
    TKindRow{"mediaplayer", P::MediaPlayer, xcButton},
    TKindRow{"menubtn", P::MenuButton, xcButton},
    TKindRow{"speedbutton", P::SpeedButton, xcSpeedButton},
    TKindRow{"progress", P::Progress, xcProgress},
    TKindRow{"singlescrollbar", P::SingleScrollbar, xcScrollbar},
    TKindRow{"groupbox", P::GroupBox, xcGroupBox},
    TKindRow{"advpagecontrol", P::AdvPage, xcTab},
    TKindRow{"checkbox", P::CheckBox, xcCheckBox},
};

bool MemberPresent(TSkinControls controls, int member)
{
    return member == kNoMember || Has(controls, static_cast<TSkinControlType>(member));
}

// The kind words whose action is more than one painter.
TPainterChoice SpecialKind(std::string_view word, std::string_view classLower, const TControlFacts& control,
                           const TMappingSkin& skin)
{
    // Each branch tests its word and its skin member together. A known word whose member is absent
    // falls through every branch and returns the default choice, just as an unknown word does.
    const TSkinControls x = skin.Controls;
    TPainterChoice c;
    if (word == "panel" && Has(x, xcPanel)) {
        c.SetTransparent = true;
        c.Painter = P::Box;
        c.ColourFlag = true;
    } else if (word == "trackbar" && Has(x, xcButton)) {
        c.SetTransparent = true;
        c.Painter = P::TrackBar;
    } else if (word == "bitbtn" && Has(x, xcButton)) {
        // A "tcxbutton" whose published Kind is "cxbkdropdownbutton" in any case becomes a menu
        // button; any other bitbtn class gets the bit-button painter.
        const bool dropDown =
            classLower == "tcxbutton" && LowerCase(std::string(control.KindProperty)) == "cxbkdropdownbutton";
        c.Painter = dropDown ? P::MenuButton : P::BitButton;
    } else if ((word == "pngbitbtn" || word == "pngspeedbutton") && Has(x, xcButton)) {
        c.Painter = word == "pngbitbtn" ? P::BitButton : P::SpeedButton;
        c.PngGlyph = true;
    } else if (word == "tab") {
        c.Painter = Has(x, xcTab) && skin.HasTabs ? P::Tab : P::None;
    } else if (word == "scrollbar" && Has(x, xcScrollbar)) {
        c = VisitChildren(P::Scrollbar);
    } else if (word == "embedscrollbar" && Has(x, xcScrollbar)) {
        // Painter stays None: only the children that have scroll bars are painted.
        c.Children = TChildRule::EachScrolled;
        c.ChildPainter = P::Scrollbar;
    } else if (word == "container") {
        c = VisitChildren();
    } else if (word == "radiogroup" && Has(x, xcGroupBox)) {
        // Without the radio-button member the group box is still painted, but its children get no
        // rule.
        c.Painter = P::GroupBox;
        if (Has(x, xcRadioButton)) {
            // Class names containing "trz" get glyph painters of the radio-button kind instead of
            // the standard radio-button painter.
            const bool custom = Contains(classLower, "trz");
            c.Children = TChildRule::EachPainter;
            c.ChildPainter = custom ? P::ObjImage : P::RadioButton;
            c.ChildGlyphKind = custom ? kGlyphRadioButton : 0;
        }
    } else if (word == "checkgroup" && Has(x, xcPanel)) {
        // Check groups are switched by the panel member and their boxes by the
        // radio-button member: skins written for the engine rely on exactly
        // these switches, so they are kept even where the names do not match.
        c.Painter = Has(x, xcGroupBox) ? P::GroupBox : P::None;
        if (Has(x, xcRadioButton)) {
            const bool custom = Contains(classLower, "trz");
            c.Children = TChildRule::EachPainter;
            c.ChildPainter = custom ? P::ObjImage : P::CheckBox;
            c.ChildGlyphKind = custom ? kGlyphCheckBox : 0;
        }
    }
    return c;
}

TPainterChoice Skin3rdChoice(std::string_view word, std::string_view classLower, const TControlFacts& control,
                             const TMappingSkin& skin)
{
    TPainterChoice c;
    if (auto row = std::find_if(kKindRows.begin(), kKindRows.end(), [&](const TKindRow& r) { return r.word == word; });
        row != kKindRows.end())
        c = Painter(row->painter, MemberPresent(skin.Controls, row->member));
    else
        c = SpecialKind(word, classLower, control, skin); // "nil" and unknown words give nothing
    // Handled is set even when nothing matched or the member was absent. A class named in Skin3rd
    // therefore never reaches the built-in or family tests.
    c.Handled = true;
    return c;
}

// The built-in class names, tested before the push button and edit families.
bool BuiltinChoice(std::string_view name, const TControlFacts& control, const TMappingSkin& skin, TPainterChoice& c)
{
    // Returns false only when the name is none of these. The first three names return true with an
    // empty choice, which keeps the family tests from giving them a painter.
    const TSkinControls x = skin.Controls;
    auto is = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (is({"tdbcomboboxeh", "tfrdesignerpage", "tfrpbox"}))
        c = TPainterChoice{};
    else if (name == "ttabset")
        c = Painter(P::Tab31, Has(x, xcTab) && skin.HasTabs);
    else if (name == "ttabbednotebook")
        c = Painter(P::Tab, Has(x, xcTab) && skin.HasTabs);
    else if (name == "tmvcpanel")
        c = VisitChildren();
    else if (is({"tupdown", "tspinbutton"}))
        c = Painter(P::UpDown, Has(x, xcSpin));
    else if (name == "tmediaplayer")
        c = Painter(P::MediaPlayer, Has(x, xcButton));
    else if (name == "tdbnavigator") {
        // The navigator's box painter and colour flag follow the panel member, but its children
        // are visited either way.
        c = Painter(P::Box, Has(x, xcPanel));
        c.ColourFlag = Has(x, xcPanel);
        c.Children = TChildRule::Visit;
    } else if (is({"trzdbcheckbox", "trzcheckbox"}))
        c = Glyph(kGlyphCheckBox, Has(x, xcCheckBox));
    else if (is({"trzradiobutton", "trzdbradiobutton"}))
        c = Glyph(kGlyphRadioButton, Has(x, xcRadioButton));
    else if (is({"tcxdbcheckbox", "tcxcheckbox"}))
        c = Glyph(kGlyphCxCheckBox, Has(x, xcCheckBox));
    else if (name == "ttntcombobox")
        c = Painter(P::ComBox, Has(x, xcCombo));
    else if (is({"trichedit", "twwdbrichedit", "tdxdbmemo", "tdxtreelist", "tdxdbtreelist", "tdxdbgrid"}))
        c = Painter(P::Scrollbar, Has(x, xcScrollbar));
    else
        return false;
    return true;
}

// The push-button and edit families are tested before the two "tdc" names. Those names pick combo
// for NumButtons 1, edit for 0, and nothing otherwise, including the -1 of a missing property.
// Graphic controls end with the empty choice.
TPainterChoice FamilyChoice(std::string_view name, const TControlFacts& control, const TMappingSkin& skin)
{
    const TSkinControls x = skin.Controls;
    if (control.Family == TControlFamily::PushButton)
        return Painter(P::Button, Has(x, xcButton));
    if (control.Family == TControlFamily::Edit)
        return Painter(P::Edit, Has(x, xcEdit));
    if (name == "tdcedit" || name == "tdcdbedit") {
        if (control.NumButtons == 1)
            return Painter(P::ComBox, Has(x, xcCombo));
        if (control.NumButtons == 0)
            return Painter(P::Edit, Has(x, xcEdit));
        return {};
    }
    if (control.Family == TControlFamily::Form) {
        TPainterChoice c = VisitChildren(P::Box);
        c.ColourFlag = true;
        return c;
    }
    if (control.Family == TControlFamily::Windowed)
        return VisitChildren();
    return {};
}

} // namespace

const char* PainterKindName(TPainterKind kind)
{
    // Indexed by the enum's value. ComBox and ComBoxEx share a name, as do Scrollbar and
    // SingleScrollbar. The static_assert ties the table's length to MediaPlayer being the last
    // enumerator.
    static constexpr std::array names{
        "None",      "TSkinButton",    "TSkinBitButton", "TSkinMenuButton",    "TSkinSpeedButton",
        "TSkinCheckBox", "TSkinRadioButton", "TSkinEdit", "TSkinComBox",     "TSkinComBox",
        "TSkinDateTime", "TSkinScrollbar", "TSkinScrollbar", "TSkinListView", "TSkinTab",
        "TSkinTab31", "TSkinAdvPage",   "TSkinTrackBar",  "TSkinProgress",      "TSkinUpDown",
        "TSkinGroupBox", "TSkinBox",    "TSkinBoxH",      "TSkinStatusBar",     "TSkinSizer",
        "TSkinObjImage", "TSkinMP",
    };
    static_assert(names.size() == static_cast<std::size_t>(P::MediaPlayer) + 1);
    return names[static_cast<std::size_t>(kind)];
}

std::string Skin3rdKind(std::string_view className, const std::vector<std::string>& lines, bool& found)
{
    // Example: class "TMyEdit" gives the key "tmyedit=", so the line "TMYEDIT=Edit" yields "edit".
    // Only the first matching line counts, and the rest of the line is kept as it stands, spaces
    // included.
    const std::string key = LowerCase(std::string(className)) + "=";
    for (const std::string& line : lines) {
        const std::string lower = LowerCase(line);
        if (!StartsWith(lower, key))
            continue;
        found = true;
        // A line that is only the key gives an empty word, but found is still true.
        return lower.substr(key.size(), kMaxKindWord);
    }
    found = false;
    return {};
}

TPainterChoice ChooseControlPainter(const TControlFacts& control, const TMappingSkin& skin)
{
    const std::string name = LowerCase(std::string(control.ClassName));
    // With no Skin3rd lines, or no line for this class, the built-in and family tests decide.
    // Skin3rdKind lower-cases the class name itself.
    if (skin.Skin3rd) {
        bool found = false;
        const std::string word = Skin3rdKind(control.ClassName, *skin.Skin3rd, found);
        if (found)
            return Skin3rdChoice(word, name, control, skin);
    }
    TPainterChoice c;
    if (BuiltinChoice(name, control, skin, c))
        return c;
    return FamilyChoice(name, control, skin);
}

TPainterChoice ChooseForeignPainter(std::string_view className, std::uint32_t style, TSkinControls controls)
{
    const std::string name = LowerCase(std::string(className));
    const TSkinControls x = controls;
    if (name == "button") {
        // Win32 button styles: group boxes and bitmap buttons get nothing. Types 2, 3, 5 and 6 are
        // the check-box styles, 4 and 9 the radio styles, and 0, 1 and 8 the push styles.
        const std::uint32_t type = style & kButtonTypeMask;
        if (type == kButtonGroupBox || (style & kButtonBitmap))
            return {};
        switch (type) {
        case 2: case 3: case 5: case 6: return Painter(P::CheckBox, Has(x, xcCheckBox));
        case 4: case 9: return Painter(P::RadioButton, Has(x, xcRadioButton));
        case 0: case 1: case 8: return Painter(P::Button, Has(x, xcButton));
        default: break; // owner-drawn and the rest: no class below is named "button"
        }
        return {};
    }
    if (name == "combobox")
        return Painter(P::ComBox, Has(x, xcCombo) && (style & kComboTypeMask) != kComboSimple);
    if (name == "comboboxex32") {
        TPainterChoice c = Painter(P::ComBox, Has(x, xcCombo));
        // The combo painter goes onto the extended combo's first child, and only when the combo
        // member is present.
        c.FirstChild = Has(x, xcCombo);
        return c;
    }
    // The sizer painter needs no skin member; only scroll bars with bit 16 clear get it.
    if (name == "scrollbar")
        return Painter(P::Sizer, !(style & kStyleBit16));
    // Dialog windows with bit 16 set get nothing. The rest are painted with BoxH and have their
    // children visited.
    if (name == "#32770")
        return (style & kStyleBit16) ? TPainterChoice{} : VisitChildren(P::BoxH);
    if (name == "tpanel" || name == "ttntpanel.unicodeclass" || name == "ttntsilentpaintpanel.unicodeclass") {
        TPainterChoice c = VisitChildren();
        c.SetColour = true;
        return c;
    }
    if (name == "tcheckbox")
        return Painter(P::CheckBox, Has(x, xcCheckBox));
    if (name == "tcombobox")
        return Painter(P::ComBox, Has(x, xcCombo));
    if (name == "tbutton")
        return Painter(P::Button, Has(x, xcButton));
    // Progress bars, and toolbars below, get their painters whatever the skin's control set says.
    if (name == "tprogressbar")
        return Painter(P::Progress, true);
    if (name == "tsilentpaintpanel") {
        TPainterChoice c;
        c.SetColour = true;
        return c;
    }
    // Tab controls drawn as buttons are left unpainted.
    if (name == "systabcontrol32")
        return Painter(P::Tab, Has(x, xcTab) && !(style & kTabButtons));
    if (name == "toolbarwindow32")
        return Painter(P::BoxH, true);
    if (name == "edit")
        return Painter(P::Edit, Has(x, xcEdit));
    return {}; // "systreeview32" and every other class
}

bool IsSpinClass(std::string_view className)
{
    const std::string name = LowerCase(std::string(className));
    // The substring tests catch any class with "spin" or "updown" anywhere in its lower-cased
    // name.
    return name == "msctls_updown32" || Contains(name, "spin") || Contains(name, "updown");
}

std::uintptr_t ForeignClickId(std::string_view className, std::uintptr_t controlId)
{
    return LowerCase(std::string(className)) == "tbutton" ? 0 : controlId;
}

} // namespace orlent
