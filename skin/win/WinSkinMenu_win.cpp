#include "skin/win/WinSkinMenu_win.h"

#include "skin/win/MenuItemPainter_win.h"
#include "skin/win/OwnerDrawnMenus_win.h"
#include "skin/win/SkinGdi_win.h"
#include "skin/model/SkinPlatform.h"
#include "skin/win/WinSkinForm_win.h"
#include "skin/win/WinSkinPopMenu_win.h"
#include "skin/win/WinSysButton_win.h"

#include "base/ValueGuard.h"

#include <algorithm>
#include <optional>

namespace orlent {

namespace {

constexpr UINT kBarTextFormat = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

// The Escape keys the bar posts itself to close a menu when it switches to
// another item carry this in place of key flags, so they do not count as
// the user's Escape, which cancels a switch.
constexpr LPARAM kSwitchEscape = 0x0E5C0001;

// The bar whose menu is open; menus run on the one user-interface thread.
TWinSkinMenu* gTrackingBar = nullptr;

std::vector<HWND> OpenMenuWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM data) -> BOOL {
            if (ClassNameOf(wnd) == kPopupMenuClassName && IsWindowVisible(wnd))
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Whether the highlighted entry of the newest open menu has a submenu.
bool HighlightHasSubMenu(const std::vector<HWND>& menus)
{
    if (menus.empty())
        return false;
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menus.front(), MN_GETHMENU, 0, 0));
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i)
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE)
            return GetSubMenu(menu, i) != nullptr;
    return false;
}

} // namespace

TMenuBtn::TMenuBtn(TWinSkinMenu& bar, int index) : TNCObject(*bar.Owner()), Index(index), mBar(bar) {}

void TMenuBtn::Paint() { mBar.PaintItem(*this); }

TWinSkinMenu::TWinSkinMenu(TCaptionButtons& owner, HMENU menu)
    : mOwner(owner), mForm(owner.Form()), mMenu(menu), mFont(CreateMenuFont())
{
    ReadMenu();
}

TWinSkinMenu::~TWinSkinMenu() { Release(); }

TNCOwner* TWinSkinMenu::Owner() const { return &mOwner; }

void TWinSkinMenu::ReadMenu()
{
    HWND wnd = mForm.Handle();
    if (HMENU current = GetMenu(wnd))
        mMenu = current;
    if (mOwner.HotObject() && IsItem(mOwner.HotObject()))
        mOwner.SetHotObject(nullptr);
    mItems.clear();
    const int count = mMenu ? GetMenuItemCount(mMenu) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t text[kMenuTextMax + 1] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = kMenuTextMax;
        if (!GetMenuItemInfoW(mMenu, static_cast<UINT>(i), TRUE, &info))
            continue;
        auto item = std::make_unique<TMenuBtn>(*this, static_cast<int>(mItems.size()));
        item->Enabled = (info.fState & MFS_GRAYED) == 0;
        item->Visible = true;
        item->Command = info.wID;
        item->SubMenu = info.hSubMenu;
        item->Caption = (info.fType & MFT_SEPARATOR) ? L"" : text;
        mItems.push_back(std::move(item));
    }
    if (GetMenu(wnd))
        SetMenu(wnd, nullptr);
}

void TWinSkinMenu::Release()
{
    if (!mMenu)
        return;
    if (mOwner.HotObject() && IsItem(mOwner.HotObject()))
        mOwner.SetHotObject(nullptr);
    HWND wnd = mForm.Handle();
    // The window owns its menu again and frees it with itself; a window on
    // its way out can no longer take it, so it is freed here.
    if (!IsWindow(wnd) || mForm.SkinState() == ssDestroying || !SetMenu(wnd, mMenu))
        DestroyMenu(mMenu);
    mMenu = nullptr;
    // While a menu is open its item is still on the stack of Open, which
    // lets go of the items itself when the loop returns.
    if (!mInMenuLoop)
        mItems.clear();
}

TMenuBarSkin TWinSkinMenu::BarSkin() const
{
    const TSkinModel& model = mForm.SkinData().Model;
    TMenuBarSkin skin;
    if (model.MenuBar && !model.MenuBar->Image.Empty()) {
        skin.Image = &model.MenuBar->Image;
        skin.TileLeftMenu = model.MenuBar->LeftWidth;
        skin.TileRightMenu = model.MenuBar->RightWidth;
        skin.TileMenu = model.MenuBar->Tile == 1;
    }
    skin.Menubar = model.Colour(scMenubar);
    return skin;
}

std::vector<TMenuBarItem> TWinSkinMenu::ItemFacts() const
{
    std::vector<TMenuBarItem> facts;
    for (const auto& item : mItems)
        facts.push_back({item->Caption, item->Visible, item->Enabled,
                         MenuTextWidth(mFont.get(), item->Caption, kBarTextFormat)});
    return facts;
}

