/*
 * Turns a packed skin file into named byte entries. TLZH::Decode reads the four-byte length and
 * then rebuilds the image from an LZHUF stream: TBitInput supplies bits, DecodeSymbol walks the
 * adaptive TLzhTree, which updates after each symbol exactly as the packer's encoder does, and
 * matches copy from a 4096-byte ring. TSkinReader::LoadSkin runs the decoder and then Parse, which
 * checks the header, name list and size table against the image and keeps the entry bytes in mData
 * with offsets into it. Any failure clears every member, so GetEntry and FindEntry see either a
 * whole skin or nothing.
 */
#include "skin/file/SkinRead.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace orlent {

using namespace lzh;

namespace {

// Little-endian: p[0] is the lowest byte.
std::uint32_t ReadLE32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// MSB-first bit input. Bytes beyond the end read as 0; the reader counts how
// many bits were taken so the decoder can tell a short tail from a stream
// that ended long ago.
class TBitInput {
public:
    explicit TBitInput(TByteSpan in) : mIn(in) {}

    int Bit()
    {
        Fill();
        int bit = static_cast<int>(mBuf >> 31);
        mBuf <<= 1;
        --mCount;
        return bit;
    }
    int Byte()
    {
        Fill();
        int byte = static_cast<int>(mBuf >> 24);
        mBuf <<= 8;
        mCount -= 8;
        return byte;
    }
    // Bits fetched, including zero bytes read past the end, minus those still buffered, so the
    // count keeps growing after the input runs out.
    std::uint64_t BitsTaken() const { return static_cast<std::uint64_t>(mFetched) * 8 - mCount; }
    // Read-ahead can fetch past the end, so the count is capped at the input size.
    std::size_t BytesTaken() const { return std::min(mFetched, mIn.size()); }

private:
    void Fill()
    {
        // Tops the buffer up to at least 25 bits, enough for any single Bit or Byte call.
        while (mCount <= 24) {
            std::uint32_t byte = mFetched < mIn.size() ? mIn[mFetched] : 0;
            ++mFetched;
            // Places the byte just below the mCount valid bits, which sit left-aligned in mBuf.
            mBuf |= byte << (24 - mCount);
            mCount += 8;
        }
    }

    TByteSpan mIn;
    std::size_t mFetched = 0;
    std::uint32_t mBuf = 0;
    // Number of valid bits at the top of mBuf.
    int mCount = 0;
};

} // namespace

// ---- adaptive Huffman model --------------------------------------------------

TLzhTree::TLzhTree()
{
    try {
        mFreq.resize(kTableSize + 1);
        mParent.resize(kTableSize + kSymbols);
        mChild.resize(kTableSize);
    } catch (const std::bad_alloc&) {
        // An allocation failure is reported as an ElzhException.
        throw ElzhException(SLzhNoMemory);
    }
    Reset();
}

void TLzhTree::Reset()
{
    for (int i = 0; i < kSymbols; ++i) {
        mFreq[i] = 1;
        // Child values of kTableSize or more mark a leaf: they hold symbol + kTableSize, and
        // mParent at that index gives the node holding the leaf.
        mChild[i] = static_cast<std::int16_t>(i + kTableSize);
        mParent[i + kTableSize] = static_cast<std::int16_t>(i);
    }
    // Nodes kSymbols to kRoot each take the next pair of nodes as children; only the left child is
    // stored, and the right one is the index after it.
    for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
        mFreq[j] = static_cast<std::uint16_t>(mFreq[i] + mFreq[i + 1]);
        mChild[j] = static_cast<std::int16_t>(i);
        mParent[i] = mParent[i + 1] = static_cast<std::int16_t>(j);
    }
    mFreq[kTableSize] = 0xFFFF; // sentinel that stops the reordering scan
    // Internal nodes start at kSymbols, so 0 is never a real parent and ends Update's upward walk.
    mParent[kRoot] = 0;
}

