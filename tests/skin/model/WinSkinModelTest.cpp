// The skin model: values, images, frame counts and derived objects, loaded
// from small skins packed by the tests and from the shipped default.skn.
#include "tests/skin/SkinFixture.h"
#include "tests/skin/SkinTestUtil.h"

#include "skin/model/SkinPlatform.h"
#include "skin/model/WinSkinData.h"

#include <gtest/gtest.h>


using namespace orlent;
using namespace orlent::test;

namespace {

// One colour text and the colour it is expected to give.
struct TColourCase {
    const char* text;
    TColor expected;
};

TEST(SkinColourString, ChannelsSeparatorsAndPendingDigits)
{
    // def is returned only for empty or blank text; any other unreadable text gives black.
    constexpr TColor def = 0x123456;
    // Worked cases: "256,257,258" keeps the low 8 bits, giving 0, 1, 2; in "99999999999,5,6,7" the
    // first number does not fit 32 bits and is skipped, so 5, 6, 7 fill the channels and 7 is the
    // third and last used.
    const TColourCase cases[] = {
        {"1,2,3", MakeColor(1, 2, 3)},
        {" 10 ; 20 ; 30 ", MakeColor(10, 20, 30)},
        {"255,0", MakeColor(255, 0, 0)},        // pending 0 after one number is dropped
        {"255,", MakeColor(255, 0, 0)},
        {"255", 0},                       // a lone number is not stored
        {"0,0,255,7,8", MakeColor(0, 0, 255)},  // beyond the third is ignored
        {"256,257,258", MakeColor(0, 1, 2)},    // low 8 bits
        {"abc", 0},
        {"1,2,3;", MakeColor(1, 2, 3)},
        {"99999999999,5,6,7", MakeColor(5, 6, 7)}, // too large for 32 bits: skipped
        {"", def},
        {"   ", def},
    };
    // The text is quoted in any failure message, so blank cases stay visible.
    for (const auto& c : cases)
        EXPECT_EQ(SkinColourFromString(c.text, def), c.expected) << '"' << c.text << '"';
}

// Only a lower-case ".bmp" ending is accepted, with any part up to the last backslash or colon
// removed; ".bmp" alone is a name of its own.
TEST(SkinImageName, ExtensionAndFolderParts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"frame.bmp", "frame.bmp"},     {"FRAME.BMP", ""},         {"frame.Bmp", ""},
        {"skins\\frame.bmp", "frame.bmp"}, {"c:frame.bmp", "frame.bmp"}, {"c:\\a\\b\\frame.bmp", "frame.bmp"},
        {"frame.png", ""},              {"", ""},                  {".bmp", ".bmp"},
    };
    for (const auto& [value, entry] : cases)
        EXPECT_EQ(SkinImageEntryName(value), entry) << value;
}

TEST(SkinBuiltinImages, TrackAndTrackVert)
{
    // Light grey, dark grey and white, the three colours the sampled pixels take.
    const TColor L = MakeColor(0xC0, 0xC0, 0xC0), D = MakeColor(0x80, 0x80, 0x80), W = MakeColor(0xFF, 0xFF, 0xFF);
    // The horizontal track is 16 x 4 and the vertical one 4 x 16.
    TBitmap track = SkinBuiltinTrack(false);
    ASSERT_EQ(track.Width(), 16);
    ASSERT_EQ(track.Height(), 4);
    EXPECT_EQ(track.Pixel(0, 0), L);
    EXPECT_EQ(track.Pixel(2, 0), D);
    EXPECT_EQ(track.Pixel(14, 0), W);
    EXPECT_EQ(track.Pixel(0, 2), D);
    EXPECT_EQ(track.Pixel(1, 3), L);
    TBitmap vert = SkinBuiltinTrack(true);
    ASSERT_EQ(vert.Width(), 4);
    ASSERT_EQ(vert.Height(), 16);
    EXPECT_EQ(vert.Pixel(2, 0), D);
    EXPECT_EQ(vert.Pixel(3, 0), L);
    EXPECT_EQ(vert.Pixel(0, 13), D);
    EXPECT_EQ(vert.Pixel(1, 13), W);
    EXPECT_EQ(vert.Pixel(0, 14), W);
}

class SkinModel : public ::testing::Test {
protected:
    // A failed load fails the test; as an ASSERT inside a helper it returns only from Load.
    void Load(const TSkinFixture& fixture) { ASSERT_TRUE(LoadFixture(data_, fixture)); }
    // The model of the fixture's component, as the last Load left it.
    const TSkinModel& M() const { return data_.Model; }
    TSkinDataCore data_;
};

TEST_F(SkinModel, WithoutColoursSectionEverySlotTakesItsSystemDefault)
{
    Load(TSkinFixture("[TitlebarSkin]\nSkinName=Bare\n"));
    EXPECT_EQ(M().SkinName, "Bare");
    // Each pair gives a colour slot and the system colour index it takes when no colour is given.
    const std::pair<TSkinColourSlot, int> defaults[] = {
        {scWindowText, 8},  {scTitleTextActive, 9}, {scTitleTextNoActive, 19}, {scButtonFace, 15},
        {scButtonText, 18}, {scButtonHilight, 20},  {scButtonlight, 20},       {scButtonShadow, 16},
        {scButtonDkShadow, 21}, {scHilightText, 14}, {scHilight, 13},          {scMenuBarText, 7},
        {scMenuText, 7},    {scMenu, 4},            {scScrollbar, 0},
    };
    for (auto [slot, sys] : defaults) {
        EXPECT_EQ(M().Colours[slot], SysColour(sys)) << slot;
        EXPECT_FALSE(M().ColourGiven[slot]) << slot;
    }
    // The menu bar slot defaults to the same system colour as the button face.
    EXPECT_EQ(M().Colours[scMenubar], SysColour(15));
    // Slots 9 and 10, which have no system default here, stay zero.
    EXPECT_EQ(M().Colours[9], 0);
    EXPECT_EQ(M().Colours[10], 0);
    // No top border image: the title colour is the button face.
    EXPECT_EQ(M().Colours[scTitle], SysColour(15));
    // Every custom colour starts as white when the skin names none.
    for (TColor c : M().CustomColours)
        EXPECT_EQ(c, 0xFFFFFF);
    // The eight slots that always exist, with empty images.
    EXPECT_TRUE(M().Title && M().Buttons && M().Left && M().Right && M().Top && M().Bottom);
    EXPECT_TRUE(M().Title->Image.Empty());
    ASSERT_TRUE(M().Track && M().TrackVert && M().ComboxArrow && M().Toolbar);
    // Without a [Track] section the built-in track is used, with one frame and 3-pixel margins.
    EXPECT_EQ(M().Track->Frame, 1);
    EXPECT_EQ(M().Track->LeftWidth, 3);
    EXPECT_EQ(M().Track->BottomHeight, 3);
    EXPECT_EQ(M().Track->Image, SkinBuiltinTrack(false));
    EXPECT_EQ(M().TrackVert->Image, SkinBuiltinTrack(true));
    EXPECT_EQ(M().TrackVert->Name, "TRACKVERT");
    EXPECT_TRUE(M().ComboxArrow->Image.Empty());
    // Optional slots exist only when their section or key is given.
    EXPECT_FALSE(M().Progress || M().MenuBar || M().GroupBox || M().Tabs || M().SunkEdge || M().ComboButton ||
                 M().Scrollbar || M().UpDownHorz || M().TabPane || M().ProgressChunk);
    // Only the three MDI buttons.
    ASSERT_EQ(M().SysButtons.size(), 3u);
    EXPECT_FALSE(data_.NotLoaded());
}

