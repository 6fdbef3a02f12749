#pragma once
// The main window's two rule sets: the program's own and the exchanges'.
// The form holds one of each for its whole life and hands its boxes' events
// to the one the user chose, so no handler asks which rules apply. Each
// keeps what it learns across switches (the exchanges' calendar, the last
// kind button), as the user would expect on switching back.

#include "app/EntryFilters.h"
#include "app/ExchangeMode.h"
#include "calc/LimitPrice.h"
#include "forms/Forms_win.h"

#include <functional>
#include <optional>
#include <string>

namespace orlent {

class TMainForm;

// The hint line's timer: it shows why a key or paste was refused, for a moment.
inline constexpr UINT_PTR kRefusalHintTimer = 1;

// The box's text when it holds one; otherwise the message says what is missing.
std::optional<std::string> Required(const TEdit& edit, const wchar_t* missing);

class TWindowRules {
public:
    virtual ~TWindowRules() = default;
    // The regular, special-treatment and new-stock buttons, and the compute button.
    virtual void Button1Click() = 0;
    virtual void Button2Click() = 0;
    virtual void Button3Click() = 0;
    virtual void Button4Click() = 0;
    virtual void KeyPress(TEntryKind kind, char& key) = 0;
    // A message to the price or count box, before the box's own procedure.
    virtual LRESULT EntryMessage(TEntryKind kind, const TWndMethodHook& hook, UINT msg, WPARAM wParam,
                                 LPARAM lParam) = 0;
    // The price or count box's text changed.
    virtual void EntryChanged(TEntryKind kind) = 0;
    // A message to the window these rules take whole; false leaves it to the form.
    virtual bool MessageHandled(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // The window's handle was just created under these rules.
    virtual void HandleCreated() = 0;
    // The user switched to these rules.
    virtual void Entered() = 0;
    virtual std::wstring Hint() = 0;
    // Whether the hint takes the room up to the window's edge.
    virtual bool WideHint() const = 0;
};

class TProgramRulesWindow final : public TWindowRules {
public:
    explicit TProgramRulesWindow(TMainForm& form) : mForm(form) {}
    void Button1Click() override;
    void Button2Click() override;
    void Button3Click() override;
    void Button4Click() override;
    void KeyPress(TEntryKind kind, char& key) override;
    LRESULT EntryMessage(TEntryKind kind, const TWndMethodHook& hook, UINT msg, WPARAM wParam,
                         LPARAM lParam) override;
    void EntryChanged(TEntryKind) override {}
    bool MessageHandled(UINT, WPARAM, LPARAM) override { return false; }
    void HandleCreated() override {}
    void Entered() override;
    std::wstring Hint() override;
    bool WideHint() const override { return false; }

private:
    void KindButtonClick(StockKind kind);
    void ShowDayLimits(StockKind kind, float price);

    TMainForm& mForm;
};

class TExchangeRulesWindow final : public TWindowRules {
public:
    explicit TExchangeRulesWindow(TMainForm& form);
    void Button1Click() override { KindClick(ebAsNamed); }
    void Button2Click() override { KindClick(ebRiskWarning); }
    void Button3Click() override { KindClick(ebFirstDay); }
    void Button4Click() override;
    void KeyPress(TEntryKind kind, char& key) override;
    LRESULT EntryMessage(TEntryKind kind, const TWndMethodHook& hook, UINT msg, WPARAM wParam,
                         LPARAM lParam) override;
    void EntryChanged(TEntryKind kind) override;
    bool MessageHandled(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void HandleCreated() override;
    void Entered() override;
    std::wstring Hint() override;
    bool WideHint() const override { return true; }

private:
    void KindClick(TExchangeButton button);
    void Chain();
    void Guarded(const std::function<void()>& calculate);
    std::optional<std::string> StockBoxText();
    int PriceDecimals() const;
    void Refused(TEntryKind kind, TEntryFault fault, int decimals);
    TEdit& Box(TEntryKind kind) const;
    std::wstring& Accepted(TEntryKind kind);
    void KeepBoxTexts();

    TMainForm& mForm;
    TExchangeButton mButton = ebNone;
    TWindowCalendar mCalendar;
    // The last texts of the price and count boxes that were entries, put back
    // when a change that passed no filter (the edit box's own context menu)
    // left something else.
    std::wstring mAcceptedPrice;
    std::wstring mAcceptedCount;
    bool mPuttingBack = false;
};

} // namespace orlent
