// The engine's system menu on plain values: the old platform's fixed list,
// the mirror of the real menu greyed as the system greys it, and the menu
// commands passed on as system commands.
#include "skin/paint/caption/SystemMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orlent;

namespace {

constexpr unsigned kAllBoxes = kCbMaximize | kCbMinimize | kCbSysMenu;

// With every box, OldSystemMenu is expected to return five entries in a fixed order. The separator
// is "-" with Tag 100 and image -1. Only Close carries a shortcut.
TEST(SystemMenuEntries, FixedListOfTheOldPlatform)
{
    const auto full = OldSystemMenu(kAllBoxes);
    const std::vector<TSysMenuEntry> want{
        {L" Restore ", 0, 0, true, false, L""},  {L" Maximize ", 1, 1, true, false, L""},
        {L" Minimize ", 2, 2, true, false, L""}, {L"-", 100, -1, true, false, L""},
        {L" Close ", 3, 3, true, false, L"ALT+F4"},
    };
    EXPECT_EQ(full, want);
    // With only the system-menu box, the Maximize and Minimize entries drop out, leaving Restore,
    // the separator and Close in that order.
    const auto bare = OldSystemMenu(kCbSysMenu);
    ASSERT_EQ(bare.size(), 3u);
    EXPECT_EQ(bare[0].Tag, kOldTagRestore);
    EXPECT_EQ(bare[1].Tag, kOldTagSeparator);
    EXPECT_EQ(bare[2].Tag, kOldTagClose);
}

TEST(SystemMenuEntries, MirrorOfTheRealMenu)
{
    // These items are read back from the system as they are: id, state flags, type and text. The
    // nameless item with a nonzero type must come out as the "-" separator. The two custom ids at
    // the end must pass through with their own state.
    const std::vector<TMenuItemData> real{
        {kScRestore, kMfsGrayed, 0, L"&Restore"},
        {kScMove, 0, 0, L"&Move"},
        {kScSize, 0, 0, L"&Size"},
        {kScMinimize, 0, 0, L"Mi&nimize"},
        {kScMaximize, 0, 0, L"Ma&ximize"},
        {0, 0, 0x800, L""},
        {kScClose, 0, 0, L"&Close\tAlt+F4"},
        {0x1234, kMfsChecked, 0, L"Always on top"},
        {0x1235, 1, 0, L"Greyed only"},
    };
    struct Want {
        std::wstring caption;
        int image;
        bool enabled;
    };
    struct Case {
        int state;
        unsigned boxes;
        bool sizeable;
        std::vector<Want> want;
    };
    // Image indices follow the command: Restore 0, Maximize 1, Minimize 2, Close 3, and -1 for
    // everything else. The tab and the shortcut text are cut from the Close caption.
    const Case cases[] = {
        {kWindowNormal, kAllBoxes, true,
         {{L"&Restore", 0, false}, {L"&Move", -1, true}, {L"&Size", -1, true}, {L"Mi&nimize", 2, true},
          {L"Ma&ximize", 1, true}, {L"-", -1, true}, {L"&Close", 3, true}, {L"Always on top", -1, true},
          {L"Greyed only", -1, false}}},
        // The system's stale grey on Restore still wins; maximized disables move, size and maximize.
        {kWindowMaximized, kCbMinimize | kCbSysMenu, true,
         {{L"&Restore", 0, false}, {L"&Move", -1, false}, {L"&Size", -1, false}, {L"Mi&nimize", 2, true},
          {L"Ma&ximize", 1, false}, {L"-", -1, true}, {L"&Close", 3, true}, {L"Always on top", -1, true},
          {L"Greyed only", -1, false}}},
        // A minimized window is not sized either.
        {kWindowMinimized, kCbMaximize | kCbSysMenu, true,
         {{L"&Restore", 0, false}, {L"&Move", -1, true}, {L"&Size", -1, false}, {L"Mi&nimize", 2, false},
          {L"Ma&ximize", 1, true}, {L"-", -1, true}, {L"&Close", 3, true}, {L"Always on top", -1, true},
          {L"Greyed only", -1, false}}},
        // A fixed window without boxes, as the main window is: no Size, Minimize or Maximize.
        {kWindowNormal, kCbSysMenu, false,
         {{L"&Restore", 0, false}, {L"&Move", -1, true}, {L"&Size", -1, false}, {L"Mi&nimize", 2, false},
          {L"Ma&ximize", 1, false}, {L"-", -1, true}, {L"&Close", 3, true}, {L"Always on top", -1, true},
          {L"Greyed only", -1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " sizeable " << c.sizeable);
        // Each case mirrors the same real list, so only state, boxes and sizeable can cause the
        // differences in Enabled.
        const auto menu = MirrorSystemMenu(real, c.state, c.boxes, c.sizeable);
        ASSERT_EQ(menu.size(), c.want.size());
        for (std::size_t i = 0; i < menu.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(menu[i].Caption, c.want[i].caption);
            EXPECT_EQ(menu[i].ImageIndex, c.want[i].image);
            EXPECT_EQ(menu[i].Enabled, c.want[i].enabled);
            // Each mirrored entry's Tag is the real item's id at the same index, so the mirror
            // keeps one entry per real item, in order, including the separator and unknown ids.
            EXPECT_EQ(menu[i].Tag, real[i].Id);
        }
    }
    // The text after the tab becomes ShortCut, and the system's checked flag becomes Checked on
    // the matching entry only.
    const auto menu = MirrorSystemMenu(real, kWindowNormal, kAllBoxes, true);
    EXPECT_EQ(menu[6].ShortCut, L"Alt+F4");
    EXPECT_TRUE(menu[7].Checked);
    EXPECT_FALSE(menu[1].Checked);
}

// Restore without a system grey is disabled while the window is normal, and enabled as soon as it
// is maximized or minimized.
TEST(SystemMenuEntries, RestoreIsEnabledOnceTheWindowLeftNormal)
{
    const std::vector<TMenuItemData> real{{kScRestore, 0, 0, L"Restore"}};
    EXPECT_FALSE(MirrorSystemMenu(real, kWindowNormal, kAllBoxes, true)[0].Enabled);
    EXPECT_TRUE(MirrorSystemMenu(real, kWindowMaximized, kAllBoxes, true)[0].Enabled);
    EXPECT_TRUE(MirrorSystemMenu(real, kWindowMinimized, kAllBoxes, true)[0].Enabled);
}

// Only these eight commands are passed on as system commands. Every other id is refused, including
// the key-menu and context-help commands and the other listed values.
TEST(SystemMenuEntries, RepostedCommands)
{
    for (unsigned id : {kScSize, kScMove, kScMinimize, kScMaximize, kScNextWindow, kScPrevWindow, kScClose, kScRestore})
        EXPECT_TRUE(IsRepostedSystemCommand(id)) << id;
    for (unsigned id : {kScKeyMenu, kScContextHelp, 0xF001u, 1u, 0xFF00u})
        EXPECT_FALSE(IsRepostedSystemCommand(id)) << id;
}

} // namespace
