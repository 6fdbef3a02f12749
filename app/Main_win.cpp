#include "skin/win/WinSkinData_win.h"
#include "app/Main.h"

#include "app/EntryFilters.h"
#include "app/KeyFilters.h"
#include "app/MakerSite.h"
#include "app/OrlentIcon.h"
#include "app/UsageReport.h"
#include "base/NumText.h"
#include "forms/Clipboard_win.h"
#include "forms/Dialogs_win.h"
#include "forms/IconFromPixels_win.h"
#include "forms/WinText_win.h"

#include <shellapi.h>

#include <algorithm>
#include <optional>

namespace orlent {

StockKind CurStockKind = skNone;

namespace {

float ParsePrice(const std::string& text) { return RoundToSingle(ParseFloatText(text)); }

// A paste longer than this is no price and no count; it is refused unread.
constexpr size_t kMaxPasteChars = 256;
// The hint as the program's rules show it.
constexpr const wchar_t* SNameOptional = L"（可不填写）";
// How long the hint line says why a key or paste was refused.
constexpr UINT kRefusalHintMs = 2500;
constexpr UINT_PTR kRefusalHintTimer = 1;

// The box's text before and after its selection, in the system code page.
struct TAroundSelection {
    std::string head;
    std::string tail;
};
TAroundSelection AroundSelection(HWND edit)
{
    const std::wstring text = WindowTextOf(edit);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    end = std::min<DWORD>(end, static_cast<DWORD>(text.size()));
    start = std::min(start, end);
    const std::wstring_view view(text);
    return {WideToAnsi(view.substr(0, start)), WideToAnsi(view.substr(end))};
}

// The clipboard's text with what an input method in full-width mode types
// ("１２．３４", "12。5") in its half-width form.
std::wstring HalfWidthPaste(std::wstring text, char separator)
{
    for (wchar_t& c : text)
        if (const char half = HalfWidthEntryChar(c, separator))
            c = static_cast<unsigned char>(half);
    return text;
}

// The box's text when it holds one; otherwise the message says what is missing.
std::optional<std::string> Required(const TEdit& edit, const wchar_t* missing)
{
    std::string text = edit.Text();
    if (!text.empty())
        return text;
    ShowMessage(missing);
    return std::nullopt;
}

void ShowResults(TEdit& up, TEdit& down, const TExchangeLimit& limit)
{
    const TResultTexts texts = ExchangeResultTexts(limit);
    down.SetText(Utf8ToAnsi(texts.down));
    up.SetText(Utf8ToAnsi(texts.up));
}

} // namespace

TMainForm::TMainForm() : TForm(nullptr)
{
    RegisterSkinDataClass();
    ReadDescription(MainFormDescription());
    auto label = [&](const char* name) { return Find<TLabel>(name); };
    auto edit = [&](const char* name) { return Find<TEdit>(name); };
    auto button = [&](const char* name) { return Find<TButton>(name); };
    Label2 = label("Label2");
    edit_lastPrice = edit("edit_lastPrice");
    Label3 = label("Label3");
    edit_ztPrice = edit("edit_ztPrice");
    Label4 = label("Label4");
    edit_dtPrice = edit("edit_dtPrice");
    Button1 = button("Button1");
    Button2 = button("Button2");
    Button3 = button("Button3");
    Label5 = label("Label5");
    edit_num = edit("edit_num");
    Label6 = label("Label6");
    Button4 = button("Button4");
    Label1 = label("Label1");
    edit_upPrice = edit("edit_upPrice");
    Label7 = label("Label7");
    edit_downPrice = edit("edit_downPrice");
    Label8 = label("Label8");
    edit_name = edit("edit_name");
    Label9 = label("Label9");
    Label10 = label("Label10");
    Label11 = label("Label11");
    SkinData1 = FindComponent("SkinData1");
    Label12 = label("Label12");
    Label13 = label("Label13");
    RefusedInput = [] { MessageBeep(MB_OK); };
    mHintWidth = Label9->Width;
    mRules = ReadRulesSetting();
    // The boxes see their own paste and cut; in the exchanges' mode a paste
    // is judged whole before it lands.
    mPriceHook.Install(*edit_lastPrice, [this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return EntryMessage(*edit_lastPrice, ekPrice, mPriceHook, msg, wParam, lParam);
    });
    mCountHook.Install(*edit_num, [this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return EntryMessage(*edit_num, ekCount, mCountHook, msg, wParam, lParam);
    });
    Label11->Caption = Utf8ToWide(MakerHost(MakerUrl()));
    Label11->AdjustBounds();
    // The program's own icon from its resources; a build without them still
    // gets the drawn one.
    UniqueIcon big = LoadProgramIcon(SM_CXICON);
    SetIcons(big ? std::move(big) : IconFromPixels(OrlentIconPixels(), kIconSize), LoadProgramIcon(SM_CXSMICON));
}

std::function<void()> TMainForm::FindNotifyMethod(std::string_view name)
{
    if (name == "Button1Click")
        return [this] { Button1Click(); };
    if (name == "Button2Click")
        return [this] { Button2Click(); };
    if (name == "Button3Click")
        return [this] { Button3Click(); };
    if (name == "Button4Click")
        return [this] { Button4Click(); };
    if (name == "Label11Click")
        return [this] { Label11Click(); };
    if (name == "FormShow")
        return [this] { FormShow(); };
    return TForm::FindNotifyMethod(name);
}

std::function<void(char&)> TMainForm::FindKeyPressMethod(std::string_view name)
{
    if (name == "FloatKeyPress")
        return [this](char& key) { FloatKeyPress(key); };
    if (name == "IntKeyPress")
        return [this](char& key) { IntKeyPress(key); };
    return TForm::FindKeyPressMethod(name);
}

void TMainForm::CreateHandle(HWND owner)
{
    const bool created = Handle() != nullptr;
    TForm::CreateHandle(owner);
    if (created)
        return;
    AddRulesMenuItem();
    // The mode reads the code first: the caret starts where it goes.
    if (ExchangeRules())
        ControlFocused(edit_name->Handle());
    ShowHint();
    mAcceptedPrice = WindowTextOf(edit_lastPrice->Handle());
    mAcceptedCount = WindowTextOf(edit_num->Handle());
}

// Below the system's own items, apart from them: the skinned system menu
// mirrors this menu, so it shows the item and its check mark as well.
void TMainForm::AddRulesMenuItem()
{
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    if (!menu)
        return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | (ExchangeRules() ? MF_CHECKED : MF_UNCHECKED), kCmdExchangeRules,
                SExchangeRulesItem);
}

