/*
 * Tests of reading BMP files into a TBitmap, refusing broken ones and writing them back. Bmp lays
 * out a file with a 40-byte info header from a palette and rows that are already padded.
 * ExpectRead loads each 3 x 2 case, compares the pixels top row first through Pixels, and requires
 * CheckBmp to find no fault. The refusal tests start from a non-empty bitmap, so a failed
 * LoadFromBmp must be seen to empty it. They also check that CheckBmp or BmpSize, which read
 * without decoding, give the same verdict.
 */
#include "skin/file/Bitmap.h"
#include "tests/skin/SkinTestUtil.h"

#include <gtest/gtest.h>

using namespace orlent;
using namespace orlent::test;

namespace {

// Appends v low byte first, as BMP header fields are stored; PutLE32 from SkinTestUtil.h does the
// same for 32-bit fields.
void PutLE16(TBytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A BMP file with an info header: palette entries as 0x00RRGGBB, rows as
// stored (already padded).
constexpr std::uint32_t kMasks888[3] = {0xFF0000, 0xFF00, 0xFF};

// The headers take 54 bytes (14 for the file, 40 for the info header). Three 32-bit masks follow
// only for compression 3, then 4 bytes per palette entry, then the rows. With a three-entry
// palette and no masks the pixel data starts at 54 + 0 + 12 = 66. A negative height is written as
// is, which is how the tests make top-down files.
TBytes Bmp(std::int32_t width, std::int32_t height, int bits, const std::vector<std::uint32_t>& palette,
           const TBytes& rows, std::uint32_t compression = 0, std::uint32_t colorsUsed = 0,
           const std::uint32_t (&bitFields)[3] = kMasks888)
{
    const std::uint32_t masks = compression == 3 ? 12 : 0;
    const std::uint32_t dataAt = 54 + masks + 4 * static_cast<std::uint32_t>(palette.size());
    TBytes out{'B', 'M'};
    PutLE32(out, dataAt + static_cast<std::uint32_t>(rows.size()));
    PutLE32(out, 0);
    PutLE32(out, dataAt);
    PutLE32(out, 40);
    PutLE32(out, static_cast<std::uint32_t>(width));
    PutLE32(out, static_cast<std::uint32_t>(height));
    PutLE16(out, 1);
    PutLE16(out, static_cast<std::uint16_t>(bits));
    PutLE32(out, compression);
    // The image size field holds the stream length. The "stream size in the header cuts it" case
    // overwrites its low byte, at offset 34 (2 signature + 4 size + 4 reserved + 4 offset + 4
    // header size + 4 width + 4 height + 2 planes + 2 bits + 4 compression).
    PutLE32(out, static_cast<std::uint32_t>(rows.size()));
    PutLE32(out, 0);
    PutLE32(out, 0);
    PutLE32(out, colorsUsed);
    PutLE32(out, 0);
    // Bit fields use kMasks888 unless a case passes its own three masks, red first, then green,
    // then blue.
    if (masks)
        for (std::uint32_t mask : bitFields)
            PutLE32(out, mask);
    for (std::uint32_t entry : palette)
        PutLE32(out, entry);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

constexpr TColor kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0), kBlue = MakeColor(0, 0, 255), kBlack = 0;

// Walks row by row from y = 0, so the result matches the expectation lists, which give the top row
// first whatever order the file stores its rows in.
std::vector<TColor> Pixels(const TBitmap& b)
{
    std::vector<TColor> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            out.push_back(b.Pixel(x, y));
    return out;
}

// A 3 x 2 file and what the system shows of it (rows from the top).
struct TReadCase {
    const char* what;
    TBytes file;
    TPixelFormat format;
    std::vector<TColor> pixels;
};

// Every case is 3 x 2 in a known pixel format. A good file must also pass CheckBmp with no fault,
// so the checker and the decoder agree on it.
void ExpectRead(const TReadCase& c)
{
    SCOPED_TRACE(c.what);
    TBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromBmp(c.file));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.PixelFormat(), c.format);
    EXPECT_EQ(Pixels(bitmap), c.pixels);
    int width = 0, height = 0;
    EXPECT_EQ(TBitmap::CheckBmp(c.file, width, height), TBmpFault::bfNone);
}

