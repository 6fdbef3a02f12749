/*
 * Checks that TValueGuard sets a variable for its scope and restores the earlier value on leaving
 * it, both at the closing brace and when an exception passes through.
 */
#include "base/ValueGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orlent;

namespace {

TEST(ValueGuard, GivesTheOldValueBackOnEveryWayOut)
{
    bool painting = true;
    {
        const TValueGuard<bool> off(painting, false);
        EXPECT_FALSE(painting);
    }
    EXPECT_TRUE(painting);
    try {
        const TValueGuard<bool> off(painting, false);
        throw std::runtime_error("passed on");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(painting) << "restored when an exception leaves the scope";
}

} // namespace
