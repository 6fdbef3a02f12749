#pragma once
// The main window: the price, name and count boxes, the three kind buttons
// and the compute button, and the web-address label.

#include "app/EntryFilters.h"
#include "app/ExchangeMode.h"
#include "app/RulesSetting.h"
#include "app/WindowRules_win.h"
#include "calc/LimitPrice.h"
#include "forms/Forms_win.h"

#include <memory>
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
    // The rule sets reach the boxes and the hint line through the form.
    friend class TProgramRulesWindow;
    friend class TExchangeRulesWindow;

    TWindowRules& Rules();
    void ClearResults();
    void SetHint(const std::wstring& text);
    void ShowHint();
    void AddRulesMenuItem();

    TRulesSetting mRules = rsProgram;
    TProgramRulesWindow mProgramRules{*this};
    TExchangeRulesWindow mExchangeRules{*this};
    int mHintWidth = 0; // the hint label's width as designed, for the program's rules
    TWndMethodHook mPriceHook;
    TWndMethodHook mCountHook;
};

// The stored description of the main window.
const TFormDesc& MainFormDescription();
std::unique_ptr<TMainForm> CreateMainForm();

} // namespace orlent
