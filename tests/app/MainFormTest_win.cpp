// The real main window under the window system: typed characters pass the
// filters, buttons compute, boxes show the program's messages.
#include "WinTestSupport_win.h"

#include "app/Main.h"
#include "forms/Dialogs_win.h"
#include "base/NumText.h"
#include "forms/WinText_win.h"


#include <gtest/gtest.h>

#include <memory>

namespace orlent {
namespace {

using test::BoxWatcher;
using test::Click;
using test::CloseWith;
using test::TypeText;

std::string Utf8Of(const std::wstring& text)
{
    // Each UTF-16 unit yields at most three UTF-8 bytes, so this buffer cannot be too small. The
    // length is passed explicitly, so no terminator is written, and a failed conversion returns 0
    // and leaves an empty string.
    std::string out(text.size() * 3 + 1, '\0');
    out.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                                       out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

class MainFormTest : public test::ApplicationTest {
protected:
    void SetUp() override
    {
        // CurStockKind is a global that outlives each form, so it is reset here or one test's
        // choice of kind would leak into the next.
        CurStockKind = skNone;
        form = CreateMainForm();
        form->Show();
        // Processes pending window messages so the form is shown and painted before any test reads
        // it.
        test::Pump();
    }
    void TearDown() override
    {
        form.reset();
        // Lets the destruction messages of the released form run before the next test creates its
        // own.
        test::Pump();
    }

    std::wstring Text(TEdit* edit) const { return WindowTextOf(edit->Handle()); }
    // Writes the text directly, so the typing filters are bypassed; the tests use this to reach
    // the handlers with text no keystroke could produce.
    void Set(TEdit* edit, const std::wstring& text) { SetWindowTextW(edit->Handle(), text.c_str()); }
    void Type(TEdit* edit, const std::wstring& text)
    {
        SetFocus(edit->Handle());
        TypeText(edit->Handle(), text);
    }
    // Clicks and returns the boxes the click showed.
    std::vector<test::SeenBox> ClickSeeing(TButton* button, CloseWith how = CloseWith::Enter, bool copy = false)
    {
        // The watcher exists before the click so boxes opened during the click are caught; how
        // chooses the key that closes them, and copy is set by the tests that read the clipboard
        // afterwards.
        BoxWatcher watcher(how, copy);
        Click(button->Handle());
        return watcher.Boxes();
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, WindowIsLaidOutAsDesigned)
{
    HWND wnd = form->Handle();
    EXPECT_EQ(test::ClassNameOf(wnd), L"TMainForm");
    EXPECT_EQ(WindowTextOf(wnd), L"  Orlent2.1");
    EXPECT_EQ(test::ClassNameOf(sApplication->Handle()), L"TApplication");
    EXPECT_EQ(WindowTextOf(sApplication->Handle()), L"Orlent");
    EXPECT_EQ(GetWindow(wnd, GW_OWNER), sApplication->Handle());
    EXPECT_TRUE(GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(GetWindowLongPtrW(wnd, GWL_STYLE) & WS_THICKFRAME);
    RECT frame;
    GetWindowRect(wnd, &frame);
    // The outer position is checked unscaled; only the client size and the controls below scale
    // with the font.
    EXPECT_EQ(frame.left, 475);
    EXPECT_EQ(frame.top, 235);
    EXPECT_NE(SendMessageW(wnd, WM_GETICON, ICON_BIG, 0), 0);

    // Everything is scaled by the measured text height over the designed 13.
    const int m = MeasureTextHeight(form->FontHandle());
    RECT client;
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, m == 13 ? 410 : MulDiv(410, m, 13));
    EXPECT_EQ(client.bottom, m == 13 ? 352 : MulDiv(352, m, 13));
    struct Placed {
        TWinControl* control;
        int left, top, width, height;
        const wchar_t* className;
        const wchar_t* caption;
    };
    const Placed placed[] = {
        {form->edit_name, 153, 24, 121, 21, L"TEdit", L""},
        {form->edit_lastPrice, 153, 56, 121, 21, L"TEdit", L""},
        {form->Button1, 104, 96, 57, 25, L"TButton", L"常规股"},
        {form->Button2, 176, 96, 57, 25, L"TButton", L"ST股"},
        {form->Button3, 248, 96, 57, 25, L"TButton", L"新股"},
        {form->edit_ztPrice, 152, 144, 121, 21, L"TEdit", L""},
        {form->edit_dtPrice, 152, 176, 121, 21, L"TEdit", L""},
        {form->edit_num, 122, 216, 49, 21, L"TEdit", L""},
        {form->Button4, 272, 214, 57, 25, L"TButton", L"计算"},
        {form->edit_upPrice, 153, 256, 121, 21, L"TEdit", L""},
        {form->edit_downPrice, 153, 288, 121, 21, L"TEdit", L""},
    };
    // MulDiv rounds, and the m == 13 shortcut returns the designed value unchanged.
    auto scaled = [m](int v) { return m == 13 ? v : MulDiv(v, m, 13); };
    for (const auto& p : placed) {
        HWND h = p.control->Handle();
        RECT r;
        GetWindowRect(h, &r);
        // A RECT is two POINTs, so this converts both corners from screen to the form's client
        // coordinates.
        MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, scaled(p.left)) << p.control->Name;
        EXPECT_EQ(r.top, scaled(p.top)) << p.control->Name;
        EXPECT_EQ(r.right, scaled(p.left + p.width)) << p.control->Name;
        EXPECT_EQ(r.bottom, scaled(p.top + p.height)) << p.control->Name;
        EXPECT_EQ(test::ClassNameOf(h), p.className);
        EXPECT_EQ(WindowTextOf(h), p.caption) << p.control->Name;
    }
    EXPECT_EQ(form->Label2->Caption, L"昨收盘价：");
    // The width is the difference of the scaled edges, not the scaled width, because each edge is
    // rounded on its own. With m = 16, scaled(369) - scaled(280) = 454 - 345 = 109, while
    // scaled(89) would be 110.
    EXPECT_EQ(form->Label9->Width, scaled(280 + 89) - scaled(280)); // fixed size
    EXPECT_EQ(form->Label11->Caption, L"www.orlent.invalid");
    EXPECT_EQ(form->Label11->Cursor, crHandPoint);
    EXPECT_TRUE(form->Label11->Font.Underline);
    EXPECT_EQ(form->Label11->Font.Color, clBlue);
    EXPECT_EQ(form->Label12->Caption, L"Kervan Trader");
}

TEST_F(MainFormTest, LinkLabelIsPaintedBlue)
{
    // RDW_UPDATENOW paints synchronously, so the pixels are final before they are read.
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(form->Handle());
    const RECT r = form->Label11->BoundsRect();
    int blue = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            blue += GetPixel(dc, x, y) == RGB(0, 0, 255);
    ReleaseDC(form->Handle(), dc);
    // A threshold rather than an exact count, so the check depends only on some text being drawn
    // in pure blue.
    EXPECT_GT(blue, 20);
}

TEST_F(MainFormTest, TabOrderRunsFromThePriceToTheName)
{
    const std::vector<TWinControl*> expected = {
        form->edit_lastPrice, form->edit_ztPrice, form->edit_dtPrice, form->Button1,        form->Button2,
        form->Button3,        form->edit_num,     form->Button4,      form->edit_upPrice,  form->edit_downPrice,
        form->edit_name,
    };
    EXPECT_EQ(GetFocus(), form->edit_lastPrice->Handle());
    HWND at = expected.front()->Handle();
    // Running to i == size wraps to the first entry, so the last stop must lead back to the price
    // box and close the cycle.
    for (size_t i = 1; i <= expected.size(); ++i) {
        at = GetNextDlgTabItem(form->Handle(), at, FALSE);
        EXPECT_EQ(at, expected[i % expected.size()]->Handle()) << "stop " << i;
    }
}

TEST_F(MainFormTest, EveryBoxStartsEmpty)
{
    for (TEdit* e : {form->edit_name, form->edit_lastPrice, form->edit_ztPrice, form->edit_dtPrice, form->edit_num,
                     form->edit_upPrice, form->edit_downPrice})
        EXPECT_EQ(Text(e), L"") << e->Name;
}

TEST_F(MainFormTest, KindButtonsShowTheDayLimits)
{
    struct Case {
        const wchar_t* name;
        // A member pointer lets one table drive all three buttons on the same form.
        TButton* TMainForm::*button;
        const wchar_t* up;
        const wchar_t* down;
        StockKind kind;
    };
    const Case cases[] = {
        {L"", &TMainForm::Button1, L"11.00 ", L"9.00 ", 1},
        {L"*ST东方", &TMainForm::Button1, L"10.50 ", L"9.50 ", 2},
        {L"N南方", &TMainForm::Button1, L"14.40 ", L"5.60 ", 3},
        {L"SN", &TMainForm::Button1, L"10.50 ", L"9.50 ", 2},
        {L"st", &TMainForm::Button1, L"11.00 ", L"9.00 ", 1},
        {L"昇兴股份", &TMainForm::Button1, L"11.00 ", L"9.00 ", 1},
        {L"N南方", &TMainForm::Button2, L"10.50 ", L"9.50 ", 2}, // the name is not consulted
        {L"", &TMainForm::Button3, L"14.40 ", L"5.60 ", 3},
    };
    Type(form->edit_lastPrice, L"10");
    for (const auto& c : cases) {
        Set(form->edit_name, c.name);
        // An empty list means the click raised no message box.
        EXPECT_TRUE(ClickSeeing(form.get()->*c.button).empty());
        EXPECT_EQ(Text(form->edit_ztPrice), c.up) << c.name;
        EXPECT_EQ(Text(form->edit_dtPrice), c.down) << c.name;
        EXPECT_EQ(CurStockKind, c.kind) << c.name;
    }
}

TEST_F(MainFormTest, ComputeUsesTheLastKindChosen)
{
    struct Step {
        const wchar_t* name;
        TButton* TMainForm::*kindButton; // none: compute only
        const wchar_t* count;
        const wchar_t* up;
        const wchar_t* down;
    };
    const Step steps[] = {
        {L"", nullptr, L"2", L"20.74 ", L"3.14 "}, // no kind yet: 44 % every day
        {L"", &TMainForm::Button3, L"3", L"17.42 ", L"4.54 "},
        {L"*ST东方", &TMainForm::Button1, L"2", L"11.03 ", L"9.03 "},
    };
    Type(form->edit_lastPrice, L"10");
    for (const auto& step : steps) {
        Set(form->edit_name, step.name);
        if (step.kindButton)
            Click((form.get()->*step.kindButton)->Handle());
        Set(form->edit_num, step.count);
        Click(form->Button4->Handle());
        EXPECT_EQ(Text(form->edit_upPrice), step.up) << step.name << " " << step.count;
        EXPECT_EQ(Text(form->edit_downPrice), step.down) << step.name << " " << step.count;
    }
}

// Both boxes copy their buttons as they read on screen: the system box of a
// Chinese system names its button 确定, the program's own box "OK".
TEST_F(MainFormTest, BothBoxesCopyTheirTextOnCtrlC)
{
    Set(form->edit_lastPrice, L"abc");
    // "abc" fails to convert, so the box is the system one.
    const auto boxes = ClickSeeing(form->Button1, CloseWith::Enter, true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Utf8Of(boxes[0].okText), "确定");
    // The expected clipboard text is built from the box's own button text, so only the 确定 check
    // above depends on the system language.
    EXPECT_EQ(Utf8Of(test::ClipboardText()),
              Utf8Of(L"---------------------------\r\nOrlent\r\n---------------------------\r\n"
                     L"'abc' is not a valid floating point value.\r\n---------------------------\r\n" +
                     boxes[0].okText + L"   \r\n---------------------------\r\n"));
}

TEST_F(MainFormTest, MessageBoxClosesWithEscapeAndCopiesItsText)
{
    // An empty price makes the program's own box appear.
    const auto boxes = ClickSeeing(form->Button1, CloseWith::Escape, true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].okText, L"OK");
    EXPECT_EQ(test::ClipboardText(), L"---------------------------\r\nOrlent\r\n---------------------------\r\n"
                                  L"昨收盘价不能为空!\r\n---------------------------\r\nOK   \r\n"
                                  L"---------------------------\r\n");
    // Checked after the box has closed.
    EXPECT_TRUE(IsWindowEnabled(form->Handle())) << "the main window is usable again";
}

// Refused input shows one box and changes no result: the program's own box
// for what it checks itself (the price before the count), the system's box,
// owned by the application window, for a failed conversion or calculation.
TEST_F(MainFormTest, RefusedInputShowsOneBoxAndTheWindowStaysUsable)
{
    // "#32770" is the window system's dialog class; the program's own box has its own class name.
    const std::wstring own = L"TMessageForm", system = L"#32770";
    struct Case {
        const wchar_t* price;
        const wchar_t* count;
        TButton* TMainForm::*button;
        // Refers to the two locals above, which outlive the table.
        const std::wstring& box;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"", L"", &TMainForm::Button4, own, L"昨收盘价不能为空!"},
        {L"", L"5", &TMainForm::Button4, own, L"昨收盘价不能为空!"},
        {L"10", L"", &TMainForm::Button4, own, L"次数不能为空!"},
        {L"10", L"000", &TMainForm::Button4, own, L"连续涨跌停次数必须大于0!"},
        {L"", L"", &TMainForm::Button1, own, L"昨收盘价不能为空!"},
        {L"", L"", &TMainForm::Button2, own, L"昨收盘价不能为空!"},
        {L"", L"", &TMainForm::Button3, own, L"昨收盘价不能为空!"},
        {L"abc", L"", &TMainForm::Button1, system, L"'abc' is not a valid floating point value."},
        {L"   ", L"", &TMainForm::Button1, system, L"'   ' is not a valid floating point value."},
        {L"12,5", L"", &TMainForm::Button3, system, L"'12,5' is not a valid floating point value."},
        {L"1e500", L"", &TMainForm::Button1, system, L"Floating point overflow."},
        {L"99999999999", L"", &TMainForm::Button1, system,
         L"Price out of range: limit prices beyond 2147483.64 cannot be calculated."},
        {L"10", L"abc", &TMainForm::Button4, system, L"'abc' is not a valid integer value."},
        {L"10", L"1000", &TMainForm::Button4, system,
         L"Price out of range: limit prices beyond 2147483.64 cannot be calculated."},
    };
    for (const auto& c : cases) {
        // Reset per case so the empty-price check below sees only what this click did.
        CurStockKind = skNone;
        Set(form->edit_lastPrice, c.price);
        Set(form->edit_num, c.count);
        const auto boxes = ClickSeeing(form.get()->*c.button);
        ASSERT_EQ(boxes.size(), 1u) << c.shown;
        EXPECT_EQ(boxes[0].className, c.box) << c.shown;
        EXPECT_EQ(boxes[0].caption, L"Orlent");
        EXPECT_EQ(boxes[0].text, c.shown);
        if (c.box == system) {
            EXPECT_EQ(boxes[0].owner, sApplication->Handle()) << c.shown;
        }
        if (!*c.price) {
            EXPECT_EQ(CurStockKind, skNone) << "an empty price never sets the kind";
        }
        EXPECT_EQ(Text(form->edit_ztPrice), L"") << "no result box changes";
        EXPECT_EQ(Text(form->edit_upPrice), L"");
    }
    // Still usable.
    Set(form->edit_lastPrice, L"10");
    EXPECT_TRUE(ClickSeeing(form->Button1).empty());
    EXPECT_EQ(Text(form->edit_ztPrice), L"11.00 ");
}

TEST_F(MainFormTest, KindSurvivesAFailedConversionOnlyForTheSTAndNewButtons)
{
    Set(form->edit_lastPrice, L"abc");
    // Button1 fails on "abc" without setting any kind.
    EXPECT_EQ(ClickSeeing(form->Button1).size(), 1u);
    EXPECT_EQ(CurStockKind, skNone);
    // Button2 sets the special kind even though its conversion fails.
    EXPECT_EQ(ClickSeeing(form->Button2).size(), 1u);
    EXPECT_EQ(CurStockKind, skSpecial);
    Set(form->edit_lastPrice, L"10");
    Set(form->edit_num, L"2");
    Click(form->Button4->Handle());
    // The compute therefore uses 5 %: 10 × 1.05² and 10 × 0.95² rounded.
    EXPECT_EQ(Text(form->edit_upPrice), L"11.03 ");
    EXPECT_EQ(Text(form->edit_downPrice), L"9.03 ");
}

TEST_F(MainFormTest, PastedNegativePriceComputes)
{
    // The price filter refuses '-', so a negative price can only arrive by direct writing such as
    // a paste.
    Set(form->edit_lastPrice, L"-5");
    EXPECT_TRUE(ClickSeeing(form->Button1).empty());
    // The same 10 % factors apply to the negative value: -5 × 1.1 and -5 × 0.9.
    EXPECT_EQ(Text(form->edit_ztPrice), L"-5.50 ");
    EXPECT_EQ(Text(form->edit_dtPrice), L"-4.50 ");
}

TEST_F(MainFormTest, PriceFilterSeesEveryTypedCharacter)
{
    TEdit* e = form->edit_lastPrice;
    Type(e, L".");
    EXPECT_EQ(Text(e), L".");
    Set(e, L"");
    Type(e, L"12.3");
    Type(e, L"4");
    EXPECT_EQ(Text(e), L"12.34");
    Type(e, L"5");
    EXPECT_EQ(Text(e), L"12.34");
    Type(e, L"\b");
    EXPECT_EQ(Text(e), L"12.3");
    // Restores "12.34" for the caret and selection checks below.
    Type(e, L"4");

    SendMessageW(e->Handle(), EM_SETSEL, 0, 0); // caret before "1", nothing selected
    Type(e, L"9");
    EXPECT_EQ(Text(e), L"12.34");
    SendMessageW(e->Handle(), EM_SETSEL, 0, 1); // "1" selected
    Type(e, L"9");
    EXPECT_EQ(Text(e), L"92.34");
    SendMessageW(e->Handle(), EM_SETSEL, 0, 2);
    // With "92" selected the remaining ".34" already holds the point, so the '.' is refused.
    Type(e, L".");
    EXPECT_EQ(Text(e), L"92.34");

    Set(e, L"12");
    // Puts the caret at the end so the point is appended.
    SendMessageW(e->Handle(), EM_SETSEL, 2, 2);
    Type(e, L".");
    EXPECT_EQ(Text(e), L"12.");
    Type(e, L".");
    EXPECT_EQ(Text(e), L"12.");
    // Each character is refused in turn, matching the sign, comma, space, letter, codes 22 and 3,
    // and non-ASCII cases of the filter table.
    Type(e, L"-+, a\x16\x03中");
    EXPECT_EQ(Text(e), L"12.");
}

TEST_F(MainFormTest, CountFilterHoldsThreeDigits)
{
    TEdit* e = form->edit_num;
    Type(e, L"99");
    Type(e, L"9");
    EXPECT_EQ(Text(e), L"999");
    Type(e, L"1");
    EXPECT_EQ(Text(e), L"999");
    // Selects the whole text, so the typed digit replaces it and the three-digit limit does not
    // apply.
    SendMessageW(e->Handle(), EM_SETSEL, 0, -1);
    Type(e, L"5");
    EXPECT_EQ(Text(e), L"5");
    Type(e, L"a.-");
    EXPECT_EQ(Text(e), L"5");
}

TEST_F(MainFormTest, ShowHandlerErrorStillShowsTheWindow)
{
    auto other = CreateMainForm();
    // A second form is used so the exception is raised by the show under test, not by the
    // fixture's.
    other->OnShow = [] { throw EConvertError("'x' is not a valid integer value"); };
    std::vector<test::SeenBox> boxes;
    {
        BoxWatcher watcher;
        other->Show();
        boxes = watcher.Boxes();
    }
    ASSERT_EQ(boxes.size(), 1u);
    // The shown text gains a final period that the exception message lacks.
    EXPECT_EQ(boxes[0].text, L"'x' is not a valid integer value.");
    EXPECT_TRUE(other->Visible());
}

} // namespace
} // namespace orlent

