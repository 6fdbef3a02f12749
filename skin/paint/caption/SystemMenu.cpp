/*
 * Builds the engine's own system menu from plain values and decides which menu commands the frame
 * passes on as system commands. OldSystemMenu returns a fixed list. MirrorSystemMenu copies the
 * real menu's items in their order: SetMenuEntryText splits each item's text into caption and
 * shortcut, then the item's command picks its image and enabled state. IsRepostedSystemCommand
 * stands apart from both lists.
 */
#include "skin/paint/caption/SystemMenu.h"

namespace orlent {

namespace {

bool Has(unsigned set, unsigned bit) { return (set & bit) != 0; }

} // namespace

std::vector<TSysMenuEntry> OldSystemMenu(unsigned captionButtons)
{
    // Every entry starts enabled and unchecked; only the caption, tag, image and shortcut differ.
    auto entry = [](std::wstring caption, unsigned tag, int image, std::wstring shortCut = {}) {
        return TSysMenuEntry{std::move(caption), tag, image, true, false, std::move(shortCut)};
    };
    std::vector<TSysMenuEntry> menu;
    // Restore is always listed; Maximize and Minimize only when their caption-button bits are set,
    // so the tags in the result need not run 0, 1, 2.
    menu.push_back(entry(L" Restore ", kOldTagRestore, kImgRestore));
    if (Has(captionButtons, kCbMaximize))
        menu.push_back(entry(L" Maximize ", kOldTagMaximize, kImgMaximize));
    if (Has(captionButtons, kCbMinimize))
        menu.push_back(entry(L" Minimize ", kOldTagMinimize, kImgMinimize));
    menu.push_back(entry(L"-", kOldTagSeparator, -1));
    menu.push_back(entry(L" Close ", kOldTagClose, kImgClose, L"ALT+F4"));
    return menu;
}

// The item painter draws the shortcut right-aligned, apart from the caption.
void SetMenuEntryText(TSysMenuEntry& entry, std::wstring_view text)
{
    const std::size_t tab = text.find(L'\t');
    entry.Caption = std::wstring(text.substr(0, tab));
    entry.ShortCut = tab == std::wstring_view::npos ? std::wstring() : std::wstring(text.substr(tab + 1));
}

std::vector<TSysMenuEntry> MirrorSystemMenu(std::span<const TMenuItemData> items, int windowState,
                                            unsigned captionButtons, bool sizeable)
{
    std::vector<TSysMenuEntry> menu;
    for (const TMenuItemData& item : items) {
        // The tag is the system command id, so the chosen entry can be posted back as that
        // command; other ids keep the default enabled state and no image.
        TSysMenuEntry e;
        e.Tag = item.Id;
        SetMenuEntryText(e, item.Text);
        // An item with no text, such as a separator, becomes "-", the separator caption.
        if (e.Caption.empty())
            e.Caption = L"-";
        switch (item.Id) {
        case kScSize:
            // Size needs a normal (not minimized or maximized) window with a sizing border; for
            // example, a maximized sizeable window greys it.
            e.Enabled = windowState == kWindowNormal && sizeable;
            break;
        case kScMove:
            e.Enabled = windowState != kWindowMaximized;
            break;
        case kScMinimize:
            e.ImageIndex = kImgMinimize;
            e.Enabled = windowState != kWindowMinimized && Has(captionButtons, kCbMinimize);
            break;
        case kScMaximize:
            e.ImageIndex = kImgMaximize;
            e.Enabled = windowState != kWindowMaximized && Has(captionButtons, kCbMaximize);
            break;
        case kScClose:
            e.ImageIndex = kImgClose;
            break;
        case kScRestore:
            e.ImageIndex = kImgRestore;
            e.Enabled = windowState != kWindowNormal;
            break;
        default:
            break;
        }
        // Either bit greys an item out for the system; an item it would refuse stays disabled here.
        if ((item.State & kMfsGrayed) != 0)
            e.Enabled = false;
        e.Checked = (item.State & kMfsChecked) != 0;
        menu.push_back(std::move(e));
    }
    return menu;
}

bool IsRepostedSystemCommand(unsigned id)
{
    // Only exact ids match; key-menu and context-help commands are not reposted.
    switch (id) {
    case kScSize: case kScMove: case kScMinimize: case kScMaximize:
    case kScNextWindow: case kScPrevWindow: case kScClose: case kScRestore:
        return true;
    default:
        return false;
    }
}

} // namespace orlent
