#include "app/RulesSetting.h"

#include "forms/WinHandles_win.h"

#include <array>
#include <cwchar>

namespace orlent {

namespace {

// Longer than any value this program writes; a longer one is not ours.
constexpr DWORD kMaxValueChars = 32;

} // namespace

TRulesSetting ReadRulesSetting()
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return rsProgram;
    const UniqueRegKey key(opened);
    std::array<wchar_t, kMaxValueChars + 1> text{};
    DWORD type = 0;
    DWORD bytes = kMaxValueChars * sizeof(wchar_t); // the last character stays the terminator
    if (RegQueryValueExW(key.get(), kRulesValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return rsProgram;
    // A stored value need not end in a terminator; only what it holds counts.
    const size_t stored = bytes / sizeof(wchar_t);
    return RulesSettingFromText(std::wstring_view(text.data(), wcsnlen(text.data(), stored)));
}

bool WriteRulesSetting(TRulesSetting setting)
{
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const UniqueRegKey key(created);
    const std::wstring_view text = RulesSettingText(setting);
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), kRulesValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()), bytes) ==
           ERROR_SUCCESS;
}

} // namespace orlent
