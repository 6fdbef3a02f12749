/*
 * Reads and writes BMP files for TBitmap. ReadInfo parses and checks the header: its kind, depth,
 * compression, bit-field masks and size limits. ReadLayout adds where the pixel data lies and
 * checks that the file holds every row; for run-length data it does this by a dry walk of the
 * stream. CheckBmp and BmpSize stop after ReadLayout, so they allocate no pixels. LoadFromBmp runs
 * ReadLayout again, then decodes the palette and rows into a new bitmap; SaveToBmp always writes
 * 24-bit bottom-up rows behind a 40-byte info header.
 */
#include "skin/file/Bitmap.h"

#include <algorithm>
#include <array>

namespace orlent {

namespace {

// Byte sizes of the file header, the two header kinds read, and the three 4-byte bit-field masks.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kCoreHeaderBytes = 12;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kMaskBytes = 12;
// Compression codes as stored in the info header; any other code is refused.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
// The 8-8-8 masks; 32-bit bit fields with exactly these are copied byte for byte.
constexpr std::uint32_t kMaskRed = 0x00FF0000, kMaskGreen = 0x0000FF00, kMaskBlue = 0x000000FF;
// 16 bits without bit fields: five bits each, the top bit unused.
constexpr std::uint32_t kMask555[3] = {0x7C00, 0x03E0, 0x001F};

// Assembles `bytes` bytes from `at` little-endian, the highest byte first into the top; e.g. 36 00
// 00 00 gives 0x36. Nothing is bounds-checked, so callers first make sure the file reaches at +
// bytes.
std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | b[at + static_cast<std::size_t>(k)];
    return v;
}

// Appends the low byte first, the inverse of Le.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// One colour channel of a 16- or 32-bit pixel: a run of bits, widened to
// eight by repeating its top bits, as the system widens 5-bit channels.
struct TChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // The zero-mask check also keeps the shift scan from running past bit 31. Example: 0x03E0
    // gives shift 5, run 0x1F, bits 5. A run is unbroken only when it has the form 2^n - 1, which
    // is when run & (run + 1) is zero.
    bool Set(std::uint32_t m)
    {
        if (m == 0)
            return false;
        mask = m;
        shift = 0;
        while (((m >> shift) & 1) == 0)
            ++shift;
        const std::uint32_t run = m >> shift;
        if ((run & (run + 1)) != 0) // the bits must be one unbroken run
            return false;
        bits = 0;
        // The bound of 32 stops the count for a full 32-bit mask, where shifting by 32 would be
        // undefined.
        while (bits < 32 && ((run >> bits) & 1) != 0)
            ++bits;
        return true;
    }
    // Channels of 8 bits or more keep their top eight bits. Narrower ones repeat the value until
    // eight bits are filled and keep the top eight. Example, 5 bits: 0x1F gives 0x3FF over 10 bits
    // and then 0xFF; 0x10 gives 1000010000 and then 0x84.
    std::uint8_t Of(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8)
            return static_cast<std::uint8_t>(v >> (bits - 8));
        std::uint32_t wide = 0;
        int filled = 0;
        while (filled < 8) {
            wide = wide << bits | v;
            filled += bits;
        }
        return static_cast<std::uint8_t>(wide >> (filled - 8));
    }
};

// Header facts gathered by ReadInfo and later used by ReadLayout and LoadFromBmp. Palette entries
// take 4 bytes (blue, green, red, unused) after an info header and 3 after a core header.
struct TBmpInfo {
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored from the top
    int bits = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    std::uint32_t sizeImage = 0;
    std::size_t paletteAt = 0;
    std::size_t paletteEntryBytes = 4;
    TChannel channels[3]; // red, green, blue of 16- and 32-bit pixels
    bool plain32 = true;  // 32 bits laid out 8-8-8: copied as they are

    bool Rle() const { return compression == kBiRle8 || compression == kBiRle4; }
};

// Each mask must fit the pixel width, share no bit with an earlier mask and form one unbroken run.
// Example: 16-bit 5-6-5 masks F800, 07E0 and 001F pass, while 0x1F0000 at 16 bits is refused.
TBmpFault SetChannels(TBmpInfo& info, const std::uint32_t (&masks)[3])
{
    const std::uint32_t limit = info.bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    std::uint32_t seen = 0;
    for (int c = 0; c < 3; ++c) {
        if ((masks[c] & ~limit) != 0 || (masks[c] & seen) != 0 || !info.channels[c].Set(masks[c]))
            return TBmpFault::bfUnsupported;
        seen |= masks[c];
    }
    info.plain32 = info.bits == 32 && masks[0] == kMaskRed && masks[1] == kMaskGreen && masks[2] == kMaskBlue;
    return TBmpFault::bfNone;
}

