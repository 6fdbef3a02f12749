/*
 * Checks TQuickIni against one description full of awkward lines: padded keys, repeated keys and
 * sections, comments, lines without "=", hex and out-of-range numbers, and every kind of line
 * break. SetUp parses it afresh for each test with LoadFromText. The tests then read strings,
 * integers and the section list, and a last test covers loading from a byte buffer and reloading.
 */
#include "skin/file/WinSkinIni.h"

#include <gtest/gtest.h>

using namespace orlent;

namespace {

// The breaks vary on purpose: CRLF, bare LF, a bare CR after IMAGE, and LF followed by CR before
// "Second".
const char* const kDescription =
    "Orphan=1\r\n"
    "[colours]\r\n"
    "  ButtonFace = 1,2,3  \r\n"
    "Trans = 1\r\n"
    "Empty=\r\n"
    "Empty=7\r\n"
    "NoEquals\r\n"
    "; Hidden=1\r\n"
    "Key=a;b\r\n"
    "Eq=x=y\r\n"
    "Hex1=0x1F\r\n"
    "Hex2=$1F\r\n"
    "Hex3=x1F\r\n"
    "Bad=12abc\r\n"
    "Neg= -42\r\n"
    "Big=2147483648\r\n"
    "Min=-2147483648\r\n"
    "Colour=$FF000008\r\n"
    "[ Colours ]\r\n"
    "Inner=1\r\n"
    "[Personality]\n"
    "IMAGE=frame.bmp\r"
    "[Colours]\n\r"
    "Second=1\n"
    "[Personality]\n"
    "Later=1\n";

class QuickIniTest : public ::testing::Test {
protected:
    void SetUp() override { ini_.LoadFromText(kDescription); }
    TQuickIni ini_;
};

// Sections and keys match regardless of case. Values are trimmed, so "  ButtonFace = 1,2,3  "
// reads "1,2,3". The first "=" splits key from value, and ";" only hides a line when it starts it.
TEST_F(QuickIniTest, StringsBySectionAndKeyInAnyCase)
{
    struct Case {
        const char* section;
        const char* key;
        const char* want;
    } cases[] = {
        {"Colours", "buttonface", "1,2,3"},
        {"COLOURS", "Trans", "1"},
        {"Personality", "Image", "frame.bmp"},
        {"Colours", "Empty", "dflt"},     // an empty value hides the later line
        {"Colours", "NoEquals", "dflt"},  // no "=": not an entry
        {"Colours", "Hidden", "dflt"},    // comment line
        {"Colours", "; Hidden", "dflt"},
        {"Colours", "Key", "a;b"},
        {"Colours", "Eq", "x=y"},
        {"Colours", "Inner", "dflt"},     // "[ Colours ]" is another section
        {" Colours ", "Inner", "1"},
        {"Colours", "Second", "dflt"},    // only the first section of a name is searched
        {"Personality", "Later", "dflt"},
        {"", "Orphan", "dflt"},           // lines before the first header belong nowhere
        {"Missing", "Trans", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini_.ReadString(c.section, c.key, "dflt"), c.want) << c.section << "/" << c.key;
}

TEST_F(QuickIniTest, Integers)
{
    // Decimal values and the 0x, $ and x prefixes are read, so 0x1F and $1F are both 31. Trailing
    // junk, values past INT32_MAX, empty values and comma lists give the default. $FF000008 keeps
    // its 32 bits and so comes back negative.
    struct Case {
        const char* key;
        std::int32_t want;
    } cases[] = {
        {"Trans", 1},   {"Hex1", 31},    {"Hex2", 31},          {"Hex3", 31},
        {"Bad", -7},    {"Neg", -42},    {"Big", -7},           {"Min", INT32_MIN},
        {"Empty", -7},  {"Missing", -7}, {"ButtonFace", -7},    {"Colour", static_cast<std::int32_t>(0xFF000008u)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini_.ReadInteger("Colours", c.key, -7), c.want) << c.key;
}

TEST_F(QuickIniTest, SectionsInFileOrder)
{
    // The stale entry is replaced, not appended to. Names are listed trimmed, in file order,
    // repeats included, although "[ Colours ]" is only searched when the padded name is asked for.
    std::vector<std::string> list{"stale"};
    ini_.ReadSections(list);
    EXPECT_EQ(list, (std::vector<std::string>{"colours", "Colours", "Personality", "Colours", "Personality"}));
    EXPECT_EQ(ini_.SectionLine("Personality"), 19);
}

TEST(QuickIni, LoadingReplacesAndAbsentStreamKeeps)
{
    TQuickIni ini;
    ini.LoadFromText("[A]\nk=1\n");
    // A null stream leaves the earlier text in place.
    ini.LoadFromStream(nullptr);
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);
    std::vector<std::uint8_t> bytes{'x', 'x', '[', 'B', ']', '\n', 'k', '=', '2', 0, '[', 'C', ']'};
    // Reading starts two bytes in, past "xx", and the new text replaces section A entirely.
    ini.LoadFromStream(&bytes, 2);
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 0);
    EXPECT_EQ(ini.ReadInteger("B", "k", 0), 2);
    EXPECT_EQ(ini.SectionLine("C"), -1); // NUL ends the text
}

} // namespace
