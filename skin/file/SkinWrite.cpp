/*
 * Produces skin files that TSkinReader can load. BuildSkinImage lays out the uncompressed image:
 * version, name-list length, zero padding, CR LF separated names, a four-byte size per entry, then
 * the entry bytes. TLzhEncoder::Encode runs TMatchFinder greedily over that image and hands each
 * literal or match to TLzhSymbolWriter. The writer emits symbols through the same TLzhTree the
 * decoder uses, updating it after every symbol so both sides stay in step. The entry-name helpers
 * check and escape names against Windows file-naming rules.
 */
#include "skin/file/SkinWrite.h"

#include "base/AsciiText.h"

#include <algorithm>
#include <array>
#include <set>

namespace orlent {

using namespace lzh;

namespace {

// Little-endian, matching ReadLE32 on the reading side.
void PutLE32(TBytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// MSB-first bit output; the last byte is padded with zero bits.
class TBitOutput {
public:
    explicit TBitOutput(TBytes& out) : mOut(out) {}
    void Put(std::uint32_t value, int bits)
    {
        // Sends the low bits of value, most significant first: Put(5, 3) appends 1, 0, 1.
        for (int k = bits - 1; k >= 0; --k) {
            mAcc = static_cast<std::uint8_t>((mAcc << 1) | ((value >> k) & 1));
            if (++mCount == 8) {
                mOut.push_back(mAcc);
                mAcc = 0;
                mCount = 0;
            }
        }
    }
    void Flush()
    {
        // Pads the last partial byte with zero bits at its low end; without this call up to seven
        // bits would never reach the output.
        if (mCount > 0)
            mOut.push_back(static_cast<std::uint8_t>(mAcc << (8 - mCount)));
        mCount = 0;
    }

private:
    TBytes& mOut;
    std::uint8_t mAcc = 0;
    int mCount = 0;
};

// The encoding of a distance's upper six bits is read off the decoding
// tables: the first index carrying a value, cut to its code length.
struct TDistanceCode {
    std::array<std::uint8_t, 64> prefix{};
    std::array<std::uint8_t, 64> length{};
    TDistanceCode()
    {
        // Scanning downward leaves each value with its lowest index. The code is that index's top
        // L bits, because the decoder indexes with a whole byte whose remaining bits may be
        // anything.
        for (int i = 255; i >= 0; --i) {
            length[kDCode[i]] = kDLen[i];
            prefix[kDCode[i]] = static_cast<std::uint8_t>(i >> (8 - kDLen[i]));
        }
    }
};

void EncodeSymbol(TLzhTree& tree, TBitOutput& bits, int symbol)
{
    // Walk from the leaf to the root, then send the path root first.
    std::array<std::uint8_t, kTableSize> path;
    int depth = 0;
    // Starts at the node holding the leaf and records at each step whether the node is its
    // parent's stored child (0) or the one after it (1); the root adds no bit.
    for (int node = tree.Parent(symbol + kTableSize); node != kRoot;) {
        int parent = tree.Parent(node);
        path[depth++] = static_cast<std::uint8_t>(node - tree.Child(parent));
        node = parent;
    }
    // Bits are collected leaf to root but sent root first, the order DecodeSymbol reads them.
    while (depth > 0)
        bits.Put(path[--depth], 1);
    // Must come after the send, matching the decoder, which updates only after reading the whole
    // code.
    tree.Update(symbol);
}

void EncodeDistance(TBitOutput& bits, int distance)
{
    static const TDistanceCode code;
    int upper = distance >> 6;
    // Upper six bits as a prefix code, then the low six bits as they are, the order DecodeDistance
    // reads them.
    bits.Put(code.prefix[upper], code.length[upper]);
    bits.Put(static_cast<std::uint32_t>(distance & 63), 6);
}

// Greedy matcher over hash chains of three-byte prefixes, limited to the
// decoder's ring.
class TMatchFinder {
public:
    // mHead maps a hash to its newest position; mPrev, indexed by position modulo 4096, links to
    // the previous position with the same hash.
    explicit TMatchFinder(TByteSpan data) : mData(data), mHead(kHashSize, kNone), mPrev(kRingSize, kNone) {}

    void Insert(std::size_t pos)
    {
        // Hash reads three bytes, so the last two positions are never inserted.
        if (pos + kMinMatch > mData.size())
            return;
        std::size_t h = Hash(pos);
        mPrev[pos & (kRingSize - 1)] = mHead[h];
        mHead[h] = pos;
    }

    // Longest earlier match for pos: its length (0 when below 3) and start.
    std::size_t Longest(std::size_t pos, std::size_t& from) const
    {
        // Matches are capped at 60 bytes and at the data left.
        std::size_t limit = std::min<std::size_t>(kMaxMatch, mData.size() - pos);
        if (limit < kMinMatch)
            return 0;
        std::size_t best = 0;
        std::size_t cand = mHead[Hash(pos)];
        // Candidates must lie before pos and less than 4096 bytes back, and at most 128 are tried.
        // A match may run past pos, and since the decoder copies byte by byte, such overlaps
        // reproduce the data.
        for (int steps = 0; cand != kNone && cand < pos && pos - cand < kRingSize && steps < kMaxChain; ++steps) {
            std::size_t len = 0;
            // Hash collisions are filtered out here by comparing the bytes themselves.
            while (len < limit && mData[cand + len] == mData[pos + len])
                ++len;
            if (len > best) {
                best = len;
                from = cand;
                if (len == limit)
                    break;
            }
            std::size_t next = mPrev[cand & (kRingSize - 1)];
            if (next >= cand)
                break; // the slot was reused by a newer position
            cand = next;
        }
        return best >= kMinMatch ? best : 0;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kHashSize = 1 << 15;
    static constexpr std::size_t kMinMatch = kThreshold + 1;
    static constexpr int kMaxChain = 128;

    std::size_t Hash(std::size_t pos) const
    {
        std::uint32_t v = mData[pos] | mData[pos + 1] << 8 | mData[pos + 2] << 16;
        // Multiplicative hash; shifting by 17 keeps the top 15 bits of the 32-bit product, an
        // index below kHashSize.
        return (v * 2654435761u) >> (32 - 15);
    }

    TByteSpan mData;
    std::vector<std::size_t> mHead;
    std::vector<std::size_t> mPrev;
};

bool NameFits(const std::string& name)
{
    // The reader splits names at CR and LF and stops at NUL, so these characters would corrupt the
    // list; the explicit length keeps the NUL in the set.
    return name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

} // namespace

// Holds the model and the bit output together; bits appends to the caller's buffer.
struct TLzhSymbolWriter::TState {
    explicit TState(TBytes& out) : bits(out) {}
    TLzhTree tree;
    TBitOutput bits;
};

TLzhSymbolWriter::TLzhSymbolWriter(TBytes& out, std::uint32_t length)
{
    // The uncompressed length goes ahead of the bit stream, as Decode expects.
    PutLE32(out, length);
    mState = std::make_unique<TState>(out);
}

TLzhSymbolWriter::~TLzhSymbolWriter() = default;

void TLzhSymbolWriter::Literal(std::uint8_t byte)
{
    EncodeSymbol(mState->tree, mState->bits, byte);
}

void TLzhSymbolWriter::Match(int length, int distance)
{
    // Only lengths 3 to 60 and distances that fit the 4096-byte ring can be encoded.
    if (length <= kThreshold || length > kMaxMatch || distance < 0 || distance >= kRingSize)
        throw ESkinPackError("match out of range");
    // A length of 3 becomes symbol 256.
    EncodeSymbol(mState->tree, mState->bits, length + kMatchSymbolBase);
    EncodeDistance(mState->bits, distance);
}

void TLzhSymbolWriter::Finish()
{
    // Writes the final partial byte, so it must run after the last symbol.
    mState->bits.Flush();
}

TBytes TLzhEncoder::Encode(TByteSpan data)
{
    // The length header has only 32 bits.
    if (data.size() > 0xFFFFFFFFu)
        throw ESkinPackError("skin image larger than 4 GiB");
    TBytes out;
    out.reserve(data.size() / 2 + 16);
    TLzhSymbolWriter writer(out, static_cast<std::uint32_t>(data.size()));
    TMatchFinder finder(data);
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t from = 0;
        // Greedy: the longest match at pos is taken at once, with no look-ahead for a better one
        // at pos + 1.
        std::size_t len = finder.Longest(pos, from);
        if (len == 0) {
            writer.Literal(data[pos]);
            finder.Insert(pos++);
            continue;
        }
        // The decoder starts copying at ring position r - d - 1.
        writer.Match(static_cast<int>(len), static_cast<int>(pos - from - 1));
        // Every covered position is inserted, so later matches can start inside this one.
        for (std::size_t end = pos + len; pos < end;)
            finder.Insert(pos++);
    }
    writer.Finish();
    return out;
}

TBytes BuildSkinImage(const std::vector<TSkinEntry>& entries, std::uint32_t version)
{
    int skip = SkinSkipBytes(version);
    if (skip < 0)
        throw ESkinPackError("unknown skin format version " + std::to_string(version));
    if (entries.size() > static_cast<std::size_t>(kMaxSkinEntries))
        throw ESkinPackError("more than " + std::to_string(kMaxSkinEntries) + " entries");
    std::string names;
    for (const TSkinEntry& entry : entries) {
        if (!NameFits(entry.name))
            throw ESkinPackError("entry name with a line break or NUL: " + entry.name);
        // The reader takes sizes as signed 32-bit values and rejects negatives.
        if (entry.data.size() > 0x7FFFFFFFu)
            throw ESkinPackError("entry larger than 2 GiB: " + entry.name);
        // Each name, the last included, ends with CR LF; the reader adds no line for a final
        // break, so the counts agree.
        names += entry.name + "\r\n";
    }
    TBytes image;
    PutLE32(image, version);
    PutLE32(image, static_cast<std::uint32_t>(names.size()));
    // Zero-fills bytes 8 to 15 and the version's skip bytes.
    image.resize(kSkinHeaderBytes + static_cast<std::size_t>(skip), 0);
    image.insert(image.end(), names.begin(), names.end());
    for (const TSkinEntry& entry : entries)
        PutLE32(image, static_cast<std::uint32_t>(entry.data.size()));
    for (const TSkinEntry& entry : entries)
        image.insert(image.end(), entry.data.begin(), entry.data.end());
    return image;
}

namespace {

// The digit of a numbered port: 0 to 9, and the superscripts one to three
// that Windows also takes, in its 8-bit code page (B9, B2, B3) or in UTF-8.
bool IsPortDigit(std::string_view rest)
{
    // Exactly one digit or superscript must follow the prefix, so com10 is not a device name.
    static const std::set<std::string_view> digits = {"\xB9", "\xB2", "\xB3", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    return (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') || digits.count(rest) > 0;
}

// Windows opens devices in place of files with these names, whatever the
// extension, and it drops the blanks that end the stem ("con .bmp").
bool IsDeviceName(const std::string& name)
{
    // The stem is everything before the first dot, or the whole name; an all-blank stem erases to
    // empty, since npos + 1 is 0.
    std::string stem = LowerCase(name.substr(0, name.find('.')));
    stem.erase(stem.find_last_not_of(' ') + 1);
    static const std::set<std::string> devices = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    if (devices.count(stem))
        return true;
    // COM1.txt lowercases to stem com1 and counts as a device name.
    return (stem.starts_with("com") || stem.starts_with("lpt")) && IsPortDigit(std::string_view(stem).substr(3));
}

} // namespace

bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    const std::string forbidden = "/\\:*?\"<>|";
    // Control bytes and the characters Windows forbids in file names reject the name; bytes above
    // 127 pass.
    for (unsigned char ch : name)
        if (ch < 32 || forbidden.find(static_cast<char>(ch)) != std::string::npos)
            return false;
    // Windows drops trailing dots and blanks, so such a name would not open as written.
    if (name.back() == '.' || name.back() == ' ')
        return false;
    return !IsDeviceName(name);
}

std::string EscapeEntryName(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    // Writes one byte as backslash, x and two uppercase hex digits.
    auto escape = [&out](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // C2 followed by 80 to 9F is a UTF-8 encoded C1 control character.
        const bool utf8C1 = byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        // Doubling the backslash keeps escapes unambiguous: a literal backslash followed by x
        // cannot be read as an escape.
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else if (utf8C1) {
            escape(byte);
            // Both bytes of the pair are escaped, and advancing i skips the second in the loop.
            escape(static_cast<unsigned char>(name[++i]));
        } else {
            // Other bytes, including other UTF-8 sequences, are copied as they are.
            out += static_cast<char>(byte);
        }
    }
    return out;
}

TBytes PackSkin(const std::vector<TSkinEntry>& entries, std::uint32_t version)
{
    // Validation errors from BuildSkinImage surface before any compression starts.
    TBytes image = BuildSkinImage(entries, version);
    return TLzhEncoder::Encode(image);
}

} // namespace orlent
