// The skin shipped with the program, as the build packed it: it loads, and
// its description gives every image and colour the skin model reads.
#include "tests/skin/SkinFixture.h"

#include "skin/file/Bitmap.h"
#include "skin/file/SkinRead.h"
#include "skin/file/WinSkinIni.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace orlent;

namespace {

// Each test gets a fresh copy of the shipped skin: SetUp unpacks the container into reader_ and
// parses its description into ini_. A fatal assert in SetUp skips the test body, so no test runs
// against a half-loaded skin.
class ShippedSkin : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TBytes file = test::ShippedSkinBytes();
        // An empty read is reported with the path that was looked up, so a missing or unbuilt skin
        // shows where it was expected.
        ASSERT_FALSE(file.empty()) << test::ShippedSkinPath();
        ASSERT_TRUE(reader_.LoadSkin(file));
        TBytes text;
        // Takes the first entry whose lowercased name holds ".ini" and stores that name in
        // iniName_.
        reader_.FindEntry(".ini", text, iniName_);
        ASSERT_FALSE(text.empty());
        ini_.LoadFromStream(&text);
    }

    // Resolves an image slot. The value is cut after its last backslash or colon, so
    // "C:\skins\frame.bmp" becomes "frame.bmp". With neither present, find_last_of gives npos,
    // npos + 1 wraps to 0 and the whole value is used. Failures are non-fatal and name the slot,
    // so one bad image still lets the caller check the rest.
    TBitmap Image(const std::string& section, const std::string& key)
    {
        std::string value = ini_.ReadString(section, key, "");
        TBitmap bitmap;
        EXPECT_TRUE(value.ends_with(".bmp")) << section << "/" << key << " = " << value;
        TBytes bytes;
        reader_.GetEntry(value.substr(value.find_last_of("\\:") + 1), bytes);
        EXPECT_TRUE(bitmap.LoadFromBmp(bytes)) << section << "/" << key << " = " << value;
        return bitmap;
    }

    TSkinReader reader_;
    TQuickIni ini_;
    std::string iniName_;
};

TEST_F(ShippedSkin, EveryImageSlotIsGivenAndLoads)
{
    for (const auto& [section, key] : test::SkinImageKeys())
        EXPECT_FALSE(Image(section, key).Empty()) << section << "/" << key;
    // These strips are sliced into equal cells, so each width must divide by its cell count. A
    // 230-wide scrollbar image gives cells 10 wide; a 231-wide one would leave a column over.
    EXPECT_EQ(Image("Scrollbar", "Image").Width() % 23, 0);
    EXPECT_EQ(Image("Buttons", "Bitmap").Width() % 5, 0);
    EXPECT_EQ(Image("MDICONTROLS", "Image").Width() % 12, 0);
}

TEST_F(ShippedSkin, FramePiecesFitTogether)
{
    // Height of one frame of the top piece: a 60-high image with TopFrame=2 gives 30. A missing
    // count defaults to 1.
    const int caption = Image("Personality", "Top").Height() / ini_.ReadInteger("Personality", "TopFrame", 1);
    for (const char* side : {"Left", "Right"}) {
        TBitmap piece = Image("Personality", side);
        const int frames = ini_.ReadInteger("Personality", std::string(side) + "Frame", 1);
        EXPECT_EQ(piece.Width() % frames, 0);
        // Each side's top part must be exactly the caption height so it lines up with the top
        // strip, and each side must declare transparency.
        EXPECT_EQ(ini_.ReadInteger("Personality", std::string(side) + "TopHeight", 0), caption);
        EXPECT_EQ(ini_.ReadInteger("Personality", std::string(side) + "Trans", 0), 1);
        // The outer corner is cut away with the transparent colour.
        const int outer = std::string(side) == "Left" ? 0 : piece.Width() / frames - 1;
        EXPECT_EQ(piece.Pixel(outer, 0), MakeColor(255, 0, 255)) << side;
        EXPECT_EQ(piece.Pixel(outer, piece.Height() - 1), MakeColor(255, 0, 255)) << side;
    }
    // Likewise, one bottom frame must be as high as the left piece's bottom part.
    EXPECT_EQ(Image("Personality", "Bottom").Height() / ini_.ReadInteger("Personality", "BottomFrame", 1),
              ini_.ReadInteger("Personality", "LeftBotHeight", 0));
}

