/*
 * Exercises the skin file format from the compressed bytes up. The LZH decoder is checked against
 * its own encoder, against streams from a reference encoder and against hand-made symbol streams,
 * including the statuses and counts it reports for bad input. The container tests build an image,
 * compress it and load it through TSkinReader, so every load also runs the decoder. They cover
 * each format version, the name list and size table, the lookup rules and the single message a
 * failed load sends. Packer refusals, entry-name checks, name escaping and ASCII-only case folding
 * follow.
 */
#include "skin/file/SkinRead.h"
#include "skin/file/SkinWrite.h"
#include "tests/TestPaths.h"
#include "tests/skin/SkinTestUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace orlent;
using namespace orlent::test;
using namespace std::string_literals;

namespace {

// Decodes under the skin-image limit and requires lzOk with produced equal to the output length.
// The output is returned even on failure, so the caller's comparison shows what came out.
TBytes DecodeOk(const TBytes& file)
{
    TBytes out;
    TLzhResult result = TLZH::Decode(file, kMaxSkinImage, out);
    EXPECT_EQ(result.status, TLzhStatus::lzOk);
    EXPECT_EQ(result.produced, out.size());
    return out;
}

// One round-trip case: the byte count and the repeat share handed to SkinLikeData.
struct RoundTrip {
    std::size_t size;
    int repeatShare;
};

class LzhRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(LzhRoundTrip, DecoderReadsEncoderOutput)
{
    // The seed is 7 plus the size, so each case gets different data.
    TBytes data = SkinLikeData(GetParam().size, 7u + static_cast<std::uint32_t>(GetParam().size), GetParam().repeatShare);
    TBytes file = TLzhEncoder::Encode(data);
    EXPECT_EQ(DecodeOk(file), data);
    // Data with repeats and over 10000 bytes must come out smaller. Small or repeat-free data may
    // grow by the header and the coding.
    if (GetParam().repeatShare > 0 && data.size() > 10000) {
        EXPECT_LT(file.size(), data.size());
    }
}

// Sizes around the ring and the longest match; 40 000 symbols and more
// make the model halve its counts and rebuild its tree.
INSTANTIATE_TEST_SUITE_P(Sizes, LzhRoundTrip,
                         ::testing::Values(RoundTrip{0, 50}, RoundTrip{1, 0}, RoundTrip{3, 50}, RoundTrip{60, 50},
                                           RoundTrip{61, 90}, RoundTrip{4095, 50}, RoundTrip{4097, 50},
                                           RoundTrip{40000, 0}, RoundTrip{200000, 60}, RoundTrip{1 << 20, 95}));

TEST(LzhDecode, LongRunsAndAllByteValues)
{
    // 300000 equal bytes, then each byte value from 0 to 255 forty times over (10240 bytes), so
    // long matches and every literal are both used.
    TBytes data(300000, 'x');
    for (int i = 0; i < 256 * 40; ++i)
        data.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(DecodeOk(TLzhEncoder::Encode(data)), data);
}

// Streams written by an independent encoder of the published algorithm (it
// matches into the initial spaces and flushes its bits its own way): the
// decoder must read them exactly, also after the model rebuilt its tree.
TEST(LzhDecode, ReadsStreamsOfTheReferenceEncoder)
{
    // A stream from the reference encoder, held inline. It must decode to the line below twice.
    const TBytes spaces = {0x42, 0x00, 0x00, 0x00, 0x93, 0x00, 0x76, 0xff, 0xdf, 0x8f, 0x8f, 0xe8, 0x03,
                           0x59, 0xff, 0xfb, 0xfd, 0x70, 0x31, 0x42, 0xb9, 0x9c, 0xb5, 0x50, 0x80};
    const std::string line = "          Orlent skin          \r\n";
    TBytes out = DecodeOk(spaces);
    EXPECT_EQ(std::string(out.begin(), out.end()), line + line);

    // Read in binary mode from the source tree, so no newline translation alters the stream.
    std::ifstream in(SourcePath("tests/skin/data/reference-lzhuf.bin"), std::ios::binary);
    ASSERT_TRUE(in);
    TBytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(DecodeOk(file), RebuildingText());
}

TEST(LzhDecode, RingStartsFilledWithSpaces)
{
    TBytes file;
    // The writer's second argument is the length written into the header: here 6, one literal plus
    // a five-byte match.
    TLzhSymbolWriter writer(file, 6);
    writer.Literal('a');
    writer.Match(5, 100); // reaches back before anything was written
    writer.Finish();
    TBytes out = DecodeOk(file);
    // The five matched bytes come from the untouched ring, which reads as spaces.
    EXPECT_EQ(std::string(out.begin(), out.end()), "a     ");
}

TEST(LzhDecode, MatchRunningPastTheLengthIsCopiedWhole)
{
    TBytes file;
    // The header says 4, yet the match is emitted whole: 'a', 'b' and ten copied bytes make 12.
    TLzhSymbolWriter writer(file, 4);
    writer.Literal('a');
    writer.Literal('b');
    writer.Match(10, 1); // overlapping copy: abababab...
    writer.Finish();
    TBytes out;
    TLzhResult result = TLZH::Decode(file, 100, out);
    EXPECT_EQ(result.status, TLzhStatus::lzOk);
    EXPECT_EQ(result.declared, 4u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abababababab");
}

TEST(LzhDecode, ZeroLengthDecodesToNothing)
{
    TBytes out{1, 2, 3};
    // A header of four zero bytes declares length 0; the stale {1, 2, 3} in out must be cleared.
    TLzhResult result = TLZH::Decode(TBytes{0, 0, 0, 0, 0xFF}, kMaxSkinImage, out);
    EXPECT_EQ(result.status, TLzhStatus::lzOk);
    EXPECT_TRUE(out.empty());
}

TEST(LzhDecode, RefusesLengthsTheInputCannotHoldWithoutAllocating)
{
    // The first four bytes are a little-endian length. 0x10 0 0 0 declares 16, over a limit of 15.
    // 0x00 0x00 0x10 0x00 declares 0x100000, one mebibyte, from four data bytes. Fewer than four
    // bytes gives lzTooShort.
    struct Case {
        TBytes file;
        std::size_t limit;
        TLzhStatus status;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, kMaxSkinImage, TLzhStatus::lzTooLarge},
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, SIZE_MAX, TLzhStatus::lzTooLarge},
        {{0x00, 0x00, 0x10, 0x00, 0, 0, 0, 0}, SIZE_MAX, TLzhStatus::lzTooLarge}, // 1 MiB from 4 bytes
        {{0x10, 0, 0, 0, 0}, 15, TLzhStatus::lzTooLarge},                          // over the caller's limit
        {{0x10, 0, 0}, kMaxSkinImage, TLzhStatus::lzTooShort},
        {{}, kMaxSkinImage, TLzhStatus::lzTooShort},
    };
    for (const Case& c : cases) {
        TBytes out;
        TLzhResult result = TLZH::Decode(c.file, c.limit, out);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(out.empty());
        // Zero capacity shows the refusal comes before any buffer is reserved.
        EXPECT_EQ(out.capacity(), 0u);
    }
}