TEST_F(SkinModel, ColourTableGivenFlagsAndCustomColours)
{
    // Key and section names match without case (WINDOWTEXT, COLOURS2). The second [Colours]
    // section's Menu=1,1,1 does not replace the first one's Menu=255.
    Load(TSkinFixture("[colours]\nButtonFace=1,2,3\nHilight=\nWINDOWTEXT=9,8,7\nMenu=255\n"
                      "[Colour1]\ncolor=4,5,6\n[COLOURS2]\n[ColourX]\ncolor=\n[Colours]\nMenu=1,1,1\n"
                      "[Customcolors]\nColor0=10,20,30\nColor9=bad\n"));
    EXPECT_EQ(M().Colours[scButtonFace], MakeColor(1, 2, 3));
    EXPECT_TRUE(M().ColourGiven[scButtonFace]);
    // scMenubar is not given, so it takes the face's value, and the face read just before is 1,2,3
    // rather than the system colour.
    EXPECT_EQ(M().Colours[scMenubar], MakeColor(1, 2, 3)); // default follows the face just read
    EXPECT_FALSE(M().ColourGiven[scMenubar]);
    EXPECT_EQ(M().Colours[scHilight], SysColour(13)); // empty value: default, not given
    EXPECT_FALSE(M().ColourGiven[scHilight]);
    EXPECT_EQ(M().Colours[scWindowText], MakeColor(9, 8, 7));
    EXPECT_EQ(M().Colours[scMenu], 0); // a lone number is black, but given
    EXPECT_TRUE(M().ColourGiven[scMenu]);
    // Sections beginning COLOUR other than COLOURS, in file order.
    EXPECT_EQ(M().CustomColourList, (std::vector<TColor>{MakeColor(4, 5, 6), SysColour(8), SysColour(8)}));
    // Color0 is read; Color1, not given, stays white; Color9=bad becomes black.
    EXPECT_EQ(M().CustomColours[0], MakeColor(10, 20, 30));
    EXPECT_EQ(M().CustomColours[1], 0xFFFFFF);
    EXPECT_EQ(M().CustomColours[9], 0);
}

TEST_F(SkinModel, ImagesNeedLowercaseBmpAndMayCarryFolders)
{
    // skins\frame.bmp and c:frame.bmp both find the entry frame.bmp, while FRAME.BMP finds
    // nothing, since the extension must be lower case.
    Load(TSkinFixture("[Buttons]\nBitmap=skins\\frame.bmp\nCheckButton=FRAME.BMP\nRadioButton=c:frame.bmp\n"
                      "[GroupBoxEdge]\nImage=missing.bmp\n[SunkEdge]\nImage=empty.bmp\n[MenuItem]\nImage=notbmp.bmp\n")
             .Image("frame.bmp", BandedImage(10, 4))
             .Raw("empty.bmp", {})
             .Raw("notbmp.bmp", {'B', 'M', 1, 2, 3}));
    // The given 10-pixel width shows each image came from frame.bmp.
    EXPECT_EQ(M().Buttons->Image.Width(), 10);
    EXPECT_TRUE(M().Buttons->CheckImage.Empty());
    EXPECT_EQ(M().Buttons->RadioImage.Width(), 10);
    // The key is given, so the slot exists, with an empty image.
    ASSERT_TRUE(M().GroupBoxEdge && M().SunkEdge && M().MenuItem);
    EXPECT_TRUE(M().GroupBoxEdge->Image.Empty());
    EXPECT_TRUE(M().SunkEdge->Image.Empty());
    EXPECT_TRUE(M().MenuItem->Image.Empty());
}

TEST_F(SkinModel, TileAndStretchRules)
{
    // Each Tile, Stretch and Trans key is read per slot, and the same number can give different
    // results in different slots.
    Load(TSkinFixture("[Personality]\nLeft=a.bmp\nLeftStretch=2\nRightStretch=0\nTopTrans=0\n"
                      "menuBar=a.bmp\nTileMenu=5\n"
                      "[ToolBars]\nImage=a.bmp\nTile=2\n[Progress]\nBitmap=a.bmp\nTile=2\nStyle=1\n"
                      "[Headerbar]\nImage=a.bmp\nTile=1\n[Buttons]\nTile=7\n")
             .Image("a.bmp", BandedImage(8, 8)));
    // Tile=2 gives 0 for ToolBars but 1 for Progress, and Tile=7 gives 0 for Buttons.
    EXPECT_EQ(M().ToolBars->Tile, 0);
    EXPECT_EQ(M().Progress->Tile, 1);
    // Progress with Style set has one frame and no normal colour.
    EXPECT_EQ(M().Progress->Frame, 1); // style set: one frame
    EXPECT_EQ(M().Progress->NormalColour, clSkinNone);
    EXPECT_EQ(M().Headerbar->Tile, 1);
    EXPECT_EQ(M().Buttons->Tile, 0);
    // LeftStretch=2 gives Tile 1 and RightStretch=0 gives Tile 0; Top, with no stretch key, tiles
    // as 1.
    EXPECT_EQ(M().Left->Tile, 1);
    EXPECT_EQ(M().Right->Tile, 0);
    EXPECT_EQ(M().Top->Tile, 1);   // default stretch
    EXPECT_EQ(M().Top->Trans, 0);
    EXPECT_EQ(M().Bottom->Trans, 1); // default transparent
    // The menu bar comes from the Personality keys, TileMenu=5 giving Tile 1, with LeftWidth 1 and
    // two frames though no keys set them.
    EXPECT_EQ(M().MenuBar->Tile, 1);
    EXPECT_EQ(M().MenuBar->Name, "Personality");
    EXPECT_EQ(M().MenuBar->LeftWidth, 1);
    EXPECT_EQ(M().MenuBar->Frame, 2);
}

