#include "skin/file/SkinRead.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace orlent {

using namespace lzh;

namespace {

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
    explicit TBitInput(TByteSpan in) : in_(in) {}

    int Bit()
    {
        Fill();
        int bit = static_cast<int>(buf_ >> 31);
        buf_ <<= 1;
        --count_;
        return bit;
    }
    int Byte()
    {
        Fill();
        int byte = static_cast<int>(buf_ >> 24);
        buf_ <<= 8;
        count_ -= 8;
        return byte;
    }
    std::uint64_t BitsTaken() const { return static_cast<std::uint64_t>(fetched_) * 8 - count_; }
    std::size_t BytesTaken() const { return std::min(fetched_, in_.size()); }

private:
    void Fill()
    {
        while (count_ <= 24) {
            std::uint32_t byte = fetched_ < in_.size() ? in_[fetched_] : 0;
            ++fetched_;
            buf_ |= byte << (24 - count_);
            count_ += 8;
        }
    }

    TByteSpan in_;
    std::size_t fetched_ = 0;
    std::uint32_t buf_ = 0;
    int count_ = 0;
};

} // namespace

// ---- adaptive Huffman model --------------------------------------------------

TLzhTree::TLzhTree()
{
    try {
        freq_.resize(kTableSize + 1);
        parent_.resize(kTableSize + kSymbols);
        child_.resize(kTableSize);
    } catch (const std::bad_alloc&) {
        throw ElzhException(SLzhNoMemory);
    }
    Reset();
}

void TLzhTree::Reset()
{
    for (int i = 0; i < kSymbols; ++i) {
        freq_[i] = 1;
        child_[i] = static_cast<std::int16_t>(i + kTableSize);
        parent_[i + kTableSize] = static_cast<std::int16_t>(i);
    }
    for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
        freq_[j] = static_cast<std::uint16_t>(freq_[i] + freq_[i + 1]);
        child_[j] = static_cast<std::int16_t>(i);
        parent_[i] = parent_[i + 1] = static_cast<std::int16_t>(j);
    }
    freq_[kTableSize] = 0xFFFF; // sentinel that stops the reordering scan
    parent_[kRoot] = 0;
}

void TLzhTree::Rebuild()
{
    // Halve the leaves' counts, keep them in order, then pair them up again
    // keeping the node array sorted by frequency.
    int j = 0;
    for (int i = 0; i < kTableSize; ++i) {
        if (child_[i] >= kTableSize) {
            freq_[j] = static_cast<std::uint16_t>((freq_[i] + 1) / 2);
            child_[j] = child_[i];
            ++j;
        }
    }
    for (int i = 0, k = kSymbols; k < kTableSize; i += 2, ++k) {
        std::uint16_t f = static_cast<std::uint16_t>(freq_[i] + freq_[i + 1]);
        int at = k - 1;
        while (f < freq_[at])
            --at;
        ++at;
        std::move_backward(freq_.begin() + at, freq_.begin() + k, freq_.begin() + k + 1);
        std::move_backward(child_.begin() + at, child_.begin() + k, child_.begin() + k + 1);
        freq_[at] = f;
        child_[at] = static_cast<std::int16_t>(i);
    }
    for (int i = 0; i < kTableSize; ++i) {
        int k = child_[i];
        parent_[k] = static_cast<std::int16_t>(i);
        if (k < kTableSize)
            parent_[k + 1] = static_cast<std::int16_t>(i);
    }
}

void TLzhTree::SwapWithLater(int node, int later)
{
    std::swap(freq_[node], freq_[later]);
    int a = child_[node];
    int b = child_[later];
    parent_[a] = static_cast<std::int16_t>(later);
    if (a < kTableSize)
        parent_[a + 1] = static_cast<std::int16_t>(later);
    parent_[b] = static_cast<std::int16_t>(node);
    if (b < kTableSize)
        parent_[b + 1] = static_cast<std::int16_t>(node);
    child_[node] = static_cast<std::int16_t>(b);
    child_[later] = static_cast<std::int16_t>(a);
}

void TLzhTree::Update(int c)
{
    if (freq_[kRoot] == kMaxFreq)
        Rebuild();
    int node = parent_[c + kTableSize];
    do {
        unsigned k = ++freq_[node];
        if (k > freq_[node + 1]) {
            int later = node + 1;
            while (k > freq_[later + 1])
                ++later;
            SwapWithLater(node, later);
            node = later;
        }
        node = parent_[node];
    } while (node != 0);
}

// ---- decoder --------------------------------------------------------------------