LRESULT TMainForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SYSCOMMAND && (wParam & kSysCommandMask) == kCmdExchangeRules) {
        SetExchangeRules(!ExchangeRules());
        return 0;
    }
    if (msg == WM_TIMER && wParam == kRefusalHintTimer) {
        KillTimer(Handle(), kRefusalHintTimer);
        ShowHint();
        return 0;
    }
    if (ExchangeRules() && ExchangeMessageHandled(msg, wParam, lParam))
        return 0;
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && lParam) {
        const auto from = reinterpret_cast<HWND>(lParam);
        if (from == edit_name->Handle())
            ShowHint();
        else if (from == edit_lastPrice->Handle())
            EntryChanged(*edit_lastPrice, ekPrice, mAcceptedPrice);
        else if (from == edit_num->Handle())
            EntryChanged(*edit_num, ekCount, mAcceptedCount);
    }
    return TForm::WndProc(msg, wParam, lParam);
}

void TMainForm::SetExchangeRules(bool on)
{
    const TRulesSetting rules = on ? rsExchange : rsProgram;
    if (rules == mRules)
        return;
    mRules = rules;
    // The choice holds for this run even where it cannot be kept.
    WriteRulesSetting(rules);
    if (HMENU menu = GetSystemMenu(Handle(), FALSE))
        CheckMenuItem(menu, kCmdExchangeRules, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    // Results of the other rules would read as answers of these.
    ClearResults();
    mAcceptedPrice = WindowTextOf(edit_lastPrice->Handle());
    mAcceptedCount = WindowTextOf(edit_num->Handle());
    if (on)
        ExchangeModeEntered();
    else
        ExchangeModeLeft();
    ShowHint();
}

// The mode reads the code first: the caret goes to the name box.
void TMainForm::ExchangeModeEntered()
{
    ControlFocused(edit_name->Handle());
    if (GetActiveWindow() == Handle())
        SetFocus(edit_name->Handle());
}

// The program's rules read the name's marks and would take the code's
// market letters for one ("S" of "SH"): the name stays, the code goes.
void TMainForm::ExchangeModeLeft()
{
    const std::string name = NameWithoutCode(edit_name->Text());
    if (name != edit_name->Text())
        edit_name->SetText(name);
}

void TMainForm::ClearResults()
{
    for (TEdit* result : {edit_ztPrice, edit_dtPrice, edit_upPrice, edit_downPrice})
        result->SetText("");
}

// What the window does differently in the mode, before the shared handling:
// a change of stock or price makes the shown results stale, and Enter in
// the name or price box (dialog navigation's IDOK) computes.
bool TMainForm::ExchangeMessageHandled(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND)
        return false;
    if (HIWORD(wParam) == EN_CHANGE && lParam) {
        const auto from = reinterpret_cast<HWND>(lParam);
        if (from == edit_name->Handle() || from == edit_lastPrice->Handle())
            ClearResults();
        return false;
    }
    // Dialog navigation's Enter comes from no control: the form's controls
    // all have the ID 0.
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED && lParam == 0) {
        const HWND focus = GetFocus();
        if (focus != edit_name->Handle() && focus != edit_lastPrice->Handle())
            return false;
        ExchangeKindClick(mExchangeButton == ebNone ? ebAsNamed : mExchangeButton);
        return true;
    }
    return false;
}