TEST(LzhDecode, TruncatedStreamStopsAndSaysSo)
{
    TBytes data = SkinLikeData(100000, 3, 0);
    TBytes file = TLzhEncoder::Encode(data);
    // Cutting the file in half must end with lzTruncated, a correct prefix and every remaining
    // input byte counted as consumed.
    file.resize(file.size() / 2);
    TBytes out;
    TLzhResult result = TLZH::Decode(file, kMaxSkinImage, out);
    EXPECT_EQ(result.status, TLzhStatus::lzTruncated);
    EXPECT_LT(result.produced, data.size());
    // Only the first 1000 bytes are compared; the first half of the stream must already have
    // produced them.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1000, data.begin()));
    EXPECT_EQ(result.consumed, file.size());
}

TEST(LzhDecode, MissingLastBytesReadAsZero)
{
    // Dropping the final padded byte keeps the stream decodable: the bits it
    // held read as zero, within the allowed tail.
    TBytes file;
    // Declared length 1 and a single literal; Finish pads out the last byte.
    TLzhSymbolWriter writer(file, 1);
    writer.Literal('q');
    writer.Finish();
    TBytes out;
    file.pop_back();
    TLzhResult result = TLZH::Decode(file, 100, out);
    EXPECT_EQ(result.status, TLzhStatus::lzOk);
    EXPECT_EQ(out.size(), 1u);
}

// ---- container -------------------------------------------------------------