std::uint64_t TLZH::MaxExpansion(std::size_t inBytes)
{
    // A literal costs at least one bit for one byte; a match at least one bit
    // of symbol and nine of distance for at most kMaxMatch bytes.
    constexpr std::uint64_t kBytesPerBit = kMaxMatch / 10;
    return (static_cast<std::uint64_t>(inBytes) + kReadPastEndSlack) * 8 * kBytesPerBit + kMaxMatch;
}

namespace {

int DecodeSymbol(TLzhTree& tree, TBitInput& bits)
{
    int node = tree.Child(kRoot);
    while (node < kTableSize)
        node = tree.Child(node + bits.Bit());
    int symbol = node - kTableSize;
    tree.Update(symbol);
    return symbol;
}

int DecodeDistance(TBitInput& bits)
{
    int first = bits.Byte();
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
    if (n == 0)
        return result;

    TLzhTree tree;
    TBitInput bits(stream);
    std::uint8_t ring[kRingSize];
    std::memset(ring, ' ', sizeof ring);
    unsigned r = kRingFill;
    const std::uint64_t bitLimit = (static_cast<std::uint64_t>(stream.size()) + kReadPastEndSlack) * 8;

    out.resize(static_cast<std::size_t>(n) + kMaxMatch);
    std::uint8_t* dst = out.data();
    std::size_t count = 0;
    while (count < n) {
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
        unsigned start = (r - static_cast<unsigned>(d) - 1) & (kRingSize - 1);
        int length = c - kMatchSymbolBase;
        for (int k = 0; k < length; ++k) {
            std::uint8_t byte = ring[(start + k) & (kRingSize - 1)];
            dst[count++] = byte;
            ring[r] = byte;
            r = (r + 1) & (kRingSize - 1);
        }
    }
    out.resize(count);
    result.produced = count;
    result.consumed += bits.BytesTaken();
    return result;
}

// ---- container ------------------------------------------------------------------

std::string LowerAscii(std::string text)
{
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

std::string UpperAscii(std::string text)
{
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

std::vector<std::string> SplitSkinLines(std::string_view text)
{
    std::vector<std::string> lines;
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(pos, end - pos));
        bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
        pos = end + (crlf ? 2 : 1);
    }
    return lines;
}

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
    names_.clear();
    sizes_.clear();
    offsets_.clear();
    data_.clear();
    std::memset(header_, 0, sizeof header_);
    version_ = 0;
}

bool TSkinReader::Fail()
{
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
    return Parse(std::move(image)) || Fail();
}

bool TSkinReader::Parse(TBytes image)
{
    if (image.size() < kSkinHeaderBytes)
        return false;
    std::memcpy(header_, image.data(), kSkinHeaderBytes);
    version_ = ReadLE32(header_);
    int skip = SkinSkipBytes(version_);
    std::int32_t nameBytes = static_cast<std::int32_t>(ReadLE32(header_ + 4));
    if (skip < 0 || nameBytes < 0)
        return false;
    std::uint64_t at = kSkinHeaderBytes + static_cast<std::uint64_t>(skip);
    if (at + static_cast<std::uint64_t>(nameBytes) > image.size())
        return false;
    std::string list(reinterpret_cast<const char*>(image.data() + at), static_cast<std::size_t>(nameBytes));
    at += static_cast<std::uint64_t>(nameBytes);
    std::vector<std::string> names = SplitSkinLines(LowerAscii(std::move(list)));
    if (names.size() > static_cast<std::size_t>(kMaxSkinEntries))
        return false;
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
        offsets.push_back(total);
        total += static_cast<std::uint64_t>(size);
    }
    if (at + total > image.size())
        return false;
    names_ = std::move(names);
    sizes_ = std::move(sizes);
    offsets_ = std::move(offsets);
    // The entries stay where they were decoded: the image is as large as the
    // whole skin, and a second copy would double the load's peak.
    image.erase(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(at));
    data_ = std::move(image);
    return true;
}

void TSkinReader::CopyEntry(std::size_t index, TBytes& dest) const
{
    auto first = data_.begin() + static_cast<std::ptrdiff_t>(offsets_[index]);
    dest.assign(first, first + sizes_[index]);
}

void TSkinReader::GetEntry(const std::string& name, TBytes& dest) const
{
    dest.clear();
    std::string wanted = LowerAscii(name);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == wanted) {
            CopyEntry(i, dest);
            return;
        }
    }
}

void TSkinReader::FindEntry(const std::string& part, TBytes& dest, std::string& entryName) const
{
    dest.clear();
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i].find(part) != std::string::npos) {
            CopyEntry(i, dest);
            entryName = names_[i];
            return;
        }
    }
}

} // namespace orlent
