/*
 * Maps the stored text to a rules setting and back. Only the exact text "exchange" selects the
 * exchanges' rules; any other text reads as the program's rules.
 */
#include "app/RulesSetting.h"

namespace orlent {

namespace {

constexpr std::wstring_view kExchangeText = L"exchange";
constexpr std::wstring_view kProgramText = L"program";

} // namespace

TRulesSetting RulesSettingFromText(std::wstring_view text)
{
    return text == kExchangeText ? rsExchange : rsProgram;
}

const wchar_t* RulesSettingText(TRulesSetting setting)
{
    return setting == rsExchange ? kExchangeText.data() : kProgramText.data();
}

} // namespace orlent