void TWinSkinMenu::DrawItemText(HDC dc, const TMenuBtn& item, const RECT& rect) const
{
    const TSkinModel& model = mForm.SkinData().Model;
    SetTextColor(dc, SkinColourRef(model, item.Enabled ? scMenuBarText : scButtonShadow));
    RECT r = rect;
    DrawTextW(dc, item.Caption.c_str(), static_cast<int>(item.Caption.size()), &r, kBarTextFormat);
}

// `band` is where the band lies in `target` (the frame hands over a bitmap
// of the band's own size); items are kept in window coordinates.
void TWinSkinMenu::Draw(TBitmap& target, const TRect& band)
{
    const TFrameMetrics& m = mForm.Metrics();
    mBand = {m.LeftWidth, m.CaptionHeight, m.LeftWidth + band.Width(), m.CaptionHeight + band.Height()};
    const TMenuBarSkin skin = BarSkin();
    mBandBack = ComposeMenuBarBackground(skin, band.Width(), band.Height(), mForm.Active());
    if (mBandBack.Empty())
        return;
    const std::vector<TMenuBarItem> facts = ItemFacts();
    const std::vector<TRect> rects = LayoutMenuBar(facts, skin, band.Width(), band.Height(), mForm.RightToLeft());
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        const TRect& r = rects[i];
        mItems[i]->Rect = {r.Left + mBand.Left, r.Top + mBand.Top, r.Right + mBand.Left, r.Bottom + mBand.Top};
    }
    const TBitmap picture = WithGdiText(mBandBack, mFont.get(), [&](HDC dc) {
        for (std::size_t i = 0; i < mItems.size(); ++i)
            if (mItems[i]->Visible && rects[i].Width() > 0)
                DrawItemText(dc, *mItems[i], {rects[i].Left, rects[i].Top, rects[i].Right, rects[i].Bottom});
    });
    CopyRect(target, band.Left, band.Top, picture, {0, 0, picture.Width(), picture.Height()});
}

TBitmap TWinSkinMenu::ComposeItemPiece(const TMenuBtn& item) const
{
    const TRect r{item.Rect.Left - mBand.Left, item.Rect.Top - mBand.Top, item.Rect.Right - mBand.Left,
                  item.Rect.Bottom - mBand.Top};
    TBitmap piece(r.Width(), r.Height());
    CopyRect(piece, 0, 0, mBandBack, r);
    if (item.State == kStatePressed || item.State == kStateMouseOver) {
        const TColor edge = ResolveColour(mForm.SkinData().Model.Colour(scButtonHilight));
        for (int x = 0; x < piece.Width(); ++x) {
            piece.SetPixel(x, 0, edge);
            piece.SetPixel(x, piece.Height() - 1, edge);
        }
        for (int y = 0; y < piece.Height(); ++y) {
            piece.SetPixel(0, y, edge);
            piece.SetPixel(piece.Width() - 1, y, edge);
        }
    }
    return WithGdiText(piece, mFont.get(), [&](HDC dc) { DrawItemText(dc, item, {0, 0, r.Width(), r.Height()}); });
}

void TWinSkinMenu::PaintItem(const TMenuBtn& item)
{
    if (item.Rect.Width() <= 0 || item.Rect.Height() <= 0 || mBandBack.Empty())
        return;
    const TBitmap piece = ComposeItemPiece(item);
    WindowDC dc(mForm.Handle(), WindowDC::WholeWindow);
    if (dc.get())
        PaintBitmap(dc.get(), item.Rect.Left, item.Rect.Top, piece);
}

TMenuBtn* TWinSkinMenu::ItemAt(POINT p)
{
    std::vector<TMenuBarItem> facts;
    std::vector<TRect> rects;
    for (const auto& item : mItems) {
        facts.push_back({item->Caption, item->Visible, item->Enabled, 0});
        rects.push_back(item->Visible ? item->Rect : TRect{});
    }
    const int index = MenuBarHitTest(facts, rects, p.x, p.y);
    return index >= 0 ? mItems[static_cast<std::size_t>(index)].get() : nullptr;
}

bool TWinSkinMenu::IsItem(const TNCObject* object) const
{
    return std::any_of(mItems.begin(), mItems.end(), [object](const auto& item) { return item.get() == object; });
}

bool TWinSkinMenu::OpenByAccelerator(wchar_t ch)
{
    const int index = FindMenuAccelItem(ItemFacts(), ch);
    if (index < 0)
        return false;
    const TMenuBtn& item = *mItems[static_cast<std::size_t>(index)];
    RECT window;
    GetWindowRect(mForm.Handle(), &window);
    const int x = window.left + item.Rect.Left + 1, y = window.top + item.Rect.Top + 1;
    // Posted, so the key message that asked for it is finished first.
    PostMessageW(mForm.Handle(), WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(x, y));
    return true;
}

