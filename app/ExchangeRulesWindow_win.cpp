#include "app/Main.h"
#include "app/WindowRules_win.h"

#include "base/NumText.h"
#include "base/ProgramFile.h"
#include "forms/Clipboard_win.h"
#include "forms/Dialogs_win.h"
#include "forms/WinText_win.h"

#include <algorithm>

namespace orlent {

namespace {

// A paste longer than this is no price and no count; it is refused unread.
constexpr size_t kMaxPasteChars = 256;
// How long the hint line says why a key or paste was refused.
constexpr UINT kRefusalHintMs = 2500;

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

void ShowResults(TEdit& up, TEdit& down, const TExchangeLimit& limit)
{
    const TResultTexts texts = ExchangeResultTexts(limit);
    down.SetText(Utf8ToAnsi(texts.down));
    up.SetText(Utf8ToAnsi(texts.up));
}

} // namespace

TExchangeRulesWindow::TExchangeRulesWindow(TMainForm& form)
    : mForm(form),
      mCalendar([] { return ReadFileBesideProgram(kClosuresFileName, kMaxClosuresFileBytes); })
{
}

TEdit& TExchangeRulesWindow::Box(TEntryKind kind) const
{
    return kind == ekPrice ? *mForm.edit_lastPrice : *mForm.edit_num;
}

std::wstring& TExchangeRulesWindow::Accepted(TEntryKind kind)
{
    return kind == ekPrice ? mAcceptedPrice : mAcceptedCount;
}

void TExchangeRulesWindow::KeepBoxTexts()
{
    mAcceptedPrice = WindowTextOf(mForm.edit_lastPrice->Handle());
    mAcceptedCount = WindowTextOf(mForm.edit_num->Handle());
}

// The mode reads the code first: the caret starts where it goes.
void TExchangeRulesWindow::HandleCreated()
{
    mForm.ControlFocused(mForm.edit_name->Handle());
    KeepBoxTexts();
}

// The mode reads the code first: the caret goes to the name box.
void TExchangeRulesWindow::Entered()
{
    KeepBoxTexts();
    const HWND name = mForm.edit_name->Handle();
    mForm.ControlFocused(name);
    if (GetActiveWindow() == mForm.Handle())
        SetFocus(name);
}

// What the window does differently in the mode, before the shared handling:
// a change of stock or price makes the shown results stale, and Enter in
// the name or price box (dialog navigation's IDOK) computes.
bool TExchangeRulesWindow::MessageHandled(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND)
        return false;
    const HWND name = mForm.edit_name->Handle();
    const HWND price = mForm.edit_lastPrice->Handle();
    if (HIWORD(wParam) == EN_CHANGE && lParam) {
        const auto from = reinterpret_cast<HWND>(lParam);
        if (from == name || from == price)
            mForm.ClearResults();
        return false;
    }
    // Dialog navigation's Enter comes from no control: the form's controls
    // all have the ID 0.
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED && lParam == 0) {
        const HWND focus = GetFocus();
        if (focus != name && focus != price)
            return false;
        KindClick(mButton == ebNone ? ebAsNamed : mButton);
        return true;
    }
    return false;
}

// The hint says what applies to the stock as typed.
std::wstring TExchangeRulesWindow::Hint()
{
    const TTradingCalendar& calendar = mCalendar.ForHint();
    return Utf8ToWide(ExchangeHint(mForm.edit_name->Text(), ExchangeDay(TodayInChina(), calendar), calendar));
}

// The price box takes the decimals of the tick of the stock in the name box.
int TExchangeRulesWindow::PriceDecimals() const
{
    return ExchangePriceDecimals(mForm.edit_name->Text(), TodayInChina());
}

// A refused key or paste beeps, and the hint line says why for a moment.
void TExchangeRulesWindow::Refused(TEntryKind kind, TEntryFault fault, int decimals)
{
    mForm.RefusedInput();
    if (fault == efNone)
        return;
    mForm.SetHint(Utf8ToWide(EntryFaultHint(fault, kind, decimals)));
    SetTimer(mForm.Handle(), kRefusalHintTimer, kRefusalHintMs, nullptr);
}

void TExchangeRulesWindow::KeyPress(TEntryKind kind, char& key)
{
    const char typed = key;
    const TAroundSelection around = AroundSelection(Box(kind).Handle());
    const int decimals = PriceDecimals();
    FilterEntryKey(key, kind, around.head, around.tail, DecimalSeparator(), decimals);
    if (typed != 0 && key == 0)
        Refused(kind, EntryFault(kind, around.head + typed + around.tail, DecimalSeparator(), decimals), decimals);
}

