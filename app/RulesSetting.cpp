#include "app/RulesSetting.h"

namespace orlent {

namespace {

constexpr std::wstring_view kExchangeText = L"exchange";
constexpr std::wstring_view kProgramText = L"program";

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// A value typed by hand as "Exchange" means the same.
bool SameIgnoringAsciiCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

} // namespace

TRulesSetting RulesSettingFromText(std::wstring_view text)
{
    return SameIgnoringAsciiCase(text, kExchangeText) ? rsExchange : rsProgram;
}

const wchar_t* RulesSettingText(TRulesSetting setting)
{
    return setting == rsExchange ? kExchangeText.data() : kProgramText.data();
}

} // namespace orlent
