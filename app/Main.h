#pragma once
// The main window: the price, name and count boxes, the three kind buttons
// and the compute button, and the web-address label.

#include "calc/LimitPrice.h"
#include "forms/Forms_win.h"

#include <memory>

namespace orlent {

// The current stock kind: 0 at start, set by the three kind buttons, read by
// the compute button.
extern StockKind CurStockKind;

// The messages of the commands (shown in the simple message box).
inline constexpr const wchar_t* SPriceEmpty = L"昨收盘价不能为空!";
inline constexpr const wchar_t* SCountEmpty = L"次数不能为空!";
inline constexpr const wchar_t* SCountNotPositive = L"连续涨跌停次数必须大于0!";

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

private:
    void KindButtonClick(StockKind kind);
    void ShowDayLimits(StockKind kind, float price);
};

// The stored description of the main window.
const TFormDesc& MainFormDescription();
std::unique_ptr<TMainForm> CreateMainForm();

} // namespace orlent
