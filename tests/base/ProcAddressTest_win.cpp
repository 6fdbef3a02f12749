/*
 * Resolves GetCurrentProcessId from kernel32 through ProcAddressOf, typed as that function's
 * pointer, and checks that the call returns the real result. An unknown name or a null module must
 * yield nullptr.
 */
#include "base/ProcAddress_win.h"

#include <gtest/gtest.h>

namespace orlent {
namespace {

TEST(ProcAddressOf, TypedCallOrNullForAMissingNameOrModule)
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    const auto processId = ProcAddressOf<decltype(&::GetCurrentProcessId)>(kernel, "GetCurrentProcessId");
    ASSERT_NE(processId, nullptr);
    EXPECT_EQ(processId(), GetCurrentProcessId());
    EXPECT_EQ(ProcAddressOf<decltype(&::GetCurrentProcessId)>(kernel, "NoSuchCallAnywhere"), nullptr);
    EXPECT_EQ(ProcAddressOf<decltype(&::GetCurrentProcessId)>(nullptr, "GetCurrentProcessId"), nullptr);
}

} // namespace
} // namespace orlent
