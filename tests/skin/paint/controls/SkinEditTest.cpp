// The skinned edit box's border on plain bitmaps.
#include "skin/paint/controls/SkinEdit.h"

#include <gtest/gtest.h>

using namespace orlent;

namespace {

TEST(EditBorder, OneShadowLineAndTwoWhiteLinesInside)
{
    const TColor shadow = MakeColor(170, 177, 187), inside = MakeColor(1, 2, 3);
    TBitmap box(121, 21);
    box.Fill(inside);
    DrawEditBorder(box, shadow);
    for (auto [x, y] : {std::pair{0, 0}, {120, 20}, {60, 0}, {0, 10}, {120, 10}, {60, 20}})
        EXPECT_EQ(box.Pixel(x, y), shadow) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 1}, {119, 19}, {2, 2}, {118, 18}, {60, 1}, {60, 2}, {1, 10}, {2, 10}, {119, 10}})
        EXPECT_EQ(box.Pixel(x, y), clWhite) << x << "," << y;
    // The text area stays the control's.
    for (auto [x, y] : {std::pair{3, 3}, {117, 17}, {60, 10}})
        EXPECT_EQ(box.Pixel(x, y), inside) << x << "," << y;
}

TEST(EditBorder, TinyBoxesDrawWhatFits)
{
    TBitmap box(4, 3);
    box.Fill(MakeColor(9, 9, 9));
    DrawEditBorder(box, MakeColor(1, 1, 1));
    EXPECT_EQ(box.Pixel(0, 0), MakeColor(1, 1, 1));
    EXPECT_EQ(box.Pixel(1, 1), clWhite);
    EXPECT_EQ(box.Pixel(2, 1), clWhite);
    const TEditBorder lines = EditBorderLines(4, 3, MakeColor(1, 1, 1));
    EXPECT_EQ(lines[2].Rect, (TRect{2, 2, 2, 1})); // empty: nothing drawn for it
    TBitmap empty;
    DrawEditBorder(empty, 0);
}

TEST(EditBorder, BorderlessAndPrintedBoxes)
{
    struct Row {
        int ww, wh, cw, ch;
        bool border, printed;
    };
    const Row rows[] = {
        {121, 21, 117, 17, true, true},  // sunken edge of 2 px
        {121, 21, 121, 21, false, false}, // no border at all
        {121, 21, 121, 17, false, false}, // as wide as the window
        {121, 21, 117, 21, false, false}, // as high as the window
        {121, 21, 120, 20, true, false},  // a 1 px border is framed but not printed
        {121, 21, 119, 19, true, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(EditHasBorder(r.ww, r.wh, r.cw, r.ch), r.border) << &r - rows;
        EXPECT_EQ(EditPrintFramed(r.ww, r.wh, r.cw, r.ch), r.printed) << &r - rows;
    }
}

} // namespace