void TWinSkinMenu::Open(TMenuBtn& first)
{
    if (!first.Enabled || first.Caption.empty())
        return;
    HWND wnd = mForm.Handle();
    // A command item has no menu to drop: its command goes to the window.
    if (!first.SubMenu) {
        PostMessageW(wnd, WM_COMMAND, first.Command, 0);
        return;
    }
    int index = first.Index;
    while (index >= 0 && index < static_cast<int>(mItems.size())) {
        TMenuBtn& item = *mItems[static_cast<std::size_t>(index)];
        if (mOwner.HotObject() != &item)
            item.MouseDown();
        mOpenIndex = index;
        mSwitchTo = -1;
        mInMenuLoop = true;
        mFirstLoopMessage = true;
        GetCursorPos(&mLastCursor);
        RECT window;
        GetWindowRect(wnd, &window);
        const bool rtl = mForm.RightToLeft();
        const int x = window.left + (rtl ? item.Rect.Right : item.Rect.Left);
        const int y = window.top + item.Rect.Bottom;
        {
            std::optional<TOwnerDrawnMenus> ownerDrawn;
            if (OwnerDrawsBarMenus(SkinPlatformVersion()))
                ownerDrawn.emplace(mOwner.ItemPainter(), item.SubMenu);
            TEngineMenuScope scope(kMenuKindMenuBar, true);
            const TValueGuard<TWinSkinMenu*> tracking(gTrackingBar, this);
            HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, MenuLoopHook, nullptr, GetCurrentThreadId());
            TrackPopupMenu(item.SubMenu, TPM_NONOTIFY | TPM_RIGHTBUTTON | (rtl ? TPM_RIGHTALIGN : 0), x, y, 0, wnd,
                           nullptr);
            if (hook)
                UnhookWindowsHookEx(hook);
        }
        mInMenuLoop = false;
        mOpenIndex = -1;
        if (mOwner.HotObject() == &item)
            item.MouseLeave();
        if (!mMenu) {  // released from inside the menu loop: the window is gone
            mItems.clear();
            return;
        }
        index = mSwitchTo;
    }
}

LRESULT CALLBACK TWinSkinMenu::MenuLoopHook(int code, WPARAM wParam, LPARAM lParam)
{
    const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    if (code != MSGF_MENU || !gTrackingBar || !lParam)
        return next;
    bool handled = false;
    GuardedCall([&] {
        handled = gTrackingBar->OnMenuLoopMessage(*reinterpret_cast<const MSG*>(lParam));
        return 0;
    });
    return handled ? 1 : next;
}

bool TWinSkinMenu::OnMenuLoopMessage(const MSG& msg)
{
    if (mFirstLoopMessage) {
        mFirstLoopMessage = false;
        const std::vector<HWND> menus = OpenMenuWindows();
        if (!menus.empty())
            PostMessageW(menus.front(), WM_KEYDOWN, VK_DOWN, 0);
    }
    switch (msg.message) {
    case WM_KEYDOWN: {
        const std::vector<TMenuBarItem> facts = ItemFacts();
        WPARAM key = msg.wParam;
        if (mForm.RightToLeft() && (key == VK_LEFT || key == VK_RIGHT))
            key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
        if (key == VK_RETURN || (key == VK_ESCAPE && msg.lParam != kSwitchEscape)) {
            mSwitchTo = -1;
            return false;
        }
        if (key == VK_ESCAPE)
            return false;
        // The menu loop takes a key message out of the queue by its kind once
        // it has dealt with it: an Escape posted now would be taken in the
        // arrow's place, and the loop would meet the same arrow again, for
        // ever. So the loop is ended without a key message, and the arrow,
        // left to the loop, does nothing in the bar's own popup.
        const std::vector<HWND> menus = OpenMenuWindows();
        if (key == VK_LEFT && menus.size() <= 1)
            SwitchTo(NextMenuBarItem(facts, mOpenIndex, TMenuStep::msPrevious, false), TSwitchBy::sbKey);
        else if (key == VK_RIGHT && !HighlightHasSubMenu(menus))
            SwitchTo(NextMenuBarItem(facts, mOpenIndex, TMenuStep::msNext, false), TSwitchBy::sbKey);
        return false;
    }
    case WM_MOUSEMOVE: {
        POINT cursor;
        GetCursorPos(&cursor);
        if (cursor.x == mLastCursor.x && cursor.y == mLastCursor.y)
            return false;
        mLastCursor = cursor;
        if (TMenuBtn* item = ItemAt(mForm.WindowPoint(cursor)))
            if (item->Index != mOpenIndex && item->Enabled && item->SubMenu)
                SwitchTo(item->Index, TSwitchBy::sbMouse);
        return false;
    }
    default:
        return false;
    }
}

void TWinSkinMenu::SwitchTo(int index, TSwitchBy by)
{
    if (index < 0 || index == mOpenIndex)
        return;
    mSwitchTo = index;
    if (by == TSwitchBy::sbKey) {
        EndMenu();
        return;
    }
    // One Escape per open level ends the menu loop; the loop in Open then
    // drops the new item's menu. (EndMenu can leave the loop waiting for a
    // message while the mouse rests.)
    for (HWND menu : OpenMenuWindows())
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, kSwitchEscape);
}

} // namespace orlent
