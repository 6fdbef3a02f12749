// Skin descriptions from outside, loaded into the skin model against a small
// container of images: every value a skin can give must load without fault.
#include "skin/file/SkinWrite.h"
#include "skin/model/SkinLoad.h"
#include "skin/model/WinSkinData.h"

#include <string_view>

using namespace orlent;

namespace {

TBytes Image(int width, int height)
{
    TBitmap image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, (x * 7 + y * 13) % 3 == 0 ? clMagenta : MakeColor(x * 5, y * 9, 40));
    return image.SaveToBmp();
}

const TSkinReader& Images()
{
    static const TSkinReader reader = [] {
        TSkinReader r;
        r.LoadSkin(PackSkin({{"a.bmp", Image(40, 10)}, {"b.bmp", Image(60, 20)}, {"c.bmp", Image(1, 1)},
                             {"d.bmp", Image(120, 7)}},
                            70000));
        return r;
    }();
    return reader;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Descriptions are a few kilobytes; longer inputs only slow the search.
    constexpr std::size_t kMaxText = 16384;
    if (size > kMaxText)
        return 0;
    TQuickIni ini;
    ini.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    TSkinModel model;
    try {
        model.Load(ini, Images());
    } catch (const ESkinGeometry&) {
        // Refusing a skin beyond the geometry limits is an answer, not a fault.
        return 0;
    }
    // A second load rebuilds over the first.
    model.Load(ini, Images());
    return 0;
}