TEST_F(SkinModel, BorderMarginsFollowTheDirectionOfThePiece)
{
    Load(TSkinFixture("[Personality]\nLeft=a.bmp\nLeftTopHeight=30\nLeftBotHeight=6\nLeftFrame=3\n"
                      "Top=a.bmp\nTopTopHeight=11\nTopBotHeight=12\n")
             .Image("a.bmp", BandedImage(8, 8)));
    // A rect is left, top, right, bottom. Left is an upright piece, so its top and bottom heights
    // fill the top and bottom of the rect: {0, 30, 0, 6}.
    EXPECT_EQ(M().Left->Margins(), (TRect{0, 30, 0, 6}));
    EXPECT_EQ(M().Left->Frame, 3);
    // Top lies across, so TopTopHeight and TopBotHeight land in left and right: {11, 0, 12, 0}.
    EXPECT_EQ(M().Top->Margins(), (TRect{11, 0, 12, 0}));
    EXPECT_EQ(M().Top->Frame, 1);
    // Right has no key, so its slot exists with an empty image.
    EXPECT_TRUE(M().Right->Image.Empty());
}

TEST_F(SkinModel, GenericValuesSecondImagesAndFixedFrames)
{
    Load(TSkinFixture("[Colours]\nButtonText=1,2,3\n"
                      "[Tabs]\nImage=a.bmp\nBorder=b.bmp\nLeftWidth=4\nTopHeight=5\nRightWidth=6\nBottomHeight=7\n"
                      "Frame=9\nTrans=1\nStyle=3\nNormalColour=0x10\nPressedColour2=9,9,9\n"
                      "[Tab.Pane]\nImage=a.bmp\nLeftWidth=10\nTopHeight=3\nRightWidth=5\nBottomHeight=4\n"
                      "[Headerbar]\nImage=a.bmp\n[Progress.Chunk]\nImage=a.bmp\nFrame=7\n"
                      "[HorzScrollThumb]\nImage=a.bmp\nFrameCount=2\n[VertScrollThumb]\nImage=a.bmp\n"
                      "[GroupBox]\nImage=a.bmp\nFrame=3\nBackgroundLeftShift=8\nBackgroundAlignment=2\n"
                      "[UpDown.Vert]\nImage=a.bmp\nGlyphImage=b.bmp\n[Scrollbar]\nImage=a.bmp\n"
                      "[Track]\nImage=a.bmp\nFrame=2\n")
             .Image("a.bmp", BandedImage(20, 10))
             .Image("b.bmp", BandedImage(6, 3)));
    const TDataSkinBorder& tabs = *M().Tabs;
    // The four margin keys map straight to left, top, right and bottom.
    EXPECT_EQ(tabs.Margins(), (TRect{4, 5, 6, 7}));
    // Frame=9 is not used here: Tabs has 5 frames.
    EXPECT_EQ(tabs.Frame, 5);
    EXPECT_EQ(tabs.Style, 3);
    EXPECT_EQ(tabs.Trans, 1);
    // NormalColour=0x10 is read as a plain number, not as channels.
    EXPECT_EQ(tabs.NormalColour, 0x10);
    // A colour that is not given is clSkinNone.
    EXPECT_EQ(tabs.MouseOverColour, clSkinNone);
    // NormalColour2, not given, takes the button text colour read from [Colours].
    EXPECT_EQ(tabs.NormalColour2, MakeColor(1, 2, 3)); // button text
    EXPECT_EQ(tabs.PressedColour2, MakeColor(9, 9, 9));
    // Border=b.bmp gives the second image, 6 pixels wide.
    EXPECT_EQ(tabs.Image2.Width(), 6);
    EXPECT_EQ(tabs.Name, "Tabs");
    // Tab.Pane gives {10, 3, 5, 4} and ends as {4, 3, 4, 4}: top and bottom as given, left and
    // right both 4.
    EXPECT_EQ(M().TabPane->Margins(), (TRect{4, 3, 4, 4}));
    // Headerbar has 5 frames with no Frame key, ProgressChunk takes its Frame=7, and
    // HorzScrollThumb reads FrameCount rather than Frame.
    EXPECT_EQ(M().Headerbar->Frame, 5);
    EXPECT_EQ(M().ProgressChunk->Frame, 7);
    EXPECT_EQ(M().HorzScrollThumb->Frame, 2);
    EXPECT_EQ(M().VertScrollThumb->Frame, 3);
    // GroupBox has one frame despite Frame=3; its two background values are read as given.
    EXPECT_EQ(M().GroupBox->Frame, 1);
    EXPECT_EQ(M().GroupBox->BackgroundLeftShift, 8);
    EXPECT_EQ(M().GroupBox->BackgroundAlignment, 2);
    // UpDownVert, Scrollbar and Title have 8, 23 and 2 frames with no keys for them.
    EXPECT_EQ(M().UpDownVert->Frame, 8);
    EXPECT_EQ(M().UpDownVert->Image2.Width(), 6);
    EXPECT_EQ(M().Scrollbar->Frame, 23);
    // A given [Track] image replaces the built-in one and keeps its Frame=2.
    EXPECT_EQ(M().Track->Frame, 2);
    EXPECT_EQ(M().Track->Image.Width(), 20);
    EXPECT_EQ(M().Title->Frame, 2);
    EXPECT_EQ(M().Buttons->Frame, 5);
}

TEST_F(SkinModel, TitleValuesAndTextColours)
{
    Load(TSkinFixture("[Personality]\nTextBack=a.bmp\nTextShift=8\nTextShiftVert=2\nTextRightClip=100\n"
                      "TextAlignment=1\nActiveTextR=300\nActiveTextG=2\nActiveTextB=3\n"
                      "InActiveTextR=1\nInActiveTextG=-1\nInActiveTextB=3\n[Fonts]\nFontHeight=20\n")
             .Image("a.bmp", BandedImage(4, 4)));
    const TDataSkinTitle& t = *M().Title;
    // The title margins are TextShift, TextShiftVert and TextRightClip in left, top and right,
    // with bottom 0.
    EXPECT_EQ(t.Margins(), (TRect{8, 2, 100, 0}));
    EXPECT_EQ(t.TextAlignment, 1);
    EXPECT_EQ(t.FontHeight, 20);
    // ActiveTextR=300 keeps only its low 8 bits, 44.
    EXPECT_EQ(t.ActiveText, MakeColor(300 & 0xFF, 2, 3));
    // InActiveTextG=-1 makes the whole inactive colour clTitleNone, whatever the other channels
    // say.
    EXPECT_EQ(t.InActiveText, clTitleNone);
    EXPECT_EQ(t.Image.Width(), 4);
}

