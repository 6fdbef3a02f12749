// Which painter a control gets: Skin3rd lines, built-in class names, the
// framework families, and the class and style table of foreign children.
#include "skin/paint/controls/WinSubClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orlent;

namespace {

using P = TPainterKind;

// Clears only the given member's bit from the default member set. A case can then show what the
// absence of one member does while every other member stays on.
TSkinControls Without(TSkinControlType member) { return kDefaultSkinControls & ~SkinSetBit(member); }

// Builds facts with only the class name and family set, so the kind property and button count keep
// their defaults. It then asks the chooser with the given member set, Skin3rd lines and tab flag.
// hasTabs defaults to true, so tab painters are withheld only where a case passes false.
TPainterChoice Choose(std::string_view className, TControlFamily family, const std::vector<std::string>& lines,
                      TSkinControls controls = kDefaultSkinControls, bool hasTabs = true)
{
    TControlFacts facts;
    facts.ClassName = className;
    facts.Family = family;
    // The skin refers to the caller's lines through a pointer, so the vector has to stay alive for
    // the whole call.
    return ChooseControlPainter(facts, TMappingSkin{controls, &lines, hasTabs});
}

// The class is compared without regard to case and must be the whole text before '='. So "tFoo"
// skips "TFooBar=Edit", takes "TFOO=ComboBox" and never reaches the later "tfoo=button".
TEST(Skin3rdKind, FirstLineStartingWithTheClassAndEqualsGivesTheLowerCasedWord)
{
    const std::vector<std::string> lines{"TFooBar=Edit", "TFOO=ComboBox", "tfoo=button", "TBar=" + std::string(60, 'X')};
    bool found = false;
    EXPECT_EQ(Skin3rdKind("tFoo", lines, found), "combobox");
    EXPECT_TRUE(found);
    // A 60-character word comes back as its first 50 characters, lower-cased.
    EXPECT_EQ(Skin3rdKind("TBar", lines, found), std::string(50, 'x'));
    // "TFo" is only a prefix of keys, so nothing matches, and found is reset to false rather than
    // left over from the earlier call.
    EXPECT_EQ(Skin3rdKind("TFo", lines, found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(Skin3rdKind("TFooBarBaz", lines, found), "");
    EXPECT_FALSE(found);
}

// Each kind word with the member it needs: present gives the painter,
// absent gives nothing, and the lookup counts as handled either way.
TEST(ChooseControlPainter, Skin3rdWordsNeedTheirMember)
{
    // Each row pairs a word with the painter it selects and with the member whose removal must
    // withhold it. Several words go by a member other than their own name: trackbar, mediaplayer
    // and the png buttons by the button member, datetimepicker by the combo member.
    struct Row {
        const char* word;
        P painter;
        TSkinControlType member;
    };
    const Row rows[] = {
        {"combobox", P::ComBox, xcCombo},           {"comboboxex", P::ComBoxEx, xcCombo},
        {"edit", P::Edit, xcEdit},                  {"radiobutton", P::RadioButton, xcRadioButton},
        {"panel", P::Box, xcPanel},                 {"trackbar", P::TrackBar, xcButton},
        {"button", P::Button, xcButton},            {"datetimepicker", P::DateTime, xcCombo},
        {"mediaplayer", P::MediaPlayer, xcButton},  {"bitbtn", P::BitButton, xcButton},
        {"pngbitbtn", P::BitButton, xcButton},      {"pngspeedbutton", P::SpeedButton, xcButton},
        {"menubtn", P::MenuButton, xcButton},       {"speedbutton", P::SpeedButton, xcSpeedButton},
        {"tab", P::Tab, xcTab},                     {"progress", P::Progress, xcProgress},
        {"scrollbar", P::Scrollbar, xcScrollbar},   {"singlescrollbar", P::SingleScrollbar, xcScrollbar},
        {"groupbox", P::GroupBox, xcGroupBox},      {"advpagecontrol", P::AdvPage, xcTab},
        {"radiogroup", P::GroupBox, xcGroupBox},    {"checkbox", P::CheckBox, xcCheckBox},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        const std::vector<std::string> lines{std::string("TThing=") + row.word};
        const TPainterChoice on = Choose("TThing", TControlFamily::PushButton, lines);
        EXPECT_EQ(on.Painter, row.painter);
        EXPECT_TRUE(on.Handled);
        // With the member removed the choice is still Handled, so the PushButton family's own
        // Button painter is not used in its place.
        const TPainterChoice off = Choose("TThing", TControlFamily::PushButton, lines, Without(row.member));
        EXPECT_EQ(off.Painter, P::None);
        EXPECT_TRUE(off.Handled);
    }
}

TEST(ChooseControlPainter, NilAndUnknownWordsKeepTheControlUnskinnedWithoutBuiltInFallback)
{
    // Upper-case "NIL" and the empty word behave like "nil": the choice equals a default one apart
    // from Handled.
    for (const char* word : {"nil", "NIL", "gadget", ""}) {
        SCOPED_TRACE(word);
        const TPainterChoice c = Choose("TButton", TControlFamily::PushButton, {std::string("TButton=") + word});
        EXPECT_EQ(c, (TPainterChoice{.Handled = true}));
    }
    // The family would have given a painter without the line.
    EXPECT_EQ(Choose("TButton", TControlFamily::PushButton, {}).Painter, P::Button);
}

TEST(ChooseControlPainter, Skin3rdWordsWithMoreThanOnePainter)
{
    // Panels are made transparent and keep the skin colour while attached.
    TPainterChoice panel = Choose("TP", TControlFamily::Windowed, {"TP=Panel"});
    EXPECT_TRUE(panel.SetTransparent && panel.ColourFlag);
    // A track bar goes by the button member, not the track-bar one.
    EXPECT_EQ(Choose("TT", TControlFamily::Windowed, {"TT=trackbar"}, Without(xcTrackBar)).Painter, P::TrackBar);
    EXPECT_TRUE(Choose("TT", TControlFamily::Windowed, {"TT=trackbar"}).SetTransparent);
    // Tabs need the skin's tab object as well.
    EXPECT_EQ(Choose("TT", TControlFamily::Windowed, {"TT=tab"}, kDefaultSkinControls, false).Painter, P::None);
    // Scroll-bar controls have their children visited; embedded scroll bars go to each scrolled child.
    EXPECT_EQ(Choose("TS", TControlFamily::Windowed, {"TS=scrollbar"}).Children, TChildRule::Visit);
    const TPainterChoice embed = Choose("TS", TControlFamily::Windowed, {"TS=embedscrollbar"});
    EXPECT_EQ(embed.Painter, P::None);
    EXPECT_EQ(embed.Children, TChildRule::EachScrolled);
    // Without the scroll-bar member the embedded case also drops its child rule, to None.
    EXPECT_EQ(Choose("TS", TControlFamily::Windowed, {"TS=embedscrollbar"}, Without(xcScrollbar)).Children,
              TChildRule::None);
    // Even for the Graphic family a container yields nothing but Handled and visiting of its
    // children.
    EXPECT_EQ(Choose("TC", TControlFamily::Graphic, {"TC=container"}), (TPainterChoice{.Handled = true, .Children = TChildRule::Visit}));
    EXPECT_TRUE(Choose("TB", TControlFamily::Windowed, {"TB=pngbitbtn"}).PngGlyph);
}

TEST(ChooseControlPainter, DropDownKindOfTheThirdFamilysButtonIsAMenuButton)
{
    // Aggregate order here is class name, family, then kind property.
    TControlFacts facts{"TcxButton", TControlFamily::Windowed, "cxbkDropDownButton"};
    const std::vector<std::string> lines{"TcxButton=bitbtn", "TcxButtonX=bitbtn"};
    // Only the exact class "TcxButton" with the drop-down kind becomes a menu button. The standard
    // kind, or another class with the same kind and the same bitbtn word, keeps the bit button.
    EXPECT_EQ(ChooseControlPainter(facts, {kDefaultSkinControls, &lines}).Painter, P::MenuButton);
    facts.KindProperty = "cxbkStandard";
    EXPECT_EQ(ChooseControlPainter(facts, {kDefaultSkinControls, &lines}).Painter, P::BitButton);
    facts = {"TcxButtonX", TControlFamily::Windowed, "cxbkDropDownButton"};
    EXPECT_EQ(ChooseControlPainter(facts, {kDefaultSkinControls, &lines}).Painter, P::BitButton);
}

TEST(ChooseControlPainter, RadioAndCheckGroupsPaintTheirChildren)
{
    // A radio group paints its own frame as a group box and gives each child the radio-button
    // painter.
    const TPainterChoice radio = Choose("TRadioGroupX", TControlFamily::Windowed, {"TRadioGroupX=radiogroup"});
    EXPECT_EQ(radio.Painter, P::GroupBox);
    EXPECT_EQ(radio.Children, TChildRule::EachPainter);
    EXPECT_EQ(radio.ChildPainter, P::RadioButton);
    // The Rz class gets its children drawn as object images with the radio-button glyph instead,
    // and the mixed-case word "Radiogroup" still matches.
    const TPainterChoice rz = Choose("TRzRadioGroup", TControlFamily::Windowed, {"TRzRadioGroup=Radiogroup"});
    EXPECT_EQ(rz.ChildPainter, P::ObjImage);
    EXPECT_EQ(rz.ChildGlyphKind, kGlyphRadioButton);
    EXPECT_EQ(Choose("TRG", TControlFamily::Windowed, {"TRG=radiogroup"}, Without(xcRadioButton)).Children,
              TChildRule::None);

    // Check groups: the panel member switches them, the radio-button member
    // their boxes, the group-box member their frame.
    const TPainterChoice check = Choose("TRzCheckGroup", TControlFamily::Windowed, {"TRzCheckGroup=CheckGroup"},
                                        Without(xcCheckBox) & Without(xcGroupBox));
    // With the check-box and group-box members gone, the group itself gets no painter. Its
    // children still get object images with the check-box glyph.
    EXPECT_EQ(check.Painter, P::None);
    EXPECT_EQ(check.ChildPainter, P::ObjImage);
    EXPECT_EQ(check.ChildGlyphKind, kGlyphCheckBox);
    EXPECT_EQ(Choose("TCG", TControlFamily::Windowed, {"TCG=checkgroup"}).ChildPainter, P::CheckBox);
    // Removing the panel member turns the whole check group off, children included, leaving only
    // Handled.
    EXPECT_EQ(Choose("TCG", TControlFamily::Windowed, {"TCG=checkgroup"}, Without(xcPanel)),
              (TPainterChoice{.Handled = true}));
}

// Every listed name keeps its painter under the Edit family and reports Handled as false, as no
// Skin3rd line takes part. It loses the painter when its member is removed.
TEST(ChooseControlPainter, BuiltInNamesComeBeforeTheFamilies)
{
    struct Row {
        const char* name;
        P painter;
        TSkinControlType member;
    };
    const Row rows[] = {
        {"TTabSet", P::Tab31, xcTab},           {"TTabbedNotebook", P::Tab, xcTab},
        {"TUpDown", P::UpDown, xcSpin},         {"TSpinButton", P::UpDown, xcSpin},
        {"TMediaPlayer", P::MediaPlayer, xcButton}, {"TDBNavigator", P::Box, xcPanel},
        {"TRzCheckBox", P::ObjImage, xcCheckBox}, {"TRzDBRadioButton", P::ObjImage, xcRadioButton},
        {"TcxCheckBox", P::ObjImage, xcCheckBox}, {"TTntComboBox", P::ComBox, xcCombo},
        {"TRichEdit", P::Scrollbar, xcScrollbar}, {"TdxDBGrid", P::Scrollbar, xcScrollbar},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Even a descendant of the edit family goes by its built-in name.
        EXPECT_EQ(Choose(row.name, TControlFamily::Edit, {}).Painter, row.painter);
        EXPECT_FALSE(Choose(row.name, TControlFamily::Edit, {}).Handled);
        EXPECT_EQ(Choose(row.name, TControlFamily::Edit, {}, Without(row.member)).Painter, P::None);
    }
    // These names get a fully default choice, even as windowed controls.
    for (const char* none : {"TDBComboBoxEh", "TfrDesignerPage", "TFRPBOX"})
        EXPECT_EQ(Choose(none, TControlFamily::Windowed, {}), TPainterChoice{}) << none;
    EXPECT_EQ(Choose("TMVCPanel", TControlFamily::Graphic, {}).Children, TChildRule::Visit);
    EXPECT_EQ(Choose("TDBNavigator", TControlFamily::Windowed, {}).Children, TChildRule::Visit);
    EXPECT_TRUE(Choose("TDBNavigator", TControlFamily::Windowed, {}).ColourFlag);
    // The glyph kind follows the name. The Rz check box uses the plain check-box glyph, and the cx
    // database check box, which is absent from the table above, uses the cx one.
    EXPECT_EQ(Choose("TRzCheckBox", TControlFamily::Windowed, {}).GlyphKind, kGlyphCheckBox);
    EXPECT_EQ(Choose("TcxDBCheckBox", TControlFamily::Windowed, {}).GlyphKind, kGlyphCxCheckBox);
    // Without the skin's tab object even a built-in tab name gets no painter.
    EXPECT_EQ(Choose("TTabSet", TControlFamily::Windowed, {}, kDefaultSkinControls, false).Painter, P::None);
}

TEST(ChooseControlPainter, FrameworkFamiliesAndTheShippedSkin3rdList)
{
    const std::vector<std::string>& shipped = SkinBuiltin3rd();
    // With the shipped list these results keep Handled false, unlike any Skin3rd match in the
    // tests above.
    EXPECT_EQ(Choose("TButton", TControlFamily::PushButton, shipped), (TPainterChoice{.Painter = P::Button}));
    EXPECT_EQ(Choose("TEdit", TControlFamily::Edit, shipped), (TPainterChoice{.Painter = P::Edit}));
    EXPECT_EQ(Choose("TButton", TControlFamily::PushButton, shipped, Without(xcButton)).Painter, P::None);
    EXPECT_EQ(Choose("TEdit", TControlFamily::Edit, shipped, Without(xcEdit)).Painter, P::None);
    // Unlike a plain TButton under the same family, TcxButton gets a bit button with the shipped
    // list.
    EXPECT_EQ(Choose("TcxButton", TControlFamily::PushButton, shipped).Painter, P::BitButton);
    EXPECT_EQ(Choose("TLabel", TControlFamily::Graphic, shipped), TPainterChoice{});
    // An unlisted windowed class gets no painter, but its children are still visited.
    EXPECT_EQ(Choose("TPanelX", TControlFamily::Windowed, shipped), (TPainterChoice{.Children = TChildRule::Visit}));
    // A form-family window gets the box painter with the colour flag, and its children are
    // visited.
    const TPainterChoice inner = Choose("TForm2", TControlFamily::Form, shipped);
    EXPECT_EQ(inner.Painter, P::Box);
    EXPECT_TRUE(inner.ColourFlag);
    EXPECT_EQ(inner.Children, TChildRule::Visit);

    // The number of buttons decides for these two edit classes.
    TControlFacts dc{"TDCEdit", TControlFamily::Windowed, {}, 1};
    EXPECT_EQ(ChooseControlPainter(dc, {kDefaultSkinControls, &shipped}).Painter, P::ComBox);
    dc.NumButtons = 0;
    EXPECT_EQ(ChooseControlPainter(dc, {kDefaultSkinControls, &shipped}).Painter, P::Edit);
    dc.NumButtons = 2;
    EXPECT_EQ(ChooseControlPainter(dc, {kDefaultSkinControls, &shipped}), TPainterChoice{});
}

// Rows pair a class and style with the expected painter. A member of -1 marks rows that have no
// member to remove, so the loop skips the removal check for them.
TEST(ChooseForeignPainter, ClassAndStyleTable)
{
    struct Row {
        const char* cls;
        std::uint32_t style;
        P painter;
        int member; // -1: needs none
    };
    // Class names match in any case. The style value decides between check box, radio button,
    // plain button or nothing for the button class, and some style values switch the combo box,
    // scroll bar, dialog and tab classes off.
    const Row rows[] = {
        {"Button", 0x0, P::Button, xcButton},        {"BUTTON", 0x1, P::Button, xcButton},
        {"button", 0x8, P::Button, xcButton},        {"button", 0x2, P::CheckBox, xcCheckBox},
        {"button", 0x3, P::CheckBox, xcCheckBox},    {"button", 0x5, P::CheckBox, xcCheckBox},
        {"button", 0x6, P::CheckBox, xcCheckBox},    {"button", 0x4, P::RadioButton, xcRadioButton},
        {"button", 0x9, P::RadioButton, xcRadioButton}, {"button", 0x7, P::None, -1},
        {"button", 0x80, P::None, -1},               {"button", 0xB, P::None, -1},
        {"ComboBox", 0x2, P::ComBox, xcCombo},       {"combobox", 0x1, P::None, -1},
        {"ComboBoxEx32", 0, P::ComBox, xcCombo},     {"ScrollBar", 0x10, P::Sizer, -1},
        {"scrollbar", 0x10000, P::None, -1},         {"#32770", 0, P::BoxH, -1},
        {"#32770", 0x10000, P::None, -1},            {"TCheckBox", 0, P::CheckBox, xcCheckBox},
        {"TComboBox", 0, P::ComBox, xcCombo},        {"TButton", 0, P::Button, xcButton},
        {"TProgressBar", 0, P::Progress, -1},        {"SysTabControl32", 0, P::Tab, xcTab},
        {"SysTabControl32", 0x100, P::None, -1},     {"ToolbarWindow32", 0, P::BoxH, -1},
        {"Edit", 0x80, P::Edit, xcEdit},             {"SysTreeView32", 0, P::None, -1},
        {"Static", 0, P::None, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.cls) + " " + std::to_string(row.style));
        EXPECT_EQ(ChooseForeignPainter(row.cls, row.style, kDefaultSkinControls).Painter, row.painter);
        if (row.member < 0)
            continue;
        const auto member = static_cast<TSkinControlType>(row.member);
        // Removing the row's member must withhold the painter even though the class and style
        // match.
        EXPECT_EQ(ChooseForeignPainter(row.cls, row.style, Without(member)).Painter, P::None);
    }
    EXPECT_TRUE(ChooseForeignPainter("ComboBoxEx32", 0, kDefaultSkinControls).FirstChild);
    // A member set of zero still leaves the dialog class's children visited.
    EXPECT_EQ(ChooseForeignPainter("#32770", 0, 0).Children, TChildRule::Visit);
    // Panel names, including the ".UnicodeClass" ones, get their colour set and their children
    // visited, but no painter of their own.
    for (const char* panel : {"TPanel", "TTntPanel.UnicodeClass", "TTntSilentPaintPanel.UnicodeClass"}) {
        const TPainterChoice c = ChooseForeignPainter(panel, 0, kDefaultSkinControls);
        EXPECT_TRUE(c.SetColour && c.Children == TChildRule::Visit && c.Painter == P::None) << panel;
    }
    // The silent-paint panel only has its colour set; its children are not visited.
    EXPECT_EQ(ChooseForeignPainter("TSilentPaintPanel", 0, 0), (TPainterChoice{.SetColour = true}));
}

TEST(ControlHelpers, SpinClassesAndForeignClickIdentifiers)
{
    // Mixed-case names holding "UpDown" or "Spin" count as spin classes. The hyphenated "up-down"
    // and the track bar do not.
    for (const char* spin : {"msctls_updown32", "TSpinButton", "MyUpDownThing", "SPINNER"})
        EXPECT_TRUE(IsSpinClass(spin)) << spin;
    for (const char* other : {"msctls_trackbar32", "Edit", "Button", "up-down"})
        EXPECT_FALSE(IsSpinClass(other)) << other;
    // The plain button class keeps its identifier of 1, while the framework button class gives 0
    // whatever its case.
    EXPECT_EQ(ForeignClickId("Button", 1), 1u);
    EXPECT_EQ(ForeignClickId("TButton", 7), 0u);
    EXPECT_EQ(ForeignClickId("tbutton", 7), 0u);
}

TEST(PainterKinds, NamesFollowTheKinds)
{
    // The names are painter class names, with the media player one shortened to "TSkinMP".
    EXPECT_STREQ(PainterKindName(P::Button), "TSkinButton");
    EXPECT_STREQ(PainterKindName(P::MediaPlayer), "TSkinMP");
}

} // namespace