void TLzhTree::Rebuild()
{
    // Halve the leaves' counts, keep them in order, then pair them up again
    // keeping the node array sorted by frequency.
    int j = 0;
    for (int i = 0; i < kTableSize; ++i) {
        if (mChild[i] >= kTableSize) {
            // Rounds up, so a count of 1 stays 1 and 3 becomes 2; leaves are packed to the front
            // in their existing order.
            mFreq[j] = static_cast<std::uint16_t>((mFreq[i] + 1) / 2);
            mChild[j] = mChild[i];
            ++j;
        }
    }
    for (int i = 0, k = kSymbols; k < kTableSize; i += 2, ++k) {
        std::uint16_t f = static_cast<std::uint16_t>(mFreq[i] + mFreq[i + 1]);
        int at = k - 1;
        // Finds the last node whose count does not exceed f, which keeps counts ascending by
        // index.
        while (f < mFreq[at])
            --at;
        ++at;
        // Shifts the tail one place right to open slot at.
        std::move_backward(mFreq.begin() + at, mFreq.begin() + k, mFreq.begin() + k + 1);
        std::move_backward(mChild.begin() + at, mChild.begin() + k, mChild.begin() + k + 1);
        mFreq[at] = f;
        mChild[at] = static_cast<std::int16_t>(i);
    }
    // Parents are rebuilt in one pass after all moves, because shifting left the old links
    // pointing at wrong slots.
    for (int i = 0; i < kTableSize; ++i) {
        int k = mChild[i];
        mParent[k] = static_cast<std::int16_t>(i);
        if (k < kTableSize)
            mParent[k + 1] = static_cast<std::int16_t>(i);
    }
}

// Exchanges the subtrees under two node slots; each slot keeps its own parent, and only the
// children's parent links are re-pointed.
void TLzhTree::SwapWithLater(int node, int later)
{
    std::swap(mFreq[node], mFreq[later]);
    int a = mChild[node];
    int b = mChild[later];
    mParent[a] = static_cast<std::int16_t>(later);
    if (a < kTableSize)
        mParent[a + 1] = static_cast<std::int16_t>(later);
    mParent[b] = static_cast<std::int16_t>(node);
    if (b < kTableSize)
        mParent[b + 1] = static_cast<std::int16_t>(node);
    mChild[node] = static_cast<std::int16_t>(b);
    mChild[later] = static_cast<std::int16_t>(a);
}

void TLzhTree::Update(int c)
{
    // Rebuilding when the root count reaches kMaxFreq keeps every count below the 0xFFFF sentinel.
    if (mFreq[kRoot] == kMaxFreq)
        Rebuild();
    int node = mParent[c + kTableSize];
    do {
        unsigned k = ++mFreq[node];
        // If the new count exceeds the next node's, the node moves past the run of smaller counts
        // to the last one still below it, keeping counts sorted; the sentinel stops the scan.
        if (k > mFreq[node + 1]) {
            int later = node + 1;
            while (k > mFreq[later + 1])
                ++later;
            SwapWithLater(node, later);
            node = later;
        }
        // Each ancestor, up to and including the root, gains one count.
        node = mParent[node];
    } while (node != 0);
}

// ---- decoder --------------------------------------------------------------------

std::uint64_t TLZH::MaxExpansion(std::size_t inBytes)
{
    // A literal costs at least one bit for one byte; a match at least one bit
    // of symbol and nine of distance for at most kMaxMatch bytes.
    constexpr std::uint64_t kBytesPerBit = kMaxMatch / 10;
    // kBytesPerBit is 60 / 10 = 6, so for 100 input bytes the bound is 104 * 8 * 6 + 60 = 5052
    // bytes.
    return (static_cast<std::uint64_t>(inBytes) + kReadPastEndSlack) * 8 * kBytesPerBit + kMaxMatch;
}

namespace {

int DecodeSymbol(TLzhTree& tree, TBitInput& bits)
{
    int node = tree.Child(kRoot);
    // Bit 0 takes the stored child and bit 1 the one after it; a value of kTableSize or more is a
    // leaf.
    while (node < kTableSize)
        node = tree.Child(node + bits.Bit());
    int symbol = node - kTableSize;
    // Updating here, in the same order as the encoder, keeps both trees identical.
    tree.Update(symbol);
    return symbol;
}

int DecodeDistance(TBitInput& bits)
{
    int first = bits.Byte();
    // The first byte selects the upper six bits and their code length L. L - 2 more bits follow,
    // so L + 6 bits are read in all, and the low six of them are the lower distance bits.
    int upper = kDCode[first] << 6;
    int i = first;
    for (int extra = kDLen[first] - 2; extra > 0; --extra)
        i = (i << 1) + bits.Bit();
    return upper | (i & 63);
}

} // namespace

