#pragma once
// Skin file container and its LZHUF decompressor. A skin file is a 4-byte
// decompressed length followed by an LZHUF bit stream; the decompressed image
// holds a header, a name list, a size table and the entries back to back.
// Everything here works on byte buffers; nothing touches files or windows.

#include "base/AsciiText.h"
#include "base/SysUtils.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace orlent {

ORLENT_EXCEPTION_CLASS(ElzhException, Exception);

inline constexpr const char* SLzhNoMemory = "LZH : Cannot get memory for dictionary tables";
inline constexpr const char* SLzhFreeError = "LZH : Error freeing memory for dictionary tables";
inline constexpr const char* SOlderSkinFile = "This is Older Skin File\rPlease update to new version !";

using TBytes = std::vector<std::uint8_t>;
using TByteSpan = std::span<const std::uint8_t>;

// Shape of the LZHUF model: ring of 4096, matches of 3 to 60 bytes.
namespace lzh {
inline constexpr int kRingSize = 4096;
inline constexpr int kMaxMatch = 60;
inline constexpr int kThreshold = 2;
inline constexpr int kSymbols = 256 - kThreshold + kMaxMatch; // 314
inline constexpr int kTableSize = 2 * kSymbols - 1;            // 627
inline constexpr int kRoot = kTableSize - 1;                   // 626
// Symbol c above 255 is a match of c - kMatchSymbolBase bytes (3 to 60).
inline constexpr int kMatchSymbolBase = 256 - kThreshold - 1;
inline constexpr unsigned kMaxFreq = 0x8000;
inline constexpr int kRingFill = kRingSize - kMaxMatch; // first write position
inline constexpr std::size_t kHeaderBytes = 4;

// Upper six bits of a match distance and the length of their code, indexed
// by the first 8 bits of the code (the published decoding tables), built from
// their runs: value v repeated r times for v in [first, last].
struct TTableBand {
    int first, last, repeat;
};

template <std::size_t N>
constexpr std::array<std::uint8_t, 256> ExpandBands(const TTableBand (&bands)[N])
{
    std::array<std::uint8_t, 256> table{};
    std::size_t at = 0;
    for (const TTableBand& band : bands)
        for (int v = band.first; v <= band.last; ++v)
            for (int k = 0; k < band.repeat; ++k)
                table[at++] = static_cast<std::uint8_t>(v);
    return table;
}

inline constexpr TTableBand kDCodeBands[] = {
    {0, 0, 32}, {1, 3, 16}, {4, 11, 8}, {12, 23, 4}, {24, 47, 2}, {48, 63, 1}};
inline constexpr TTableBand kDLenBands[] = {
    {3, 3, 32}, {4, 4, 48}, {5, 5, 64}, {6, 6, 48}, {7, 7, 48}, {8, 8, 16}};
inline constexpr std::array<std::uint8_t, 256> kDCode = ExpandBands(kDCodeBands);
inline constexpr std::array<std::uint8_t, 256> kDLen = ExpandBands(kDLenBands);
} // namespace lzh

// The adaptive Huffman model shared by the decoder and the packer's encoder:
// both sides must update and rebuild it identically, so it lives once.
class TLzhTree {
public:
    TLzhTree();
    void Reset();
    // Adds one occurrence of symbol c, rebuilding first when the root is full.
    void Update(int c);
    int Child(int node) const { return mChild[node]; }
    int Parent(int node) const { return mParent[node]; }
    unsigned Freq(int node) const { return mFreq[node]; }

private:
    void Rebuild();
    void SwapWithLater(int node, int later);

    std::vector<std::uint16_t> mFreq;  // kTableSize + 1 (sentinel)
    std::vector<std::int16_t> mParent; // kTableSize + kSymbols
    std::vector<std::int16_t> mChild;  // kTableSize
};

enum class TLzhStatus {
    lzOk,        // N bytes (plus the tail of the last match) were produced
    lzTooShort,  // fewer than 4 header bytes
    lzTooLarge,  // N exceeds the output limit or what the input could hold
    lzTruncated, // the bit stream ended well before N bytes were produced
};

struct TLzhResult {
    TLzhStatus status = TLzhStatus::lzOk;
    std::uint32_t declared = 0;  // N from the header
    std::size_t produced = 0;    // bytes written to the output
    std::size_t consumed = 0;    // input bytes read, header included
};

class TLZH {
public:
    // Decodes a whole skin file (4-byte N + bit stream) into out, producing at
    // most outLimit bytes. N is checked against outLimit and against the most
    // the input could expand to before anything is allocated. The output may
    // exceed N by the tail of the last match (at most 59 bytes).
    static TLzhResult Decode(TByteSpan in, std::size_t outLimit, TBytes& out);

    // Largest output a bit stream of inBytes bytes can describe: each symbol
    // takes at least one bit and yields at most kMaxMatch bytes.
    static std::uint64_t MaxExpansion(std::size_t inBytes);
    // A stream may be read this far past its end (missing bytes read as 0)
    // before it counts as truncated: the bit buffer reads ahead and the last
    // byte is padded.
    static constexpr std::size_t kReadPastEndSlack = 4;
};

// Default cap on a decompressed skin image; real skins are a few megabytes.
inline constexpr std::size_t kMaxSkinImage = 256u << 20;
// The size table holds at most this many entries.
inline constexpr int kMaxSkinEntries = 1001;

// Format versions and the number of header bytes each skips after the 16
// fixed ones; -1 for a version that is not known.
int SkinSkipBytes(std::uint32_t version);
inline constexpr std::uint32_t kSkinVersions[] = {20000, 30000, 40000, 50000, 60000, 70000};
inline constexpr std::size_t kSkinHeaderBytes = 16;

class TSkinReader {
public:
    // Shown (by the window edge) when a file cannot be loaded; the portable
    // core only reports the text.
    std::function<void(const std::string&)> OnMessage;

    // Decompresses and parses a whole skin file. False, with the older-skin
    // message, for an unknown version and for any corrupt or truncated file;
    // no entry can be read afterwards.
    bool LoadSkin(TByteSpan source, std::size_t outLimit = kMaxSkinImage);

    // Copies the first entry named name (compared lowercased) into dest.
    void GetEntry(const std::string& name, TBytes& dest) const;
    // Copies the first entry whose name contains part into dest and sets
    // entryName; leaves entryName alone when nothing matches.
    void FindEntry(const std::string& part, TBytes& dest, std::string& entryName) const;

    const std::vector<std::string>& Names() const { return mNames; }
    int Count() const { return static_cast<int>(mNames.size()); }
    std::int32_t Size(int index) const { return mSizes[static_cast<std::size_t>(index)]; }
    std::uint32_t Version() const { return mVersion; }
    const std::uint8_t* Header() const { return mHeader; }
    const TBytes& Data() const { return mData; }

private:
    bool Parse(TBytes image);
    bool Fail();
    void Clear();
    void CopyEntry(std::size_t index, TBytes& dest) const;

    std::vector<std::string> mNames;
    std::vector<std::int32_t> mSizes;
    std::vector<std::uint64_t> mOffsets;
    TBytes mData;
    std::uint8_t mHeader[kSkinHeaderBytes] = {};
    std::uint32_t mVersion = 0;
};

// Splits text into lines: LF, CR or CR LF end a line, NUL ends the text, a
// final break adds no line.
std::vector<std::string> SplitSkinLines(std::string_view text);

} // namespace orlent
