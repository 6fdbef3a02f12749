// The skin manager's decisions: which windows are skinned, with which skin
// data, which popup menus are taken over, and how its delayed commands run.
#include "skin/manage/SkinManage.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orlent;

namespace {

// These flags are set in Style and ExStyle of the cases below to mark child and MDI-child windows.
constexpr std::uint32_t kChild = 0x40000000;
constexpr std::uint32_t kMdiChild = 0x40;

// The baseline case is a form of the application's own module. Its handle 0x100 is what
// LastFilteredWindow reports later.
TWindowFacts MainForm()
{
    TWindowFacts w;
    w.Handle = 0x100;
    w.ClassName = "TMainForm";
    w.IsForm = true;
    w.OwnModule = true;
    return w;
}

TEST(SkinWindowRules, EachTestInItsOrder)
{
    struct Case {
        const char* name;
        TWindowFacts window;
        bool skinning = true;
        bool force = false;
        TSkinVerdict verdict;
    };
    // Copies the baseline and applies one change, so each case differs from the main form only in
    // the fields it sets.
    auto with = [](auto change) {
        TWindowFacts w = MainForm();
        change(w);
        return w;
    };
    const Case cases[] = {
        {"main form", MainForm(), true, false, TSkinVerdict::svSkin},
        {"skinning off comes first", with([](auto& w) { w.AnswersSkinned = true; }), false, false,
         TSkinVerdict::svSkinningOff},
        {"answers the query", with([](auto& w) { w.AnswersSkinned = true; }), true, false,
         TSkinVerdict::svAlreadySkinned},
        {"has a painter", with([](auto& w) { w.HasPainter = true; }), true, false, TSkinVerdict::svAlreadySkinned},
        {"embedded child", with([](auto& w) { w.Style = kChild; w.ParentClass = "TMainForm"; }), true, false,
         TSkinVerdict::svEmbedded},
        {"embedded child while forced", with([](auto& w) { w.Style = kChild; w.ParentClass = "TMainForm"; }), true,
         true, TSkinVerdict::svSkin},
        {"child of an MDI client", with([](auto& w) { w.Style = kChild; w.ParentClass = "MDICLIENT"; }), true, false,
         TSkinVerdict::svSkin},
        {"MDI child", with([](auto& w) { w.Style = kChild; w.ExStyle = kMdiChild; w.ParentClass = "X"; }), true,
         false, TSkinVerdict::svSkin},
        {"foreign window", with([](auto& w) { w.IsForm = false; w.OwnModule = false; w.ClassName = "Shell"; }),
         true, false, TSkinVerdict::svForeign},
        {"foreign dialog", with([](auto& w) { w.IsForm = false; w.OwnModule = false; w.ClassName = "#32770"; }),
         true, false, TSkinVerdict::svSkin},
        {"own module without form", with([](auto& w) { w.IsForm = false; w.ClassName = "Tool"; }), true, false,
         TSkinVerdict::svSkin},
        {"empty rectangle", with([](auto& w) { w.EmptyRect = true; }), true, false, TSkinVerdict::svEmptyRect},
        {"empty MDI child", with([](auto& w) { w.EmptyRect = true; w.ExStyle = kMdiChild; }), true, false,
         TSkinVerdict::svSkin},
        {"tag 99", with([](auto& w) { w.FormTag = 99; }), true, false, TSkinVerdict::svTag99},
        {"tag 98", with([](auto& w) { w.FormTag = 98; }), true, false, TSkinVerdict::svSkin},
        {"tag of a window that is no form", with([](auto& w) { w.IsForm = false; w.FormTag = 99; }), true, false,
         TSkinVerdict::svSkin},
        {"application window", with([](auto& w) { w.IsForm = false; w.ClassName = "TApplication"; }), true, false,
         TSkinVerdict::svExcludedClass},
        {"application window forced", with([](auto& w) { w.IsForm = false; w.ClassName = "TApplication"; }), true,
         true, TSkinVerdict::svExcludedClass},
        {"popup edit window", with([](auto& w) { w.ClassName = "TcxPopupEditPopupWindowX"; }), true, false,
         TSkinVerdict::svExcludedClass},
        {"render window", with([](auto& w) { w.ClassName = "ATTERenderWindow"; }), true, false,
         TSkinVerdict::svExcludedClass},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeWindow(c.window, c.skinning, c.force, nullptr), c.verdict) << c.name;
}

TEST(SkinWindowRules, WindowFilterOfTheMainComponent)
{
    TSkinDataCore main;
    // Judges a copy of the main form with the given class and style against the main component's
    // filter, with skinning on and force off.
    auto judge = [&](const char* className, std::uint32_t style = 0) {
        TWindowFacts w = MainForm();
        w.ClassName = className;
        w.Style = style;
        return JudgeWindow(w, true, false, &main);
    };
    EXPECT_EQ(judge("TPrintPreviewForm"), TSkinVerdict::svSkin);  // xoPreview is a default
    // Clears the xoPreview bit, so the preview form is now filtered.
    main.Options &= static_cast<TSkinOptions>(~SkinSetBit(xoPreview));
    EXPECT_EQ(judge("TPrintPreviewForm"), TSkinVerdict::svFiltered);
    // The same class is filtered with style 0x200 but skinned with 0x80, so the filter looks at
    // the style too.
    EXPECT_EQ(judge("#32770", 0x200), TSkinVerdict::svFiltered);
    EXPECT_EQ(judge("#32770", 0x80), TSkinVerdict::svSkin);
    EXPECT_EQ(judge("TPopupDBTreeView"), TSkinVerdict::svFiltered);
    EXPECT_EQ(judge("SysMonthCal32"), TSkinVerdict::svFiltered);
    EXPECT_EQ(main.LastFilteredWindow(), 0x100u);
    // The component's own handler has the last word.
    main.OnFormSkin = [](TSkinDataCore*, const std::string& name, bool& doSkin) { doSkin = name != "TMainForm"; };
    EXPECT_EQ(judge("SysMonthCal32"), TSkinVerdict::svSkin);
    EXPECT_EQ(judge("TMainForm"), TSkinVerdict::svFiltered);
    // Without a main component only the fixed tests apply.
    TWindowFacts w = MainForm();
    w.ClassName = "SysMonthCal32";
    EXPECT_EQ(JudgeWindow(w, true, false, nullptr), TSkinVerdict::svSkin);
}

TEST(SkinDataChoice, OwnFormThenDialogThenMainThenFirst)
{
    // The indexes are: 0 dialog, 1 main form, 2 only-this-form for 0x20, 3 main form, 4 dialog.
    const std::vector<TSkinDataEntry> list = {
        {sfDialog, 0}, {sfMainform, 0x10}, {sfOnlyThisForm, 0x20}, {sfMainform, 0x30}, {sfDialog, 0x40},
    };
    EXPECT_EQ(ChooseSkinData(list, 0x20, "TForm2"), 2);
    // No entry matches 0x99, so a form class falls to the last sfMainform entry. "#32770" and
    // "TMESSAGEFORM" go to the last sfDialog entry, 4.
    EXPECT_EQ(ChooseSkinData(list, 0x99, "TForm2"), 3);  // the last sfMainform wins
    EXPECT_EQ(ChooseSkinData(list, 0x99, "#32770"), 4);
    EXPECT_EQ(ChooseSkinData(list, 0x99, "TMESSAGEFORM"), 4);
    EXPECT_EQ(ChooseSkinData(list, 0x20, "#32770"), 2);  // its own component still comes first

    const std::vector<TSkinDataEntry> mainOnly = {{sfMainform, 0}};
    // Without a dialog entry, a dialog takes the main-form entry. With neither kind, the first
    // entry is used, and an empty list gives -1.
    EXPECT_EQ(ChooseSkinData(mainOnly, 0x99, "#32770"), 0);
    const std::vector<TSkinDataEntry> others = {{sfDLL, 0}, {sfOnlyThisForm, 0x20}};
    EXPECT_EQ(ChooseSkinData(others, 0x99, "TForm2"), 0);
    EXPECT_EQ(ChooseSkinData({}, 0x99, "TForm2"), -1);
}

TEST(PopupMenuRule, EachKindNeedsItsMember)
{
    const TSkinControls popup = SkinSetBit(xcPopupMenu), bar = SkinSetBit(xcMainMenu),
                        item = SkinSetBit(xcMenuItem), system = SkinSetBit(xcSystemMenu);
    EXPECT_TRUE(PopupMenuSkinned(kMenuKindPopup, popup));
    EXPECT_FALSE(PopupMenuSkinned(kMenuKindPopup, bar | item | system));
    EXPECT_TRUE(PopupMenuSkinned(kMenuKindMenuBar, bar));
    EXPECT_TRUE(PopupMenuSkinned(kMenuKindMenuBar, item));
    EXPECT_FALSE(PopupMenuSkinned(kMenuKindMenuBar, popup | system));
    EXPECT_TRUE(PopupMenuSkinned(kMenuKindSystem, system));
    EXPECT_FALSE(PopupMenuSkinned(kMenuKindSystem, popup | bar | item));
    // An unknown kind such as 3 is refused even with the default control set.
    EXPECT_FALSE(PopupMenuSkinned(3, kDefaultSkinControls));
}

TEST(SkinCommands, TwoActivationsWithinTheDelayRunOnce)
{
    TSkinCommands commands;
    // Command takes the command, a delay, a started flag and the current time; when started, it
    // asks for the timer. Fire(now) returns the due command or 0.
    EXPECT_TRUE(commands.Command(scmActivate, 250, true, 1000).ArmTimer);
    EXPECT_EQ(commands.Fire(1100), 0);
    // The second activation at 1200 moves the deadline to 1200 + 250 = 1450, so 200 ms remain at
    // 1250.
    commands.Command(scmActivate, 250, true, 1200);
    EXPECT_EQ(commands.Fire(1250), 0);  // the first delay has passed, but the second restarted it
    EXPECT_EQ(commands.Remaining(1250), 200u);
    EXPECT_EQ(commands.Fire(1450), scmActivate);
    EXPECT_EQ(commands.Fire(1700), 0);  // one shot
    EXPECT_FALSE(commands.Armed());
}

TEST(SkinCommands, LaterCommandReplacesThePendingOne)
{
    TSkinCommands commands;
    commands.Command(scmActivate, 250, true, 0);
    // The skin change at 50 with 100 ms is due at 150 and replaces the pending activation.
    commands.Command(scmSkinChanged, 100, true, 50);
    EXPECT_EQ(commands.Fire(150), scmSkinChanged);
}

TEST(SkinCommands, BeforeTheStartSwitchesAtOnceWithoutTimer)
{
    TSkinCommands commands;
    // With the started flag false, activation and deactivation switch skinning at once and arm no
    // timer. A skin change does nothing, so Fire never returns a command.
    const auto on = commands.Command(scmActivate, 250, false, 0);
    EXPECT_TRUE(on.SkinningOn);
    EXPECT_FALSE(on.ArmTimer);
    const auto off = commands.Command(scmDeactivate, 250, false, 0);
    EXPECT_TRUE(off.SkinningOff);
    EXPECT_FALSE(off.SkinningOn);
    const auto changed = commands.Command(scmSkinChanged, 250, false, 0);
    EXPECT_FALSE(changed.SkinningOn || changed.SkinningOff || changed.ArmTimer);
    EXPECT_EQ(commands.Fire(10000), 0);
}

} // namespace