TLzhResult TLZH::Decode(TByteSpan in, std::size_t outLimit, TBytes& out)
{
    TLzhResult result;
    out.clear();
    // Without the four-byte length nothing is decoded; consumed reports the bytes that were
    // present.
    if (in.size() < kHeaderBytes) {
        result.status = TLzhStatus::lzTooShort;
        result.consumed = in.size();
        return result;
    }
    result.declared = ReadLE32(in.data());
    result.consumed = kHeaderBytes;
    TByteSpan stream = in.subspan(kHeaderBytes);
    const std::uint64_t n = result.declared;
    // Refuse before allocating: a header can claim 4 GiB over a few bytes.
    if (n > outLimit || n > MaxExpansion(stream.size())) {
        result.status = TLzhStatus::lzTooLarge;
        return result;
    }
    // An empty image is a successful decode that produces nothing.
    if (n == 0)
        return result;

    TLzhTree tree;
    TBitInput bits(stream);
    std::uint8_t ring[kRingSize];
    // A match pointing before the first written byte copies these spaces.
    std::memset(ring, ' ', sizeof ring);
    // Writing starts at kRingFill; distances are relative to r, so the encoder never needs this
    // position.
    unsigned r = kRingFill;
    // Decoding may run kReadPastEndSlack bytes past the stream's end, reading zeros, before it
    // counts as truncated.
    const std::uint64_t bitLimit = (static_cast<std::uint64_t>(stream.size()) + kReadPastEndSlack) * 8;

    // Room for N bytes plus one full match, since a match is only checked against N before it
    // starts.
    out.resize(static_cast<std::size_t>(n) + kMaxMatch);
    std::uint8_t* dst = out.data();
    std::size_t count = 0;
    while (count < n) {
        // Checked once per symbol, so zero bits read past the end cannot keep the loop going
        // indefinitely.
        if (bits.BitsTaken() > bitLimit) {
            result.status = TLzhStatus::lzTruncated;
            break;
        }
        int c = DecodeSymbol(tree, bits);
        if (c < 256) {
            dst[count++] = static_cast<std::uint8_t>(c);
            ring[r] = static_cast<std::uint8_t>(c);
            r = (r + 1) & (kRingSize - 1);
            continue;
        }
        int d = DecodeDistance(bits);
        // The copy starts d + 1 bytes back in the ring. Each copied byte is stored before the next
        // is read, so with d = 0 a length-5 match repeats the last byte five times.
        unsigned start = (r - static_cast<unsigned>(d) - 1) & (kRingSize - 1);
        // Symbols 256 to 313 give lengths 3 to 60.
        int length = c - kMatchSymbolBase;
        for (int k = 0; k < length; ++k) {
            std::uint8_t byte = ring[(start + k) & (kRingSize - 1)];
            dst[count++] = byte;
            ring[r] = byte;
            r = (r + 1) & (kRingSize - 1);
        }
    }
    // Drops the unused room; count may still exceed N by the tail of the last match.
    out.resize(count);
    result.produced = count;
    // Includes read-ahead bytes, capped at the input size.
    result.consumed += bits.BytesTaken();
    return result;
}

// ---- container ------------------------------------------------------------------

std::vector<std::string> SplitSkinLines(std::string_view text)
{
    std::vector<std::string> lines;
    // Text after the first NUL is ignored; find returns npos when there is none, and min then
    // keeps the whole text.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(pos, end - pos));
        // A CR LF pair is one break, and a lone CR or LF is one too, so a, LF, LF, b gives three
        // lines with an empty one in the middle.
        bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
        pos = end + (crlf ? 2 : 1);
    }
    return lines;
}

// Bytes between the 16-byte fixed header and the name list for each known version: for 40000 the
// names start at 16 + 80 = 96.
int SkinSkipBytes(std::uint32_t version)
{
    switch (version) {
    case 20000: return 0;
    case 30000: return 256;
    case 40000: return 80;
    case 50000: return 48;
    case 60000: return 117;
    case 70000: return 69;
    default: return -1;
    }
}

void TSkinReader::Clear()
{
    mNames.clear();
    mSizes.clear();
    mOffsets.clear();
    mData.clear();
    std::memset(mHeader, 0, sizeof mHeader);
    mVersion = 0;
}

