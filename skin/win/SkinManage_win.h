#pragma once
// TSkinManage: the one process-wide skin manager. Its CBT hook on the
// user-interface thread watches windows being created, activated and
// destroyed; it decides (through SkinManage's rules) which windows are
// skinned and with which TSkinData, owns their frame painters and popup-menu
// painters, and runs the skin data components' commands after their delay.

#include "skin/manage/SkinManage.h"
#include "skin/model/SkinPlatform.h"
#include "skin/win/WinSkinData_win.h"

#include "forms/Forms_win.h"
#include "forms/WinHandles_win.h"

#include <memory>
#include <string>
#include <vector>

namespace orlent {

class TWinSkinForm;
class TWinSkinPopMenu;

// The user-interface calls that older systems lack, looked up by name once
// and typed from their own declarations, so a call needs no cast; a missing
// one is null and counts as unavailable.
struct TOptionalUser32 {
    decltype(&::GetScrollBarInfo) GetScrollBarInfo = nullptr;
    decltype(&::TrackMouseEvent) TrackMouseEvent = nullptr;
};
const TOptionalUser32& OptionalUser32();

class TSkinManage final : public TSkinManagerLink {
public:
    TSkinManage();
    ~TSkinManage() override;

    // The process-wide manager, when one exists.
    static TSkinManage* Instance();

    // What the skin data components ask of the manager.
    void Register(TSkinDataCore* data) override;
    void Unregister(TSkinDataCore* data) override;
    void InstallHook() override;
    void SetCurrent(TSkinDataCore* data) override { mCurrent = data; }
    void Command(int kind, int delay) override;
    bool Started() const override { return mStarted > 0; }
    void MarkStarted() override { mStarted = 1; }
    void AdvanceStarted() override { ++mStarted; }
    void SetSkinning(bool on) override { mSkinning = on; }
    void SkinOwnerForm(TSkinDataCore* data) override;
    void ReskinAll() override;

    bool Skinning() const { return mSkinning; }
    bool HookInstalled() const { return mHook != nullptr; }
    // Decides and, when the window is to be skinned, creates its painter.
    bool SkinWindow(HWND wnd);
    bool SkinForm(TForm* form);
    TWinSkinForm* FindPainter(HWND wnd) const;
    std::size_t PainterCount() const { return mPainters.size(); }

    // Flags the painting side sets and reads.
    void SetMenuKind(int kind) { mMenuKind = kind; }
    void SetPopupFromMenuBar(bool on) { mPopupFromMenuBar = on; }
    bool ShowMdiButtons() const { return mShowMdiButtons; }
    void SetShowMdiButtons(bool value);
    void SetFormSkinning(bool on) { mFormSkinning = on; }
    HWND MdiClient() const { return mMdiClient; }
    void SetMdiClient(HWND client) { mMdiClient = client; }
    TWinSkinPopMenu* FindPopup(HWND wnd) const;

    TSkinData* MainData() const;
    ATOM ControlOfsAtom() const { return mControlOfsAtom; }

private:
    struct TPopup {
        HWND Wnd;
        std::unique_ptr<TWinSkinPopMenu> Painter;
    };

    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK TimerTick(HWND, UINT, UINT_PTR, DWORD);
    void OnCreate(HWND wnd);
    void OnDestroy(HWND wnd);
    void OnTimer();
    void RunCommand(int kind);
    void ArmTimer(std::uint64_t delay);
    void Purge();
    void FreePainter(std::size_t index);
    void DropAllPainters();
    void PopupMenuRule(HWND wnd);
    TSkinData* ChooseData(HWND wnd, const std::string& className) const;
    TWindowFacts FactsOf(HWND wnd, TForm* form) const;
    std::vector<TForm*> ScreenForms() const;

    std::vector<std::unique_ptr<TWinSkinForm>> mPainters;
    // Painters let go of while one of their window's messages was on the
    // stack; freed by the next purge.
    std::vector<std::unique_ptr<TWinSkinForm>> mReleased;
    std::vector<TPopup> mPopups;
    std::vector<TSkinDataCore*> mRegistered;
    TSkinDataCore* mCurrent = nullptr;
    TSkinCommands mCommands;
    UINT_PTR mTimer = 0;
    HHOOK mHook = nullptr;
    bool mSkinning = false;
    bool mForce = false;
    int mStarted = 0;
    int mMenuKind = kMenuKindPopup;
    bool mPopupFromMenuBar = false;
    bool mShowMdiButtons = false;
    bool mFormSkinning = false;
    HWND mMdiClient = nullptr;
    ATOM mControlOfsAtom = 0;
};

// Makes the skin data components create this manager when they need one.
void UseSkinManage();

} // namespace orlent