TEST(BitmapRead, PalettedAndDirectForms)
{
    const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF};
    // In the 8 bpp case index 7 lies past the three palette entries and shows black. The stored
    // bottom row 2, 1, 0 reads blue, green, red, and the top row 0, 7, 2 reads red, black, blue.
    const TReadCase cases[] = {
        {"1 bpp bottom-up", Bmp(3, 2, 1, palette, {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0}),
         TPixelFormat::pf24bit, {kGreen, kRed, kGreen, kRed, kGreen, kRed}},
        {"4 bpp top-down", Bmp(3, -2, 4, palette, {0x01, 0x20, 0, 0, 0x22, 0x10, 0, 0}),
         TPixelFormat::pf24bit, {kRed, kGreen, kBlue, kBlue, kBlue, kGreen}},
        {"8 bpp, index past the palette", Bmp(3, 2, 8, palette, {2, 1, 0, 0, 0, 7, 2, 0}, 0, 3),
         TPixelFormat::pf24bit, {kRed, kBlack, kBlue, kBlue, kGreen, kRed}},
        {"24 bpp with row padding", Bmp(3, 2, 24, {}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,
                                                       255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}),
         TPixelFormat::pf24bit, {kBlue, kBlack, kRed, kRed, kGreen, kBlue}},
        {"32 bpp bit fields", Bmp(3, -2, 32, {}, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0,
                                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3),
         TPixelFormat::pf32bit, {kRed, kGreen, kBlue, kBlack, kBlack, kBlack}},
    };
    for (const TReadCase& c : cases)
        ExpectRead(c);
}

// Run-length coded, 16-bit and bit-field files, each 3 x 2 (rows from the
// top in the expectations), as the system shows them.
TEST(BitmapRead, RunLengthSixteenBitAndBitFieldForms)
{
    const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF};
    // For 5-6-5, the sample 0x8410 holds red 16, green 32 and blue 16. Widened like grey, green
    // becomes 32 << 2 | 32 >> 4 = 130 (0x82), hence MakeColor(0x84, 0x82, 0x84). Green 1 in the
    // sample 0x0020 becomes 4.
    constexpr std::uint32_t k565[3] = {0xF800, 0x07E0, 0x001F};
    // With k555 the top bit of a 16-bit sample lies outside every mask, so the sample 0x8000 in
    // the 5-5-5 bit-field case reads black.
    constexpr std::uint32_t k555[3] = {0x7C00, 0x03E0, 0x001F};
    constexpr std::uint32_t kBgr[3] = {0xFF, 0xFF00, 0xFF0000};
    // Ten-bit channels: the all-ones sample 0x3FFFFFFF is expected to read white, so ten full bits
    // give 255 in each channel.
    constexpr std::uint32_t k101010[3] = {0x3FF00000, 0x000FFC00, 0x000003FF};
    const TColor grey = MakeColor(0x84, 0x84, 0x84); // 5-bit 16 widened by repeating its top bits
    const TReadCase cases[] = {
        // Bottom row: a run of two greens, then one blue given literally
        // (absolute mode needs 3 or more, so a run of one); end of row; top
        // row: absolute red, green, blue (padded to an even count); end.
        {"RLE8 runs, absolute, end of row and image",
         Bmp(3, 2, 8, palette, {2, 1, 1, 2, 0, 0, 0, 3, 0, 1, 2, 0, 0, 1}, 1),
         TPixelFormat::pf24bit, {kRed, kGreen, kBlue, kGreen, kGreen, kBlue}},
        // A jump of one right and one up leaves pixels black.
        {"RLE8 jump skips pixels", Bmp(3, 2, 8, palette, {1, 2, 0, 2, 1, 1, 1, 0, 0, 1}, 1),
         TPixelFormat::pf24bit, {kBlack, kBlack, kRed, kBlue, kBlack, kBlack}},
        // Nibbles alternate in a run; absolute nibbles padded to 16 bits.
        {"RLE4 alternating run and absolute nibbles",
         Bmp(3, 2, 4, palette, {3, 0x12, 0, 0, 0, 3, 0x21, 0x00, 0, 1}, 2),
         TPixelFormat::pf24bit, {kBlue, kGreen, kRed, kGreen, kBlue, kGreen}},
        {"RLE8 ending after its last row without an end mark",
         Bmp(3, 2, 8, palette, {3, 0, 0, 0, 3, 1, 0, 0}, 1),
         TPixelFormat::pf24bit, {kGreen, kGreen, kGreen, kRed, kRed, kRed}},
        {"16 bpp 5-5-5", Bmp(3, -2, 16, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0,
                                             0x10, 0x42, 0x00, 0x00, 0xFF, 0x7F, 0, 0}),
         TPixelFormat::pf24bit, {kRed, kGreen, kBlue, grey, kBlack, MakeColor(255, 255, 255)}},
        {"16 bpp 5-6-5 bit fields", Bmp(3, -2, 16, {}, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0,
                                                        0x10, 0x84, 0x20, 0x00, 0xFF, 0xFF, 0, 0}, 3, 0, k565),
         TPixelFormat::pf24bit, {kRed, kGreen, kBlue, MakeColor(0x84, 0x82, 0x84), MakeColor(0, 4, 0), MakeColor(255, 255, 255)}},
        {"16 bpp 5-5-5 bit fields", Bmp(3, -2, 16, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0,
                                                        0x10, 0x42, 0x00, 0x80, 0xFF, 0x7F, 0, 0}, 3, 0, k555),
         TPixelFormat::pf24bit, {kRed, kGreen, kBlue, grey, kBlack, MakeColor(255, 255, 255)}},
        {"32 bpp bit fields in the other byte order",
         Bmp(3, -2, 32, {}, {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 9, 8, 7, 0,
                             0, 0, 0, 0}, 3, 0, kBgr),
         TPixelFormat::pf32bit, {kRed, kGreen, kBlue, kBlack, MakeColor(9, 8, 7), kBlack}},
        {"32 bpp 10-10-10 bit fields",
         Bmp(3, -2, 32, {}, {0, 0, 0xF0, 0x3F, 0, 0xFC, 0x0F, 0, 0xFF, 0x03, 0, 0,
                             0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x3F}, 3, 0, k101010),
         TPixelFormat::pf32bit, {kRed, kGreen, kBlue, kBlack, kBlack, MakeColor(255, 255, 255)}},
    };
    for (const TReadCase& c : cases)
        ExpectRead(c);
}

