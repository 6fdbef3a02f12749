#pragma once
// The skin manager's decisions on plain values: whether a window is skinned,
// with which skin data component, whether a popup menu is taken over, and the
// one-shot delay of its commands. TSkinManage (SkinManage_win) gathers the
// facts from the window system and acts on the answers.

#include "skin/model/WinSkinData.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orlent {

// Class names the manager knows.
inline constexpr std::string_view kDialogClassName = "#32770";
inline constexpr std::string_view kPopupMenuClassName = "#32768";
inline constexpr std::string_view kApplicationClassName = "TApplication";
// A form with this Tag is never skinned, whatever DisableTag says.
inline constexpr int kNeverSkinTag = 99;

// Menu kinds, as the painting side announces them before a menu opens.
inline constexpr int kMenuKindPopup = 0;
inline constexpr int kMenuKindMenuBar = 1;
inline constexpr int kMenuKindSystem = 2;

// Everything SkinWindow looks at, read from the window beforehand.
struct TWindowFacts {
    std::uintptr_t Handle = 0;
    std::string ClassName;
    bool AnswersSkinned = false;  // WM_SKIN_QUERY answered 1
    bool HasPainter = false;
    bool IsForm = false;          // a framework form
    int FormTag = 0;
    std::uint32_t Style = 0;
    std::uint32_t ExStyle = 0;
    std::string ParentClass;
    bool OwnModule = false;       // created by this module's instance
    bool EmptyRect = false;
};

// Why a window is left alone (or that it is skinned), in the order tested.
enum class TSkinVerdict {
    svSkin,
    svSkinningOff,
    svAlreadySkinned,  // answers WM_SKIN_QUERY with 1, or has a painter
    svEmbedded,        // a child window that is no MDI child
    svForeign,         // neither a form, nor this module's, nor a dialog
    svEmptyRect,
    svTag99,
    svExcludedClass,
    svFiltered,        // the main component's window filter
};

// SkinWindow's tests in their order; `main` is the main skin data component
// (its options and window filter), when there is one. The purge between the
// first and second test is the caller's.
TSkinVerdict JudgeWindow(const TWindowFacts& window, bool skinningOn, bool force, TSkinDataCore* main);

// One registered component as the choice of skin data sees it.
struct TSkinDataEntry {
    TSkinFormType FormType = sfMainform;
    std::uintptr_t OwnerWindow = 0;  // the owner form's window, if any
};

// The index of the component that skins the window, or -1: its own
// sfOnlyThisForm component, else for a dialog class an sfDialog one, else an
// sfMainform one (the last that fits wins), else the first registered.
int ChooseSkinData(std::span<const TSkinDataEntry> registered, std::uintptr_t window, std::string_view className);

// Whether a popup menu of the given kind is taken over with these controls.
bool PopupMenuSkinned(int menuKind, TSkinControls controls);

// The pending command and its one-shot delay. A second command within the
// delay replaces the first and starts the delay again, so two activations in
// quick succession run once.
class TSkinCommands {
public:
    // What a command asks of the manager right away.
    struct TStep {
        bool SkinningOn = false;
        bool SkinningOff = false;
        bool ArmTimer = false;  // (re)start the one-shot timer with the delay
    };
    TStep Command(int kind, int delay, bool started, std::uint64_t now);
    // The command due at `now` (the timer is then disarmed), or 0 when none
    // is due yet; Remaining tells how long to wait.
    int Fire(std::uint64_t now);
    bool Armed() const { return mArmed; }
    std::uint64_t Remaining(std::uint64_t now) const { return now >= mDue ? 0 : mDue - now; }
    int Pending() const { return mPending; }

private:
    int mPending = 0;
    bool mArmed = false;
    std::uint64_t mDue = 0;
};

// Command kinds beyond those of the skin data component.
inline constexpr int scmFreeDestroyed = 6;

} // namespace orlent