TEST_F(ShippedSkin, CaptionButtonsForCloseMaximizeAndMinimize)
{
    std::vector<std::string> sections;
    ini_.ReadSections(sections);
    std::vector<int> actions;
    for (const std::string& s : sections) {
        // Sections named "button." plus anything, in any case, count as caption buttons; the radio
        // and checkbox sections are skipped.
        if (!LowerCase(s).starts_with("button.") || LowerCase(s) == "button.radio" || LowerCase(s) == "button.checkbox")
            continue;
        // A missing Action reads as -100, which matches none of the codes checked below.
        actions.push_back(ini_.ReadInteger(s, "Action", -100));
        if (!ini_.ReadString(s, "ButtonImage", "").empty()) {
            TBitmap image = Image(s, "ButtonImage");
            // A button image must split evenly into its declared number of frames.
            EXPECT_EQ(image.Width() % ini_.ReadInteger(s, "frame", 0), 0) << s;
        }
    }
    // Each of the codes 0 to 3 must be carried by at least one button; repeats are allowed.
    for (int action : {0, 1, 2, 3})
        EXPECT_NE(std::find(actions.begin(), actions.end(), action), actions.end()) << action;
}

TEST_F(ShippedSkin, EveryColourSlotIsGiven)
{
    for (const char* key : {"WindowText", "TitleTextActive", "TitleTextNoActive", "ButtonFace", "ButtonText",
                            "ButtonHilight", "Buttonlight", "ButtonShadow", "ButtonDkShadow", "HilightText",
                            "Hilight", "Menubar", "MenuBarText", "MenuText", "Menu", "Scrollbar"}) {
        std::string value = ini_.ReadString("Colours", key, "");
        // Each colour is written as three comma-separated fields, such as "1,2,3". Only the commas
        // are counted, not the numbers.
        EXPECT_EQ(std::count(value.begin(), value.end(), ','), 2) << key << " = " << value;
    }
    // Color0 to Color9 must all be present and non-empty.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(ini_.ReadString("Customcolors", "Color" + std::to_string(i), "").empty());
    EXPECT_EQ(ini_.ReadString("TitlebarSkin", "SkinName", ""), "Orlent Slate");
}

// The band's image holds its active and inactive frames one above the
// other: each row is one colour across (side by side, the band would tile
// into a checkered pattern), the halves differ, and the hovered item's frame
// colour stands out from both.
TEST_F(ShippedSkin, MenuBarFramesAreStackedAndTheHoverFrameShows)
{
    const TBitmap band = Image("Personality", "menuBar");
    ASSERT_FALSE(band.Empty());
    // An even height lets the band split into two equal frames.
    ASSERT_EQ(band.Height() % 2, 0);
    for (int y = 0; y < band.Height(); ++y)
        for (int x = 1; x < band.Width(); ++x)
            ASSERT_EQ(band.Pixel(x, y), band.Pixel(0, y)) << x << "," << y;
    // The first rows of the two halves (row 0 and row Height / 2) must differ, so the active and
    // inactive bars look different.
    EXPECT_NE(band.Pixel(0, 0), band.Pixel(0, band.Height() / 2));
    const std::string hover = ini_.ReadString("Colours", "ButtonHilight", "");
    int r = 0, g = 0, b = 0;
    ASSERT_EQ(std::sscanf(hover.c_str(), "%d,%d,%d", &r, &g, &b), 3) << hover;
    for (int y : {0, band.Height() / 2, band.Height() - 1}) {
        const TColor c = band.Pixel(0, y);
        // The distance is the sum of the per-channel differences. Hover 255,255,255 against a row
        // of 100,100,100 gives 155 * 3 = 465, well over the 150 needed. The rows checked are the
        // first row of each frame and the last row.
        const int distance = std::abs(r - ColorRed(c)) + std::abs(g - ColorGreen(c)) + std::abs(b - ColorBlue(c));
        EXPECT_GE(distance, 150) << "hover frame " << hover << " on row " << y;
    }
}

} // namespace