TEST_F(SkinModel, ButtonsToggleFramesFromGlyphWidth)
{
    Load(TSkinFixture("[Buttons]\nCheckButton=small.bmp\nRadioButton=large.bmp\nNormalColour2=\n"
                      "MouseOverColour2=1,2,3\n")
             .Image("small.bmp", BandedImage(104, 13))
             .Image("large.bmp", BandedImage(32, 16)));
    // A 104 x 13 check glyph gives 8 frames; a 32 x 16 radio glyph gives 2, which is raised to the
    // least of 4.
    EXPECT_EQ(M().Buttons->CheckButtonFrame, 8);
    EXPECT_EQ(M().Buttons->RadioButtonFrame, 4); // 2 by width, at least 4
    // An empty NormalColour2 counts as not given, so it keeps SysColour(18).
    EXPECT_FALSE(M().Buttons->HasNormalColour2);
    EXPECT_TRUE(M().Buttons->HasMouseOverColour2);
    EXPECT_EQ(M().Buttons->MouseOverColour2, MakeColor(1, 2, 3));
    EXPECT_EQ(M().Buttons->NormalColour2, SysColour(18));
}

// Sections beyond what any skin needs are ignored: the first ones are kept
// in file order; sections that are no caption button do not count.
TEST_F(SkinModel, CaptionButtonsAndColourSectionsBeyondTheCapAreIgnored)
{
    std::string ini;
    // Ten sections with Action=-1 and no Visibility key are not caption buttons and take no place
    // under the cap.
    for (int i = 0; i < 10; ++i)
        ini += "[ButtonHidden" + std::to_string(i) + "]\nAction=-1\n";
    // kMaxCaptionButtons + 50 real buttons are written, each with its index as Xcoord, so the kept
    // ones can be told apart.
    for (std::size_t i = 0; i < kMaxCaptionButtons + 50; ++i)
        ini += "[Button" + std::to_string(i) + "]\nAction=2\nXcoord=" + std::to_string(i) + "\n";
    for (std::size_t i = 0; i < kMaxCustomColourSections + 50; ++i)
        ini += "[Colour" + std::to_string(i) + "]\ncolor=" + std::to_string(i % 256) + ",0,0;\n";
    Load(TSkinFixture(ini));
    const auto& b = M().SysButtons;
    // Only the first kMaxCaptionButtons are kept, then the three MDI buttons are added.
    ASSERT_EQ(b.size(), kMaxCaptionButtons + 3);
    // Section names are stored in upper case.
    EXPECT_EQ(b[0]->Name, "BUTTON0");
    EXPECT_EQ(b[kMaxCaptionButtons - 1]->Xcoord, static_cast<int>(kMaxCaptionButtons) - 1);
    // The first MDI button, Action 7, comes straight after the kept ones.
    EXPECT_EQ(b[kMaxCaptionButtons]->Action, 7); // then the MDI buttons
    ASSERT_EQ(M().CustomColourList.size(), kMaxCustomColourSections);
    // The last kept colour section is number kMaxCustomColourSections - 1, so its red is that
    // index modulo 256.
    EXPECT_EQ(M().CustomColourList.back(), MakeColor(static_cast<int>(kMaxCustomColourSections - 1) % 256, 0, 0));
}

TEST_F(SkinModel, CaptionButtonsSelectionFramesAndMdiButtons)
{
    // [Buttons], [BUTTON.RADIO], [Button] and [ButtonX] (Action -1, no Visibility) give no caption
    // button; [ButtonY], with Visibility=0, does.
    Load(TSkinFixture("[Buttons]\n[BUTTON.RADIO]\n[Button]\n[ButtonX]\nAction=-1\n[ButtonY]\nAction=-1\nVisibility=0\n"
                      "[Button.Max]\nAction=1\nVisibility=2\nXcoord=40\nYcoord=5\nButtonImage=wide.bmp\n"
                      "[Button.Restore]\nAction=4\nXcoord=1\nYcoord=1\nButtonImage=narrow.bmp\nframe=2\n"
                      "[button.icon]\nAction=3\nButtonImage=narrow.bmp\nCombineOp=5\n"
                      "[MDICONTROLS]\nImage=mdi.bmp\n")
             .Image("wide.bmp", BandedImage(80, 20))
             .Image("narrow.bmp", BandedImage(60, 20))
             .Image("mdi.bmp", BandedImage(120, 10, 12)));
    const auto& b = M().SysButtons;
    // Four caption buttons plus the three MDI buttons.
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(b[0]->Name, "BUTTONY");
    EXPECT_EQ(b[0]->Action, -1);
    // ButtonY without an image has Visibility1 -1, 6 frames and CombineOp -1.
    EXPECT_EQ(b[0]->Visibility1, -1);
    EXPECT_EQ(b[0]->Frame, 6);
    EXPECT_EQ(b[0]->CombineOp, -1);
    EXPECT_EQ(b[1]->Name, "BUTTON.MAX");
    EXPECT_EQ(b[1]->Frame, 6); // 80 x 20
    EXPECT_EQ(b[2]->Frame, 2);
    // Restore takes Xcoord 40 and Ycoord 5 from the maximize button instead of its own 1, 1.
    EXPECT_EQ(b[2]->Xcoord, 40); // takes the maximize button's place
    EXPECT_EQ(b[2]->Ycoord, 5);
    EXPECT_EQ(b[3]->Name, "BUTTON.ICON");
    EXPECT_EQ(b[3]->Frame, 3); // 60 x 20, then the image is dropped
    EXPECT_TRUE(b[3]->Image.Empty());
    EXPECT_EQ(b[3]->CombineOp, 5);
    for (int k = 0; k < 3; ++k) {
        // k runs 0 to 2, giving the buttons after the four caption buttons.
        const TDataSkinSysButton& mdi = *b[static_cast<std::size_t>(4 + k)];
        EXPECT_EQ(mdi.Action, 7 + k);
        EXPECT_EQ(mdi.Align, 100);
        EXPECT_EQ(mdi.Visibility, 100);
        EXPECT_EQ(mdi.Visibility1, 100);
        EXPECT_EQ(mdi.Frame, 4);
        // Xcoord is 42, 28 and 14 for k = 0, 1, 2.
        EXPECT_EQ(mdi.Xcoord, 14 * (3 - k));
        // The 120-pixel strip holds 12 bands of 10 pixels; each button takes 4 bands, 40 pixels,
        // and the blue channel of BandedImage shows which band a pixel came from.
        ASSERT_EQ(mdi.Image.Width(), 40);
        // Frames 4k + 1 to 4k + 4 of the strip.
        EXPECT_EQ(mdi.Image.Pixel(0, 0), MakeColor(10, 20, 4 * k + 1));
        EXPECT_EQ(mdi.Image.Pixel(39, 9), MakeColor(10, 20, 4 * k + 4));
    }
}

TEST_F(SkinModel, SunkEdgeWithoutComboButtonStaysAndArrowStaysEmpty)
{
    const TBitmap sunk = BandedImage(40, 10, 4);
    Load(TSkinFixture("[SunkEdge]\nImage=s.bmp\nLeftWidth=3\nRightWidth=3\n").Image("s.bmp", sunk));
    // With no combo button, the sunk edge is kept as given and no arrow is built.
    EXPECT_EQ(M().SunkEdge->Image, sunk);
    EXPECT_EQ(M().SunkEdge->LeftWidth, 3);
    EXPECT_TRUE(M().ComboxArrow->Image.Empty());
    // The arrow slot still exists and carries its name.
    EXPECT_EQ(M().ComboxArrow->Name, "ComboxArrow");
}

