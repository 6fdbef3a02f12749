// The skin preview sheet: its frames are the frame painter's composition cut
// to the window outline, and every part a skin author needs is on it.
#include "tests/skin/SkinFixture.h"

#include "skin/geometry/FrameCompose.h"
#include "skin/paint/preview/PreviewText.h"
#include "skin/paint/controls/SkinButton.h"
#include "skin/model/SkinFrameModel.h"
#include "skin/paint/preview/SkinPreview.h"
#include "skin/geometry/SkinRegion.h"
#include "skin/paint/caption/WinSysButton.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orlent;
using namespace orlent::test;

namespace {

const TDataSkinSysButton* CloseButton(const TSkinModel& model)
{
    for (const auto& b : model.SysButtons)
        if (b->Action == kActClose)
            return b.get();
    return nullptr;
}

// Panel pixels against a picture of the panel's size.
int CountDifferences(const TBitmap& sheet, const TRect& at, const TBitmap& want, int rows)
{
    int differ = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < want.Width(); ++x)
            differ += sheet.Pixel(at.Left + x, at.Top + y) != want.Pixel(x, y);
    return differ;
}

// The caption strip of both main-window panels, pixel for pixel: the frame
// composition the frame tests check (border pieces, Top piece, caption text
// in the title colour) with the close button drawn in the frame the caption
// shows for that state, inside the outline of the shipped frame and the
// sheet's colour outside it (the rounded corners).
TEST(SkinPreview, CaptionStripIsTheFrameCompositionInsideTheOutline)
{
    TSkinDataCore data;
    ASSERT_TRUE(LoadShippedSkin(data)) << ShippedSkinPath();
    const TSkinModel& m = data.Model;
    TPreviewTextDevice device;
    const TSkinPreview preview = ComposeSkinPreview(m, device);
    const TDataSkinSysButton* close = CloseButton(m);
    ASSERT_NE(close, nullptr);
    const TBorderPieces pieces = BorderPiecesOf(m);

    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        const TPreviewPanel* panel = preview.Find(active ? "main active" : "main inactive");
        ASSERT_NE(panel, nullptr);
        const TFrameLook look = FrameLookOf(m, pieces, 1, active);
        const TFrameMetrics& metrics = look.Metrics;
        const int width = kPreviewMainClientWidth + metrics.LeftWidth + metrics.RightWidth;
        const int height = kPreviewMainClientHeight + metrics.CaptionHeight + metrics.BottomHeight;
        ASSERT_EQ(panel->Rect, (TRect{panel->Rect.Left, panel->Rect.Top, panel->Rect.Left + width,
                                      panel->Rect.Top + height}));

        TBitmap want(width, height);
        want.Fill(look.Background);
        const TCaptionLayout caption = PaintFrame(want, look, L"  Orlent2.1", device);
        const TSysButtonFields fields = SysButtonFields(*close);
        TButtonPlace place;
        place.WindowWidth = width;
        place.CaptionText = caption.TextRect;
        place.Metrics = metrics;
        const TRect button = PlaceCaptionButton(fields, place);
        DrawCaptionButton(want, button, close->Image, ButtonFrameCount(fields), StripButtonFrame(fields, true, active));
        const TRegionRects outline = BuildFrameRegion(pieces, metrics, width, height, 1, active);
        int cut = 0;
        int titlePixels = 0;
        for (int y = 0; y < metrics.CaptionHeight; ++y)
            for (int x = 0; x < width; ++x) {
                const bool inside = RegionContains(outline, x, y);
                cut += !inside;
                const TColor got = preview.Sheet.Pixel(panel->Rect.Left + x, panel->Rect.Top + y);
                ASSERT_EQ(got, inside ? want.Pixel(x, y) : kPreviewSheetColour) << x << "," << y;
                titlePixels += got == (active ? look.TitleTextActive : look.TitleTextNoActive) &&
                               x >= caption.TextRect.Left && x < caption.TextRect.Right;
            }
        EXPECT_GT(cut, 0) << "the shipped caption has cut corners";
        EXPECT_GT(titlePixels, 20) << "the caption text is drawn";
        int cutInAll = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                cutInAll += !RegionContains(outline, x, y);
        EXPECT_EQ(CountDifferences(preview.Sheet, panel->Rect, want, height), cutInAll)
            << "below the caption too only the outline differs";
    }
}

