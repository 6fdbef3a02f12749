// Keeping a rectangle within an area: the rule that places the main window
// on the screen's work area.
#include "base/Geometry.h"

#include <gtest/gtest.h>

using namespace orlent;

namespace {

TEST(KeepWithin, MovesIntoTheAreaWithoutResizing)
{
    const TRect area{0, 0, 1280, 994};  // a work area above a taskbar
    struct Case {
        TRect in, want;
    };
    const Case cases[] = {
        {{100, 100, 160, 120}, {100, 100, 160, 120}},      // inside: stays
        {{1250, 500, 1310, 520}, {1220, 500, 1280, 520}},  // past the right edge
        {{600, 985, 660, 1005}, {600, 974, 660, 994}},     // past the bottom, above the taskbar
        {{1270, 990, 1330, 1010}, {1220, 974, 1280, 994}}, // both
        {{-30, -5, 30, 15}, {0, 0, 60, 20}},               // a monitor to the left begins at 0
        {{1000, 10, 2600, 30}, {0, 10, 1600, 30}},         // wider than the area: its left edge shows
        {{200, 900, 400, 2100}, {200, 0, 400, 1200}},      // taller: its top edge shows
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepWithin(c.in, area), c.want);
    EXPECT_EQ(KeepWithin({-1500, 0, -1440, 20}, {-1920, 0, 0, 1080}), (TRect{-1500, 0, -1440, 20}));
}

// The main window at its designed place (475, 235): where the screen holds it
// nothing moves; on a small screen, or drawn larger at 144 dpi, it moves the
// least that brings it in; larger than the screen, its caption stays in view.
TEST(KeepWithin, PlacesTheMainWindowOnTheWorkArea)
{
    struct Case {
        const char* screen;
        TRect work, window, want;
    } cases[] = {
        {"1280 x 1024, 96 dpi", {0, 0, 1280, 994}, {475, 235, 899, 621}, {475, 235, 899, 621}},
        {"1280 x 1024, 144 dpi", {0, 0, 1280, 994}, {475, 235, 1086, 785}, {475, 235, 1086, 785}},
        {"800 x 600, 96 dpi", {0, 0, 800, 570}, {475, 235, 899, 621}, {376, 184, 800, 570}},
        {"800 x 600, 144 dpi", {0, 0, 800, 570}, {475, 235, 1086, 785}, {189, 20, 800, 570}},
        {"640 x 480, 144 dpi", {0, 0, 640, 450}, {475, 235, 1086, 785}, {29, 0, 640, 550}},
        {"second monitor on the left", {-1024, 0, 0, 738}, {-600, 235, -176, 621}, {-600, 235, -176, 621}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepWithin(c.window, c.work), c.want) << c.screen;
}

} // namespace