// The core header stores unsigned 16-bit sides, so its images are always bottom-up. Any larger
// header is read through the info header's leading fields, and sizes from 13 to 39 are refused.
TBmpFault ReadInfo(std::span<const std::uint8_t> file, TBmpInfo& info)
{
    // 26 bytes cover the file header and a core header, which is enough to read the header size at
    // offset 14.
    if (file.size() < kFileHeaderBytes + kCoreHeaderBytes || file[0] != 'B' || file[1] != 'M')
        return TBmpFault::bfNotBmp;
    std::size_t headerBytes = Le(file, 14, 4);
    if (headerBytes == kCoreHeaderBytes) {
        info.width = Le(file, 18, 2);
        info.height = Le(file, 20, 2);
        info.bits = static_cast<int>(Le(file, 24, 2));
        info.paletteEntryBytes = 3;
    } else {
        if (headerBytes < kInfoHeaderBytes)
            return TBmpFault::bfUnsupported;
        // 54 bytes cover every field read below; the last one, the colour count, ends at offset
        // 50.
        if (file.size() < kFileHeaderBytes + kInfoHeaderBytes)
            return TBmpFault::bfDamaged;
        // The cast makes the stored height signed, so a top-down file yields a negative height.
        info.width = static_cast<std::int32_t>(Le(file, 18, 4));
        info.height = static_cast<std::int32_t>(Le(file, 22, 4));
        info.bits = static_cast<int>(Le(file, 28, 2));
        info.compression = Le(file, 30, 4);
        info.sizeImage = Le(file, 34, 4);
        info.colorsUsed = Le(file, 46, 4);
    }
    // The palette starts right after the header. With a 40-byte header and bit fields, the masks
    // come first, so it moves 12 bytes further on.
    info.paletteAt = kFileHeaderBytes + headerBytes;
    switch (info.compression) {
    case kBiRgb: {
        const int allowed[] = {1, 4, 8, 16, 24, 32};
        if (std::find(std::begin(allowed), std::end(allowed), info.bits) == std::end(allowed))
            return TBmpFault::bfUnsupported;
        // Plain 16-bit pixels get 5-5-5 channels, so LoadFromBmp decodes them with the same
        // channel code as bit fields.
        if (info.bits == 16 && SetChannels(info, kMask555) != TBmpFault::bfNone)
            return TBmpFault::bfUnsupported;
        break;
    }
    case kBiRle8:
    case kBiRle4:
        // Run-length rows are always stored from the bottom.
        if (info.bits != (info.compression == kBiRle8 ? 8 : 4) || info.height < 0)
            return TBmpFault::bfUnsupported;
        break;
    case kBiBitfields: {
        // The three masks follow a plain info header and sit inside the
        // larger ones.
        if (info.bits != 16 && info.bits != 32)
            return TBmpFault::bfUnsupported;
        // 66 bytes: the file header, the info header and the three masks.
        if (file.size() < kFileHeaderBytes + kInfoHeaderBytes + kMaskBytes)
            return TBmpFault::bfDamaged;
        const std::size_t at = kFileHeaderBytes + kInfoHeaderBytes;
        const std::uint32_t masks[3] = {Le(file, at, 4), Le(file, at + 4, 4), Le(file, at + 8, 4)};
        if (SetChannels(info, masks) != TBmpFault::bfNone)
            return TBmpFault::bfUnsupported;
        if (headerBytes == kInfoHeaderBytes)
            info.paletteAt += kMaskBytes;
        break;
    }
    default:
        return TBmpFault::bfUnsupported;
    }
    // Both sides are 64-bit, so negating even the most negative stored height cannot overflow.
    std::int64_t rows = info.height < 0 ? -info.height : info.height;
    if (info.width <= 0 || rows <= 0)
        return TBmpFault::bfDamaged;
    // Both sides are at most 32767 here, so the product fits easily. The pixel limit is 2^26: 8192
    // x 8192 passes and 8193 x 8192 does not.
    if (info.width > kMaxBitmapSide || rows > kMaxBitmapSide ||
        static_cast<std::uint64_t>(info.width * rows) > kMaxBitmapPixels)
        return TBmpFault::bfTooLarge;
    return TBmpFault::bfNone;
}

