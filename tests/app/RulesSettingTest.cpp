#include "app/RulesSetting.h"

#include <gtest/gtest.h>

namespace orlent {
namespace {

// Only "exchange" switches the window to the exchanges' rules; whatever
// else a damaged or hand-edited value holds keeps the program's.
TEST(RulesSettingTest, OnlyExchangeMeansTheExchangesRules)
{
    EXPECT_EQ(RulesSettingFromText(L"exchange"), rsExchange);
    for (const wchar_t* text : {L"program", L"", L"Exchange", L"exchange ", L"exchanges", L"1", L"ｅxchange"})
        EXPECT_EQ(RulesSettingFromText(text), rsProgram);
    EXPECT_EQ(RulesSettingFromText(RulesSettingText(rsExchange)), rsExchange);
    EXPECT_EQ(RulesSettingFromText(RulesSettingText(rsProgram)), rsProgram);
    EXPECT_STREQ(RulesSettingText(rsProgram), L"program");
}

} // namespace
} // namespace orlent