// Under the exchanges' rules the hint says what applies to the stock as
// typed; it needs the room up to the window's edge for that.
void TMainForm::ShowHint()
{
    if (!Handle())
        return;
    KillTimer(Handle(), kRefusalHintTimer);
    if (ExchangeRules()) {
        const TTradingCalendar& calendar = mCalendar.ForHint();
        SetHint(Utf8ToWide(ExchangeHint(edit_name->Text(), ExchangeDay(TodayInChina(), calendar), calendar)));
    } else {
        SetHint(SNameOptional);
    }
}

void TMainForm::SetHint(const std::wstring& text)
{
    RECT client{};
    GetClientRect(Handle(), &client);
    RECT before = Label9->BoundsRect();
    Label9->Caption = text;
    Label9->Width = ExchangeRules() ? std::max(mHintWidth, static_cast<int>(client.right) - Label9->Left) : mHintWidth;
    RECT after = Label9->BoundsRect();
    UnionRect(&before, &before, &after);
    InvalidateRect(Handle(), &before, FALSE);
}

// The price box takes the decimals of the tick of the stock in the name box.
int TMainForm::PriceDecimals() const
{
    return ExchangePriceDecimals(edit_name->Text(), TodayInChina());
}

// A refused key or paste beeps, and the hint line says why for a moment.
void TMainForm::EntryRefused(TEntryKind kind, TEntryFault fault)
{
    RefusedInput();
    if (fault == efNone)
        return;
    SetHint(Utf8ToWide(EntryFaultHint(fault, kind, PriceDecimals())));
    SetTimer(Handle(), kRefusalHintTimer, kRefusalHintMs, nullptr);
}

void TMainForm::EntryKeyPress(TEdit& edit, TEntryKind kind, char& key)
{
    const char typed = key;
    const TAroundSelection around = AroundSelection(edit.Handle());
    FilterEntryKey(key, kind, around.head, around.tail, DecimalSeparator(), PriceDecimals());
    if (typed != 0 && key == 0)
        EntryRefused(kind, EntryFault(kind, around.head + typed + around.tail, DecimalSeparator(), PriceDecimals()));
}

