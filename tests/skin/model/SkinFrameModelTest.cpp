// The skin model's border pieces and title handed to the frame geometry: each
// field lands where the geometry expects it, and the shipped skin composes a
// whole frame around the main window's client.
#include "tests/skin/SkinFixture.h"

#include "skin/model/SkinFrameModel.h"
#include "skin/model/SkinPlatform.h"
#include "skin/geometry/SkinRegion.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orlent;
using namespace orlent::test;

namespace {

// Distinct values per key, so a field taken from the wrong key shows.
constexpr const char* kMappingSkin =
    "[Personality]\n"
    "Left=l.bmp\nLeftTopHeight=11\nLeftBotHeight=12\nLeftFrame=2\nLeftStretch=1\nLeftTrans=0\n"
    "Right=l.bmp\nRightTopHeight=13\nRightBotHeight=14\nRightFrame=1\nRightStretch=0\nRightTrans=1\n"
    "Top=l.bmp\nTopTopHeight=15\nTopBotHeight=16\nTopFrame=3\nTopStretch=2\nTopTrans=1\n"
    "Bottom=l.bmp\nBottomTopHeight=17\nBottomBotHeight=18\nBottomFrame=4\nBottomStretch=0\nBottomTrans=0\n"
    "TextBack=l.bmp\nTextShift=21\nTextShiftVert=22\nTextRightClip=23\nTextAlignment=2\n"
    "TXTBackleft=24\nTXTBackRight=25\n";

struct TPieceCase {
    TBorderSide side;
    int frame, stretch, trans, topHeight, botHeight;
};

TEST(SkinFrameModel, BorderFieldsAndTitleLandWhereTheGeometryReadsThem)
{
    TSkinDataCore data;
    ASSERT_TRUE(LoadFixture(data, TSkinFixture(kMappingSkin).Image("l.bmp", BandedImage(40, 40, 4))));
    const TBorderPieces pieces = BorderPiecesOf(data.Model);
    // Stretch keeps the skin's sense (1 stretches, 2 is read as 1); the
    // horizontal pieces take their end margins from the left/right fields.
    const TPieceCase cases[] = {
        {TBorderSide::bsLeft, 2, 1, 0, 11, 12},
        {TBorderSide::bsRight, 1, 0, 1, 13, 14},
        {TBorderSide::bsTop, 3, 1, 1, 15, 16},
        {TBorderSide::bsBottom, 4, 0, 0, 17, 18},
    };
    for (const TPieceCase& c : cases) {
        const TBorderPiece& p = pieces[c.side];
        SCOPED_TRACE(static_cast<int>(c.side));
        EXPECT_EQ(p.Frame, c.frame);
        EXPECT_EQ(p.Stretch, c.stretch);
        EXPECT_EQ(p.Trans, c.trans);
        EXPECT_EQ(p.TopHeight, c.topHeight);
        EXPECT_EQ(p.BotHeight, c.botHeight);
    }
    const TSkinModel& m = data.Model;
    EXPECT_EQ(pieces.Left.Image, &m.Left->Image);
    EXPECT_EQ(pieces.Right.Image, &m.Right->Image);
    EXPECT_EQ(pieces.Top.Image, &m.Top->Image);
    EXPECT_EQ(pieces.Bottom.Image, &m.Bottom->Image);
    EXPECT_FALSE(BorderPieceSlice(TBorderSide::bsTop, pieces.Top, true).Tile);
    EXPECT_TRUE(BorderPieceSlice(TBorderSide::bsRight, pieces.Right, true).Tile);

    const TCaptionTitle title = CaptionTitleOf(*data.Model.Title);
    EXPECT_EQ(title.TextShift, 21);
    EXPECT_EQ(title.TextShiftVert, 22);
    EXPECT_EQ(title.TextRightClip, 23);
    EXPECT_EQ(title.TextAlignment, 2);
    EXPECT_EQ(title.TXTBackleft, 24);
    EXPECT_EQ(title.TXTBackRight, 25);
    EXPECT_EQ(title.TextBack, &data.Model.Title->Image);
}

// Measures 7 pixels a character and draws nothing.
class QuietDevice : public TCaptionTextDevice {
public:
    TTextSize MeasureText(std::wstring_view text) override { return {7 * static_cast<int>(text.size()), 14}; }
    void PaintText(TBitmap&, const TRect&, std::wstring_view, TColor, unsigned) override {}
};

// Measures like QuietDevice and fills each text rectangle solid: the test
// sees the whole area the title may cover.
class BlockDevice : public QuietDevice {
public:
    void PaintText(TBitmap& target, const TRect& rect, std::wstring_view, TColor colour, unsigned) override
    {
        for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, target.Height()); ++y)
            for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, target.Width()); ++x)
                target.SetPixel(x, y, colour);
    }
};