// A stream that leaves its rows or ends before them is no picture; nothing
// outside the image or the data is touched on the way (ASan watches).
TEST(BitmapRead, RunLengthStreamsThatLeaveTheImageAreRefused)
{
    const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00};
    // kOverlapping's red and green masks share bit 0x0400, and kBroken's green mask 0x0A00 has a
    // gap between its bits. Both are to be refused as unsupported, as is kMasks888 at 16 bits,
    // whose red mask lies above bit 15.
    constexpr std::uint32_t kOverlapping[3] = {0xFC00, 0x07E0, 0x001F};
    constexpr std::uint32_t kBroken[3] = {0xF000, 0x0A00, 0x001F};
    // Each refused file comes with the fault CheckBmp must name for it.
    struct Case {
        const char* what;
        TBytes file;
        TBmpFault fault;
    } cases[] = {
        {"run past the row's end", Bmp(3, 2, 8, palette, {4, 1, 0, 1}, 1), TBmpFault::bfDamaged},
        {"absolute pixels past the row's end", Bmp(3, 2, 8, palette, {2, 1, 0, 3, 1, 1, 1, 0, 0, 1}, 1),
         TBmpFault::bfDamaged},
        {"RLE4 run past the row's end", Bmp(3, 2, 4, palette, {4, 0x11, 0, 1}, 2), TBmpFault::bfDamaged},
        {"end of row past the last row", Bmp(3, 2, 8, palette, {0, 0, 0, 0, 0, 0, 0, 1}, 1),
         TBmpFault::bfDamaged},
        {"pixels after the last row", Bmp(3, 2, 8, palette, {0, 0, 0, 0, 1, 1, 0, 1}, 1), TBmpFault::bfDamaged},
        {"jump past the image", Bmp(3, 2, 8, palette, {0, 2, 1, 3, 0, 1}, 1), TBmpFault::bfDamaged},
        {"jump past the row", Bmp(3, 2, 8, palette, {0, 2, 4, 0, 0, 1}, 1), TBmpFault::bfDamaged},
        {"jump cut short", Bmp(3, 2, 8, palette, {0, 2, 1}, 1), TBmpFault::bfDamaged},
        {"data ends inside the rows", Bmp(3, 2, 8, palette, {3, 1, 0, 0}, 1), TBmpFault::bfDamaged},
        {"absolute pixels past the data", Bmp(3, 2, 8, palette, {0, 3, 1, 1}, 1), TBmpFault::bfDamaged},
        {"stream size in the header cuts it", [&] {
             // The rows are a run of three, an end of row, another run of three and an end of
             // image. Storing 4 as the stream size ends the stream after the first end-of-row
             // mark, so the top row is never reached.
             TBytes f = Bmp(3, 2, 8, palette, {3, 1, 0, 0, 3, 1, 0, 1}, 1);
             f[34] = 4;
             return f;
         }(), TBmpFault::bfDamaged},
        {"data offset past the end", [&] {
             // The two-entry palette puts the data at 54 + 8 = 62 in a 64-byte file. Writing 0xF0
             // into the offset's low byte moves it to 240, beyond the file.
             TBytes f = Bmp(3, 2, 8, palette, {0, 1}, 1);
             f[10] = 0xF0;
             return f;
         }(), TBmpFault::bfDamaged},
        {"RLE8 stored from the top", Bmp(3, -2, 8, palette, {0, 1}, 1), TBmpFault::bfUnsupported},
        {"RLE8 at 4 bits", Bmp(3, 2, 4, palette, {0, 1}, 1), TBmpFault::bfUnsupported},
        {"overlapping 16-bit masks", Bmp(1, 1, 16, {}, {0, 0, 0, 0}, 3, 0, kOverlapping),
         TBmpFault::bfUnsupported},
        {"broken 16-bit mask", Bmp(1, 1, 16, {}, {0, 0, 0, 0}, 3, 0, kBroken), TBmpFault::bfUnsupported},
        {"16-bit mask beyond 16 bits", Bmp(1, 1, 16, {}, {0, 0, 0, 0}, 3, 0, kMasks888),
         TBmpFault::bfUnsupported},
        {"16 bpp cut short", Bmp(3, 2, 16, {}, TBytes(15, 0)), TBmpFault::bfDamaged},
        {"no signature", TBytes(64, 0), TBmpFault::bfNotBmp},
        {"too wide", Bmp(40000, 1, 8, palette, {0, 1}, 1), TBmpFault::bfTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at 4 x 4 shows that a refused load empties the bitmap rather than leaving the
        // old pixels.
        TBitmap bitmap(4, 4);
        EXPECT_FALSE(bitmap.LoadFromBmp(c.file));
        EXPECT_TRUE(bitmap.Empty());
        int width = 0, height = 0;
        EXPECT_EQ(TBitmap::CheckBmp(c.file, width, height), c.fault);
    }
}

