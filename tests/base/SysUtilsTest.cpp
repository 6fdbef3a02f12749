#include "base/SysUtils.h"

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

TEST(EscapeForTerminalTest, OnlyPrintableUtf8PassesUnchanged)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"600000,平安银行 12.34", "600000,平安银行 12.34"},
        {"\xF0\x9F\x93\x88", "\xF0\x9F\x93\x88"},           // a four-byte character
        {"a\\b", "a\\\\b"},                                 // backslash doubled, so the text reads back
        {"\x1B[2J\x07\x7F\t", "\\x1B[2J\\x07\\x7F\\x09"},     // C0 controls and DEL
        {"\xC2\x85\xC2\xA0", "\\xC2\\x85\xC2\xA0"},          // C1 control NEL; no-break space passes
        {"\xE2\x80\xAE" "abc", "\\xE2\\x80\\xAEabc"},        // right-to-left override
        {"\xE2\x80\xA8", "\\xE2\\x80\\xA8"},                 // line separator
        {"\xD7\xF2\xCA\xD5", "\\xD7\\xF2\\xCA\\xD5"},        // GBK 昨收
        {"\xC0\x80", "\\xC0\\x80"},                          // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                 // surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},        // beyond U+10FFFF
        {"\xE4\xB8", "\\xE4\\xB8"},                          // cut short
        {std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeForTerminal(c.text), c.shown) << c.shown;
}

// A quoted text from outside may hold a NUL: the message keeps all of it,
// and the terminal gets it escaped rather than cut.
TEST(ExceptionMessageTest, NulInAQuotedTextDoesNotCutTheMessage)
{
    const std::string quoted("1\0\x1b[2J", 6);
    const EConvertError error(FormatMessageText(SInvalidInteger, quoted));
    EXPECT_EQ(error.Message(), "'" + quoted + "' is not a valid integer value");
    EXPECT_EQ(EscapeForTerminal(error.Message()), "'1\\x00\\x1B[2J' is not a valid integer value");
}

} // namespace
} // namespace orlent