bool TSkinReader::Fail()
{
    // Clearing first means a failed load leaves no entries from this skin or an earlier one.
    Clear();
    if (OnMessage)
        OnMessage(SOlderSkinFile);
    return false;
}

bool TSkinReader::LoadSkin(TByteSpan source, std::size_t outLimit)
{
    Clear();
    TBytes image;
    TLzhResult decoded = TLZH::Decode(source, outLimit, image);
    // A short source simply decodes to nothing; every other stop is corrupt.
    if (decoded.status != TLzhStatus::lzOk && decoded.status != TLzhStatus::lzTooShort)
        return Fail();
    // A short source leaves image empty, which Parse rejects for lacking the 16-byte header, so
    // that case also ends in Fail.
    return Parse(std::move(image)) || Fail();
}

bool TSkinReader::Parse(TBytes image)
{
    if (image.size() < kSkinHeaderBytes)
        return false;
    // Version at byte 0 and name-list length at byte 4, read as signed; the other header bytes are
    // kept unread in mHeader.
    std::memcpy(mHeader, image.data(), kSkinHeaderBytes);
    mVersion = ReadLE32(mHeader);
    int skip = SkinSkipBytes(mVersion);
    std::int32_t nameBytes = static_cast<std::int32_t>(ReadLE32(mHeader + 4));
    if (skip < 0 || nameBytes < 0)
        return false;
    // Positions are 64-bit so a large name length or size total cannot wrap before the bounds
    // checks.
    std::uint64_t at = kSkinHeaderBytes + static_cast<std::uint64_t>(skip);
    if (at + static_cast<std::uint64_t>(nameBytes) > image.size())
        return false;
    std::string list(reinterpret_cast<const char*>(image.data() + at), static_cast<std::size_t>(nameBytes));
    at += static_cast<std::uint64_t>(nameBytes);
    // Names are lowercased once here, which is why GetEntry lowercases the requested name.
    std::vector<std::string> names = SplitSkinLines(LowerCase(std::move(list)));
    if (names.size() > static_cast<std::size_t>(kMaxSkinEntries))
        return false;
    // One four-byte size per name follows the list.
    if (at + 4 * names.size() > image.size())
        return false;

    std::vector<std::int32_t> sizes;
    std::vector<std::uint64_t> offsets;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < names.size(); ++i, at += 4) {
        std::int32_t size = static_cast<std::int32_t>(ReadLE32(image.data() + at));
        if (size < 0)
            return false;
        sizes.push_back(size);
        // Offsets are cumulative from the start of the entry data: sizes 10, 0 and 5 give offsets
        // 0, 10 and 10.
        offsets.push_back(total);
        total += static_cast<std::uint64_t>(size);
    }
    // All entries must fit; bytes after the last entry are allowed and stay in mData.
    if (at + total > image.size())
        return false;
    // Members are set only after every check has passed.
    mNames = std::move(names);
    mSizes = std::move(sizes);
    mOffsets = std::move(offsets);
    // The entries stay where they were decoded: the image is as large as the
    // whole skin, and a second copy would double the load's peak.
    image.erase(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(at));
    mData = std::move(image);
    return true;
}

void TSkinReader::CopyEntry(std::size_t index, TBytes& dest) const
{
    // index is not checked here; both callers pass indices from their own loops over mNames.
    auto first = mData.begin() + static_cast<std::ptrdiff_t>(mOffsets[index]);
    dest.assign(first, first + mSizes[index]);
}

void TSkinReader::GetEntry(const std::string& name, TBytes& dest) const
{
    dest.clear();
    // The first exact match wins if names repeat; dest stays empty when none matches.
    std::string wanted = LowerCase(name);
    for (std::size_t i = 0; i < mNames.size(); ++i) {
        if (mNames[i] == wanted) {
            CopyEntry(i, dest);
            return;
        }
    }
}

void TSkinReader::FindEntry(const std::string& part, TBytes& dest, std::string& entryName) const
{
    dest.clear();
    for (std::size_t i = 0; i < mNames.size(); ++i) {
        // part is compared as given against the lowercased names, and the first name containing it
        // wins.
        if (mNames[i].find(part) != std::string::npos) {
            CopyEntry(i, dest);
            entryName = mNames[i];
            return;
        }
    }
}

} // namespace orlent