LRESULT TMainForm::EntryMessage(TEdit& edit, TEntryKind kind, const TWndMethodHook& hook, UINT msg, WPARAM wParam,
                                LPARAM lParam)
{
    if (!ExchangeRules())
        return hook.CallSaved(msg, wParam, lParam);
    // What an input method composed comes as WM_IME_CHAR; it goes through
    // the box's filter as the key it stands for, in the order it was typed
    // (the box's own handling would post it on and let later keys pass it).
    if (msg == WM_CHAR || msg == WM_IME_CHAR) {
        // Enter is the window's (dialog navigation computes); the box
        // would only beep at it.
        if (wParam == VK_RETURN)
            return 0;
        const char half = HalfWidthEntryChar(static_cast<char32_t>(wParam), DecimalSeparator());
        return hook.CallSaved(WM_CHAR, half ? static_cast<unsigned char>(half) : wParam, lParam);
    }
    if (msg != WM_PASTE)
        return hook.CallSaved(msg, wParam, lParam);
    const TAroundSelection around = AroundSelection(edit.Handle());
    const std::optional<std::wstring> pasted = ClipboardTextUpTo(Handle(), kMaxPasteChars);
    const std::string text = pasted ? WideToAnsi(HalfWidthPaste(*pasted, DecimalSeparator())) : std::string();
    const std::optional<std::string> accepted =
        pasted ? AcceptedPaste(kind, around.head, text, around.tail, DecimalSeparator(), PriceDecimals())
               : std::nullopt;
    if (!accepted) {
        EntryRefused(kind, pasted ? PasteFault(kind, around.head, text, around.tail, DecimalSeparator(), PriceDecimals())
                                  : efNotDigits);
        return 0;
    }
    SendMessageW(edit.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(AnsiToWide(*accepted).c_str()));
    return 0;
}

// What reached the box past the filters (its context menu's Paste, for
// one) is checked here, after the fact; a text that is no entry is put back.
void TMainForm::EntryChanged(TEdit& edit, TEntryKind kind, std::wstring& accepted)
{
    if (mPuttingBack || !ExchangeRules())
        return;
    const std::wstring text = WindowTextOf(edit.Handle());
    if (IsEntry(kind, WideToAnsi(text), DecimalSeparator(), PriceDecimals())) {
        accepted = text;
        // A key that went in ends the reason a refused one gave.
        if (KillTimer(Handle(), kRefusalHintTimer))
            ShowHint();
        return;
    }
    mPuttingBack = true;
    SetWindowTextW(edit.Handle(), accepted.c_str());
    mPuttingBack = false;
    SendMessageW(edit.Handle(), EM_SETSEL, accepted.size(), accepted.size());
    EntryRefused(kind, EntryFault(kind, WideToAnsi(text), DecimalSeparator(), PriceDecimals()));
}


void TMainForm::ShowDayLimits(StockKind kind, float price)
{
    const TZDT pair = GetZDT(kind, price);
    edit_dtPrice->SetText(pair.dtPrice);
    edit_ztPrice->SetText(pair.ztPrice);
}

void TMainForm::Button1Click()
{
    if (ExchangeRules()) {
        ExchangeKindClick(ebAsNamed);
        return;
    }
    const std::string priceText = edit_lastPrice->Text();
    if (priceText.empty()) {
        ShowMessage(SPriceEmpty);
        return;
    }
    const float price = ParsePrice(priceText);
    CurStockKind = KindFromName(edit_name->Text(), SystemCodePage());
    ShowDayLimits(CurStockKind, price);
}

// The special-treatment and new-stock buttons set the kind before the price
// is converted, so the kind stays chosen even when the price is refused.
void TMainForm::KindButtonClick(StockKind kind)
{
    const std::string priceText = edit_lastPrice->Text();
    if (priceText.empty()) {
        ShowMessage(SPriceEmpty);
        return;
    }
    CurStockKind = kind;
    ShowDayLimits(kind, ParsePrice(priceText));
}

void TMainForm::Button2Click()
{
    if (ExchangeRules())
        ExchangeKindClick(ebRiskWarning);
    else
        KindButtonClick(skSpecial);
}

void TMainForm::Button3Click()
{
    if (ExchangeRules())
        ExchangeKindClick(ebFirstDay);
    else
        KindButtonClick(skNew);
}

// The name box's text when it names a stock by code; otherwise the user is
// asked for one.
std::optional<std::string> TMainForm::StockBoxText()
{
    std::string text = edit_name->Text();
    if (HoldsStockCode(text))
        return text;
    ShowMessage(SCodeMissing);
    return std::nullopt;
}

