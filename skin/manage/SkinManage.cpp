/*
 * Decides, on facts read in advance, whether and how the skin manager takes over windows and
 * menus, and times its commands. JudgeWindow runs a fixed sequence of tests and returns the first
 * reason that applies. ChooseSkinData picks a component index by form type, and PopupMenuSkinned
 * maps a menu kind to control flags. TSkinCommands keeps one pending command with a deadline:
 * Command sets it and Fire consumes it, with the caller passing the current time to both.
 */
#include "skin/manage/SkinManage.h"

#include "base/AsciiText.h"
#include "skin/model/SkinPlatform.h"

#include <algorithm>

namespace orlent {

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The two component class names match anywhere in the name; the application class must match
// exactly.
bool ExcludedClass(std::string_view name)
{
    return Contains(name, "TcxPopupEditPopupWindow") || Contains(name, "TTERenderWindow") ||
           name == kApplicationClassName;
}

// Without a main component every window passes. The component's FilterWindow gets the last word,
// starting from true.
bool PassesFilter(const TWindowFacts& w, TSkinDataCore* main)
{
    if (!main)
        return true;
    const std::string lower = LowerCase(w.ClassName);
    // Any class name containing "preview", in any case, needs xoPreview.
    if (Contains(lower, "preview") && !SkinSetHas(main->Options, xoPreview))
        return false;
    if (w.ClassName == kDialogClassName && (w.Style & kDsSetForeground))
        return false;
    if (lower == "tpopupdbtreeview")
        return false;
    bool skin = true;
    main->FilterWindow(w.Handle, w.ClassName, skin);
    return skin;
}

} // namespace

// The first test that fails decides, so an excluded class in a plain child window reports
// svEmbedded. Force skips only the embedded test.
TSkinVerdict JudgeWindow(const TWindowFacts& w, bool skinningOn, bool force, TSkinDataCore* main)
{
    const bool mdiChild = (w.ExStyle & kWsExMdiChild) != 0;
    if (!skinningOn)
        return TSkinVerdict::svSkinningOff;
    if (w.AnswersSkinned || w.HasPainter)
        return TSkinVerdict::svAlreadySkinned;
    // Children of an MDI client pass; the class names are compared case-insensitively.
    if (!force && (w.Style & kWsChild) && !mdiChild && LowerCase(w.ParentClass) != LowerCase(kMdiClientClassName))
        return TSkinVerdict::svEmbedded;
    if (!w.IsForm && !w.OwnModule && w.ClassName != kDialogClassName)
        return TSkinVerdict::svForeign;
    if (w.EmptyRect && !mdiChild)
        return TSkinVerdict::svEmptyRect;
    if (w.IsForm && w.FormTag == kNeverSkinTag)
        return TSkinVerdict::svTag99;
    if (ExcludedClass(w.ClassName))
        return TSkinVerdict::svExcludedClass;
    if (!PassesFilter(w, main))
        return TSkinVerdict::svFiltered;
    return TSkinVerdict::svSkin;
}

int ChooseSkinData(std::span<const TSkinDataEntry> registered, std::uintptr_t window, std::string_view className)
{
    // The last fitting index wins, so with sfMainform entries at 0 and 2 the result is 2.
    auto lastOf = [&](auto fits) {
        int found = -1;
        for (std::size_t i = 0; i < registered.size(); ++i)
            if (fits(registered[i]))
                found = static_cast<int>(i);
        return found;
    };
    int chosen = lastOf([&](const TSkinDataEntry& e) { return e.FormType == sfOnlyThisForm && e.OwnerWindow == window; });
    const std::string lower = LowerCase(className);
    if (chosen < 0 && (lower == "tmessageform" || lower == kDialogClassName))
        chosen = lastOf([](const TSkinDataEntry& e) { return e.FormType == sfDialog; });
    if (chosen < 0)
        chosen = lastOf([](const TSkinDataEntry& e) { return e.FormType == sfMainform; });
    // Index 0 is taken whatever its form type; -1 comes only from an empty list.
    if (chosen < 0 && !registered.empty())
        chosen = 0;
    return chosen;
}

bool PopupMenuSkinned(int menuKind, TSkinControls controls)
{
    switch (menuKind) {
    case kMenuKindPopup: return SkinSetHas(controls, xcPopupMenu);
    case kMenuKindMenuBar: return SkinSetHas(controls, xcMainMenu) || SkinSetHas(controls, xcMenuItem);
    case kMenuKindSystem: return SkinSetHas(controls, xcSystemMenu);
    default: return false;
    }
}

TSkinCommands::TStep TSkinCommands::Command(int kind, int delay, bool started, std::uint64_t now)
{
    // The pending kind is replaced on every call, even before start.
    mPending = kind;
    TStep step;
    if (!started) {
        // Before the first activation there are no windows to change yet.
        step.SkinningOn = kind == scmActivate;
        step.SkinningOff = kind == scmDeactivate;
        return step;
    }
    mArmed = true;
    // A negative delay counts as 0. Each call before firing moves the deadline later, so only the
    // last command runs.
    mDue = now + static_cast<std::uint64_t>(std::max(delay, 0));
    step.ArmTimer = true;
    return step;
}

int TSkinCommands::Fire(std::uint64_t now)
{
    // After firing, Pending still returns the kind, but Fire returns 0 until the next Command
    // rearms it.
    if (!mArmed || now < mDue)
        return 0;
    mArmed = false;
    return mPending;
}

} // namespace orlent