// Where the rows of a BMP lie; only a file that holds all of them is read.
struct TBmpLayout {
    // stride and dataAt describe uncompressed rows. For run-length files, dataAt is where the
    // stream starts and rle is the stream itself.
    TBmpInfo info;
    int width = 0;
    int height = 0;
    std::uint64_t stride = 0;
    std::uint64_t dataAt = 0;
    std::span<const std::uint8_t> rle; // the run-length stream
};

// Walks a run-length stream, handing put(x, row, index) every pixel it sets
// (row 0 is the bottom one). Pixels the stream skips stay as they are. Every
// command moves forward through the rows, so the walk ends within the data
// and the pixels. False when a run or a jump leaves its row or the image, or
// the stream ends before its rows do.
template <typename Put>
bool WalkRle(std::span<const std::uint8_t> data, int width, int height, bool four, Put put)
{
    // at is the read position, x the column, and row counts from the bottom.
    std::size_t at = 0;
    int x = 0, row = 0;
    auto left = [&] { return data.size() - at; };
    // Four-bit indexes alternate between the high and low nibble, high first; e.g. a run of 5 from
    // 0x3A gives 3, A, 3, A, 3.
    auto index = [four](std::uint8_t byte, int k) {
        return four ? (k % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte;
    };
    for (;;) {
        // Fewer than two bytes left is accepted only if end-of-row marks have already passed every
        // row.
        if (left() < 2)
            return row >= height; // no end mark, but every row is there
        const std::uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) { // a run of one index, or of two alternating nibbles
            // A run must stay inside the current row and must not come after the last row.
            if (row >= height || count > width - x)
                return false;
            for (int k = 0; k < count; ++k)
                put(x++, row, index(value, k));
            continue;
        }
        switch (value) {
        case 0: // end of row
            x = 0;
            // row may reach height after the last row's end mark. Any pixel after that then fails
            // the row >= height checks.
            if (++row > height)
                return false;
            break;
        case 1: // end of image
            return true;
        case 2: { // jump right and up
            if (left() < 2)
                return false;
            const int dx = data[at], dy = data[at + 1];
            at += 2;
            // A jump may land exactly on the right edge or one row past the top; any pixel placed
            // after that fails.
            if (dx > width - x || dy > height - row)
                return false;
            x += dx;
            row += dy;
            break;
        }
        default: { // `value` indexes given one by one, padded to 16 bits
            // In this absolute mode `value` is at least 3. Example: 5 four-bit pixels take 3
            // bytes, padded to 4; 3 eight-bit pixels take 3 bytes, also padded to 4.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (left() < padded || row >= height || value > width - x)
                return false;
            for (int k = 0; k < value; ++k)
                put(x++, row, index(data[at + static_cast<std::size_t>(four ? k / 2 : k)], k));
            at += padded;
            break;
        }
        }
    }
}

TBmpFault ReadLayout(std::span<const std::uint8_t> file, TBmpLayout& layout)
{
    TBmpInfo& info = layout.info;
    if (const TBmpFault fault = ReadInfo(file, info); fault != TBmpFault::bfNone)
        return fault;
    layout.width = static_cast<int>(info.width);
    layout.height = static_cast<int>(info.height < 0 ? -info.height : info.height);
    // Offset 10 holds where the pixel data starts, counted from the start of the file.
    layout.dataAt = Le(file, 10, 4);
    if (info.Rle()) {
        // An offset exactly at the end leaves an empty stream. The walk then refuses it, since at
        // least one row is needed.
        if (layout.dataAt > file.size())
            return TBmpFault::bfDamaged;
        // The stream's size is in the header; none given means up to the end.
        std::uint64_t size = file.size() - layout.dataAt;
        if (info.sizeImage != 0)
            size = std::min<std::uint64_t>(size, info.sizeImage);
        layout.rle = file.subspan(static_cast<std::size_t>(layout.dataAt), static_cast<std::size_t>(size));
        // A dry walk with a no-op put checks the whole stream before anything is allocated. This
        // makes BmpSize and LoadFromBmp refuse the same files.
        const bool whole = WalkRle(layout.rle, layout.width, layout.height, info.compression == kBiRle4,
                                   [](int, int, int) {});
        return whole ? TBmpFault::bfNone : TBmpFault::bfDamaged;
    }
    // Rows are padded to whole 4-byte words; e.g. 3 pixels at 24 bits is 72 bits, which gives 12
    // bytes, and 5 pixels at 1 bit give 4 bytes.
    layout.stride = (static_cast<std::uint64_t>(layout.width) * info.bits + 31) / 32 * 4;
    // The sum is computed in 64 bits, so a large offset or many rows cannot wrap around.
    return layout.dataAt + layout.stride * static_cast<std::uint64_t>(layout.height) <= file.size()
               ? TBmpFault::bfNone
               : TBmpFault::bfDamaged;
}

} // namespace

