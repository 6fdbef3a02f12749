// The main window computing by the exchanges' rules, driven by real input:
// the system menu's item switches it (Alt+Space then E, or the mouse) and
// shows its check mark in the skinned menu; the answers equal what
// orlent-calc --rules exchange prints for the same stock, price and day; the
// hint follows typing; the boxes take the clipboard keys but never more than
// a price; the choice outlives the window; and switched off, the window
// answers as it always did.
#include "skin/paint/caption/WinSysButton.h"
#include "tests/skin/MenuTestSupport_win.h"

#include "app/Main.h"

#include "calc/ExchangeRules.h"
#include "forms/Dialogs_win.h"
#include "forms/WinText_win.h"
#include "skin/win/SkinManage_win.h"
#include "skin/win/MenuItemPainter_win.h"
#include "skin/win/WinSysButton_win.h"
#include "skin/win/WinSkinForm_win.h"

#include "ProgramRun_win.h"
#include "WinTestSupport_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace orlent {
namespace {

using namespace test;

// ---- The kept choice, in this prefix's registry.

void DeleteRulesValue()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, kRulesValue);
    RegCloseKey(key);
}

void PutRulesValue(DWORD type, const void* data, DWORD bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, kRulesValue, 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
}

void PutRulesText(const std::wstring& text)
{
    PutRulesValue(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::wstring RulesValueText()
{
    wchar_t text[64] = {};
    DWORD bytes = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kRulesValue, RRF_RT_REG_SZ, &type, text, &bytes) !=
        ERROR_SUCCESS)
        return L"(none)";
    return text;
}

// ---- orlent-calc, run as a user runs it.

std::wstring CalcPath()
{
    const char* build = std::getenv("ORLENT_BINARY_DIR");
    return build ? WindowsPathOf(build) + L"\\tools\\orlent-calc.exe" : std::wstring();
}

// What the program prints on its standard output for these arguments.
std::string RunCalc(const std::wstring& arguments)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return "(no pipe)";
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + CalcPath() + L"\" " + arguments;
    const bool started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    CloseHandle(writeEnd);
    std::string out;
    if (started) {
        char buffer[512];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
            out.append(buffer, got);
        WaitForSingleObject(pi.hProcess, kExitWaitMs);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(readEnd);
    return started ? out : "(not started)";
}

// orlent-calc's two prices as the window shows them: "none" is the day
// without limit.
std::pair<std::wstring, std::wstring> CalcPrices(const std::string& printed)
{
    const size_t tab = printed.find('\t');
    const size_t end = printed.find_first_of("\r\n");
    if (tab == std::string::npos || end == std::string::npos || end < tab)
        return {Utf8ToWide(printed), L""};
    auto shown = [](const std::string& text) { return text == "none" ? std::wstring(L"不设涨跌幅") : Utf8ToWide(text); };
    return {shown(printed.substr(0, tab)), shown(printed.substr(tab + 1, end - tab - 1))};
}

// ---- Real input.

void UnicodeInput(wchar_t c, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = c;
    in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &in, sizeof in);
}

void CtrlKey(WORD key)
{
    KeyInput(VK_CONTROL, false);
    KeyInput(key, false);
    KeyInput(key, true);
    KeyInput(VK_CONTROL, true);
}

class ExchangeWindow : public ApplicationTest {
protected:
    void SetUp() override
    {
        DeleteRulesValue();
        work_.emplace("orlent-exchange");
        work_->PutShippedSkin();
        Open();
    }
    void TearDown() override
    {
        Close();
        work_.reset();
        // The choice must not reach the window of any other test.
        DeleteRulesValue();
    }

    void Open()
    {
        CurStockKind = skNone;
        form = CreateMainForm();
        form->RefusedInput = [this] { ++refused; };
        form->Show();
        wnd = form->Handle();
        // The first frame paints before the tests look at it.
        painter = BringToFrontSkinned(wnd);
        ASSERT_NE(painter, nullptr) << "the main window was not skinned";
    }
    void Close()
    {
        MouseMove({0, 0});
        form.reset();
        Pump();
    }

