#pragma once
// The main window: the price, name and count boxes, the three kind buttons
// and the compute button, and the web-address label.

#include "app/EntryFilters.h"
#include "app/ExchangeMode.h"
#include "app/RulesSetting.h"
#include "base/ProgramFile.h"
#include "calc/LimitPrice.h"
#include "forms/Forms_win.h"

#include <memory>
#include <optional>
#include <string>

namespace orlent {

// The current stock kind: 0 at start, set by the three kind buttons, read by
// the compute button.
extern StockKind CurStockKind;

// The messages of the commands (shown in the simple message box).
inline constexpr const wchar_t* SPriceEmpty = L"昨收盘价不能为空!";
inline constexpr const wchar_t* SCountEmpty = L"次数不能为空!";
inline constexpr const wchar_t* SCountNotPositive = L"连续涨跌停次数必须大于0!";
// Only while the window computes by the exchanges' rules.
inline constexpr const wchar_t* SCodeMissing = L"请在股票名称中填写股票代码!";
inline constexpr const wchar_t* SChainWithoutLimit = L"该股当日不设涨跌幅，不能计算连续涨跌停!";

// The system menu's item that switches to the exchanges' rules and back. Its
// command lies below the system's own; the system keeps the low four bits of
// a system command for itself.
inline constexpr const wchar_t* SExchangeRulesItem = L"按交易所规则计算(&E)";
inline constexpr UINT kCmdExchangeRules = 0x0110;
inline constexpr UINT kSysCommandMask = 0xFFF0;

class TMainForm : public TForm {
public:
    TMainForm();

    TLabel* Label2;
    TEdit* edit_lastPrice;
    TLabel* Label3;
    TEdit* edit_ztPrice;
    TLabel* Label4;
    TEdit* edit_dtPrice;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
    TLabel* Label5;
    TEdit* edit_num;
    TLabel* Label6;
    TButton* Button4;
    TLabel* Label1;
    TEdit* edit_upPrice;
    TLabel* Label7;
    TEdit* edit_downPrice;
    TLabel* Label8;
    TEdit* edit_name;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TComponent* SkinData1; // the skin data component, when one is registered
    TLabel* Label12;
    TLabel* Label13;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void FloatKeyPress(char& key);
    void IntKeyPress(char& key);
    void Label11Click();
    void FormShow();

    std::function<void()> FindNotifyMethod(std::string_view name) override;
    std::function<void(char&)> FindKeyPressMethod(std::string_view name) override;
    void CreateHandle(HWND owner) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Whether the window computes by the exchanges' rules; the user's choice
    // from the last start on, switched by the system menu's item, which
    // keeps the new choice for the next start.
    bool ExchangeRules() const { return mRules == rsExchange; }
    void SetExchangeRules(bool on);
    // What a refused keystroke or paste sounds like.
    std::function<void()> RefusedInput;

private:
    void KindButtonClick(StockKind kind);
    void ShowDayLimits(StockKind kind, float price);
    void ExchangeKindClick(TExchangeButton button);
    void ExchangeCompute();
    void ExchangeChain();
    void ExchangeGuarded(const std::function<void()>& calculate);
    bool ExchangeMessageHandled(UINT msg, WPARAM wParam, LPARAM lParam);
    void ExchangeModeEntered();
    void ExchangeModeLeft();
    void ClearResults();
    void SetHint(const std::wstring& text);
    void EntryRefused(TEntryKind kind, TEntryFault fault);
    std::optional<std::string> StockBoxText();
    void ShowHint();
    int PriceDecimals() const;
    void AddRulesMenuItem();
    void EntryKeyPress(TEdit& edit, TEntryKind kind, char& key);
    LRESULT EntryMessage(TEdit& edit, TEntryKind kind, const TWndMethodHook& hook, UINT msg, WPARAM wParam,
                         LPARAM lParam);
    void EntryChanged(TEdit& edit, TEntryKind kind, std::wstring& accepted);

    TRulesSetting mRules = rsProgram;
    TExchangeButton mExchangeButton = ebNone;
    TWindowCalendar mCalendar{[] { return ReadFileBesideProgram(kClosuresFileName, kMaxClosuresFileBytes); }};
    int mHintWidth = 0; // the hint label's width as designed, for the program's rules
    TWndMethodHook mPriceHook;
    TWndMethodHook mCountHook;
    // The last texts of the price and count boxes that were entries, put back
    // when a change that passed no filter (the edit box's own context menu)
    // left something else.
    std::wstring mAcceptedPrice;
    std::wstring mAcceptedCount;
    bool mPuttingBack = false;
};

// The stored description of the main window.
const TFormDesc& MainFormDescription();
std::unique_ptr<TMainForm> CreateMainForm();

} // namespace orlent