class SkinReaderTest : public ::testing::Test {
protected:
    // Each load resets messages_ and hooks OnMessage again, then compresses the raw image, so
    // LoadSkin sees a real file.
    bool Load(const TBytes& image)
    {
        messages_.clear();
        reader_.OnMessage = [this](const std::string& text) { messages_.push_back(text); };
        return reader_.LoadSkin(TLzhEncoder::Encode(image));
    }
    // A missing name gives an empty string, the same as an empty entry.
    std::string Entry(const std::string& name)
    {
        TBytes bytes;
        reader_.GetEntry(name, bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    TSkinReader reader_;
    std::vector<std::string> messages_;
};

TEST_F(SkinReaderTest, EveryVersionLoadsItsLayout)
{
    std::vector<TSkinEntry> entries = {{"Skin.INI", {'[', 'a', ']'}}, {"Frame.bmp", {1, 2, 3, 4}}, {"empty.bmp", {}}};
    // For every version: names come back lowercased in image order, lookups ignore case, empty and
    // missing entries both read empty, and a good load sends no message.
    for (std::uint32_t version : kSkinVersions) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(Load(BuildSkinImage(entries, version)));
        EXPECT_EQ(reader_.Version(), version);
        EXPECT_EQ(reader_.Names(), (std::vector<std::string>{"skin.ini", "frame.bmp", "empty.bmp"}));
        EXPECT_EQ(Entry("FRAME.BMP"), std::string("\1\2\3\4"));
        EXPECT_EQ(Entry("skin.ini"), "[a]");
        EXPECT_EQ(Entry("empty.bmp"), "");
        EXPECT_EQ(Entry("missing.bmp"), "");
        EXPECT_TRUE(messages_.empty());
    }
}

TEST_F(SkinReaderTest, FindEntryMatchesLowercasePartsOnly)
{
    ASSERT_TRUE(Load(BuildSkinImage({{"a.bmp", {'1'}}, {"Skin.Ini", {'2'}}, {"x.ini", {'3'}}}, 50000)));
    TBytes dest{9};
    std::string name = "unchanged";
    // Patterns are compared with the lowercased names, so ".INI" finds nothing; dest is then
    // emptied and name is left alone.
    reader_.FindEntry(".INI", dest, name);
    EXPECT_TRUE(dest.empty());
    EXPECT_EQ(name, "unchanged");
    // "a.bmp" does not match and "x.ini" comes later, so the first match, "skin.ini", is returned
    // under its stored lowercase name.
    reader_.FindEntry(".ini", dest, name);
    EXPECT_EQ(dest, TBytes{'2'});
    EXPECT_EQ(name, "skin.ini");
}

TEST_F(SkinReaderTest, FirstOfEqualNamesWins)
{
    // Both names fold to "dup.bmp"; the earlier entry answers.
    ASSERT_TRUE(Load(BuildSkinImage({{"dup.bmp", {'1'}}, {"DUP.bmp", {'2'}}}, 20000)));
    EXPECT_EQ(Entry("Dup.Bmp"), "1");
}

TEST_F(SkinReaderTest, NameListLineBreaks)
{
    struct Case {
        std::string list;
        std::vector<std::string> names;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},   // LF then CR: two breaks
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"A.BMP\0hidden\n"s, {"a.bmp"}}, // NUL ends the list
        {"", {}},
    };
    // CR, LF and CRLF each end a name, and LF followed by CR counts as two breaks. A trailing
    // break adds no empty name, and a NUL ends the whole list.
    for (const Case& c : cases) {
        const std::string& list = c.list;
        SCOPED_TRACE(list);
        // One zero size per expected name keeps the size table in step with the list.
        std::vector<std::int32_t> sizes(c.names.size(), 0);
        ASSERT_TRUE(Load(HandImage(40000, list, sizes, {})));
        EXPECT_EQ(reader_.Names(), c.names);
    }
}

TEST_F(SkinReaderTest, EntriesFollowTheSizeTable)
{
    // Sizes are taken from the data in list order: 2 gives "ab", 0 gives "", 3 gives "cde", and
    // "fg" is left over.
    ASSERT_TRUE(Load(HandImage(60000, "one\ntwo\nthree", {2, 0, 3}, {'a', 'b', 'c', 'd', 'e', 'f', 'g'})));
    EXPECT_EQ(Entry("one"), "ab");
    EXPECT_EQ(Entry("two"), "");
    EXPECT_EQ(Entry("three"), "cde");
    EXPECT_EQ(reader_.Data().size(), 7u); // trailing bytes are kept, not read
}

