#include "skin/win/WinSkinData_win.h"
#include "app/Main.h"

#include "app/MakerSite.h"
#include "app/OrlentIcon.h"
#include "app/UsageReport.h"
#include "forms/Dialogs_win.h"
#include "forms/IconFromPixels_win.h"
#include "forms/WinText_win.h"

#include <shellapi.h>

#include <algorithm>

namespace orlent {

StockKind CurStockKind = skNone;

std::optional<std::string> Required(const TEdit& edit, const wchar_t* missing)
{
    std::string text = edit.Text();
    if (!text.empty())
        return text;
    ShowMessage(missing);
    return std::nullopt;
}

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
        return Rules().EntryMessage(ekPrice, mPriceHook, msg, wParam, lParam);
    });
    mCountHook.Install(*edit_num, [this](UINT msg, WPARAM wParam, LPARAM lParam) {
        return Rules().EntryMessage(ekCount, mCountHook, msg, wParam, lParam);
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
    Rules().HandleCreated();
    ShowHint();
}

TWindowRules& TMainForm::Rules()
{
    if (ExchangeRules())
        return mExchangeRules;
    return mProgramRules;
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
    if (Rules().MessageHandled(msg, wParam, lParam))
        return 0;
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && lParam) {
        const auto from = reinterpret_cast<HWND>(lParam);
        if (from == edit_name->Handle())
            ShowHint();
        else if (from == edit_lastPrice->Handle())
            Rules().EntryChanged(ekPrice);
        else if (from == edit_num->Handle())
            Rules().EntryChanged(ekCount);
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
    Rules().Entered();
    ShowHint();
}

void TMainForm::ClearResults()
{
    for (TEdit* result : {edit_ztPrice, edit_dtPrice, edit_upPrice, edit_downPrice})
        result->SetText("");
}

void TMainForm::ShowHint()
{
    if (!Handle())
        return;
    KillTimer(Handle(), kRefusalHintTimer);
    SetHint(Rules().Hint());
}

// Under the exchanges' rules the hint says what applies to the stock as
// typed; it needs the room up to the window's edge for that.
void TMainForm::SetHint(const std::wstring& text)
{
    RECT client{};
    GetClientRect(Handle(), &client);
    RECT before = Label9->BoundsRect();
    Label9->Caption = text;
    Label9->Width = Rules().WideHint() ? std::max(mHintWidth, static_cast<int>(client.right) - Label9->Left) : mHintWidth;
    RECT after = Label9->BoundsRect();
    UnionRect(&before, &before, &after);
    InvalidateRect(Handle(), &before, FALSE);
}

void TMainForm::Button1Click() { Rules().Button1Click(); }

void TMainForm::Button2Click() { Rules().Button2Click(); }

void TMainForm::Button3Click() { Rules().Button3Click(); }

void TMainForm::Button4Click() { Rules().Button4Click(); }

void TMainForm::FloatKeyPress(char& key) { Rules().KeyPress(ekPrice, key); }

void TMainForm::IntKeyPress(char& key) { Rules().KeyPress(ekCount, key); }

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
