#pragma once
// Which rules the window computes by, as the user chose them: the program's
// own or the exchanges'. The choice is kept per user in the registry, under
// HKEY_CURRENT_USER\Software\Orlent, value "Rules" ("exchange" or
// "program"); anything else there, or nothing, means the program's rules,
// so a damaged value can never change the answers behind the user's back.

#include <string_view>

namespace orlent {

enum TRulesSetting { rsProgram, rsExchange };

inline constexpr const wchar_t* kSettingsKey = L"Software\\Orlent";
inline constexpr const wchar_t* kRulesValue = L"Rules";

TRulesSetting RulesSettingFromText(std::wstring_view text);
const wchar_t* RulesSettingText(TRulesSetting setting);

// The registry edge (Windows only). Reading never fails: what cannot be
// read is the program's rules. Writing reports whether the choice was kept;
// the window goes on with it either way.
TRulesSetting ReadRulesSetting();
bool WriteRulesSetting(TRulesSetting setting);

} // namespace orlent