TEST_F(SkinReaderTest, MaximumEntryCountLoads)
{
    std::string list;
    // kMaxSkinEntries names e0, e1 and so on, each holding the single byte 'z'.
    for (int i = 0; i < kMaxSkinEntries; ++i)
        list += "e" + std::to_string(i) + "\n";
    ASSERT_TRUE(Load(HandImage(70000, list, std::vector<std::int32_t>(kMaxSkinEntries, 1), TBytes(kMaxSkinEntries, 'z'))));
    EXPECT_EQ(reader_.Count(), kMaxSkinEntries);
    EXPECT_EQ(Entry("e1000"), "z");
}

TEST_F(SkinReaderTest, BrokenImagesTakeTheOlderSkinPath)
{
    std::string tooMany;
    // One name more than the reader allows.
    for (int i = 0; i <= kMaxSkinEntries; ++i)
        tooMany += "e\n";
    TBytes negativeL = HandImage(20000, "", {}, {});
    // Header bytes 4 to 7 hold the name-list length; all 0xFF reads as a negative value.
    negativeL[4] = 0xFF, negativeL[5] = 0xFF, negativeL[6] = 0xFF, negativeL[7] = 0xFF;
    TBytes longL = HandImage(20000, "a", {1}, {'x'});
    // Raising this header byte makes the declared name list longer than the whole image.
    longL[4] = 200;
    // Two names but only one size.
    TBytes shortTable = HandImage(20000, "a\nb", {1}, {});
    struct Case {
        const char* what;
        TBytes image;
    } cases[] = {
        {"unknown version", HandImage(12345, "a", {1}, {'x'}, 0)},
        {"empty image", {}},
        {"short header", TBytes(15, 0)},
        {"negative name-list length", negativeL},
        {"name list longer than the image", longL},
        {"size table cut short", shortTable},
        {"negative entry size", HandImage(30000, "a\nb", {1, -1}, {'x', 'y'})},
        {"sizes beyond the data", HandImage(30000, "a\nb", {1, 0x7FFFFFFF}, {'x', 'y'})},
        {"more than 1001 entries", HandImage(30000, tooMany, std::vector<std::int32_t>(kMaxSkinEntries + 1, 0), {})},
    };
    // Every broken image fails with exactly the older-skin message and leaves the reader empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Load(c.image));
        EXPECT_EQ(messages_, std::vector<std::string>{SOlderSkinFile});
        EXPECT_EQ(reader_.Count(), 0);
        EXPECT_EQ(Entry("a"), "");
    }
}

TEST_F(SkinReaderTest, CorruptFilesFailCleanly)
{
    TBytes good = TLzhEncoder::Encode(BuildSkinImage({{"a.ini", SkinLikeData(5000, 1)}}, 70000));
    // Four corrupt files: a third of a good one; one whose top length byte is 0x7F, claiming about
    // 2 GiB; an empty one; and a zero-length header, whose empty image holds no skin. Each must
    // fail with exactly one message.
    TBytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3));
    TBytes claim = good;
    claim[3] = 0x7F; // claims about 2 GiB
    for (const TBytes& file : {truncated, claim, TBytes{}, TBytes{0, 0, 0, 0}}) {
        // LoadSkin is called directly here, so the hook is set for each file.
        reader_.OnMessage = [this](const std::string& text) { messages_.push_back(text); };
        messages_.clear();
        EXPECT_FALSE(reader_.LoadSkin(file));
        EXPECT_EQ(messages_.size(), 1u);
    }
}

TEST_F(SkinReaderTest, ALoadReplacesThePreviousSkin)
{
    ASSERT_TRUE(Load(BuildSkinImage({{"a", {'1'}}}, 20000)));
    // A failed load also drops the skin loaded before it.
    EXPECT_FALSE(Load(HandImage(1, "", {}, {}, 0)));
    EXPECT_EQ(Entry("a"), "");
}

