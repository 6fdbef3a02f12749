// Skin files from outside: the decoder and the container must refuse or read
// any input without crashing, hanging or allocating beyond the input's reach;
// and whatever the packer's encoder writes, the decoder must read back.
#include "skin/file/SkinRead.h"
#include "skin/file/SkinWrite.h"

#include <cstdlib>

using namespace orlent;

namespace {
// Small enough that libFuzzer's memory limit is never the finding, large
// enough for the shipped skin among the seeds.
constexpr std::size_t kFuzzImageLimit = 4u << 20;
// The round trip runs on short inputs so the container paths keep most of
// the time.
constexpr std::size_t kRoundTripLimit = 8192;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TByteSpan input(data, size);

    TSkinReader reader;
    if (reader.LoadSkin(input, kFuzzImageLimit)) {
        TBytes entry;
        for (const std::string& name : reader.Names())
            reader.GetEntry(name, entry);
        std::string found;
        reader.FindEntry(".ini", entry, found);
    }

    if (size > kRoundTripLimit)
        return 0;
    TBytes encoded = TLzhEncoder::Encode(input);
    TBytes decoded;
    TLzhResult result = TLZH::Decode(encoded, kFuzzImageLimit, decoded);
    if (result.status != TLzhStatus::lzOk || decoded != TBytes(input.begin(), input.end()))
        std::abort();
    return 0;
}
