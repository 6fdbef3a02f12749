// A whole skin load from outside bytes, as start-up runs it: first the input
// as a skin file (container, decompressor, description, model); then the
// input cut into a description and BMP entries that the packer puts into a
// sound container, so the model meets fuzzed pictures rather than only
// fuzzed compression. Either load gives a model or leaves the skin not
// loaded, and memory stays within the load's caps: the smoke run holds this
// target to 512 MB (tests/fuzz/skinload_fuzz.options).
#include "skin/file/SkinWrite.h"
#include "skin/model/WinSkinData.h"

#include <cstdlib>
#include <string_view>

using namespace orlent;

namespace {

// Between the pieces of the second form: the description, then a.bmp, b.bmp...
constexpr std::string_view kSeparator = "|~|";
constexpr std::size_t kMaxPictures = 26;
// Packing costs more than loading: the second form runs on inputs up to here.
constexpr std::size_t kMaxPackedInput = 8192;

std::vector<TSkinEntry> CutIntoEntries(std::string_view input)
{
    std::vector<TSkinEntry> entries;
    std::size_t at = 0;
    while (entries.size() <= kMaxPictures) {
        const std::size_t end = std::min(input.find(kSeparator, at), input.size());
        const std::string name =
            entries.empty() ? "skin.ini" : std::string(1, static_cast<char>('a' + entries.size() - 1)) + ".bmp";
        entries.push_back({name, TBytes(input.begin() + at, input.begin() + end)});
        if (end == input.size())
            break;
        at = end + kSeparator.size();
    }
    return entries;
}

void LoadAndCheck(TSkinDataCore& skin, TBytes file)
{
    const std::string before = skin.Model.SkinName;
    skin.SetSkinBytes(std::move(file));
    const bool loaded = skin.LoadSkinData();
    if (loaded == skin.NotLoaded())
        std::abort();
    const TSkinModel& m = skin.Model;
    if (!loaded && m.SkinName != before)
        std::abort();
    if (loaded && !(m.Title && m.Buttons && m.Left && m.Right && m.Top && m.Bottom && m.Track && m.TrackVert &&
                    m.ComboxArrow && m.Toolbar))
        std::abort();
    // A skin is taken only with a caption it can draw.
    if (loaded && !SkinDrawsCaption(m))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TSkinDataCore skin;
    LoadAndCheck(skin, TBytes(data, data + size));
    if (size > kMaxPackedInput)
        return 0;
    // Into the same component: a second load replaces the first, or fails
    // and leaves it as it was.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    LoadAndCheck(skin, PackSkin(CutIntoEntries(input), 70000));
    return 0;
}