namespace orlent {
namespace {

// The user changes the regional decimal symbol while the program runs: the
// next conversion and the next result use the new symbol.
TEST_F(MainFormTest, DecimalSymbolFollowsTheRegionalSettings)
{
    wchar_t saved[8] = {};
    // The current symbol is saved so it can be restored at the end.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
    // The settings message is sent to the application window, which is what makes the program pick
    // up the new symbol.
    SendMessageW(sApplication->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    Set(form->edit_lastPrice, L"10,1");
    Set(form->edit_num, L"1");
    Click(form->Button2->Handle());
    // 10.1 × 1.05 and 10.1 × 0.95 rounded to two places give 10,61 and 9,60, written with the
    // comma.
    EXPECT_EQ(Text(form->edit_ztPrice), L"10,61 ");
    EXPECT_EQ(Text(form->edit_dtPrice), L"9,60 ");
    Click(form->Button4->Handle()); // re-parses its own "10,61 "-style texts
    // The kind is still the one Button2 set and the count is 1, so the result equals the upper
    // limit.
    EXPECT_EQ(Text(form->edit_upPrice), L"10,61 ");

    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
    SendMessageW(sApplication->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    // After restoring, the program's separator must again match the first character of the saved
    // symbol.
    EXPECT_EQ(DecimalSeparator(), static_cast<char>(saved[0]));
}

} // namespace
} // namespace orlent