// Every part is on the sheet, inside it and apart from the others; each of
// the states a skin gives a part of its own image shows differently, and the
// edit border has the shadow line outside the white ones.
TEST(SkinPreview, ShowsEveryPartInEachStateWithoutOverlap)
{
    TSkinDataCore data;
    ASSERT_TRUE(LoadShippedSkin(data)) << ShippedSkinPath();
    TPreviewTextDevice device;
    const TSkinPreview preview = ComposeSkinPreview(data.Model, device);
    const char* parts[] = {"main active", "main inactive", "caption close 1", "caption close 2", "caption close 3",
                           "caption close 4", "caption minimize 1", "button 1", "button 2", "button 3", "button 4",
                           "button 5", "edit", "menu normal", "menu selected", "message box"};
    for (const char* name : parts)
        EXPECT_NE(preview.Find(name), nullptr) << name;

    const TRect sheet{0, 0, preview.Sheet.Width(), preview.Sheet.Height()};
    for (std::size_t i = 0; i < preview.Panels.size(); ++i) {
        const TRect& a = preview.Panels[i].Rect;
        EXPECT_TRUE(a.Width() > 0 && a.Height() > 0 && a.Left >= 0 && a.Top >= 0 && a.Right <= sheet.Right &&
                    a.Bottom <= sheet.Bottom)
            << preview.Panels[i].Name;
        for (std::size_t j = i + 1; j < preview.Panels.size(); ++j) {
            const TRect& b = preview.Panels[j].Rect;
            EXPECT_TRUE(a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top)
                << preview.Panels[i].Name << " overlaps " << preview.Panels[j].Name;
        }
    }

    auto picture = [&](const char* name) {
        const TPreviewPanel* p = preview.Find(name);
        TBitmap b(p ? p->Rect.Width() : 0, p ? p->Rect.Height() : 0);
        if (p)
            CopyRect(b, 0, 0, preview.Sheet, p->Rect);
        return b;
    };
    const std::vector<std::vector<const char*>> distinct = {
        {"button 1", "button 2", "button 3", "button 4", "button 5"},
        {"caption close 1", "caption close 2", "caption close 3"},
        {"menu normal", "menu selected"},
        {"main active", "main inactive"},
    };
    for (const auto& group : distinct)
        for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t j = i + 1; j < group.size(); ++j)
                EXPECT_NE(picture(group[i]), picture(group[j])) << group[i] << " and " << group[j];

    const TBitmap edit = picture("edit");
    ASSERT_EQ(edit.Width(), kPreviewEditWidth);
    EXPECT_EQ(edit.Pixel(0, 10), ResolveColour(data.Model.Colour(scButtonShadow)));
    EXPECT_EQ(edit.Pixel(1, 10), clWhite);
    EXPECT_EQ(edit.Pixel(2, 10), clWhite);
}

// A skin with nothing but its caption image still gives a sheet (flat
// buttons and items, frames only as wide as that image makes them); a skin
// the program would not load, for want of a caption image or because the
// bytes are no skin, gives none.
TEST(SkinPreview, BareSkinGivesASheetAndUnloadableSkinsNone)
{
    std::vector<std::uint8_t> bmp;
    const auto captionOnly =
        TSkinFixture("[Personality]\nTop=top.bmp\n").Image("top.bmp", BandedImage(30, 20)).Pack();
    EXPECT_TRUE(RenderSkinPreview(captionOnly, bmp));
    TBitmap sheet;
    ASSERT_TRUE(sheet.LoadFromBmp(bmp));
    EXPECT_GT(sheet.Width(), kPreviewMainClientWidth);

    EXPECT_FALSE(RenderSkinPreview(TSkinFixture("[Personality]\n").Pack(), bmp));
    EXPECT_TRUE(bmp.empty());
    const std::uint8_t noise[] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    EXPECT_FALSE(RenderSkinPreview(noise, bmp));
    EXPECT_TRUE(bmp.empty());
}

} // namespace
