// The main window as designed: every property in the order the designer
// stored it. Positions and sizes are design units for 101 pixels per inch.
#include "skin/model/WinSkinData.h"
#include "app/Main.h"

#include "OrlentVersion.h"


namespace orlent {

namespace {

using namespace std::string_view_literals;

// Each P pairs a property name with its value and passes a long long, bool or text on to
// TPropValue, depending on the overload chosen.
TPropValue P(std::string_view name, long long value) { return TPropValue{name, value}; }
// This overload is needed beside the long long one: a plain int converts equally well to long long
// and to bool, so P("Left", 475) would otherwise be ambiguous.
TPropValue P(std::string_view name, int value) { return TPropValue{name, static_cast<long long>(value)}; }
TPropValue P(std::string_view name, bool value) { return TPropValue{name, value}; }
TPropValue P(std::string_view name, std::string_view value) { return TPropValue{name, value}; }

// The bounds come first, then AutoSize false only for a fixed label, then Caption, in the order
// the designer stores them. A label not marked fixed leaves AutoSize unset.
TComponentDesc Label(std::string_view name, int left, int top, int width, int height, std::string_view caption,
                     bool fixed = false)
{
    TComponentDesc d{"TLabel", name, {P("Left", left), P("Top", top), P("Width", width), P("Height", height)}};
    if (fixed)
        d.props.push_back(P("AutoSize", false));
    d.props.push_back(P("Caption", caption));
    return d;
}

// Every box is 21 high and 121 wide unless a width is given. OnKeyPress is stored only when a
// handler name is passed, so the result boxes and the name box carry no key filter.
TComponentDesc Edit(std::string_view name, int left, int top, int tabOrder, std::string_view keyPress = {},
                    int width = 121)
{
    TComponentDesc d{"TEdit", name,
                     {P("Left", left), P("Top", top), P("Width", width), P("Height", 21), P("TabOrder", tabOrder)}};
    if (!keyPress.empty())
        d.props.push_back(P("OnKeyPress", keyPress));
    return d;
}

// Every button is 57 by 25. The OnClick text is the handler name that the form's FindNotifyMethod
// turns into a call.
TComponentDesc Button(std::string_view name, int left, int top, std::string_view caption, int tabOrder,
                      std::string_view click)
{
    return TComponentDesc{"TButton", name,
                          {P("Left", left), P("Top", top), P("Width", 57), P("Height", 25), P("Caption", caption),
                           P("TabOrder", tabOrder), P("OnClick", click)}};
}

// The skin data component: the shipped skin file by name, nothing embedded
// (a stored stream count of 0).
TComponentDesc SkinData()
{
    // The sv literals keep their full length, so "\0\0\0\0"sv is four zero bytes. A view made from
    // the bare pointer would end at the first zero.
    return TComponentDesc{
        "TSkinData", "SkinData1",
        {P("Active", true), P("DisableTag", 99),
         P("SkinControls", "[xcMainMenu, xcPopupMenu, xcToolbar, xcControlbar, xcCombo, xcCheckBox, xcRadioButton, "
                           "xcProgress, xcScrollbar, xcEdit, xcButton, xcBitBtn, xcSpeedButton, xcSpin, xcPanel, "
                           "xcGroupBox, xcStatusBar, xcTab, xcTrackBar, xcSystemMenu]"sv),
         P("Options", "[xoPreview, xoToolbarBK, xoCaptionButtonHint]"sv),
         P("Skin3rd.Strings", std::string_view(SkinBuiltin3rdText())), P("SkinFile", "default.skn"sv),
         P("SkinStore", "(none)"sv), P("SkinFormtype", "sfMainform"sv), P("Version", "5.40.07.15"sv),
         P("MenuUpdate", true), P("MenuMerge", false), P("Left", 24), P("Top", 24),
         P("SkinStream", "\0\0\0\0"sv)}};
}

TFormDesc BuildMainFormDescription()
{
    // The caption joins the macros by literal concatenation, and the trailing ""sv makes the whole
    // joined literal a string_view. PixelsPerInch 101 is the density the design units assume.
    TFormDesc form{"TMainForm", "MainForm",
                   {
                       P("Left", 475),
                       P("Top", 235),
                       P("BorderStyle", "bsToolWindow"sv),
                       P("Caption", "  " ORLENT_PRODUCT_NAME ORLENT_VERSION_TEXT ""sv),
                       P("ClientHeight", 352),
                       P("ClientWidth", 410),
                       P("Color", "clBtnFace"sv),
                       P("Font.Charset", "DEFAULT_CHARSET"sv),
                       P("Font.Color", "clWindowText"sv),
                       P("Font.Height", -11),
                       P("Font.Name", "MS Sans Serif"sv),
                       P("Font.Style", "[]"sv),
                       P("OldCreateOrder", false),
                       P("OnShow", "FormShow"sv),
                       P("PixelsPerInch", 101),
                       P("TextHeight", 13),
                   },
                   {}};
    // Components are listed in stored order, but each has an explicit tab order that need not
    // follow this listing; edit_name, listed near the end, gets tab order 10.
    auto& c = form.components;
    c.push_back(Label("Label2", 88, 58, 60, 13, "昨收盘价："));
    c.push_back(Edit("edit_lastPrice", 153, 56, 0, "FloatKeyPress"));
    c.push_back(Label("Label3", 100, 150, 48, 13, "涨停价："));
    c.push_back(Edit("edit_ztPrice", 152, 144, 1));
    c.push_back(Label("Label4", 100, 183, 48, 13, "跌停价："));
    c.push_back(Edit("edit_dtPrice", 152, 176, 2));
    c.push_back(Button("Button1", 104, 96, "常规股", 3, "Button1Click"));
    c.push_back(Button("Button2", 176, 96, "ST股", 4, "Button2Click"));
    c.push_back(Button("Button3", 248, 96, "新股", 5, "Button3Click"));
    c.push_back(Label("Label5", 280, 58, 113, 13, "（新股为发行价）", true));
    c.push_back(Edit("edit_num", 122, 216, 6, "IntKeyPress", 49));
    c.push_back(Label("Label6", 174, 220, 89, 13, "个板以后价格", true));
    c.push_back(Button("Button4", 272, 214, "计算", 7, "Button4Click"));
    c.push_back(Label("Label1", 88, 258, 60, 13, "向上价格："));
    c.push_back(Edit("edit_upPrice", 153, 256, 8));
    c.push_back(Label("Label7", 88, 292, 60, 13, "向下价格："));
    c.push_back(Edit("edit_downPrice", 153, 288, 9));
    c.push_back(Label("Label8", 88, 26, 60, 13, "股票名称："));
    c.push_back(Edit("edit_name", 153, 24, 10));
    c.push_back(Label("Label9", 280, 30, 89, 13, "（可不填写）", true));
    c.push_back(Label("Label10", 38, 326, 67, 13, "技术支持：", true));
    // The link's caption is left empty here; the form's constructor fills it from the maker's
    // host. Its extra properties are appended after Caption, which keeps the stored order.
    TComponentDesc link = Label("Label11", 104, 324, 118, 16, "");
    for (auto prop : {P("Cursor", "crHandPoint"sv), P("Font.Charset", "DEFAULT_CHARSET"sv),
                      P("Font.Color", "clBlue"sv), P("Font.Height", -14), P("Font.Name", "MS Sans Serif"sv),
                      P("Font.Style", "[fsUnderline]"sv), P("ParentFont", false), P("OnClick", "Label11Click"sv)})
        link.props.push_back(prop);
    c.push_back(link);
    c.push_back(SkinData());
    c.push_back(Label("Label12", 240, 326, 153, 13, ORLENT_MAKER_NAME, true));
    c.push_back(Label("Label13", 88, 220, 41, 13, "连续", true));
    return form;
}

} // namespace

const TFormDesc& MainFormDescription()
{
    // The description is built once, on the first call. The function-local static lives for the
    // rest of the program, so the returned reference stays valid.
    static const TFormDesc desc = BuildMainFormDescription();
    return desc;
}

} // namespace orlent