TBitmap::TBitmap(int width, int height, TPixelFormat format) : mFormat(format)
{
    SetSize(width, height);
}

// Negative sides clamp to zero, and one zero side makes both zero, so an empty bitmap holds no
// bytes. The zero-filled bytes are black, with the fourth byte 0.
void TBitmap::SetSize(int width, int height)
{
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    if (mWidth == 0 || mHeight == 0)
        mWidth = mHeight = 0;
    mPixels.assign(RowBytes() * static_cast<std::size_t>(mHeight), 0);
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == mFormat)
        return;
    // The converted bitmap starts zeroed, and SetPixel writes only three bytes, so the fourth byte
    // at 32 bits stays 0.
    TBitmap converted(mWidth, mHeight, format);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            converted.SetPixel(x, y, Pixel(x, y));
    *this = std::move(converted);
}

TColor TBitmap::Pixel(int x, int y) const
{
    // x and y are not checked and must lie inside the bitmap; bytes run blue, green, red.
    const std::uint8_t* p = ScanLine(y) + static_cast<std::size_t>(x) * BytesPerPixel();
    return MakeColor(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int x, int y, TColor colour)
{
    std::uint8_t* p = ScanLine(y) + static_cast<std::size_t>(x) * BytesPerPixel();
    // The fourth byte of a 32-bit pixel is left as it was.
    p[0] = static_cast<std::uint8_t>(ColorBlue(colour));
    p[1] = static_cast<std::uint8_t>(ColorGreen(colour));
    p[2] = static_cast<std::uint8_t>(ColorRed(colour));
}

void TBitmap::Fill(TColor colour)
{
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            SetPixel(x, y, colour);
}

TBmpFault TBitmap::CheckBmp(std::span<const std::uint8_t> file, int& width, int& height)
{
    TBmpLayout layout;
    const TBmpFault fault = ReadLayout(file, layout);
    // width and height are written only on success and otherwise keep the caller's values.
    if (fault == TBmpFault::bfNone) {
        width = layout.width;
        height = layout.height;
    }
    return fault;
}

bool TBitmap::BmpSize(std::span<const std::uint8_t> file, int& width, int& height)
{
    return CheckBmp(file, width, height) == TBmpFault::bfNone;
}

bool TBitmap::LoadFromBmp(std::span<const std::uint8_t> file)
{
    *this = TBitmap();
    TBmpLayout layout;
    if (ReadLayout(file, layout) != TBmpFault::bfNone)
        return false;
    const TBmpInfo& info = layout.info;
    const int width = layout.width, height = layout.height;
    const std::uint64_t stride = layout.stride, dataAt = layout.dataAt;

    std::array<TColor, 256> palette{};
    // Only depths of 1 to 8 bits use a palette. Entries not read stay black, since the array is
    // value-initialised.
    if (info.bits <= 8) {
        // A colour count of 0 means the full 2^bits. Larger counts are cut to 2^bits, so entries
        // never exceed the 256 the array holds.
        std::uint64_t entries = info.colorsUsed == 0 ? (1u << info.bits) : info.colorsUsed;
        entries = std::min<std::uint64_t>(entries, 1u << info.bits);
        // Indexes past a short palette read as black.
        const std::uint64_t paletteEnd = std::min<std::uint64_t>(file.size(), dataAt);
        // Only entries that lie wholly between the palette start and the pixel data are read (or
        // the file end, if that comes first). Example: 8 bits, palette at 54 and data at 1078 give
        // (1078 - 54) / 4 = 256 entries.
        entries = std::min<std::uint64_t>(entries, (paletteEnd - std::min<std::uint64_t>(paletteEnd, info.paletteAt)) / info.paletteEntryBytes);
        for (std::size_t i = 0; i < entries; ++i) {
            std::size_t at = info.paletteAt + i * info.paletteEntryBytes;
            palette[i] = MakeColor(file[at + 2], file[at + 1], file[at]);
        }
    }

    // Only 32-bit files keep 4-byte pixels; every other depth becomes 24-bit.
    TBitmap result(width, height, info.bits == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
    if (info.Rle()) {
        // Pixels the stream skips stay black.
        WalkRle(layout.rle, width, height, info.compression == kBiRle4, [&](int x, int row, int index) {
            // The stream counts rows from the bottom, and the bitmap counts them from the top.
            result.SetPixel(x, height - 1 - row, palette[static_cast<std::size_t>(index)]);
        });
        *this = std::move(result);
        return true;
    }
    for (int row = 0; row < height; ++row) {
        // Bottom-up files store the last row first.
        int y = info.height < 0 ? row : height - 1 - row;
        const std::uint8_t* src = file.data() + dataAt + stride * static_cast<std::uint64_t>(row);
        std::uint8_t* dst = result.ScanLine(y);
        // RowBytes is width times 3 or 4, so the row padding in the file is skipped. A plain
        // 32-bit file's fourth byte is copied as it is.
        if (info.bits == 24 || (info.bits == 32 && info.plain32)) {
            std::copy(src, src + result.RowBytes(), dst);
            continue;
        }
        // Pixels of 16 or 32 bits are assembled little-endian, then split through the channels set
        // by ReadInfo.
        if (info.bits >= 16) {
            const int bytes = info.bits / 8;
            for (int x = 0; x < width; ++x) {
                std::uint32_t pixel = 0;
                for (int k = bytes - 1; k >= 0; --k)
                    pixel = pixel << 8 | src[x * bytes + k];
                result.SetPixel(x, y, MakeColor(info.channels[0].Of(pixel), info.channels[1].Of(pixel),
                                          info.channels[2].Of(pixel)));
            }
            continue;
        }
        // The leftmost pixel sits in the highest bits. Example, 4 bits at x = 1: shift is 8 - 4 *
        // 2 = 0, the low nibble of byte 0; 1 bit at x = 0 gives shift 7.
        const int perByte = 8 / info.bits;
        const int mask = (1 << info.bits) - 1;
        for (int x = 0; x < width; ++x) {
            int shift = 8 - info.bits * (x % perByte + 1);
            int index = (src[x / perByte] >> shift) & mask;
            result.SetPixel(x, y, palette[static_cast<std::size_t>(index)]);
        }
    }
    *this = std::move(result);
    return true;
}

// Always 24 bits and bottom-up, whatever the bitmap's format, so a 32-bit bitmap loses its fourth
// byte. An empty bitmap gives just the 54 header bytes, with zero sides.
std::vector<std::uint8_t> TBitmap::SaveToBmp() const
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(mWidth) * 24 + 31) / 32 * 4;
    const std::uint32_t dataBytes = stride * static_cast<std::uint32_t>(mHeight);
    const std::uint32_t dataAt = kFileHeaderBytes + kInfoHeaderBytes;
    std::vector<std::uint8_t> out;
    out.reserve(dataAt + dataBytes);
    out.push_back('B');
    out.push_back('M');
    // The total file size, followed by the four reserved bytes written as zero.
    PutLe(out, dataAt + dataBytes, 4);
    PutLe(out, 0, 4);
    // Pixel data starts right after the two headers, at byte 54; no palette is written.
    PutLe(out, dataAt, 4);
    PutLe(out, kInfoHeaderBytes, 4);
    PutLe(out, static_cast<std::uint32_t>(mWidth), 4);
    PutLe(out, static_cast<std::uint32_t>(mHeight), 4);
    // One plane, 24 bits, uncompressed, then the pixel data size.
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, kBiRgb, 4);
    PutLe(out, dataBytes, 4);
    const std::uint32_t kPixelsPerMetre = 2835; // 72 dpi
    PutLe(out, kPixelsPerMetre, 4);
    PutLe(out, kPixelsPerMetre, 4);
    // Zero colours used and zero important colours, as a 24-bit file has no palette.
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // A positive height marks the file as bottom-up, so the bitmap's last row is written first.
    for (int y = mHeight - 1; y >= 0; --y) {
        std::size_t rowStart = out.size();
        for (int x = 0; x < mWidth; ++x) {
            TColor c = Pixel(x, y);
            out.push_back(static_cast<std::uint8_t>(ColorBlue(c)));
            out.push_back(static_cast<std::uint8_t>(ColorGreen(c)));
            out.push_back(static_cast<std::uint8_t>(ColorRed(c)));
        }
        // Zero bytes pad each row to the 4-byte stride.
        out.resize(rowStart + stride, 0);
    }
    return out;
}

} // namespace orlent