TEST_F(SkinModel, ComboButtonAloneGivesArrowWithFaceForMagenta)
{
    TBitmap button = BandedImage(16, 8, 4);
    button.SetPixel(0, 0, clMagenta);
    Load(TSkinFixture("[Colours]\nButtonFace=1,2,3\n[ComboButton]\nImage=c.bmp\n").Image("c.bmp", button));
    const TDataSkinObject& arrow = *M().ComboxArrow;
    // The arrow is cut from the combo button alone, with 4 frames.
    EXPECT_EQ(arrow.Frame, 4);
    // A magenta pixel becomes the button face colour, 1,2,3; any other pixel is copied.
    EXPECT_EQ(arrow.Image.Pixel(0, 0), MakeColor(1, 2, 3));
    EXPECT_EQ(arrow.Image.Pixel(1, 0), button.Pixel(1, 0));
    // The mirrored copy made before any composite.
    EXPECT_EQ(M().ComboButton->Image2.Pixel(15, 0), clMagenta);
}

TEST_F(SkinModel, ComboCompositeOnSmallFixture)
{
    // The scroll button width is set to 16 for this load only, giving the button width b = 16 + 2
    // = 18 used below.
    SetSkinSystemMetric(kSmCxHScroll, 16);
    const TColor sunkColour = MakeColor(50, 60, 70), buttonColour = MakeColor(200, 100, 0), glyph = MakeColor(1, 255, 1);
    TBitmap sunk(40, 10), button(40, 10), extra(25, 3);
    sunk.Fill(sunkColour);
    button.Fill(buttonColour);
    extra.Fill(glyph);
    Load(TSkinFixture("[SunkEdge]\nImage=s.bmp\nLeftWidth=3\nTopHeight=3\nRightWidth=3\nBottomHeight=4\n"
                      "[ComboButton]\nImage=c.bmp\n[ExtraImages]\nImage=x.bmp\n")
             .Image("s.bmp", sunk)
             .Image("c.bmp", button)
             .Image("x.bmp", extra));
    // Clearing the metric after the load keeps it from reaching later tests.
    ClearSkinSystemMetrics();
    const int b = 18;
    const TDataSkinBorder& combo = *M().ComboButton;
    // The composite is four 50-pixel cells, 200 x 21, made from 40 x 10 sources.
    ASSERT_EQ(combo.Image.Width(), 200);
    ASSERT_EQ(combo.Image.Height(), 21);
    EXPECT_EQ(combo.Style, 2);
    // The composite's margins are 2, then the given top 3, then b + 2 = 20 to clear the button,
    // then the given bottom 4; the sunk edge takes them mirrored, left b + 2 and right 2.
    EXPECT_EQ(combo.Margins(), (TRect{2, 3, b + 2, 4}));
    EXPECT_EQ(M().SunkEdge->LeftWidth, b + 2);
    EXPECT_EQ(M().SunkEdge->RightWidth, 2);
    for (int i = 0; i < 4; ++i) {
        // x0 is the left edge of cell i.
        const int x0 = 50 * i;
        EXPECT_EQ(combo.Image.Pixel(x0, 0), sunkColour);
        // The text area is cut out in magenta from column 2 to 48 - b = 30 and rows 2 to 17;
        // column 31 and row 18 are sunk edge again.
        EXPECT_EQ(combo.Image.Pixel(x0 + 2, 2), clMagenta);          // text area cut out
        EXPECT_EQ(combo.Image.Pixel(x0 + 48 - b, 17), clMagenta);
        EXPECT_EQ(combo.Image.Pixel(x0 + 49 - b, 17), sunkColour);
        EXPECT_EQ(combo.Image.Pixel(x0 + 2, 18), sunkColour);
        // The button fills the last b = 18 columns of each cell, from 50 - b = 32.
        EXPECT_EQ(combo.Image.Pixel(x0 + 50 - b, 0), buttonColour);   // button on the right
        // The 25 x 3 glyph strip holds 5 frames of 5 x 3; centred in the button, its rows cover
        // row 10 but not row 8.
        EXPECT_EQ(combo.Image.Pixel(x0 + 50 - b + 6, 10), glyph);     // 5 x 3 glyph centred
        EXPECT_EQ(combo.Image.Pixel(x0 + 50 - b + 6, 8), buttonColour);
    }
    // The sunk edge is the mirror of the composite.
    EXPECT_EQ(M().SunkEdge->Image.Pixel(199 - (50 - b), 0), buttonColour);
    EXPECT_EQ(M().SunkEdge->Image.Pixel(199 - 2, 2), clMagenta);
    const TDataSkinObject& arrow = *M().ComboxArrow;
    // The arrow is four squares of 17 pixels, b - 1, side by side.
    ASSERT_EQ(arrow.Image.Width(), 68);
    ASSERT_EQ(arrow.Image.Height(), 17);
    EXPECT_EQ(arrow.Frame, 4);
    // Square k starts at x = 50 (k + 1) - 19, y = 2 of the composite.
    for (int k = 0; k < 4; ++k)
        for (auto [x, y] : {std::pair{0, 0}, std::pair{16, 16}, std::pair{8, 8}})
            EXPECT_EQ(arrow.Image.Pixel(17 * k + x, y), combo.Image.Pixel(50 * (k + 1) - 19 + x, 2 + y));
}

TEST_F(SkinModel, ComboCompositeWithMarginsBeyondEveryFrame)
{
    // Margins at the 32-bit limits, negative margins and a glyph strip larger than the button
    // still give the 200-pixel composite and the 68-pixel arrow.
    Load(TSkinFixture("[SunkEdge]\nImage=s.bmp\nLeftWidth=2147483647\nRightWidth=-2147483647\nTopHeight=30\n"
                      "BottomHeight=30\n[ComboButton]\nImage=c.bmp\nLeftWidth=-1\nRightWidth=2147483647\n"
                      "[ExtraImages]\nImage=x.bmp\n")
             .Image("s.bmp", BandedImage(8, 2, 4))
             .Image("c.bmp", BandedImage(4, 1, 4))
             .Image("x.bmp", BandedImage(500, 90, 5)));
    EXPECT_EQ(M().ComboButton->Image.Width(), 200);
    EXPECT_EQ(M().ComboxArrow->Image.Width(), 68);
}