TEST(SkinPack, RefusesWhatTheReaderCouldNotReadBack)
{
    // The packer throws rather than write what LoadSkin would reject: an unknown version, a name
    // with a line break that would split in the name list, or too many entries. The symbol writer
    // refuses match lengths outside 3 to 60 and a second argument of 4096.
    EXPECT_THROW(BuildSkinImage({}, 12345), ESkinPackError);
    EXPECT_THROW(BuildSkinImage({{"a\nb", {}}}, 20000), ESkinPackError);
    EXPECT_THROW(BuildSkinImage(std::vector<TSkinEntry>(kMaxSkinEntries + 1, TSkinEntry{"x", {}}), 20000), ESkinPackError);
    TBytes file;
    TLzhSymbolWriter writer(file, 3);
    EXPECT_THROW(writer.Match(2, 0), ESkinPackError);
    EXPECT_THROW(writer.Match(61, 0), ESkinPackError);
    EXPECT_THROW(writer.Match(3, 4096), ESkinPackError);
}

TEST(SkinPack, EntryNamesSafeToExtract)
{
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"frame.bmp", true},   {"a..b.bmp", true},   {"skin.ini", true},  {"", false},
        {".", false},          {"..", false},        {"../x.bmp", false}, {"..\\x.bmp", false},
        {"/etc/passwd", false}, {"c:x.bmp", false},  {"C:\\x", false},    {"dir/x.bmp", false},
        {"con", false},        {"NUL.txt", false},   {"com1.bmp", false}, {"lpt9", false},
        {"console.bmp", true}, {"trailing.", false}, {"blank ", false},   {"tab\tname", false},
        // Blanks that end the stem are dropped: these still open the device.
        {"con .bmp", false},   {"aux .bmp", false},  {"NUL  .txt", false}, {"con x.bmp", true},
        // Superscript port digits, in the 8-bit code page and in UTF-8.
        {"com\xB9.bmp", false}, {"LPT\xB2", false},  {"com\xC2\xB3.txt", false}, {"lpt\xB9 .bmp", false},
        {"com\xB4.bmp", true},  {"com10.bmp", true},  {"com.bmp", true},
    };
    // Safe names are bare file names. Rejected: empty or dot-only names, a trailing dot or blank,
    // path separators, drive colons, control characters, and device stems such as con, nul, comN
    // and lptN, also with blanks before the extension or a superscript 1, 2 or 3 as the port
    // digit. "console", "com10", "com" and a superscript 4 pass.
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << EscapeEntryName(c.name);
}

TEST(SkinPack, EntryNamesShownWithoutControlCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"frame.bmp", "frame.bmp"},
        {"\x1B]0;owned\x07x.bmp", "\\x1B]0;owned\\x07x.bmp"}, // retitles a terminal
        {"red\x1B[31m.bmp", "red\\x1B[31m.bmp"},
        {"tab\tand\x7F", "tab\\x09and\\x7F"},
        {"c1\xC2\x9B" "2J", "c1\\xC2\\x9B" "2J"},              // CSI as UTF-8 encodes it
        {"\xC2\xA0\xD5\xC7.bmp", "\xC2\xA0\xD5\xC7.bmp"},        // other non-ASCII text stays
        {"..\\x1B", "..\\\\x1B"},                                 // a backslash cannot forge an escape
        {"\0nul"s, "\\x00nul"},
    };
    // Control bytes, DEL and the UTF-8 form of a C1 control become \xNN in upper-case hex. A
    // backslash is doubled, and other bytes pass through unchanged.
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(EscapeEntryName(name), shown) << shown;
}

// The name list and section names are case-folded as ASCII, never by the
// locale: in a Latin-1 locale the C library would also fold e-acute.
TEST(SkinText, CaseFoldingIsAsciiOnlyInAnyLocale)
{
    // Saves the current locale, then tries a few Latin-1 locales; if none exists, the checks still
    // run under the current one.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const char* latin1 : {"en_US.ISO-8859-1", "de_DE.ISO-8859-1", "English_United States.1252", ".1252"})
        if (std::setlocale(LC_CTYPE, latin1))
            break;
    // Only ASCII letters change; bytes above 0x7F and the brackets stay as they are.
    EXPECT_EQ(UpperCase("button.z\xE9\xFF{"), "BUTTON.Z\xE9\xFF{");
    EXPECT_EQ(LowerCase("FRAME.Z\xC9\xDE["), "frame.z\xC9\xDE[");
    // Restores the saved locale so later tests see the one they started with.
    std::setlocale(LC_CTYPE, before.c_str());
}

} // namespace
