// Skin descriptions from outside: any text loads, and every lookup answers.
#include "base/AsciiText.h"
#include "skin/file/WinSkinIni.h"

#include <string>
#include <vector>

using namespace orlent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    TQuickIni ini;
    ini.LoadFromStream(&bytes);
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    // The first sections are enough to reach every path; all of them would
    // make each input quadratic in its length.
    constexpr std::size_t kSectionsTried = 64;
    if (sections.size() > kSectionsTried)
        sections.resize(kSectionsTried);
    for (const std::string& section : sections) {
        for (const char* key : {"Image", "Trans", "Frame", "ButtonFace", "Action", ""}) {
            ini.ReadString(section, key, "default");
            ini.ReadInteger(section, key, -1);
        }
    }
    std::int32_t value = 0;
    TryStrToInt(std::string_view(reinterpret_cast<const char*>(data), size), value);
    return 0;
}