TEST(SkinMenuGlyphStrip, FourGlyphsOnWhite)
{
    TBitmap glyphs = SkinMenuGlyphs();
    // Four 16 x 16 glyphs on white, in the order restore, maximize, minimize, close, drawn in
    // black.
    ASSERT_EQ(glyphs.Width(), 64);
    ASSERT_EQ(glyphs.Height(), 16);
    EXPECT_EQ(glyphs.Pixel(0, 0), clWhite);
    EXPECT_EQ(glyphs.Pixel(16 + 3, 3), 0);      // maximize: the window's corner
    EXPECT_EQ(glyphs.Pixel(16 + 7, 7), clWhite); // and its inside
    EXPECT_EQ(glyphs.Pixel(32 + 7, 12), 0);      // minimize: the bar
    EXPECT_EQ(glyphs.Pixel(32 + 7, 7), clWhite);
    EXPECT_EQ(glyphs.Pixel(48 + 4, 4), 0);       // close: both strokes
    EXPECT_EQ(glyphs.Pixel(48 + 11, 4), 0);
    EXPECT_EQ(glyphs.Pixel(0 + 13, 4), 0);       // restore: the back window shows
    EXPECT_EQ(glyphs.Pixel(0 + 6, 8), clWhite);  // but not inside the front one
}

TEST_F(SkinModel, TitleColourAndToolbarGradient)
{
    TBitmap top(30, 12);
    top.Fill(MakeColor(0, 0, 0));
    top.SetPixel(10, 2, MakeColor(255, 0, 0)); // x = 30 div 3, y = (12 div 2) div 3
    Load(TSkinFixture("[Colours]\nButtonFace=200,200,200\n[Personality]\nTop=t.bmp\nTopFrame=2\n").Image("t.bmp", top));
    EXPECT_EQ(M().Colours[scTitle], MakeColor(255, 0, 0));
    const TDataSkinObject& bar = *M().Toolbar;
    // The toolbar gradient is 10 x 40 with one frame.
    ASSERT_EQ(bar.Image.Width(), 10);
    ASSERT_EQ(bar.Image.Height(), 40);
    EXPECT_EQ(bar.Frame, 1);
    EXPECT_EQ(bar.Name, "Toolbar");
    // Its top is the button face blended with white at 150.
    EXPECT_EQ(bar.Image.Pixel(0, 0), Blend(MakeColor(200, 200, 200), clWhite, 150));
    // Pure red scores 255: bottom = Blend(red, white, (225 - 255) * 25 / 140 + 50 = 45).
    const TColor bottom = Blend(MakeColor(255, 0, 0), clWhite, 45);
    // The bottom pixel is the last of a 40-step gradient from that top colour to the bottom one.
    EXPECT_EQ(bar.Image.Pixel(9, 39), GradientTable(40, Blend(MakeColor(200, 200, 200), clWhite, 150), bottom).back());
}

TEST_F(SkinModel, TopBorderWithoutFramesCountsAsOne)
{
    TBitmap top(9, 9);
    top.Fill(MakeColor(1, 1, 1));
    top.SetPixel(3, 3, MakeColor(7, 7, 7));
    // TopFrame=0 counts as one frame: on a 9 x 9 image the title colour is read at x = 9 / 3 = 3,
    // y = (9 / 1) / 3 = 3.
    Load(TSkinFixture("[Personality]\nTop=t.bmp\nTopFrame=0\n").Image("t.bmp", top));
    EXPECT_EQ(M().Colours[scTitle], MakeColor(7, 7, 7));
}

TEST_F(SkinModel, SecondLoadRebuildsAndRemovesSlots)
{
    // The first load fills optional slots, a fourth caption button, a given track and a combo
    // arrow.
    Load(TSkinFixture("[Personality]\nTextShift=9\n[Scrollbar]\nImage=a.bmp\n[ComboButton]\nImage=a.bmp\n"
                      "[ButtonQ]\nAction=2\n[Track]\nImage=a.bmp\n")
             .Image("a.bmp", BandedImage(16, 8, 4)));
    ASSERT_TRUE(M().Scrollbar);
    const TDataSkinTitle* title = M().Title.get();
    const TDataSkinObject* arrow = M().ComboxArrow.get();
    const TBitmap arrowImage = arrow->Image;
    ASSERT_FALSE(arrowImage.Empty());
    EXPECT_EQ(M().SysButtons.size(), 4u);

    // The second skin names none of them.
    Load(TSkinFixture("[Colours]\nButtonFace=1,1,1\n"));
    // Optional slots from the first skin are removed.
    EXPECT_FALSE(M().Scrollbar);
    EXPECT_FALSE(M().ComboButton);
    EXPECT_EQ(M().SysButtons.size(), 3u);
    // The title object is reused, and its values return to defaults: TextShift 9 gives way to
    // LeftWidth 0.
    EXPECT_EQ(M().Title.get(), title); // refilled in place
    EXPECT_EQ(M().Title->LeftWidth, 0);
    EXPECT_EQ(M().ComboxArrow.get(), arrow);
    // The arrow object and image from the first skin stay, since the second skin has neither a
    // combo button nor a sunk edge to rebuild it from.
    EXPECT_EQ(M().ComboxArrow->Image, arrowImage); // neither rule replaces it
    // The track goes back to the built-in one.
    EXPECT_EQ(M().Track->Image, SkinBuiltinTrack(false));
    EXPECT_EQ(M().Colours[scButtonFace], MakeColor(1, 1, 1));
}

TEST(SkinModelLoad, OlderFormatReportsAndStaysUnloaded)
{
    TSkinDataCore data;
    std::string message;
    data.OnSkinMessage = [&](const std::string& m) { message = m; };
    // The container is refused as an older format; the message handler receives SOlderSkinFile and
    // the component stays not loaded.
    data.SetSkinBytes(TLzhEncoder::Encode(HandImage(12345, "a", {1}, {'x'}, 0)));
    EXPECT_FALSE(data.LoadSkinData());
    EXPECT_TRUE(data.NotLoaded());
    EXPECT_EQ(message, SOlderSkinFile);
}

// A packed fixture opened as a skin load opens it: container and description.
struct TOpenSkin {
    // The container reader and the description read from its first ".ini" entry.
    TSkinReader reader;
    TQuickIni ini;
    explicit TOpenSkin(const TSkinFixture& fixture)
    {
        EXPECT_TRUE(reader.LoadSkin(fixture.Pack()));
        TBytes text;
        std::string name;
        // If no ".ini" entry is found, text stays empty and so does the description.
        reader.FindEntry(".ini", text, name);
        ini.LoadFromStream(&text, 0);
    }
};

