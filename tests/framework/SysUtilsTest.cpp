#include "framework/SysUtils.h"

#include <gtest/gtest.h>

namespace orlent {
namespace {

TEST(ErrorDisplayTextTest, AppendsAPointOnlyAfterCharactersSortingAfterIt)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
        {"Read Timeout.", "Read Timeout."},
        {"\xB4\xCE\xCA\xFD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5!", "\xB4\xCE\xCA\xFD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5!"},
        {"Price 12", "Price 12."},
        {"ends in blank ", "ends in blank "},
        {"ends in comma,", "ends in comma,"},
        {"", ""},
        // A double-byte character at the end counts as one character, judged
        // by its lead byte, never by its trail byte alone.
        {"\xC4\xCF", "\xC4\xCF."},
        {"\xA3\xA1", "\xA3\xA1."}, // full-width "!"
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorDisplayText(c.message, CP_GBK), c.shown) << c.message;
}

TEST(CodePageTest, TrailBytesNeverCountAsCharacters)
{
    const std::string shengxing = "\x95\x4E\xD0\xCB"; // 昇兴: the trail byte of 昇 is "N"
    EXPECT_FALSE(ContainsChar(shengxing, 'N', CP_GBK));
    EXPECT_TRUE(ContainsChar(shengxing, 'N', CP_UTF8_TEXT + 1)); // a single-byte code page sees bytes
    EXPECT_EQ(LastCharPos(shengxing, CP_GBK), 2u);
    EXPECT_EQ(LastCharPos("ab", CP_GBK), 1u);
    EXPECT_EQ(LastCharPos("", CP_GBK), std::string::npos);
    // A lead byte at the very end stands alone.
    EXPECT_EQ(CharLengthAt("a\xC4", 1, CP_GBK), 1u);
}

} // namespace
} // namespace orlent