TEST(BitmapRead, CoreHeader)
{
    TBytes file{'B', 'M'};
    // A 12-byte core header follows, with 16-bit width 2 and height 1, 1 plane and 1 bit per
    // pixel. Its palette entries take 3 bytes each, so the data starts at 14 + 12 + 6 and the file
    // ends after one row padded to 4 bytes.
    PutLE32(file, 14 + 12 + 6 + 4);
    PutLE32(file, 0);
    PutLE32(file, 14 + 12 + 6);
    PutLE32(file, 12);
    PutLE16(file, 2);
    PutLE16(file, 1);
    PutLE16(file, 1);
    PutLE16(file, 1);
    file.insert(file.end(), {0, 0, 0, 255, 255, 255}); // black, white (3-byte entries)
    // The row's first two bits, 0 then 1, pick black then white for the two pixels.
    file.insert(file.end(), {0b01000000, 0, 0, 0});
    TBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromBmp(file));
    EXPECT_EQ(Pixels(bitmap), (std::vector<TColor>{kBlack, MakeColor(255, 255, 255)}));
}

TEST(BitmapRead, MalformedFilesLeaveItEmpty)
{
    // A 2 x 2 file at 24 bits: 6 bytes a row padded to 8, so 16 bytes of rows. Each bad case below
    // changes one byte of it or cuts it.
    TBytes good = Bmp(2, 2, 24, {}, TBytes(16, 7));
    // with() overwrites one byte by offset. Offset 18 is the width's low byte (2 becomes 0), 30
    // the compression, 14 the header size and 10 the data offset.
    auto with = [&good](std::size_t at, std::uint8_t value) {
        TBytes copy = good;
        copy[at] = value;
        return copy;
    };
    TBytes cut(good.begin(), good.end() - 1);
    struct Case {
        const char* what;
        TBytes file;
    } cases[] = {
        {"empty", {}},
        {"bad magic", with(0, 'X')},
        {"pixel data cut short", cut},
        {"zero width", with(18, 0)},
        {"24 bpp with bit fields", with(30, 3)},
        {"run-length compressed", with(30, 1)},
        {"header size 20", with(14, 20)},
        {"huge width", Bmp(0x7FFFFFFF, 1, 1, {0, 0}, TBytes(8, 0))},
        {"huge height", Bmp(1, static_cast<std::int32_t>(0x80000000u), 1, {0, 0}, TBytes(8, 0))},
        {"pixel count beyond the cap", Bmp(30000, 30000, 1, {0, 0}, TBytes(64, 0))},
        {"data offset past the end", with(10, 0xF0)},
        {"odd bit-field masks", [] {
             // With compression 3 the red mask starts right after the 54 header bytes. Setting
             // f[54] = 0x12 turns it from 0xFF0000 into 0xFF0012, which shares bits with the blue
             // mask 0xFF.
             TBytes f = Bmp(1, 1, 32, {}, TBytes(4, 0), 3);
             f[54] = 0x12;
             return f;
         }()},
    };
    // width and height are shared by all cases; only BmpSize's result is checked until the good
    // file at the end, which must give 2 x 2.
    int width = 0, height = 0;
    for (const Case& c : cases) {
        TBitmap bitmap(4, 4);
        EXPECT_FALSE(bitmap.LoadFromBmp(c.file)) << c.what;
        EXPECT_TRUE(bitmap.Empty()) << c.what;
        // Read ahead of decoding, the size is refused alike.
        EXPECT_FALSE(TBitmap::BmpSize(c.file, width, height)) << c.what;
    }
    ASSERT_TRUE(TBitmap::BmpSize(good, width, height));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
}