    HMENU SystemMenu() const { return GetSystemMenu(wnd, FALSE); }
    bool ItemChecked() const
    {
        return (GetMenuState(SystemMenu(), kCmdExchangeRules, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    // Opens the system menu with Alt+Space and runs `step` in it until it
    // returns true; returns once the menu is closed.
    void InSystemMenu(std::function<bool(HWND popup)> step)
    {
        MenuWatchdog watchdog(std::chrono::seconds(4));
        MenuRobot robot([&] {
            HWND popup = OpenMenuWindow();
            return popup && step(popup);
        });
        AltKey(VK_SPACE);
        PumpUntil([&] { return robot.Ticks > 0 && !OpenMenuWindow(); });
        Pump();
    }
    // The open popup's item of the rules, in screen coordinates.
    static RECT RulesItemRect(HWND popup)
    {
        auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        RECT item{};
        const int count = GetMenuItemCount(menu);
        GetMenuItemRect(nullptr, menu, static_cast<UINT>(count - 1), &item);
        return item;
    }

    void Focus(TEdit* edit)
    {
        SetForegroundWindow(wnd);
        SetFocus(edit->Handle());
        Pump();
    }
    // Types as the keyboard does, into the box that has the focus.
    void Type(TEdit* edit, const std::wstring& text, bool clear = true)
    {
        Focus(edit);
        if (clear)
            SetWindowTextW(edit->Handle(), L"");
        for (wchar_t c : text) {
            // Characters beyond ASCII through the keyboard wake Wine's input
            // method, which then holds the process's exit for seconds; they
            // come as the input method would deliver them.
            if (c >= 0x80) {
                ASSERT_TRUE(InputRead());
                TypeText(edit->Handle(), std::wstring(1, c));
                continue;
            }
            UnicodeInput(c, false);
            UnicodeInput(c, true);
        }
        ASSERT_TRUE(InputRead());
    }
    void Press(TButton* button)
    {
        // A program started meanwhile (orlent-calc) may have taken the
        // foreground, and with it the keys InputRead waits for.
        SetForegroundWindow(wnd);
        RECT r;
        GetWindowRect(button->Handle(), &r);
        LeftClick({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        ASSERT_TRUE(PumpUntil([] { return (GetKeyState(VK_LBUTTON) & 0x8000) == 0; }));
        SetForegroundWindow(wnd);
        ASSERT_TRUE(InputRead());
    }
    std::wstring Text(TEdit* edit) const { return WindowTextOf(edit->Handle()); }
    // Types as an input method delivers what it composed (full-width
    // characters, "。"): a WM_IME_CHAR each, into the focused box.
    void ImeType(TEdit* edit, const std::wstring& text, bool clear = true)
    {
        Focus(edit);
        if (clear)
            SetWindowTextW(edit->Handle(), L"");
        for (wchar_t c : text)
            SendMessageW(edit->Handle(), WM_IME_CHAR, c, 1);
        Pump();
    }
    bool ResultsEmpty() const
    {
        for (TEdit* result : {form->edit_ztPrice, form->edit_dtPrice, form->edit_upPrice, form->edit_downPrice})
            if (!Text(result).empty())
                return false;
        return true;
    }
    // The one box a click shows: its text, and whether it is the window's
    // own message box (the one of "昨收盘价不能为空!").
    std::wstring BoxOfClick(TButton* button)
    {
        BoxWatcher watcher;
        Click(button->Handle());
        if (watcher.Boxes().size() != 1)
            return L"(" + std::to_wstring(watcher.Boxes().size()) + L" boxes)";
        if (watcher.Boxes()[0].className != OwnBoxClass())
            return L"(a box of class " + watcher.Boxes()[0].className + L")";
        return watcher.Boxes()[0].text;
    }
    std::wstring OwnBoxClass()
    {
        if (ownBoxClass_.empty()) {
            BoxWatcher watcher;
            ShowMessage(SPriceEmpty);
            ownBoxClass_ = watcher.Boxes().empty() ? L"(none)" : watcher.Boxes()[0].className;
        }
        return ownBoxClass_;
    }
    // Pumps as the program's own loop does, dialog navigation included.
    bool AppPumpUntil(const std::function<bool()>& cond)
    {
        const ULONGLONG end = GetTickCount64() + 3000;
        for (;;) {
            sApplication->ProcessMessages();
            if (cond())
                return true;
            if (GetTickCount64() > end)
                return false;
            Sleep(10);
        }
    }
    std::wstring ownBoxClass_;
    // Ctrl+V with this text on the clipboard, into the focused box.
    void Paste(const std::wstring& clipboard)
    {
        CopyTextToClipboard(wnd, clipboard);
        CtrlKey('V');
        ASSERT_TRUE(InputRead());
    }

    std::optional<WorkFolder> work_;
    std::unique_ptr<TMainForm> form;
    HWND wnd = nullptr;
    TWinSkinForm* painter = nullptr;
    int refused = 0;
};

TEST_F(ExchangeWindow, AltSpaceThenESwitchesTheRulesAndKeepsTheChoice)
{
    EXPECT_FALSE(form->ExchangeRules());
    EXPECT_FALSE(ItemChecked());
    EXPECT_EQ(form->Label9->Caption, L"（可不填写）");
    // The item stands last, below the system's own items and a separator.
    HMENU menu = SystemMenu();
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 3);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), kCmdExchangeRules);
    EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_GE(GetMenuItemID(menu, count - 3), static_cast<UINT>(SC_SIZE));

    for (bool on : {true, false}) {
        bool skinned = false;
        InSystemMenu([&](HWND popup) {
            skinned = TSkinManage::Instance()->FindPopup(popup) != nullptr;
            PressKey('E');
            return true;
        });
        EXPECT_TRUE(skinned);
        ASSERT_TRUE(PumpUntil([&] { return form->ExchangeRules() == on; })) << "E did not switch to " << on;
        EXPECT_EQ(ItemChecked(), on);
        EXPECT_EQ(RulesValueText(), on ? L"exchange" : L"program");
        EXPECT_EQ(form->Label9->Caption, on ? L"（请填写股票代码）" : L"（可不填写）");
    }
}

// The skinned menu draws the item with its check mark (the picture its
// painter composes for a checked entry, not the unchecked one), and a click
// on it switches the rules back.
TEST_F(ExchangeWindow, TheSkinnedMenuShowsTheCheckMarkAndAClickSwitches)
{
    form->SetExchangeRules(true);
    TMenuItemPainter& items = painter->CaptionButtons().ItemPainter();
    TBitmap screen, checked, unchecked;
    int tries = 0;
    InSystemMenu([&](HWND popup) {
        auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        const UINT last = static_cast<UINT>(GetMenuItemCount(menu) - 1);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        GetMenuItemInfoW(menu, last, TRUE, &info);
        const RECT item = RulesItemRect(popup);
        const int w = item.right - item.left, h = item.bottom - item.top;
        screen = CaptureScreen(item);
        checked = items.ItemPicture(info.dwItemData, w, h, 0);
        TSysMenuEntry plain{SExchangeRulesItem, kCmdExchangeRules, -1, true, false, L""};
        HMENU other = CreatePopupMenu();
        unchecked = items.ItemPicture(items.Register(other, plain), w, h, 0);
        items.Forget(other);
        DestroyMenu(other);
        // The menu may still be painting: look again at the next tick.
        if (DifferentPixels(screen, checked) != 0 && ++tries < 20)
            return false;
        LeftClick({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        return true;
    });
    ASSERT_FALSE(checked.Empty());
    EXPECT_EQ(DifferentPixels(screen, checked), 0);
    EXPECT_GT(DifferentPixels(screen, unchecked), 10) << "no check mark";
    EXPECT_TRUE(PumpUntil([&] { return !form->ExchangeRules(); })) << "the click did not switch";
    EXPECT_FALSE(ItemChecked());
}

// One stock per board, a risk-warning name before its code, a BSE price
// where rounding inward matters, and listings' first days: each button's
// answer is what orlent-calc prints for the same stock, price and day. Both
// take today in China, or the next trading day while the exchanges are
// closed: orlent-calc is given no date.
TEST_F(ExchangeWindow, AnswersEqualOrlentCalcForTheSameStockAndDay)
{
    ASSERT_FALSE(CalcPath().empty());
    form->SetExchangeRules(true);
    struct Case {
        const wchar_t* box;
        const wchar_t* price;
        TButton* TMainForm::*button;
        const wchar_t* calcArguments;
    };
    const Case cases[] = {
        {L"600000", L"10.05", &TMainForm::Button1, L"--code 600000"},
        {L"300750 宁德时代", L"185.55", &TMainForm::Button1, L"--code 300750"},
        {L"688981", L"45.67", &TMainForm::Button1, L"--code 688981"},
        {L"920799", L"10.05", &TMainForm::Button1, L"--code 920799"},
        {L"920118", L"2.45", &TMainForm::Button1, L"--code 920118"},
        {L"沪深300ETF 510300", L"4.709", &TMainForm::Button1, L"--code 510300 --name 沪深300ETF"},
        {L"159915 创业板ETF", L"2.001", &TMainForm::Button1, L"--code 159915 --name 创业板ETF"},
        {L"113050", L"100", &TMainForm::Button3, L"--code 113050 --listing-day 1"},
        {L"900901", L"0.665", &TMainForm::Button1, L"--code 900901"},
        {L"200002", L"10.05", &TMainForm::Button2, L"--code 200002 --kind st"},
        {L"*ST东方 600001", L"3.33", &TMainForm::Button1, L"--code 600001 --name *ST东方"},
        {L"300001", L"8.88", &TMainForm::Button2, L"--code 300001 --kind st"},
        {L"600000", L"10.00", &TMainForm::Button2, L"--code 600000 --kind st"},
        {L"688981", L"27.46", &TMainForm::Button3, L"--code 688981 --listing-day 1"},
        {L"920799", L"5.00", &TMainForm::Button3, L"--code 920799 --listing-day 1"},
        {L"603999 N读者", L"4.05", &TMainForm::Button1, L"--code 603999 --name N读者"},
        // A listing name with the risk-warning button reads as --kind st.
        {L"N中芯 688981", L"10.05", &TMainForm::Button2, L"--code 688981 --name N中芯 --kind st"},
        {L"宁德时代（300750）", L"185.55", &TMainForm::Button1, L"--code 300750"},
    };
    for (const Case& c : cases) {
        Type(form->edit_name, c.box);
        Type(form->edit_lastPrice, c.price);
        SetWindowTextW(form->edit_ztPrice->Handle(), L"");
        SetWindowTextW(form->edit_dtPrice->Handle(), L"");
        Press(form.get()->*c.button);
        const auto expected = CalcPrices(
            RunCalc(L"--rules exchange " + std::wstring(c.calcArguments) + L" " + c.price));
        EXPECT_TRUE(PumpUntil([&] { return !Text(form->edit_ztPrice).empty(); }, 1000)) << c.box;
        EXPECT_EQ(Text(form->edit_ztPrice), expected.first) << c.box << " " << c.price;
        EXPECT_EQ(Text(form->edit_dtPrice), expected.second) << c.box << " " << c.price;
    }

    // The compute button chains the last button's reading of the stock.
    Type(form->edit_name, L"300750");
    Type(form->edit_lastPrice, L"185.55");
    Press(form->Button2);
    Type(form->edit_num, L"3");
    Press(form->Button4);
    const auto chain = CalcPrices(
        RunCalc(L"--rules exchange --code 300750 --kind st --days 3 185.55"));
    EXPECT_EQ(Text(form->edit_upPrice), chain.first);
    EXPECT_EQ(Text(form->edit_downPrice), chain.second);
}

// A bad closures.csv beside the program fails each calculation with its
// name and line, and the window goes on; the hint keeps to the built-in
// closures meanwhile. (The window reads the file beside the process, here
// the test program, on first use.)
TEST_F(ExchangeWindow, ABadClosuresFileBesideTheProgramIsShownOnEachCalculation)
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    path.resize(path.find_last_of(L"\\/") + 1);
    path += L"closures.csv";
    struct Remove {
        std::wstring path;
        ~Remove() { DeleteFileW(path.c_str()); }
    } remove{path};
    {
        FILE* file = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        std::fputs("date,reason,source\n2027-10-02,National Day,own\n", file);
        std::fclose(file);
    }
    Close();
    Open();
    form->SetExchangeRules(true);
    Type(form->edit_lastPrice, L"10");
    Type(form->edit_name, L"600000");
    EXPECT_EQ(form->Label9->Caption, L"（主板 ±10%）");
    for (int i = 0; i < 2; ++i) {
        BoxWatcher watcher;
        Click(form->Button1->Handle());
        ASSERT_EQ(watcher.Boxes().size(), 1u);
        EXPECT_NE(watcher.Boxes()[0].text.find(L"closures.csv: closures line 2: 2027-10-02 is a Saturday"),
                  std::wstring::npos)
            << watcher.Boxes()[0].text;
    }
    EXPECT_EQ(Text(form->edit_ztPrice), L"");
}

TEST_F(ExchangeWindow, TheHintFollowsTyping)
{
    form->SetExchangeRules(true);
    EXPECT_EQ(form->Label9->Caption, L"（请填写股票代码）");
    Type(form->edit_name, L"30075");
    EXPECT_EQ(form->Label9->Caption, L"（不支持的代码）");
    Type(form->edit_name, L"0", false);
    EXPECT_EQ(form->Label9->Caption, L"（创业板 ±20%）");
    Type(form->edit_name, L"*ST东方 600001");
    EXPECT_EQ(form->Label9->Caption, L"（主板 ST ±10%）");
    Type(form->edit_name, L"920799");
    EXPECT_EQ(form->Label9->Caption, L"（北交所 ±30%）");
    Type(form->edit_name, L"830799");
    EXPECT_EQ(form->Label9->Caption, L"（已改为920代码）");
    Type(form->edit_name, L"900901");
    EXPECT_EQ(form->Label9->Caption, L"（B股 ±10% 美元）");
    Type(form->edit_name, L"510300");
    EXPECT_EQ(form->Label9->Caption, L"（ETF ±10%）");
    Type(form->edit_name, L"113050");
    EXPECT_EQ(form->Label9->Caption, L"（可转债 ±20%）");
    Type(form->edit_name, L"399006");
    EXPECT_EQ(form->Label9->Caption, L"（不支持的代码）");
    Type(form->edit_name, L"688981 N");
    EXPECT_EQ(form->Label9->Caption, L"（科创板 不设涨跌幅）");
    // The label reaches the window's edge, so the longest hint fits.
    RECT client;
    GetClientRect(wnd, &client);
    EXPECT_EQ(form->Label9->Left + form->Label9->Width, client.right);
    Type(form->edit_name, L"");
    EXPECT_EQ(form->Label9->Caption, L"（请填写股票代码）");
}

TEST_F(ExchangeWindow, AKindButtonWithoutACodeAsksForOne)
{
    form->SetExchangeRules(true);
    Type(form->edit_lastPrice, L"10");
    Type(form->edit_name, L"宁德时代");
    for (TButton* button : {form->Button1, form->Button2, form->Button3}) {
        BoxWatcher watcher;
        Click(button->Handle());
        ASSERT_EQ(watcher.Boxes().size(), 1u);
        EXPECT_EQ(watcher.Boxes()[0].text, L"请在股票名称中填写股票代码!");
        EXPECT_EQ(watcher.Boxes()[0].caption, L"Orlent");
    }
    EXPECT_EQ(Text(form->edit_ztPrice), L"");
    // A listing's first day on the STAR market has no limit: no chain
    // starts there, and a message says so.
    Type(form->edit_name, L"688981");
    Click(form->Button3->Handle());
    EXPECT_EQ(Text(form->edit_ztPrice), L"不设涨跌幅");
    EXPECT_EQ(Text(form->edit_dtPrice), L"不设涨跌幅");
    Type(form->edit_num, L"2");
    BoxWatcher watcher;
    Click(form->Button4->Handle());
    ASSERT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_EQ(watcher.Boxes()[0].text, SChainWithoutLimit);
    EXPECT_EQ(Text(form->edit_upPrice), L"");
}

// A fund's price takes three decimals as typed, a cent code's only two; the
// results carry the tick's decimals.
TEST_F(ExchangeWindow, TheTicksDecimalsFollowTheCodeInTheNameBox)
{
    form->SetExchangeRules(true);
    Type(form->edit_name, L"510300");
    EXPECT_EQ(form->Label9->Caption, L"（ETF ±10%）");
    Type(form->edit_lastPrice, L"4.709");
    EXPECT_EQ(Text(form->edit_lastPrice), L"4.709");
    EXPECT_EQ(refused, 0);
    // A fourth decimal is refused with the beep.
    Type(form->edit_lastPrice, L"1", false);
    EXPECT_EQ(Text(form->edit_lastPrice), L"4.709");
    EXPECT_EQ(refused, 1);
    Press(form->Button1);
    EXPECT_TRUE(PumpUntil([&] { return !Text(form->edit_ztPrice).empty(); }, 1000));
    EXPECT_EQ(Text(form->edit_ztPrice), L"5.180");
    EXPECT_EQ(Text(form->edit_dtPrice), L"4.238");
    Type(form->edit_num, L"2");
    Press(form->Button4);
    EXPECT_EQ(Text(form->edit_upPrice), L"5.698");
    EXPECT_EQ(Text(form->edit_downPrice), L"3.814");

    // A cent code refuses the third decimal, a paste of one included.
    Type(form->edit_name, L"600000");
    Type(form->edit_lastPrice, L"4.70");
    Type(form->edit_lastPrice, L"9", false);
    EXPECT_EQ(Text(form->edit_lastPrice), L"4.70");
    EXPECT_EQ(refused, 2);
    SetWindowTextW(form->edit_lastPrice->Handle(), L"");
    Paste(L"4.709");
    EXPECT_EQ(Text(form->edit_lastPrice), L"");
    EXPECT_EQ(refused, 3);
    Type(form->edit_lastPrice, L"4.71");
    Press(form->Button1);
    EXPECT_EQ(Text(form->edit_ztPrice), L"5.18");
    EXPECT_EQ(Text(form->edit_dtPrice), L"4.24");
}

// Ctrl+C, Ctrl+V and Ctrl+X work in the price and count boxes; a digit goes
// in wherever the caret is; a paste is judged whole and a refused one beeps.
TEST_F(ExchangeWindow, TheBoxesTakeTheClipboardKeysButOnlyAPrice)
{
    form->SetExchangeRules(true);
    HWND price = form->edit_lastPrice->Handle();
    Type(form->edit_lastPrice, L"12.34");
    SendMessageW(price, EM_SETSEL, 0, 0);
    Type(form->edit_lastPrice, L"9", false);
    EXPECT_EQ(Text(form->edit_lastPrice), L"912.34");
    Type(form->edit_lastPrice, L"5", false);
    EXPECT_EQ(Text(form->edit_lastPrice), L"9512.34");
    SendMessageW(price, EM_SETSEL, 0, -1);
    CtrlKey('C');
    ASSERT_TRUE(InputRead());
    EXPECT_EQ(ClipboardText(), L"9512.34");
    CtrlKey('X');
    ASSERT_TRUE(InputRead());
    EXPECT_EQ(Text(form->edit_lastPrice), L"");
    EXPECT_EQ(ClipboardText(), L"9512.34");
    CtrlKey('V');
    ASSERT_TRUE(InputRead());
    EXPECT_EQ(Text(form->edit_lastPrice), L"9512.34");
    EXPECT_EQ(refused, 0);

    struct PasteCase {
        const wchar_t* before;
        const wchar_t* clipboard;
        const wchar_t* after;
    };
    const PasteCase pastes[] = {
        {L"", L"12.345", L""},  {L"", L"-1", L""},         {L"", L"abc", L""},
        {L"7", L"1.2.3", L"7"}, {L"", L"11.00 ", L"11.00"}, {L"1.2", L"3", L"1.23"},
        {L"1.23", L"4", L"1.23"},
    };
    for (const PasteCase& p : pastes) {
        SetWindowTextW(price, p.before);
        SendMessageW(price, EM_SETSEL, wcslen(p.before), wcslen(p.before));
        const int before = refused;
        Paste(p.clipboard);
        EXPECT_EQ(Text(form->edit_lastPrice), p.after) << p.clipboard;
        EXPECT_EQ(refused - before, std::wstring(p.before) == p.after ? 1 : 0) << p.clipboard;
    }
    // A letter typed is refused with the same beep.
    const int before = refused;
    Type(form->edit_lastPrice, L"a", false);
    EXPECT_EQ(refused - before, 1);

    HWND count = form->edit_num->Handle();
    Type(form->edit_num, L"99");
    SendMessageW(count, EM_SETSEL, 0, 0);
    Type(form->edit_num, L"1", false);
    EXPECT_EQ(Text(form->edit_num), L"199");
    Paste(L"5");
    EXPECT_EQ(Text(form->edit_num), L"199");
    SendMessageW(count, EM_SETSEL, 0, -1);
    CtrlKey('V');
    ASSERT_TRUE(InputRead());
    EXPECT_EQ(Text(form->edit_num), L"5");
}

// What reaches a box past its keys (the edit box's own context menu, here
// its Paste message sent straight) is put back when it is no price.
TEST_F(ExchangeWindow, TextThatPassedNoFilterIsPutBack)
{
    form->SetExchangeRules(true);
    Type(form->edit_lastPrice, L"10.5");
    SendMessageW(form->edit_lastPrice->Handle(), EM_SETSEL, 0, -1);
    SendMessageW(form->edit_lastPrice->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"abc"));
    Pump();
    EXPECT_EQ(Text(form->edit_lastPrice), L"10.5");
    EXPECT_EQ(refused, 1);
}

TEST_F(ExchangeWindow, TheChoiceOutlivesTheWindow)
{
    form->SetExchangeRules(true);
    Close();
    Open();
    EXPECT_TRUE(form->ExchangeRules());
    EXPECT_TRUE(ItemChecked());
    EXPECT_EQ(form->Label9->Caption, L"（请填写股票代码）");
    form->SetExchangeRules(false);
    Close();
    Open();
    EXPECT_FALSE(form->ExchangeRules());
    EXPECT_FALSE(ItemChecked());

    // Anything but "exchange" keeps the program's rules.
    const DWORD one = 1;
    const std::wstring tooLong(100, L'e');
    struct Stored {
        std::function<void()> put;
        bool exchange;
    };
    const Stored stored[] = {
        {[] { PutRulesText(L"exchange"); }, true},
        {[] { PutRulesText(L"Exchange"); }, false},
        {[] { PutRulesText(L"program"); }, false},
        {[] { PutRulesText(L"exchang"); }, false},
        {[&] { PutRulesText(tooLong); }, false},
        {[&] { PutRulesValue(REG_DWORD, &one, sizeof one); }, false},
        {[] { PutRulesValue(REG_BINARY, "exchange", 8); }, false},
        {[] { DeleteRulesValue(); }, false},
    };
    for (const Stored& s : stored) {
        s.put();
        Close();
        Open();
        EXPECT_EQ(form->ExchangeRules(), s.exchange);
        EXPECT_EQ(ItemChecked(), s.exchange);
    }
}

// Switched on and off again, the window answers by the program's rules as
// it always did: the same texts, trailing blank and all.
TEST_F(ExchangeWindow, SwitchedOffTheProgramsAnswersComeBack)
{
    const RECT hint = form->Label9->BoundsRect();
    form->SetExchangeRules(true);
    EXPECT_NE(form->Label9->BoundsRect().right, hint.right);
    form->SetExchangeRules(false);
    EXPECT_EQ(RulesValueText(), L"program");
    EXPECT_EQ(form->Label9->Caption, L"（可不填写）");
    const RECT after = form->Label9->BoundsRect();
    EXPECT_TRUE(EqualRect(&hint, &after));
    Close();
    Open();
    form->SetExchangeRules(true);
    Type(form->edit_name, L"300750");
    Type(form->edit_lastPrice, L"185.55");
    Press(form->Button1);
    EXPECT_EQ(Text(form->edit_ztPrice), L"222.66");
    form->SetExchangeRules(false);
    EXPECT_EQ(form->Label9->Caption, L"（可不填写）");
    EXPECT_EQ(Text(form->edit_ztPrice), L"") << "a result of the other rules stayed";
    // The compute button right after the switch uses the program's kind 0.
    Type(form->edit_name, L"");
    Type(form->edit_lastPrice, L"10");
    Type(form->edit_num, L"2");
    Press(form->Button4);
    EXPECT_EQ(Text(form->edit_upPrice), L"20.74 ");
    EXPECT_EQ(Text(form->edit_downPrice), L"3.14 ");
    struct Case {
        const wchar_t* name;
        TButton* TMainForm::*button;
        const wchar_t* up;
        const wchar_t* down;
    };
    const Case cases[] = {
        {L"", &TMainForm::Button1, L"11.00 ", L"9.00 "},
        {L"*ST东方", &TMainForm::Button1, L"10.50 ", L"9.50 "},
        {L"N读者", &TMainForm::Button1, L"14.40 ", L"5.60 "},
        {L"st", &TMainForm::Button1, L"11.00 ", L"9.00 "},
        {L"300750", &TMainForm::Button2, L"10.50 ", L"9.50 "},
    };
    for (const Case& c : cases) {
        Type(form->edit_name, c.name);
        Press(form.get()->*c.button);
        EXPECT_EQ(Text(form->edit_ztPrice), c.up) << c.name;
        EXPECT_EQ(Text(form->edit_dtPrice), c.down) << c.name;
    }
    Press(form->Button3);
    Type(form->edit_num, L"3");
    Press(form->Button4);
    EXPECT_EQ(Text(form->edit_upPrice), L"17.42 ");
    EXPECT_EQ(Text(form->edit_downPrice), L"4.54 ");
    // The program's filters again: the caret position counts for nothing,
    // Ctrl+V does nothing.
    Type(form->edit_lastPrice, L"12.34");
    SendMessageW(form->edit_lastPrice->Handle(), EM_SETSEL, 0, 0);
    Type(form->edit_lastPrice, L"9", false);
    EXPECT_EQ(Text(form->edit_lastPrice), L"12.34");
    Paste(L"5");
    EXPECT_EQ(Text(form->edit_lastPrice), L"12.34");
    // The program's filters refuse without a sound.
    EXPECT_EQ(refused, 0);
}

// Old results never stand beside a new stock or price: they clear as the
// name or price box changes and when a calculation is refused; a kind
// button's new pair clears the chain computed from the old one.
TEST_F(ExchangeWindow, ResultsClearWhenTheStockOrPriceChanges)
{
    form->SetExchangeRules(true);
    auto computeBoth = [&](TButton* kind) {
        Press(kind);
        Type(form->edit_num, L"2");
        Press(form->Button4);
        ASSERT_FALSE(ResultsEmpty());
    };
    Type(form->edit_name, L"300750");
    Type(form->edit_lastPrice, L"20");
    computeBoth(form->Button1);
    EXPECT_EQ(Text(form->edit_ztPrice), L"24.00");
    Type(form->edit_name, L"600000");
    EXPECT_EQ(form->Label9->Caption, L"（主板 ±10%）");
    EXPECT_TRUE(ResultsEmpty()) << "a result of 300750 stayed";
    computeBoth(form->Button1);
    Type(form->edit_lastPrice, L"1", false);
    EXPECT_TRUE(ResultsEmpty()) << "a result of the old price stayed";
    computeBoth(form->Button1);
    Press(form->Button2);
    EXPECT_EQ(Text(form->edit_ztPrice), L"221.10");
    EXPECT_EQ(Text(form->edit_upPrice), L"") << "the chain of the regular pair stayed";
    // A refusal leaves nothing of the stock before.
    computeBoth(form->Button1);
    Type(form->edit_name, L"600000", true);
    Press(form->Button1);
    SetWindowTextW(form->edit_name->Handle(), L"60000");
    SetWindowTextW(form->edit_ztPrice->Handle(), L"22.00");
    SetWindowTextW(form->edit_upPrice->Handle(), L"24.20");
    EXPECT_EQ(BoxOfClick(form->Button1).substr(0, 6), L"不支持的代码");
    EXPECT_TRUE(ResultsEmpty());
    SetWindowTextW(form->edit_ztPrice->Handle(), L"22.00");
    SetWindowTextW(form->edit_upPrice->Handle(), L"24.20");
    EXPECT_EQ(BoxOfClick(form->Button4).substr(0, 6), L"不支持的代码");
    EXPECT_TRUE(ResultsEmpty());
}

// The mode's refusals in Chinese, in the box the window shows its own
// messages in; two codes price nothing.
TEST_F(ExchangeWindow, RefusalsAreChineseInTheWindowsOwnBox)
{
    form->SetExchangeRules(true);
    struct Case {
        const wchar_t* name;
        const wchar_t* price;
        TButton* TMainForm::*button;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"60000", L"10", &TMainForm::Button1,
         L"不支持的代码：本程序计算沪深北交易所的A股、存托凭证、ETF、LOF、封闭式基金、REITs、可转债、可交换债和B股。"},
        {L"399006", L"10", &TMainForm::Button3, L"该代码的品种不能按涨跌幅计算（如指数、申购代码、普通债券）。"},
        {L"600000", L"100000", &TMainForm::Button1, L"价格不能高于99999.99。"},
        {L"600000", L"0", &TMainForm::Button2, L"价格必须大于0。"},
        {L"600000", L"99999.99", &TMainForm::Button1, L"涨停价将高于99999.99，不能计算。"},
        {L"600000", L"90000", &TMainForm::Button4, L"连续涨停价将高于99999.99，请减少次数。"},
        {L"600000 300750", L"10", &TMainForm::Button1, L"请只填写一个股票代码"},
        {L"300750 600000", L"10", &TMainForm::Button4, L"请只填写一个股票代码"},
    };
    Type(form->edit_num, L"5");
    for (const Case& c : cases) {
        Type(form->edit_name, c.name);
        Type(form->edit_lastPrice, c.price);
        EXPECT_EQ(BoxOfClick(form.get()->*c.button), c.message) << c.name << " " << c.price;
        EXPECT_TRUE(ResultsEmpty()) << c.name;
    }
    EXPECT_EQ(form->Label9->Caption, L"（请只填写一个股票代码）");
    // A code in brackets after the name, any kind, is found.
    for (const wchar_t* box : {L"宁德时代(300750)", L"宁德时代 (300750)", L"宁德时代[300750]", L"宁德时代【300750】"}) {
        Type(form->edit_name, box);
        Type(form->edit_lastPrice, L"20");
        Press(form->Button1);
        EXPECT_EQ(Text(form->edit_ztPrice), L"24.00") << box;
        EXPECT_EQ(form->Label9->Caption, L"（创业板 ±20%）") << box;
    }
}

// An input method in full-width mode types "１２" and "。"; the price and
// count boxes take them as their half-width keys, typed or pasted. A
// refusal says why in the hint line for a moment.
TEST_F(ExchangeWindow, FullWidthInputIsTakenAndARefusalSaysWhy)
{
    form->SetExchangeRules(true);
    Type(form->edit_name, L"600000");
    const struct {
        const wchar_t* typed;
        const wchar_t* shown;
    } typed[] = {{L"12。5", L"12.5"}, {L"１２.５", L"12.5"}, {L"１２．３４", L"12.34"}, {L"０。５", L"0.5"}};
    for (const auto& t : typed) {
        ImeType(form->edit_lastPrice, t.typed);
        EXPECT_EQ(Text(form->edit_lastPrice), t.shown) << t.typed;
    }
    ImeType(form->edit_lastPrice, L"12。5");
    Press(form->Button1);
    EXPECT_EQ(Text(form->edit_ztPrice), L"13.75");
    EXPECT_EQ(Text(form->edit_dtPrice), L"11.25");
    ImeType(form->edit_num, L"３");
    EXPECT_EQ(Text(form->edit_num), L"3");
    for (const wchar_t* clipboard : {L"１２.３４", L"12．34", L"１２。３４"}) {
        Focus(form->edit_lastPrice);
        SetWindowTextW(form->edit_lastPrice->Handle(), L"");
        Paste(clipboard);
        EXPECT_EQ(Text(form->edit_lastPrice), L"12.34") << clipboard;
    }
    EXPECT_EQ(refused, 0);

    // Refusals: the beep, and the reason in the hint line until it passes.
    const struct {
        const wchar_t* clipboard;
        const wchar_t* hint;
    } pastes[] = {
        {L"1,234.50", L"（价格只能填写数字和小数点）"}, {L"¥12.34", L"（价格只能填写数字和小数点）"},
        {L"12.34元", L"（价格只能填写数字和小数点）"},  {L"-5", L"（价格只能填写数字和小数点）"},
        {L"4.709", L"（价格最多两位小数）"},
    };
    for (const auto& p : pastes) {
        Focus(form->edit_lastPrice);
        SetWindowTextW(form->edit_lastPrice->Handle(), L"");
        const int before = refused;
        Paste(p.clipboard);
        EXPECT_EQ(refused - before, 1) << p.clipboard;
        EXPECT_EQ(form->Label9->Caption, p.hint) << p.clipboard;
    }
    Type(form->edit_lastPrice, L"4.70");
    EXPECT_EQ(form->Label9->Caption, L"（主板 ±10%）") << "typing a price took the reason away";
    Type(form->edit_lastPrice, L"9", false);
    EXPECT_EQ(Text(form->edit_lastPrice), L"4.70");
    EXPECT_EQ(form->Label9->Caption, L"（价格最多两位小数）");
    EXPECT_TRUE(PumpUntil([&] { return form->Label9->Caption == L"（主板 ±10%）"; }, 5000))
        << "the reason stayed in the hint line";
    Type(form->edit_num, L"9999");
    EXPECT_EQ(Text(form->edit_num), L"999");
    EXPECT_EQ(form->Label9->Caption, L"（次数最多三位数）");
}

// The caret starts in the name box; Enter in the name or price box computes
// as the last kind button did (the regular one before any), as the program's
// own loop delivers it; switching the mode off leaves the name without its
// code.
TEST_F(ExchangeWindow, EnterComputesAndTheCaretStartsInTheNameBox)
{
    PutRulesText(L"exchange");
    Close();
    Open();
    EXPECT_EQ(GetFocus(), form->edit_name->Handle());
    Type(form->edit_name, L"300750");
    Type(form->edit_lastPrice, L"20");
    PressKey(VK_RETURN);
    EXPECT_TRUE(AppPumpUntil([&] { return !Text(form->edit_ztPrice).empty(); }));
    EXPECT_EQ(Text(form->edit_ztPrice), L"24.00");
    EXPECT_EQ(Text(form->edit_lastPrice), L"20");
    Press(form->Button3);
    Type(form->edit_name, L"600000");
    PressKey(VK_RETURN);
    EXPECT_TRUE(AppPumpUntil([&] { return !Text(form->edit_ztPrice).empty(); }));
    EXPECT_EQ(Text(form->edit_ztPrice), L"不设涨跌幅") << "not the new-stock button's reading";
    EXPECT_EQ(refused, 0);

    // Off again: the code and its market letters leave the name box, so the
    // program's rules read no mark in "SH".
    Type(form->edit_name, L"浦发银行 600000.SH");
    form->SetExchangeRules(false);
    EXPECT_EQ(Text(form->edit_name), L"浦发银行");
    form->SetExchangeRules(true);
    Type(form->edit_name, L"600000.SH");
    Type(form->edit_lastPrice, L"10");
    Press(form->Button1);
    EXPECT_EQ(Text(form->edit_ztPrice), L"11.00");
    form->SetExchangeRules(false);
    EXPECT_EQ(Text(form->edit_name), L"");
    Press(form->Button1);
    EXPECT_EQ(Text(form->edit_ztPrice), L"11.00 ");
}

} // namespace
} // namespace orlent
