/*
 * Keeps the skinning of one thread's windows. A CBT hook sees windows created, destroyed and
 * activated, judges each against the registered skin data and gives chosen windows a TWinSkinForm
 * painter, popup menus a TWinSkinPopMenu and size grips a foreign painter. Commands go through
 * TSkinCommands, which switches skinning and arms a timer; the tick runs the command for mCurrent,
 * then notifies and clears it. Painters leave mPainters when their data goes, their window dies or
 * skinning stops; busy ones wait in mReleased. The hook and timer reach the instance through
 * gInstance, and gFinishing silences them during destruction.
 */
#include "skin/win/SkinManage_win.h"

#include "skin/manage/SkinMessages.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/WinSkinPopMenu_win.h"
#include "skin/win/WinSubClass_win.h"

#include "base/ProcAddress_win.h"
#include "base/ValueGuard.h"

#include <algorithm>

namespace orlent {

namespace {

constexpr UINT kSizeGripStyle = 0x10;  // SBS_SIZEGRIP

// Set once the manager goes away; the hook then only passes on.
bool gFinishing = false;
TSkinManage* gInstance = nullptr;

// Milliseconds since the system started, in 64 bits, so the count does not wrap as GetTickCount's
// does.
std::uint64_t Now() { return GetTickCount64(); }

// The user library stays loaded while the process runs: the calls looked up
// in it are kept for as long.
struct TUser32Calls {
    // Each call is looked up by name and stays null where this user32 lacks it; the button painter
    // tests TrackMouseEvent before use.
    UniqueModule Library{LoadLibraryW(L"user32.dll")};
    TOptionalUser32 Calls;
    TUser32Calls()
    {
        Calls.GetScrollBarInfo = ProcAddressOf<decltype(&::GetScrollBarInfo)>(Library.get(), "GetScrollBarInfo");
        Calls.TrackMouseEvent = ProcAddressOf<decltype(&::TrackMouseEvent)>(Library.get(), "TrackMouseEvent");
    }
};

} // namespace

const TOptionalUser32& OptionalUser32()
{
    // The function-local static loads the library and looks the calls up once, on the first call,
    // with initialisation safe across threads by the language's rules.
    static const TUser32Calls calls;
    return calls.Calls;
}

TSkinManage::TSkinManage()
{
    // Cleared so that a manager made after an earlier one's destruction is heard by the hook and
    // timer again.
    gFinishing = false;
    gInstance = this;
    // The atom names the window property holding a framework control; SkinWindow reads controls
    // through it.
    mControlOfsAtom = GlobalAddAtomW(ControlPropName());
    OptionalUser32();
}

TSkinManage::~TSkinManage()
{
    // From here on the hook passes everything on and purges do nothing: the
    // painters are being freed here.
    gFinishing = true;
    mSkinning = false;
    if (mTimer)
        KillTimer(nullptr, mTimer);
    mTimer = 0;
    DropAllPainters();
    // Busy released painters go too: no later purge will run.
    mReleased.clear();
    for (TPopup& popup : mPopups)
        if (popup.Painter)
            popup.Painter->Detach();
    mPopups.clear();
    if (mHook)
        UnhookWindowsHookEx(mHook);
    mHook = nullptr;
    if (mControlOfsAtom)
        GlobalDeleteAtom(mControlOfsAtom);
    gInstance = nullptr;
}

TSkinManage* TSkinManage::Instance() { return gInstance; }

void UseSkinManage()
{
    // The lambda runs on the first call only, so the factory is registered once.
    static const bool once = [] {
        SetSkinManagerFactory([] { return std::make_unique<TSkinManage>(); });
        return true;
    }();
    (void)once;
}

// ---- registration

void TSkinManage::Register(TSkinDataCore* data)
{
    // A component registered twice is kept once.
    if (std::find(mRegistered.begin(), mRegistered.end(), data) == mRegistered.end())
        mRegistered.push_back(data);
}

void TSkinManage::Unregister(TSkinDataCore* data)
{
    std::erase(mRegistered, data);
    if (mCurrent == data)
        mCurrent = nullptr;
    // Painters paint with their component; none may outlive it.
    for (std::size_t i = mPainters.size(); i-- > 0;)
        if (&mPainters[i]->SkinData() == data)
            FreePainter(i);
    // Released painters of this component go once they are idle; busy ones stay for a later purge.
    std::erase_if(mReleased, [&](const auto& p) { return &p->SkinData() == data && !p->Busy(); });
}

TSkinData* TSkinManage::MainData() const
{
    // The first registered core of the main-form type; if that core is no TSkinData the result is
    // null, without looking further.
    for (TSkinDataCore* data : mRegistered)
        if (data->SkinFormtype == sfMainform)
            return dynamic_cast<TSkinData*>(data);
    return nullptr;
}

void TSkinManage::InstallHook()
{
    // The hook is thread-local: only windows of the calling thread are seen. A second call keeps
    // the existing hook.
    if (!mHook)
        mHook = SetWindowsHookExW(WH_CBT, &CbtHook, nullptr, GetCurrentThreadId());
}

// ---- the hook

LRESULT CALLBACK TSkinManage::CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    TSkinManage* self = gInstance;
    // Negative codes are only passed on, as the hook rules require; CallNextHookEx runs in every
    // case.
    if (code >= 0 && self && !gFinishing) {
        try {
            switch (code) {
            case HCBT_CREATEWND: self->OnCreate(reinterpret_cast<HWND>(wParam)); break;
            case HCBT_DESTROYWND: self->OnDestroy(reinterpret_cast<HWND>(wParam)); break;
            case HCBT_ACTIVATE:
                // mStarted only ever goes from 0 to 1 in this file, at the first activation seen.
                if (self->mStarted == 0)
                    self->mStarted = 1;
                self->SkinWindow(reinterpret_cast<HWND>(wParam));
                break;
            default: break;
            }
        } catch (const std::exception& e) {
            // Nothing may unwind through the window system; the window keeps
            // its own look.
            if (Application)
                Application->HandleException(e);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void TSkinManage::OnCreate(HWND wnd)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(wnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(wnd, GWL_EXSTYLE));
    const std::string className = ClassNameOf(wnd);
    // The scroll bar class is compared ignoring case, the popup menu class exactly; a size grip is
    // only taken when its parent already has a painter.
    if (_stricmp(className.c_str(), "ScrollBar") == 0 && (style & kSizeGripStyle))
        if (TWinSkinForm* parent = FindPainter(GetParent(wnd)))
            ChooseForeignPainter(*parent, wnd);
    if (!(style & WS_CHILD) && className == kPopupMenuClassName)
        PopupMenuRule(wnd);
    if (exStyle & WS_EX_MDICHILD)
        SkinWindow(wnd);
}

void TSkinManage::OnDestroy(HWND wnd)
{
    // Only popup windows are tracked here; painters of other windows are found dead by Purge.
    auto it = std::find_if(mPopups.begin(), mPopups.end(), [&](const TPopup& p) { return p.Wnd == wnd; });
    if (it == mPopups.end())
        return;
    if (it->Painter)
        it->Painter->Detach();
    mPopups.erase(it);
    // With the last popup gone, the menu kind and the menu-bar flag go back to their starting
    // values for the next menu.
    if (mPopups.empty()) {
        mMenuKind = kMenuKindPopup;
        mPopupFromMenuBar = false;
    }
}

void TSkinManage::PopupMenuRule(HWND wnd)
{
    // Skipped when skinning is off, when the window answers the skin query with 1, or when it
    // already has a popup painter; a factory returning null leaves the menu alone.
    if (!mSkinning || SendMessageW(wnd, WM_SKIN_QUERY, 0, 0) == 1 || FindPopup(wnd))
        return;
    TSkinData* data = ChooseData(wnd, ClassNameOf(wnd));
    if (!data || data->NotLoaded() || !PopupMenuSkinned(mMenuKind, data->SkinControls))
        return;
    std::unique_ptr<TWinSkinPopMenu> painter = CreatePopupMenuPainter(wnd, *data, mPopupFromMenuBar);
    if (painter)
        mPopups.push_back(TPopup{wnd, std::move(painter)});
}

TWinSkinPopMenu* TSkinManage::FindPopup(HWND wnd) const
{
    for (const TPopup& popup : mPopups)
        if (popup.Wnd == wnd)
            return popup.Painter.get();
    return nullptr;
}

// ---- skinning a window

TWindowFacts TSkinManage::FactsOf(HWND wnd, TForm* form) const
{
    // Gathers what JudgeWindow needs, so the verdict itself is reached by portable code. OwnModule
    // compares the window's instance with the executable's; an unreadable rectangle counts as
    // empty.
    TWindowFacts facts;
    facts.Handle = reinterpret_cast<std::uintptr_t>(wnd);
    facts.ClassName = ClassNameOf(wnd);
    facts.AnswersSkinned = SendMessageW(wnd, WM_SKIN_QUERY, 0, 0) == 1;
    facts.HasPainter = FindPainter(wnd) != nullptr;
    facts.IsForm = form != nullptr;
    facts.FormTag = form ? form->Tag : 0;
    facts.Style = static_cast<std::uint32_t>(GetWindowLongPtrW(wnd, GWL_STYLE));
    facts.ExStyle = static_cast<std::uint32_t>(GetWindowLongPtrW(wnd, GWL_EXSTYLE));
    if (HWND parent = GetParent(wnd))
        facts.ParentClass = ClassNameOf(parent);
    facts.OwnModule = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(wnd, GWLP_HINSTANCE)) == GetModuleHandleW(nullptr);
    RECT r{};
    facts.EmptyRect = !GetWindowRect(wnd, &r) || IsRectEmpty(&r);
    return facts;
}

TSkinData* TSkinManage::ChooseData(HWND wnd, const std::string& className) const
{
    // One entry per registered core in the same order, so the returned index goes straight into
    // mRegistered; a negative index, or a core that is no TSkinData, gives null.
    std::vector<TSkinDataEntry> entries;
    entries.reserve(mRegistered.size());
    for (TSkinDataCore* data : mRegistered) {
        TSkinDataEntry entry;
        entry.FormType = data->SkinFormtype;
        if (auto* component = dynamic_cast<TSkinData*>(data))
            if (auto* owner = dynamic_cast<TForm*>(component->Owner()))
                entry.OwnerWindow = reinterpret_cast<std::uintptr_t>(owner->Handle());
        entries.push_back(entry);
    }
    const int chosen = ChooseSkinData(entries, reinterpret_cast<std::uintptr_t>(wnd), className);
    return chosen < 0 ? nullptr : dynamic_cast<TSkinData*>(mRegistered[static_cast<std::size_t>(chosen)]);
}

bool TSkinManage::SkinWindow(HWND wnd)
{
    if (!mSkinning || !IsWindow(wnd))
        return false;
    // Purging first removes any painter left on a dead window's handle before FactsOf asks
    // FindPainter about this window.
    Purge();
    auto* control = reinterpret_cast<TWinControl*>(GetPropW(wnd, MAKEINTATOM(mControlOfsAtom)));
    TForm* form = dynamic_cast<TForm*>(control);
    const TWindowFacts facts = FactsOf(wnd, form);
    if (JudgeWindow(facts, mSkinning, mForce, MainData()) != TSkinVerdict::svSkin)
        return false;
    TSkinData* data = ChooseData(wnd, facts.ClassName);
    if (!data || data->NotLoaded())
        return false;
    auto painter = std::make_unique<TWinSkinForm>(wnd, *data, form, facts.ClassName);
    // The painter is kept only if it took the window over; otherwise it is destroyed right here.
    if (!painter->TakeOver())
        return false;
    mPainters.push_back(std::move(painter));
    // Posted, so it arrives after the current hook call or command has returned.
    PostMessageW(wnd, WM_SKIN_ACTIVATE, 0, kSkinActivateParam);
    return true;
}

bool TSkinManage::SkinForm(TForm* form)
{
    // A missing, hidden or child form counts as handled and gives true without skinning.
    if (!form || !form->Handle() || !IsWindowVisible(form->Handle()) ||
        (GetWindowLongPtrW(form->Handle(), GWL_STYLE) & WS_CHILD))
        return true;
    return SkinWindow(form->Handle());
}

void TSkinManage::SkinOwnerForm(TSkinDataCore* data)
{
    if (auto* component = dynamic_cast<TSkinData*>(data))
        SkinForm(dynamic_cast<TForm*>(component->Owner()));
}

TWinSkinForm* TSkinManage::FindPainter(HWND wnd) const
{
    if (!wnd)
        return nullptr;
    // Painters marked destroyed are not found, though they stay in the list until a purge.
    for (const auto& painter : mPainters)
        if (painter->Handle() == wnd && painter->SkinState() != ssDestroyed)
            return painter.get();
    return nullptr;
}

void TSkinManage::FreePainter(std::size_t index)
{
    // The painter leaves the list before Release runs; callers walk mPainters from the end,
    // because each free shifts later entries down.
    std::unique_ptr<TWinSkinForm> painter = std::move(mPainters[index]);
    mPainters.erase(mPainters.begin() + static_cast<std::ptrdiff_t>(index));
    painter->Release();
    // A painter whose window is inside one of its messages right now is freed
    // once that message is done.
    if (painter->Busy())
        mReleased.push_back(std::move(painter));
}

void TSkinManage::DropAllPainters()
{
    while (!mPainters.empty())
        FreePainter(0);
}

void TSkinManage::Purge()
{
    if (gFinishing)
        return;
    // Idle released painters are destroyed first; then painters whose state is destroyed or whose
    // window is gone are freed, from the back.
    std::erase_if(mReleased, [](const auto& p) { return !p->Busy(); });
    for (std::size_t i = mPainters.size(); i-- > 0;) {
        TWinSkinForm& painter = *mPainters[i];
        if (painter.SkinState() == ssDestroyed || !IsWindow(painter.Handle()))
            FreePainter(i);
    }
}

void TSkinManage::ReskinAll()
{
    for (const auto& painter : mPainters)
        if (&painter->SkinData() == mCurrent)
            painter->ReadSkin();
}

void TSkinManage::SetShowMdiButtons(bool value)
{
    // The flag is stored on any real change, but MDI children reread the skin only when the main
    // data lacks the MDI child border option.
    if (value == mShowMdiButtons)
        return;
    mShowMdiButtons = value;
    TSkinData* main = MainData();
    if (main && SkinSetHas(main->Options, xoMDIChildBorder))
        return;
    for (const auto& painter : mPainters)
        if (painter->MdiChild())
            painter->ReadSkin();
}

// ---- commands

void TSkinManage::Command(int kind, int delay)
{
    // TSkinCommands decides from the kind, delay, start state and time; this only applies its
    // answer. A negative delay counts as 0.
    const TSkinCommands::TStep step = mCommands.Command(kind, delay, Started(), Now());
    if (step.SkinningOn)
        mSkinning = true;
    if (step.SkinningOff)
        mSkinning = false;
    if (step.ArmTimer)
        ArmTimer(static_cast<std::uint64_t>(std::max(delay, 0)));
}

void TSkinManage::ArmTimer(std::uint64_t delay)
{
    // One timer at a time. With no window, the timer calls TimerTick through the thread's message
    // loop, never sooner than USER_TIMER_MINIMUM.
    if (mTimer)
        KillTimer(nullptr, mTimer);
    mTimer = SetTimer(nullptr, 0, static_cast<UINT>(std::max<std::uint64_t>(delay, USER_TIMER_MINIMUM)), &TimerTick);
}

void CALLBACK TSkinManage::TimerTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (gInstance && !gFinishing) {
        try {
            gInstance->OnTimer();
        } catch (const std::exception& e) {
            if (Application)
                Application->HandleException(e);
        }
    }
}