TEST(BitmapWrite, SavedFileReadsBackAndHasStandardLayout)
{
    // Each pixel gets its own colour, so a swapped row, column or channel would show in the round
    // trip.
    TBitmap bitmap(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bitmap.SetPixel(x, y, MakeColor(x * 40, y * 80, 255 - x));
    TBytes file = bitmap.SaveToBmp();
    // Five 24-bit pixels take 15 bytes, padded to 16 per row, after the 54 header bytes; byte 28
    // is the bits-per-pixel field. The bottom-left pixel (x 0, y 2) is MakeColor(0, 160, 255),
    // stored as 255, 160, 0.
    EXPECT_EQ(file.size(), 54u + 3 * 16);
    EXPECT_EQ(file[28], 24);
    // Bottom-up: the first stored pixel is the bottom-left one, blue first.
    EXPECT_EQ(file[54], 255);
    EXPECT_EQ(file[55], 160);
    EXPECT_EQ(file[56], 0);
    TBitmap back;
    // Reading the saved file back must give a bitmap equal to the original, pixels and size alike.
    ASSERT_TRUE(back.LoadFromBmp(file));
    EXPECT_EQ(back, bitmap);
}

TEST(BitmapFormat, ConversionKeepsColours)
{
    TBitmap bitmap(2, 1);
    bitmap.SetPixel(0, 0, kRed);
    bitmap.SetPixel(1, 0, MakeColor(1, 2, 3));
    // At 32 bits each pixel takes 4 bytes, so two pixels make an 8-byte row. Converting back to 24
    // bits must keep both colours.
    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(bitmap.RowBytes(), 8u);
    EXPECT_EQ(Pixels(bitmap), (std::vector<TColor>{kRed, MakeColor(1, 2, 3)}));
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(Pixels(bitmap), (std::vector<TColor>{kRed, MakeColor(1, 2, 3)}));
}

} // namespace
