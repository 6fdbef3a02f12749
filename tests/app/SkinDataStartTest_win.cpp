// The main window's skin data at start-up: "default.skn" is looked up in the
// working directory while the window is read; without a usable skin the
// component ends with Active off and the window keeps its ordinary frame.
#include "skin/file/SkinWrite.h"
#include "tests/skin/SkinFixture.h"
#include "skin/win/WinSkinData_win.h"
#include "app/Main.h"

#include "WinTestSupport_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace orlent {
namespace {

class SkinDataStart : public test::ApplicationTest {
protected:
    void SetUp() override
    {
        work_.emplace("orlent-skin-start");
    }
    void TearDown() override
    {
        work_.reset();
    }
    void PutSkin(const TBytes& bytes)
    {
        std::ofstream out(work_->Path() / "default.skn", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static TSkinData* SkinDataOf(const TMainForm& form) { return dynamic_cast<TSkinData*>(form.SkinData1); }
    // Creates the main window from whatever skin is there, expecting it to
    // end unskinned; returns the message boxes shown meanwhile.
    std::vector<test::SeenBox> StartUnskinned()
    {
        test::BoxWatcher boxes;
        auto form = CreateMainForm();
        TSkinData* data = SkinDataOf(*form);
        EXPECT_NE(data, nullptr);
        if (data) {
            EXPECT_FALSE(data->Active());
            EXPECT_TRUE(data->NotLoaded());
        }
        return boxes.Boxes();
    }

    std::optional<test::WorkFolder> work_;
};

TEST_F(SkinDataStart, LoadsDefaultSknFromTheWorkingDirectory)
{
    const std::string ini =
        "[TitlebarSkin]\nSkinName=Fixture\n[Colours]\nButtonFace=1,2,3\n[Personality]\nTop=top.bmp\n";
    PutSkin(PackSkin({{"skin.ini", TBytes(ini.begin(), ini.end())}, {"top.bmp", test::BandedImage(30, 20).SaveToBmp()}},
                     70000));
    auto form = CreateMainForm();
    TSkinData* data = SkinDataOf(*form);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Name, "SkinData1");
    EXPECT_TRUE(data->Active());
    EXPECT_FALSE(data->NotLoaded());
    EXPECT_FALSE(data->Reading());
    EXPECT_EQ(data->Model.SkinName, "Fixture");
    EXPECT_EQ(data->SkinFile(), "default.skn");
    EXPECT_EQ(data->Skin3rd, SkinBuiltin3rd());
    EXPECT_EQ(data->DisableTag, 99);
    EXPECT_EQ(data->SkinFormtype, sfMainform);
    EXPECT_FALSE(SkinSetHas(data->SkinControls, xcMenuItem));
    EXPECT_NE(data->BackgroundBrush(), nullptr);
    EXPECT_NE(data->CaptionFont(), nullptr);
    EXPECT_GT(data->MaximizedWidth(), 0);
}

TEST_F(SkinDataStart, ShippedSkinLoads)
{
    work_->PutShippedSkin();
    auto form = CreateMainForm();
    TSkinData* data = SkinDataOf(*form);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->Active());
    EXPECT_EQ(data->Model.SkinName, "Orlent Slate");
    EXPECT_FALSE(data->Model.Top->Image.Empty());
}

TEST_F(SkinDataStart, CaptionButtonHintShownOnceAndHidden)
{
    TSkinData data(nullptr);
    data.ShowButtonHint(RECT{100, 120, 120, 140}, L"Close");
    ASSERT_TRUE(data.HintShown());
    HWND hint = data.HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(IsWindowVisible(hint));
    RECT at;
    GetWindowRect(hint, &at);
    EXPECT_EQ(at.left, 100);
    EXPECT_EQ(at.top, 120);
    EXPECT_GT(at.right - at.left, 10);
    EXPECT_LE(at.right - at.left, 500 + 10);
    data.ShowButtonHint(RECT{300, 300, 320, 320}, L"Other"); // one at a time
    GetWindowRect(hint, &at);
    EXPECT_EQ(at.left, 100);
    data.HideButtonHint();
    EXPECT_FALSE(data.HintShown());
    EXPECT_FALSE(IsWindowVisible(hint));
    data.Options = 0; // without the option nothing is shown
    data.ShowButtonHint(RECT{100, 120, 120, 140}, L"Close");
    EXPECT_FALSE(data.HintShown());
}

TEST_F(SkinDataStart, WithoutSkinFileActiveEndsOff)
{
    EXPECT_TRUE(StartUnskinned().empty());
}

TEST_F(SkinDataStart, DamagedSkinFileIsReportedAndActiveEndsOff)
{
    PutSkin(TBytes{0, 0, 0, 0}); // decompresses to nothing: an older skin file
    const std::vector<test::SeenBox> boxes = StartUnskinned();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"This is Older Skin File\rPlease update to new version !");
}

// Every image key names one 1-bit 8192 x 8192 picture: the load refuses it
// within its pixel budget, quietly, and the window keeps its ordinary frame.
TEST_F(SkinDataStart, HostileSkinLeavesTheOrdinaryLook)
{
    PutSkin(test::HostileSkin());
    EXPECT_TRUE(StartUnskinned().empty());
}

// Without its caption image a skin would leave the window without caption
// and close button: the window keeps its ordinary look instead, silently.
TEST_F(SkinDataStart, SkinWhoseCaptionImageDoesNotLoadLeavesTheOrdinaryLook)
{
    TBytes top = test::BandedImage(30, 20).SaveToBmp();
    top.resize(top.size() / 2);
    const std::string ini = "[TitlebarSkin]\nSkinName=Cut\n[Personality]\nTop=top.bmp\n";
    PutSkin(PackSkin({{"skin.ini", TBytes(ini.begin(), ini.end())}, {"top.bmp", top}}, 70000));
    EXPECT_TRUE(StartUnskinned().empty());
}

// Borders 8,000 pixels thick would open a window larger than the screen with
// its client and close button off it: the skin is refused, silently.
TEST_F(SkinDataStart, AbsurdBorderGeometryLeavesTheOrdinaryLook)
{
    const std::string ini = "[TitlebarSkin]\nSkinName=Absurd\n[Personality]\nTop=top.bmp\nLeft=left.bmp\n";
    PutSkin(PackSkin({{"skin.ini", TBytes(ini.begin(), ini.end())}, {"top.bmp", test::BandedImage(30, 20).SaveToBmp()},
                      {"left.bmp", test::BandedImage(8000, 100).SaveToBmp()}},
                     70000));
    EXPECT_TRUE(StartUnskinned().empty());
}

} // namespace
} // namespace orlent
