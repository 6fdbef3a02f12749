#pragma once
// Small skins packed in memory: a description text and a few images, each
// image a block of solid colours so tests can point at single pixels.

#include "skin/file/Bitmap.h"
#include "skin/file/SkinWrite.h"
#include "skin/model/WinSkinData.h"
#include "tests/TestPaths.h"

#include <cstdint>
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
inline TBitmap BandedImage(int width, int height, int frames = 1, TColor base = MakeColor(10, 20, 0))
{
    TBitmap image(width, height);
    const int band = frames > 0 ? width / frames : width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, base + MakeColor(0, 0, band > 0 ? std::min(x / band, frames - 1) + 1 : 1));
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

// A skin data core whose model is filled from the fixture. The model is
// filled as the description gives it, so a fixture needs no caption image;
// false when the container does not open.
inline bool LoadFixture(TSkinDataCore& data, const TSkinFixture& fixture)
{
    TSkinReader reader;
    TQuickIni ini;
    if (!OpenSkinFile(fixture.Pack(), reader, ini))
        return false;
    data.SetSkinBytes(fixture.Pack());
    data.LoadSkinModel(ini, reader);
    return true;
}

// Every image key the skin model reads, as section and key.
inline const std::vector<std::pair<std::string, std::string>>& SkinImageKeys()
{
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"Personality", "Left"}, {"Personality", "Right"}, {"Personality", "Top"}, {"Personality", "Bottom"},
        {"Personality", "TextBack"}, {"Personality", "menuBar"}, {"Buttons", "Bitmap"},
        {"Buttons", "CheckButton"}, {"Buttons", "RadioButton"}, {"Progress", "Bitmap"},
        {"Progress.Chunk", "Image"}, {"GroupBoxEdge", "Image"}, {"GroupBox", "Image"}, {"Tabs", "Image"},
        {"Tabs", "Border"}, {"StatusBarEdges", "Image"}, {"Tab.Pane", "Image"}, {"ToolBars", "Image"},
        {"ComboButton", "Image"}, {"SunkEdge", "Image"}, {"ExtraImages", "Image"}, {"Headerbar", "Image"},
        {"MenuItem", "Image"}, {"MenuBackground", "Image"}, {"Scrollbar", "Image"}, {"HorzScroll", "Image"},
        {"VertScroll", "Image"}, {"HorzScrollThumb", "Image"}, {"VertScrollThumb", "Image"},
        {"Trackbar.ThumbHorz", "Image"}, {"Trackbar.ThumbVert", "Image"}, {"Trackbar.ThumbLeft", "Image"},
        {"Trackbar.ThumbRight", "Image"}, {"Trackbar.ThumbUp", "Image"}, {"Trackbar.ThumbDown", "Image"},
        {"UpDown.Horz", "Image"}, {"UpDown.Horz", "GlyphImage"}, {"UpDown.Vert", "Image"},
        {"UpDown.Vert", "GlyphImage"}, {"Track", "Image"}, {"TRACKVERT", "Image"}, {"MDICONTROLS", "Image"},
        {"BUTTON.CLOSE", "ButtonImage"}, {"BUTTON.MAXIMIZE", "ButtonImage"}, {"BUTTON.MINIMIZE", "ButtonImage"},
    };
    return keys;
}

// A 1-bit BMP of width x height, all pixels of palette colour 0.
inline TBytes OneBitBmp(int width, int height)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) + 31) / 32 * 4;
    const std::uint32_t dataAt = 14 + 40 + 8;
    const std::uint32_t size = dataAt + stride * static_cast<std::uint32_t>(height);
    TBytes bmp{'B', 'M'};
    auto put = [&bmp](std::uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k)
            bmp.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    };
    put(size, 4), put(0, 4), put(dataAt, 4);
    put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(static_cast<std::uint32_t>(height), 4);
    put(1, 2), put(1, 2), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(2, 4), put(0, 4);
    put(0x00306090, 4), put(0x00FFFFFF, 4); // the two palette entries
    bmp.resize(size, 0);
    return bmp;
}

// A skin file of about 175 KB whose image keys all name one 1-bit
// 8192 x 8192 BMP: decoded once per key, it asks for some 200 MB of pixels
// each time. `keys` limits it to the first so many image keys.
inline TBytes HostileSkin(std::size_t keys = SIZE_MAX)
{
    std::string ini;
    std::string section;
    std::size_t taken = 0;
    for (const auto& [s, k] : SkinImageKeys()) {
        if (taken++ == keys)
            break;
        if (s != section)
            ini += "[" + (section = s) + "]\r\n";
        ini += k + "=big.bmp\r\n";
    }
    return PackSkin({{"hostile.ini", TBytes(ini.begin(), ini.end())}, {"big.bmp", OneBitBmp(8192, 8192)}}, 70000);
}

inline std::string ShippedSkinPath() { return BuildPath("tools/default.skn"); }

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
