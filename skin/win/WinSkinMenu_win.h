#pragma once
// The skinned menu bar of a frame: TWinSkinMenu with its TMenuBtn items.

#include "skin/paint/caption/WinSkinMenu.h"
#include "skin/paint/caption/WinSysButton.h"
#include "skin/win/WinSkinData_win.h"

#include "forms/WinHandles_win.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace orlent {

class TCaptionButtons;
class TWinSkinForm;
class TWinSkinMenu;

// One item of the skinned menu bar.
class TMenuBtn : public TNCObject {
public:
    TMenuBtn(TWinSkinMenu& bar, int index);
    int Index;
    std::wstring Caption;
    HMENU SubMenu = nullptr;
    UINT Command = 0;
    void Paint() override;

private:
    TWinSkinMenu& mBar;
};

class TWinSkinMenu {
public:
    TWinSkinMenu(TCaptionButtons& owner, HMENU menu);
    ~TWinSkinMenu();
    TWinSkinMenu(const TWinSkinMenu&) = delete;
    TWinSkinMenu& operator=(const TWinSkinMenu&) = delete;

    // Reads the items from the window's menu (or the one kept) and removes
    // the system's menu bar, whose band the frame now paints.
    void ReadMenu();
    // Gives the menu back to the window (or frees it with a dying window).
    void Release();
    // Paints the band over `band` of target.
    void Draw(TBitmap& target, const TRect& band);

    TMenuBtn* ItemAt(POINT windowPoint);
    bool IsItem(const TNCObject* object) const;
    const std::vector<std::unique_ptr<TMenuBtn>>& Items() const { return mItems; }
    std::vector<TMenuBarItem> ItemFacts() const;
    // Opens the item's menu below it (runs the menu loop); disabled items open nothing.
    void Open(TMenuBtn& item);
    // Opens the item with that accelerator (0: the first item) once the
    // current message is done (a mouse press on it is posted); false when
    // none matches.
    bool OpenByAccelerator(wchar_t ch);
    // While Open runs the menu loop: the bar and its items must outlive it,
    // even when the window goes away from inside the loop. (Whether the frame
    // counts as tracking a menu is the engine's menu note, TEngineMenuScope.)
    bool InMenuLoop() const { return mInMenuLoop; }
    TNCOwner* Owner() const;

    // What a repaint of the item in its state puts on screen.
    TBitmap ComposeItemPiece(const TMenuBtn& item) const;
    void PaintItem(const TMenuBtn& item);

private:
    static LRESULT CALLBACK MenuLoopHook(int code, WPARAM wParam, LPARAM lParam);
    bool OnMenuLoopMessage(const MSG& msg);
    enum class TSwitchBy { sbKey, sbMouse };
    void SwitchTo(int index, TSwitchBy by);
    TMenuBarSkin BarSkin() const;
    void DrawItemText(HDC dc, const TMenuBtn& item, const RECT& rect) const;

    TCaptionButtons& mOwner;
    TWinSkinForm& mForm;
    HMENU mMenu;
    std::vector<std::unique_ptr<TMenuBtn>> mItems;
    TRect mBand;          // window coordinates of the last paint
    TBitmap mBandBack;    // the band's background of the last paint
    bool mInMenuLoop = false;
    int mOpenIndex = -1;
    int mSwitchTo = -1;
    bool mFirstLoopMessage = false;
    POINT mLastCursor{};
    UniqueFont mFont;
};

} // namespace orlent