LRESULT TExchangeRulesWindow::EntryMessage(TEntryKind kind, const TWndMethodHook& hook, UINT msg, WPARAM wParam,
                                           LPARAM lParam)
{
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
    const HWND box = Box(kind).Handle();
    const TAroundSelection around = AroundSelection(box);
    const int decimals = PriceDecimals();
    const std::optional<std::wstring> pasted = ClipboardTextUpTo(mForm.Handle(), kMaxPasteChars);
    if (!pasted) {
        Refused(kind, efNotDigits, decimals);
        return 0;
    }
    const char separator = DecimalSeparator();
    const std::string text = WideToAnsi(HalfWidthPaste(*pasted, separator));
    const std::optional<std::string> accepted =
        AcceptedPaste(kind, around.head, text, around.tail, separator, decimals);
    if (!accepted) {
        Refused(kind, PasteFault(kind, around.head, text, around.tail, separator, decimals), decimals);
        return 0;
    }
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(AnsiToWide(*accepted).c_str()));
    return 0;
}

// What reached the box past the filters (its context menu's Paste, for
// one) is checked here, after the fact; a text that is no entry is put back.
void TExchangeRulesWindow::EntryChanged(TEntryKind kind)
{
    if (mPuttingBack)
        return;
    const HWND box = Box(kind).Handle();
    std::wstring& accepted = Accepted(kind);
    const std::wstring text = WindowTextOf(box);
    const std::string ansi = WideToAnsi(text);
    const int decimals = PriceDecimals();
    if (IsEntry(kind, ansi, DecimalSeparator(), decimals)) {
        accepted = text;
        // A key that went in ends the reason a refused one gave.
        if (KillTimer(mForm.Handle(), kRefusalHintTimer))
            mForm.ShowHint();
        return;
    }
    mPuttingBack = true;
    SetWindowTextW(box, accepted.c_str());
    mPuttingBack = false;
    SendMessageW(box, EM_SETSEL, accepted.size(), accepted.size());
    Refused(kind, EntryFault(kind, ansi, DecimalSeparator(), decimals), decimals);
}

// The name box's text when it names a stock by code; otherwise the user is
// asked for one.
std::optional<std::string> TExchangeRulesWindow::StockBoxText()
{
    std::string text = mForm.edit_name->Text();
    if (HoldsStockCode(text))
        return text;
    ShowMessage(SCodeMissing);
    return std::nullopt;
}

// As the program's special-treatment and new-stock buttons do, the button's
// kind is chosen before the price is converted.
// A new pair makes the chain beside it stale; a refusal leaves no result of
// an earlier stock standing.
void TExchangeRulesWindow::KindClick(TExchangeButton button)
{
    mForm.ClearResults();
    const std::optional<std::string> priceText = Required(*mForm.edit_lastPrice, SPriceEmpty);
    const std::optional<std::string> name = priceText ? StockBoxText() : std::nullopt;
    if (!name)
        return;
    mButton = button;
    Guarded([&] {
        const TPrice price = PriceFromBox(*priceText, DecimalSeparator());
        const TTradingCalendar& calendar = mCalendar.ForCalculation();
        ShowResults(*mForm.edit_ztPrice, *mForm.edit_dtPrice,
                    WindowExchangeLimit(*name, button, price, ExchangeDay(TodayInChina(), calendar), 0, calendar));
    });
}

// The calculator's refusal in the window's own words and box; no result
// stays from before.
void TExchangeRulesWindow::Guarded(const std::function<void()>& calculate)
{
    try {
        calculate();
    } catch (const EExchangeRule& e) {
        mForm.ClearResults();
        ShowMessage(Utf8ToWide(ExchangeMessage(e)));
    }
}

void TExchangeRulesWindow::Button4Click() { Guarded([&] { Chain(); }); }

void TExchangeRulesWindow::Chain()
{
    const std::optional<std::string> priceText = Required(*mForm.edit_lastPrice, SPriceEmpty);
    const std::optional<std::string> countText = priceText ? Required(*mForm.edit_num, SCountEmpty) : std::nullopt;
    const std::optional<std::string> name = countText ? StockBoxText() : std::nullopt;
    if (!name) {
        mForm.ClearResults();
        return;
    }
    const TPrice price = PriceFromBox(*priceText, DecimalSeparator());
    const int32_t count = ParseIntText(*countText);
    if (count <= 0) {
        mForm.ClearResults();
        ShowMessage(SCountNotPositive);
        return;
    }
    const TExchangeButton button = mButton == ebNone ? ebAsNamed : mButton;
    const TTradingCalendar& calendar = mCalendar.ForCalculation();
    const TDay day = ExchangeDay(TodayInChina(), calendar);
    if (!WindowExchangeLimit(*name, button, price, day, 0, calendar).limited) {
        mForm.ClearResults();
        ShowMessage(SChainWithoutLimit);
        return;
    }
    ShowResults(*mForm.edit_upPrice, *mForm.edit_downPrice,
                WindowExchangeLimit(*name, button, price, day, count, calendar));
}

} // namespace orlent