// The shipped caption with its title, against the same frame without text
// background and text: outside the text itself not one pixel differs, so
// the outline and highlight rows run on under the title and the rounded
// corners stay cut; and the text clears the window icon on the main window
// and the left border on a dialog frame (which has no icon).
TEST(SkinFrameModel, ShippedTitleLeavesOutlineCornersAndIconIntact)
{
    TSkinDataCore data;
    ASSERT_TRUE(LoadShippedSkin(data)) << ShippedSkinPath();
    const TSkinModel& m = data.Model;
    const TBorderPieces pieces = BorderPiecesOf(m);
    const auto icon = std::find_if(m.SysButtons.begin(), m.SysButtons.end(), [](const auto& b) { return b->Action == 3; });
    ASSERT_NE(icon, m.SysButtons.end());
    const int iconRight = (*icon)->Xcoord + SkinSystemMetric(kSmCxSmIcon);
    const struct {
        const char* what;
        int borderKind, clientWidth, clientHeight;
    } cases[] = {{"main window", 0, 410, 352}, {"dialog", kBorderDialog, 260, 110}};
    for (const auto& c : cases) {
        for (bool active : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (active ? " active" : " inactive"));
            const TFrameLook look = FrameLookOf(m, pieces, c.borderKind, active);
            ASSERT_FALSE(look.Title.TextBack->Empty());
            const int width = c.clientWidth + look.Metrics.LeftWidth + look.Metrics.RightWidth;
            const int height = c.clientHeight + look.Metrics.CaptionHeight + look.Metrics.BottomHeight;
            TBitmap bare(width, height), titled(width, height);
            bare.Fill(look.Background);
            titled.Fill(look.Background);
            TFrameLook noTitle = look;
            noTitle.Title.TextBack = nullptr;
            QuietDevice quiet;
            BlockDevice block;
            PaintFrame(bare, noTitle, L"Orlent", quiet);
            const TRect text = PaintFrame(titled, look, L"Orlent", block).DrawRect;

            auto InText = [&text](int x, int y) { return x >= text.Left && x < text.Right && y >= text.Top && y < text.Bottom; };
            EXPECT_GE(text.Left, look.Metrics.LeftWidth);
            if (c.borderKind != kBorderDialog) {
                EXPECT_GE(text.Left, iconRight);
            }
            EXPECT_GT(text.Top, 1); // below the outline and highlight rows
            EXPECT_LE(text.Bottom, look.Metrics.CaptionHeight);
            int differing = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (!InText(x, y) && titled.Pixel(x, y) != bare.Pixel(x, y) && differing++ == 0)
                        ADD_FAILURE() << "first difference at (" << x << ", " << y << ")";
            EXPECT_EQ(differing, 0);
            EXPECT_EQ(titled.Pixel(0, 0), clMagenta);
        }
    }
}