// The budget counts each entry once when it is decoded, however many keys
// name it, and again for every copy the model keeps (derived ones too); a
// load one pixel over it changes nothing.
TEST(SkinModelLoad, PixelBudgetCountsEntriesOnceAndEveryCopyKept)
{
    struct Case {
        const char* what;
        std::string ini;
        std::uint64_t pixels;
    } cases[] = {
        {"three keys, one entry (named in two cases)", "[Personality]\nLeft=a.bmp\nRight=a.bmp\nTop=A.bmp\n",
         100 + 3 * 100},
        {"combo button: image, mirrored second image and arrow", "[ComboButton]\nImage=a.bmp\n", 100 + 3 * 100},
        {"MDI strip cut into three buttons", "[MDICONTROLS]\nImage=mdi.bmp\n", 24 * 2 + 3 * (4 * 2 * 2)},
    };
    const TOpenSkin before(TSkinFixture("[TitlebarSkin]\nSkinName=Before\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSkinModel model;
        model.Load(before.ini, before.reader, 0);
        const TDataSkinBorder* top = model.Top.get();
        const TOpenSkin skin(TSkinFixture("[TitlebarSkin]\nSkinName=After\n" + c.ini)
                                 .Image("a.bmp", BandedImage(10, 10))
                                 .Image("mdi.bmp", BandedImage(24, 2, 12)));
        // One pixel under the need throws ESkinTooLarge and leaves the model as it was.
        EXPECT_THROW(model.Load(skin.ini, skin.reader, c.pixels - 1), ESkinTooLarge);
        EXPECT_EQ(model.SkinName, "Before");
        model.Load(skin.ini, skin.reader, c.pixels);
        EXPECT_EQ(model.SkinName, "After");
        // The top border object survives both the refused and the taken load.
        EXPECT_EQ(model.Top.get(), top);
    }
    // A header that claims more rows than the file holds is no picture at
    // all, as before: an empty image, not a load over budget.
    TBytes claim = OneBitBmp(8192, 8192);
    // Half the bytes of a header that claims 8192 x 8192.
    claim.resize(claim.size() / 2);
    const TOpenSkin cut(TSkinFixture("[Personality]\nLeft=cut.bmp\n").Raw("cut.bmp", claim));
    TSkinModel model;
    // The budget of 100 is far below 8192 x 8192, yet the load does not throw, since the image is
    // never decoded.
    model.Load(cut.ini, cut.reader, 100);
    EXPECT_TRUE(model.Left->Image.Empty());
}

// A skin whose geometry no real skin needs is refused whole, with one line
// naming the limit broken; at the limits it loads.
TEST(SkinModelLoad, GeometryBeyondItsLimitsIsRefused)
{
    const std::string border = std::to_string(kMaxSkinBorder), frames = std::to_string(kMaxSkinFrames),
                      side = std::to_string(kMaxCaptionButtonSide);
    const std::string anyFrames = "; an image may have 0 to " + frames;
    struct Case {
        const char* what;
        std::string ini;
        std::string problem; // empty: loads
    } cases[] = {
        {"left border one pixel too thick", "[Personality]\nLeft=wide151.bmp\n",
         "[Personality] Left: a border frame 151 pixels thick; a border may be at most " + border},
        {"two-frame caption one pixel too high", "[Personality]\nTop=high302.bmp\nTopFrame=2\n",
         "[Personality] Top: a border frame 151 pixels thick; a border may be at most " + border},
        {"borders at the limit", "[Personality]\nLeft=wide150.bmp\nRight=wide150.bmp\nTop=high300.bmp\nTopFrame=2\n", ""},
        {"border frames beyond the limit", "[Personality]\nTop=high300.bmp\nTopFrame=10000\n",
         "[Personality] TopFrame: 10000 frames" + anyFrames},
        {"negative border frames", "[Personality]\nBottom=high300.bmp\nBottomFrame=-2\n",
         "[Personality] BottomFrame: -2 frames" + anyFrames},
        {"caption button of 10000 frames", "[BUTTON1]\nButtonImage=button.bmp\nframe=10000\n",
         "[BUTTON1] frame: 10000 frames" + anyFrames},
        {"caption button frame too wide", "[BUTTON1]\nButtonImage=button.bmp\nframe=3\n",
         "[BUTTON1] ButtonImage: a frame of 101 x 20 pixels; a caption button may be at most " + side + " x " + side},
        {"caption button at the limits", "[BUTTON1]\nButtonImage=button.bmp\nframe=" + frames + "\n", ""},
        {"MDI strip of wide buttons", "[MDICONTROLS]\nImage=mdi.bmp\n",
         "[MDICONTROLS] Image: a frame of 101 x 4 pixels; a caption button may be at most " + side + " x " + side},
        {"thumb frames", "[HorzScrollThumb]\nImage=wide150.bmp\nFrameCount=33\n",
         "[HorzScrollThumb] Frame: 33 frames" + anyFrames},
        {"check box frames", "[Buttons]\nCheckButton=wide150.bmp\nCheckButtonFrame=40\n",
         "[Buttons] CheckButtonFrame: 40 frames" + anyFrames},
    };
    // kMaxSkinFrames frames, each kMaxCaptionButtonSide square, is the largest caption button
    // allowed.
    const TBitmap largestButton = BandedImage(kMaxCaptionButtonSide * kMaxSkinFrames, kMaxCaptionButtonSide);
    const TOpenSkin before(TSkinFixture("[TitlebarSkin]\nSkinName=Before\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSkinModel model;
        model.Load(before.ini, before.reader, kSkinPixelBudget);
        const TOpenSkin skin(TSkinFixture("[TitlebarSkin]\nSkinName=After\n" + c.ini)
                                 .Image("wide150.bmp", BandedImage(150, 4))
                                 .Image("wide151.bmp", BandedImage(151, 4))
                                 .Image("high300.bmp", BandedImage(4, 300))
                                 .Image("high302.bmp", BandedImage(4, 302))
                                 .Image("mdi.bmp", BandedImage(12 * 101, 4))
                                 .Image("button.bmp", c.problem.empty() ? largestButton : BandedImage(303, 20)));
        std::vector<std::string> told;
        TSkinLoadRules rules;
        // The caption rule is switched off, so skins without a caption image can reach the
        // geometry checks.
        rules.NeedCaption = false;
        // Every limit broken is reported here as one line.
        rules.OnLimit = [&](const std::string& line) { told.push_back(line); };
        if (c.problem.empty()) {
            EXPECT_NO_THROW(model.Load(skin.ini, skin.reader, rules));
            EXPECT_EQ(model.SkinName, "After");
            EXPECT_TRUE(told.empty());
            continue;
        }
        EXPECT_THROW(model.Load(skin.ini, skin.reader, rules), ESkinGeometry);
        EXPECT_EQ(model.SkinName, "Before");
        // Exactly one line, naming the first limit broken.
        EXPECT_EQ(told, std::vector<std::string>{c.problem});
    }
}

// The program's own load refuses such a skin like any other it cannot use.
TEST(SkinModelLoad, ProgramLoadRefusesAbsurdBorders)
{
    TSkinDataCore data;
    // A left border 8000 pixels thick makes LoadSkinData fail, though the skin has a caption
    // image.
    data.SetSkinBytes(TSkinFixture("[Personality]\nTop=top.bmp\nLeft=left.bmp\n")
                          .Image("top.bmp", BandedImage(40, 30))
                          .Image("left.bmp", BandedImage(8000, 4))
                          .Pack());
    EXPECT_FALSE(data.LoadSkinData());
    EXPECT_TRUE(data.NotLoaded());
}

TEST(SkinModelLoad, WithoutDescriptionEveryValueIsDefault)
{
    TSkinDataCore data;
    TSkinReader reader;
    TQuickIni ini;
    ASSERT_TRUE(OpenSkinFile(PackSkin({{"a.bmp", BandedImage(2, 2).SaveToBmp()}}, 70000), reader, ini));
    // The container has no ".ini" entry, so the description has no lines.
    EXPECT_TRUE(ini.Lines().empty());
    // A model loads from an empty description, with every value at its default.
    data.LoadSkinModel(ini, reader);
    EXPECT_FALSE(data.NotLoaded());
    EXPECT_EQ(data.Model.Colours[scButtonFace], SysColour(15));
    // 14 is the title font height when no [Fonts] section is given.
    EXPECT_EQ(data.Model.Title->FontHeight, 14);
}

// The combo box is composed frame by frame from the sunk edge, the button
// and the arrow glyph: each frame of the three is the same state, in the
// push button's order (normal, pressed, disabled, mouse over).
TEST(ShippedSkinModel, ComboStatesAgreeAcrossEdgeButtonAndArrow)
{
    TSkinDataCore data;
    ASSERT_TRUE(LoadShippedSkin(data)) << ShippedSkinPath();
    const TSkinModel& m = data.Model;
    ASSERT_TRUE(m.SunkEdge && m.ComboButton && m.ExtraImages);
    const TBitmap& combo = m.ComboButton->Image; // the composite: sunk edge, button at the right
    const TBitmap& push = m.Buttons->Image;
    const TBitmap& arrows = m.ExtraImages->Image;
    const int frames = m.SunkEdge->Frame;
    // cell, pushFrame and arrowFrame are the widths of one frame in each image.
    const int cell = combo.Width() / frames, pushFrame = push.Width() / m.Buttons->Frame;
    const int arrowFrame = arrows.Width() / m.ExtraImages->Frame;
    // The colour of the first pixel in the frame that is not magenta, scanning row by row, or
    // magenta if the frame has none.
    auto glyph = [&](int frame) {
        for (int y = 0; y < arrows.Height(); ++y)
            for (int x = frame * arrowFrame; x < (frame + 1) * arrowFrame; ++x)
                if (arrows.Pixel(x, y) != clMagenta)
                    return arrows.Pixel(x, y);
        return clMagenta;
    };
    constexpr int kDisabled = 2;
    for (int i = 0; i < frames; ++i) {
        SCOPED_TRACE(i + 1);
        // The push button's colour at the left edge of frame i, in its middle row.
        const TColor pushOutline = push.Pixel(i * pushFrame, push.Height() / 2);
        EXPECT_EQ(combo.Pixel(i * cell, combo.Height() / 2), pushOutline);            // sunk edge, left side
        EXPECT_EQ(combo.Pixel((i + 1) * cell - 1, combo.Height() / 2), pushOutline);  // button, right side
        // Only the disabled frame's glyph differs in colour from the normal one.
        EXPECT_EQ(glyph(i) != glyph(0), i == kDisabled);
    }
}

TEST(ShippedSkinModel, EverySlotIsFilled)
{
    TSkinDataCore data;
    ASSERT_TRUE(LoadShippedSkin(data)) << ShippedSkinPath();
    const TSkinModel& m = data.Model;
    EXPECT_EQ(m.SkinName, "Orlent Slate");
    // The eight images every skin slot set must carry in the shipped skin.
    for (const TBitmap* image : {&m.Title->Image, &m.Buttons->Image, &m.Buttons->CheckImage, &m.Buttons->RadioImage,
                                 &m.Left->Image, &m.Right->Image, &m.Top->Image, &m.Bottom->Image})
        EXPECT_FALSE(image->Empty());
    const TDataSkinObject* slots[] = {
        m.Progress.get(), m.ProgressChunk.get(), m.MenuBar.get(), m.GroupBoxEdge.get(), m.GroupBox.get(),
        m.Tabs.get(), m.StatusBarEdges.get(), m.TabPane.get(), m.ToolBars.get(), m.ComboButton.get(),
        m.SunkEdge.get(), m.ExtraImages.get(), m.Headerbar.get(), m.MenuItem.get(), m.MenuBackground.get(),
        m.Scrollbar.get(), m.HorzScroll.get(), m.VertScroll.get(), m.HorzScrollThumb.get(),
        m.VertScrollThumb.get(), m.TrackbarThumbHorz.get(), m.TrackbarThumbVert.get(), m.TrackbarThumbLeft.get(),
        m.TrackbarThumbRight.get(), m.TrackbarThumbUp.get(), m.TrackbarThumbDown.get(), m.UpDownHorz.get(),
        m.UpDownVert.get(), m.Track.get(), m.TrackVert.get(), m.ComboxArrow.get(), m.Toolbar.get()};
    for (const TDataSkinObject* slot : slots) {
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(slot->Image.Empty()) << slot->Name;
        EXPECT_GT(slot->Frame, 0) << slot->Name;
    }
    // These slots are given by the shipped skin, not left to system defaults.
    for (int slot : {scWindowText, scButtonFace, scButtonText, scHilight, scMenubar, scMenu, scScrollbar})
        EXPECT_TRUE(m.ColourGiven[static_cast<std::size_t>(slot)]) << slot;
    EXPECT_EQ(m.Colours[scButtonFace], MakeColor(240, 242, 245));
    EXPECT_EQ(m.Title->ActiveText, MakeColor(255, 255, 255));
    EXPECT_EQ(m.Left->Margins(), (TRect{0, 30, 0, 6}));
    EXPECT_EQ(m.ComboButton->Style, 2);
    EXPECT_EQ(m.ComboxArrow->Frame, 4);
    // Close, maximize, restore, minimize, icon, then the three MDI buttons with images.
    ASSERT_EQ(m.SysButtons.size(), 8u);
    EXPECT_EQ(m.SysButtons[0]->Name, "BUTTON.CLOSE");
    EXPECT_EQ(m.SysButtons[0]->Frame, 4);
    // The icon button has no image of its own.
    EXPECT_TRUE(m.SysButtons[4]->Image.Empty());
    // The three MDI buttons each have an image.
    for (std::size_t k = 5; k < 8; ++k)
        EXPECT_FALSE(m.SysButtons[k]->Image.Empty());
    // The title colour is sampled at a third of the top image's width and a third of half its
    // height.
    EXPECT_EQ(m.Colours[scTitle], m.Top->Image.Pixel(m.Top->Image.Width() / 3, m.Top->Image.Height() / 2 / 3));
}

} // namespace
