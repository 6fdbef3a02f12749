#pragma once
// The caption buttons of a skinned frame, and the non-client mouse messages
// they share with the menu bar (WinSkinMenu_win) and the system menu
// (SystemMenu_win) they open. The frame painter owns one TCaptionButtons and
// calls it at fixed points: when its metrics change, while it composes the
// caption strip and the menu-bar band, for the mouse and menu messages of its
// window, and on its timer.

#include "skin/geometry/CaptionLayout.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/paint/caption/WinSysButton.h"
#include "skin/win/SystemMenu_win.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

namespace orlent {

class TWinSkinForm;
class TWinSkinMenu;
class TDataSkinSysButton;
class TCaptionButtons;
class TMenuItemPainter;

// One caption button made from the skin's button list.
class TWinSysButton : public TNCObject {
public:
    TWinSysButton(TCaptionButtons& owner, const TDataSkinSysButton& skin, const TBitmap* image, int frameCount);

    const TDataSkinSysButton& Skin() const { return mSkin; }
    const TSysButtonFields& Fields() const { return mFields; }
    const TBitmap& Image() const { return *mImage; }
    void Paint() override;
    int EnterState() override;
    // The press as the mouse messages have fed it.
    TCaptionButtonState Press;

private:
    TCaptionButtons& mButtons;
    const TDataSkinSysButton& mSkin;
    const TBitmap* mImage;
    TSysButtonFields mFields;
};

class TCaptionButtons : public TNCOwner {
public:
    explicit TCaptionButtons(TWinSkinForm& form);
    ~TCaptionButtons() override;
    TCaptionButtons(const TCaptionButtons&) = delete;
    TCaptionButtons& operator=(const TCaptionButtons&) = delete;

    // After every computation of the frame metrics.
    void Build();
    // Into the caption strip, after the caption text.
    void Draw(TBitmap& strip, const TCaptionLayout& caption);
    // Room kept free of caption text for the right-aligned buttons.
    int Reserve() const;
    // Mouse, menu and command messages of the window; true when handled,
    // with result set.
    bool Message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The frame's 250 ms timer.
    void Tick();
    // After every full frame paint: nothing is hot any more.
    void ForgetHot();
    // Into the menu-bar band of the window picture.
    void DrawMenuBar(TBitmap& window, const TRect& band);
    // The frame lets go of the window.
    void Release();

    // TNCOwner: the frame's hot-object slot.
    TNCObject* HotObject() const override;
    void SetHotObject(TNCObject* object) override;
    void HotLeft() override;

    TWinSkinForm& Form() const { return mForm; }
    const std::vector<std::unique_ptr<TWinSysButton>>& Buttons() const { return mButtons; }
    TWinSkinMenu* MenuBar() const { return mMenuBar.get(); }
    // The owner-draw painter of the engine's popup items, made on first use.
    TMenuItemPainter& ItemPainter();
    // The face of an icon button without a skin image: all magenta at
    // small-icon size; the icon itself is drawn from IconPicture.
    const TBitmap& IconBitmap() const { return mIcon; }
    // The window's icon over black and over white; empty without an icon.
    const TIconPicture& IconPicture() const { return mIconPicture; }
    // What a single repaint of the button in the given frame puts on screen:
    // the caption strip under it (as of the last full paint) with that frame.
    TBitmap ComposeButtonPiece(const TWinSysButton& button, int frame) const;
    // The caption strip of the last full paint under r, before any button.
    TBitmap StripUnder(const TRect& r) const;
    void PaintButton(const TWinSysButton& button);

    // The engine's system menu of this window.
    TSystemMenu& SystemMenu() { return mSystemMenu; }

    // The engine's own window-state commands (caption buttons, system menu
    // of the old platform): the state is set at once, the command posted.
    void Maximize();
    void Minimize();
    void Restore();
    void PostSysCommand(unsigned command);

private:
    TButtonWindow WindowFacts() const;
    void UpdateButton(TWinSysButton& button, const TButtonWindow& facts, const TButtonPlace& place);
    void LoadIconBitmap();
    void DrawFace(TBitmap& target, const TWinSysButton& button, const TRect& at, int frame) const;
    TNCObject* ObjectAt(POINT windowPoint);
    TWinSysButton* ButtonAt(POINT windowPoint);
    POINT MessagePoint(LPARAM lParam) const;

    bool OnNcMouseMove(LPARAM lParam, LRESULT& result);
    bool OnNcLButtonDown(WPARAM wParam, LPARAM lParam, LRESULT& result);
    void PressObject(TNCObject& object);
    bool OnNcLButtonUp(LPARAM lParam, LRESULT& result);
    bool OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnNcRButtonDown(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnSysCommand(WPARAM wParam, LPARAM lParam, LRESULT& result);
    template <typename TItem> bool OnOwnerDraw(LPARAM lParam, LRESULT& result);
    bool OnMenuButton(LPARAM lParam, LRESULT& result);
    bool OnDialogChar(WPARAM wParam, LRESULT& result);

    void DoAction(const TWinSysButton& button);
    void HideHint();

    TWinSkinForm& mForm;
    std::vector<std::unique_ptr<TWinSysButton>> mButtons;
    std::unique_ptr<TWinSkinMenu> mMenuBar;
    // A bar let go while its menu is open (the window destroyed from inside
    // the menu loop) lives on until that loop has returned into it.
    std::unique_ptr<TWinSkinMenu> mReleasedMenuBar;
    std::unique_ptr<TMenuItemPainter> mItemPainter;
    TBitmap mIcon;
    TIconPicture mIconPicture;
    TBitmap mStripBack;  // the caption strip of the last paint, before the buttons
    THintTimer mHint;
    TSystemMenu mSystemMenu;
    TSysMenuClock mSysMenuClock;
    DWORD mDoubleClickTime;
};

} // namespace orlent
