#pragma once
// Small skins packed in memory: a description text and a few images, each
// image a block of solid colours so tests can point at single pixels.

#include "skin/Bitmap.h"
#include "skin/SkinWrite.h"
#include "skin/WinSkinData.h"

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace orlent::test {

// An image of width x height filled with colour; `frames` vertical bands of
// equal width get the colours base, base + 1, ... in their blue channel so
// each frame is told apart.
inline TBitmap BandedImage(int width, int height, int frames = 1, TColor base = RGB(10, 20, 0))
{
    TBitmap image(width, height);
    const int band = frames > 0 ? width / frames : width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, base + RGB(0, 0, band > 0 ? std::min(x / band, frames - 1) + 1 : 1));
    return image;
}

class TSkinFixture {
public:
    explicit TSkinFixture(std::string ini) : ini_(std::move(ini)) {}

    TSkinFixture& Image(const std::string& name, const TBitmap& image)
    {
        TBytes bmp = image.SaveToBmp();
        entries_.push_back({name, bmp});
        return *this;
    }
    TSkinFixture& Raw(const std::string& name, TBytes bytes)
    {
        entries_.push_back({name, std::move(bytes)});
        return *this;
    }

    TBytes Pack(std::uint32_t version = 70000) const
    {
        std::vector<TSkinEntry> entries{{"skin.ini", TBytes(ini_.begin(), ini_.end())}};
        entries.insert(entries.end(), entries_.begin(), entries_.end());
        return PackSkin(entries, version);
    }

private:
    std::string ini_;
    std::vector<TSkinEntry> entries_;
};

// A skin data core that has loaded the fixture (asserting that it did).
inline bool LoadFixture(TSkinDataCore& data, const TSkinFixture& fixture)
{
    data.SetSkinBytes(fixture.Pack());
    return data.LoadSkinData();
}

inline std::string ShippedSkinPath()
{
    const char* dir = std::getenv("ORLENT_BINARY_DIR");
    std::string path = std::string(dir ? dir : ".") + "/tools/default.skn";
#ifdef _WIN32
    if (path.starts_with("/"))
        path = "Z:" + path; // Wine maps the Unix root to drive Z:
#endif
    return path;
}

// The bytes of the shipped skin, or none when it is not there.
inline TBytes ShippedSkinBytes()
{
    std::ifstream in(ShippedSkinPath(), std::ios::binary);
    return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loads the shipped skin into data; false when it is missing or does not load.
inline bool LoadShippedSkin(TSkinDataCore& data)
{
    const TBytes file = ShippedSkinBytes();
    if (file.empty())
        return false;
    data.SetSkinBytes(file);
    return data.LoadSkinData();
}

} // namespace orlent::test
