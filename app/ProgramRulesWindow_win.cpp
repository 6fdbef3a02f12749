#include "app/Main.h"
#include "app/WindowRules_win.h"

#include "app/KeyFilters.h"
#include "base/NumText.h"
#include "forms/Dialogs_win.h"

namespace orlent {

namespace {

float ParsePrice(const std::string& text) { return RoundToSingle(ParseFloatText(text)); }

constexpr const wchar_t* SNameOptional = L"（可不填写）";

} // namespace

void TProgramRulesWindow::ShowDayLimits(StockKind kind, float price)
{
    const TZDT pair = GetZDT(kind, price);
    mForm.edit_dtPrice->SetText(pair.dtPrice);
    mForm.edit_ztPrice->SetText(pair.ztPrice);
}

void TProgramRulesWindow::Button1Click()
{
    const std::optional<std::string> priceText = Required(*mForm.edit_lastPrice, SPriceEmpty);
    if (!priceText)
        return;
    const float price = ParsePrice(*priceText);
    CurStockKind = KindFromName(mForm.edit_name->Text(), SystemCodePage());
    ShowDayLimits(CurStockKind, price);
}

// The special-treatment and new-stock buttons set the kind before the price
// is converted, so the kind stays chosen even when the price is refused.
void TProgramRulesWindow::KindButtonClick(StockKind kind)
{
    const std::optional<std::string> priceText = Required(*mForm.edit_lastPrice, SPriceEmpty);
    if (!priceText)
        return;
    CurStockKind = kind;
    ShowDayLimits(kind, ParsePrice(*priceText));
}

void TProgramRulesWindow::Button2Click() { KindButtonClick(skSpecial); }

void TProgramRulesWindow::Button3Click() { KindButtonClick(skNew); }

void TProgramRulesWindow::Button4Click()
{
    const std::optional<std::string> priceText = Required(*mForm.edit_lastPrice, SPriceEmpty);
    const std::optional<std::string> countText = priceText ? Required(*mForm.edit_num, SCountEmpty) : std::nullopt;
    if (!countText)
        return;
    const float price = ParsePrice(*priceText);
    const int32_t count = ParseIntText(*countText);
    if (count <= 0) {
        ShowMessage(SCountNotPositive);
        return;
    }
    const TZDT result = GetSeriesZDT(CurStockKind, count, price);
    mForm.edit_upPrice->SetText(result.ztPrice);
    mForm.edit_downPrice->SetText(result.dtPrice);
}

void TProgramRulesWindow::KeyPress(TEntryKind kind, char& key)
{
    if (kind == ekPrice) {
        const TEdit& box = *mForm.edit_lastPrice;
        FilterFloatKey(key, box.Text(), box.SelText(), DecimalSeparator());
    } else {
        const TEdit& box = *mForm.edit_num;
        FilterIntKey(key, box.Text(), box.SelText());
    }
}

// The boxes behave as the system's edit boxes do.
LRESULT TProgramRulesWindow::EntryMessage(TEntryKind, const TWndMethodHook& hook, UINT msg, WPARAM wParam,
                                          LPARAM lParam)
{
    return hook.CallSaved(msg, wParam, lParam);
}

// The program's rules read the name's marks and would take the code's
// market letters for one ("S" of "SH"): the name stays, the code goes.
void TProgramRulesWindow::Entered()
{
    const std::string text = mForm.edit_name->Text();
    const std::string name = NameWithoutCode(text);
    if (name != text)
        mForm.edit_name->SetText(name);
}

std::wstring TProgramRulesWindow::Hint() { return SNameOptional; }

} // namespace orlent