void TSkinManage::OnTimer()
{
    // Killed on every tick, so each arming fires at most once.
    if (mTimer)
        KillTimer(nullptr, mTimer);
    mTimer = 0;
    const std::uint64_t now = Now();
    const int kind = mCommands.Fire(now);
    if (kind == 0) {
        // The system's timer may run a little ahead of the tick count.
        if (mCommands.Armed())
            ArmTimer(mCommands.Remaining(now));
        return;
    }
    RunCommand(kind);
}

std::vector<TForm*> TSkinManage::ScreenForms() const
{
    std::vector<TForm*> forms;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM list) -> BOOL {
            // The property is read by its name here rather than by the atom; EnumThreadWindows
            // visits only top-level windows of this thread.
            auto* control = reinterpret_cast<TWinControl*>(GetPropW(wnd, ControlPropName()));
            if (auto* form = dynamic_cast<TForm*>(control))
                reinterpret_cast<std::vector<TForm*>*>(list)->push_back(form);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&forms));
    return forms;
}

void TSkinManage::RunCommand(int kind)
{
    // Without a current component the command does nothing; otherwise it is notified and cleared
    // after any kind, known or not.
    TSkinDataCore* current = mCurrent;
    if (!current)
        return;
    const bool onlyThisForm = current->SkinFormtype == sfOnlyThisForm;
    auto usesCurrent = [&](const TWinSkinForm& painter) { return &painter.SkinData() == current; };
    switch (kind) {
    case scmActivate: {
        mSkinning = true;
        // mForce is true only for this case; the guard puts the old value back even if skinning
        // throws. Forms are skinned in reverse of the enumeration order.
        const TValueGuard<bool> force(mForce, true);
        Purge();
        if (onlyThisForm) {
            SkinOwnerForm(current);
        } else {
            const std::vector<TForm*> forms = ScreenForms();
            for (auto it = forms.rbegin(); it != forms.rend(); ++it)
                SkinForm(*it);
        }
        break;
    }
    case scmDeactivate:
        mSkinning = false;
        Purge();
        // Under the only-this-form type only painters of the current component go; otherwise every
        // painter goes.
        for (std::size_t i = mPainters.size(); i-- > 0;)
            if (!onlyThisForm || usesCurrent(*mPainters[i]))
                FreePainter(i);
        break;
    case scmSkinChanged: {
        Purge();
        std::vector<TWinSkinForm*> changed;
        for (const auto& painter : mPainters)
            if (usesCurrent(*painter)) {
                painter->Refresh();
                changed.push_back(painter.get());
            }
        // Every refresh is done before any window is invalidated, with frames and all children
        // included.
        for (TWinSkinForm* painter : changed)
            RedrawWindow(painter->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        break;
    }
    case scmFreeDestroyed: Purge(); break;
    default: break;
    }
    current->NotifySkinChanged();
    mCurrent = nullptr;
}

} // namespace orlent