TEST(SkinFrameModel, ShippedSkinFramesTheMainWindowClient)
{
    TSkinDataCore data;
    ASSERT_TRUE(LoadShippedSkin(data)) << ShippedSkinPath();
    const TSkinModel& m = data.Model;

    const TBorderPieces pieces = BorderPiecesOf(m);
    const TFrameLook look = FrameLookOf(m, pieces, 0, true);
    const TFrameMetrics& metrics = look.Metrics;
    // The caption strip is one frame of the Top piece, its frames stacked.
    EXPECT_EQ(metrics.CaptionHeight, m.Top->Image.Height() / m.Top->Frame);
    EXPECT_GT(metrics.CaptionHeight, 0);
    const int width = 410 + metrics.LeftWidth + metrics.RightWidth;
    const int height = 352 + metrics.CaptionHeight + metrics.BottomHeight;
    EXPECT_EQ(ClientRect(metrics, width, height),
              (TRect{metrics.LeftWidth, metrics.CaptionHeight, 410 + metrics.LeftWidth, 352 + metrics.CaptionHeight}));
    for (TBorderSide side : {TBorderSide::bsLeft, TBorderSide::bsRight, TBorderSide::bsTop, TBorderSide::bsBottom}) {
        const TRect r = BorderPieceRect(side, metrics, width, height);
        EXPECT_GT(r.Width(), 0) << static_cast<int>(side);
        EXPECT_GT(r.Height(), 0) << static_cast<int>(side);
    }

    TBitmap window(width, height);
    window.Fill(look.Background);
    QuietDevice device;
    const TCaptionLayout caption = PaintFrame(window, look, L"Orlent", device);
    // Left-aligned text starts the title's shift into the caption piece.
    EXPECT_EQ(caption.TextRect.Left, metrics.LeftWidth + m.Title->LeftWidth);

    // The side pieces keep their top end unscaled: the window's top-left
    // corner is the Left image's rounded, transparent corner, and the outline
    // leaves it out while it keeps the client.
    ASSERT_EQ(m.Left->Image.Pixel(0, 0), clMagenta);
    EXPECT_EQ(window.Pixel(0, 0), clMagenta);
    EXPECT_EQ(window.Pixel(width - 1, 0), clMagenta);
    for (int y = 0; y < m.Left->TopHeight; ++y)
        EXPECT_EQ(window.Pixel(1, y), m.Left->Image.Pixel(1, y)) << y;
    const TRegionRects outline = BuildFrameRegion(pieces, metrics, width, height, 0, true);
    EXPECT_FALSE(RegionContains(outline, 0, 0));
    EXPECT_FALSE(RegionContains(outline, width - 1, 0));
    EXPECT_TRUE(RegionContains(outline, width / 2, height / 2));
    EXPECT_TRUE(RegionContains(outline, width / 2, 0));
}

// A frame paint copies parts, never a whole-window bitmap; laid on the
// window's background they give the whole-window picture, pixel for pixel,
// in every look, and the caption buttons and menu bar land where they would.
TEST(SkinFrameModel, FramePartsGiveTheWholeWindowPicture)
{
    TSkinDataCore data;
    ASSERT_TRUE(LoadShippedSkin(data)) << ShippedSkinPath();
    const TBorderPieces pieces = BorderPiecesOf(data.Model);
    QuietDevice device;
    TFrameHooks hooks;
    hooks.DrawCaptionButtons = [](TBitmap& strip, const TCaptionLayout& caption) {
        strip.SetPixel(caption.TextRect.Right + 2, 5, MakeColor(1, 2, 3));
    };
    hooks.DrawMenuBar = [](TBitmap& window, const TRect& band) {
        if (band.Height() > 1)
            window.SetPixel(band.Left + 3, band.Top + 1, MakeColor(4, 5, 6));
    };
    struct Case {
        bool active;
        bool minimized;
        int menuBar;
        int width, height;
    };
    for (const Case c : {Case{true, false, 0, 418, 386}, Case{false, false, 0, 418, 386},
                         Case{true, false, 19, 300, 200}, Case{false, true, 0, 160, 30},
                         Case{true, false, 0, 1280, 1024}}) {
        TFrameLook look = FrameLookOf(data.Model, pieces, 0, c.active);
        look.Minimized = c.minimized;
        look.Metrics.MenuBarHeight = c.menuBar;
        TBitmap whole(c.width, c.height);
        whole.Fill(look.Background);
        const TCaptionLayout wholeCaption = PaintFrame(whole, look, L"Orlent", device, hooks);

        const TFrameParts parts = ComposeFrameParts(look, c.width, c.height, L"Orlent", device, hooks);
        TBitmap laid(c.width, c.height);
        laid.Fill(look.Background);
        for (const TFramePart& part : parts.Parts) {
            EXPECT_LE(part.Image.Width() * part.Image.Height(), c.width * std::max(look.Metrics.CaptionHeight, 60))
                << "no part is a whole-window bitmap";
            CopyRect(laid, part.X, part.Y, part.Image, {0, 0, part.Image.Width(), part.Image.Height()});
        }
        EXPECT_TRUE(laid == whole) << c.width << "x" << c.height << " active " << c.active << " minimized "
                                   << c.minimized;
        EXPECT_EQ(parts.Caption.TextRect, wholeCaption.TextRect);
    }
}

} // namespace