// As the program's special-treatment and new-stock buttons do, the button's
// kind is chosen before the price is converted.
// A new pair makes the chain beside it stale; a refusal leaves no result of
// an earlier stock standing.
void TMainForm::ExchangeKindClick(TExchangeButton button)
{
    ClearResults();
    const std::optional<std::string> priceText = Required(*edit_lastPrice, SPriceEmpty);
    const std::optional<std::string> name = priceText ? StockBoxText() : std::nullopt;
    if (!name)
        return;
    mExchangeButton = button;
    ExchangeGuarded([&] {
        const TPrice price = PriceFromBox(*priceText, DecimalSeparator());
        const TTradingCalendar& calendar = mCalendar.ForCalculation();
        ShowResults(*edit_ztPrice, *edit_dtPrice,
                    WindowExchangeLimit(*name, button, price, ExchangeDay(TodayInChina(), calendar), 0, calendar));
    });
}

// The calculator's refusal in the window's own words and box; no result
// stays from before.
void TMainForm::ExchangeGuarded(const std::function<void()>& calculate)
{
    try {
        calculate();
    } catch (const EExchangeRule& e) {
        ClearResults();
        ShowMessage(Utf8ToWide(ExchangeMessage(e)));
    }
}

void TMainForm::ExchangeCompute() { ExchangeGuarded([&] { ExchangeChain(); }); }

void TMainForm::ExchangeChain()
{
    const std::optional<std::string> priceText = Required(*edit_lastPrice, SPriceEmpty);
    const std::optional<std::string> countText = priceText ? Required(*edit_num, SCountEmpty) : std::nullopt;
    const std::optional<std::string> name = countText ? StockBoxText() : std::nullopt;
    if (!name) {
        ClearResults();
        return;
    }
    const TPrice price = PriceFromBox(*priceText, DecimalSeparator());
    const int32_t count = ParseIntText(*countText);
    if (count <= 0) {
        ClearResults();
        ShowMessage(SCountNotPositive);
        return;
    }
    const TExchangeButton button = mExchangeButton == ebNone ? ebAsNamed : mExchangeButton;
    const TTradingCalendar& calendar = mCalendar.ForCalculation();
    const TDay day = ExchangeDay(TodayInChina(), calendar);
    if (!WindowExchangeLimit(*name, button, price, day, 0, calendar).limited) {
        ClearResults();
        ShowMessage(SChainWithoutLimit);
        return;
    }
    ShowResults(*edit_upPrice, *edit_downPrice, WindowExchangeLimit(*name, button, price, day, count, calendar));
}

void TMainForm::Button4Click()
{
    if (ExchangeRules()) {
        ExchangeCompute();
        return;
    }
    const std::string priceText = edit_lastPrice->Text();
    if (priceText.empty()) {
        ShowMessage(SPriceEmpty);
        return;
    }
    const std::string countText = edit_num->Text();
    if (countText.empty()) {
        ShowMessage(SCountEmpty);
        return;
    }
    const float price = ParsePrice(priceText);
    const int32_t count = ParseIntText(countText);
    if (count <= 0) {
        ShowMessage(SCountNotPositive);
        return;
    }
    const TZDT result = GetSeriesZDT(CurStockKind, count, price);
    edit_upPrice->SetText(result.ztPrice);
    edit_downPrice->SetText(result.dtPrice);
}

void TMainForm::FloatKeyPress(char& key)
{
    if (ExchangeRules()) {
        EntryKeyPress(*edit_lastPrice, ekPrice, key);
        return;
    }
    FilterFloatKey(key, edit_lastPrice->Text(), edit_lastPrice->SelText(), DecimalSeparator());
}

void TMainForm::IntKeyPress(char& key)
{
    if (ExchangeRules()) {
        EntryKeyPress(*edit_num, ekCount, key);
        return;
    }
    FilterIntKey(key, edit_num->Text(), edit_num->SelText());
}

void TMainForm::Label11Click()
{
    // Whether a browser opens is the shell's business; nothing is reported.
    ShellExecuteW(Handle(), L"Open", Utf8ToWide(MakerUrl()).c_str(), L"", L"", SW_SHOWNORMAL);
}

void TMainForm::FormShow()
{
    // The answer is of no use here; only sending the report matters.
    GetUrlText(UsageReportUrl(MakerUrl()));
}

std::unique_ptr<TMainForm> CreateMainForm() { return std::make_unique<TMainForm>(); }

} // namespace orlent
