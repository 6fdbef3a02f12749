/*
 * Builds the preview sheet of a loaded skin. ComposePreviewWindow paints one whole window: it
 * takes the frame look and caption button facts from the model, paints the frame with a hook that
 * draws the caption buttons, then copies only the rectangles of the frame region onto a bitmap
 * filled with the outside colour. ComposeSkinPreview places every picture and label in a
 * TSheetPlan from the top down, advancing y row by row, and only then sizes the sheet to fit the
 * pictures. It copies the pictures in, keeps their places as panels and paints the labels last.
 * RenderSkinPreview loads a skin file's bytes and saves that sheet as a BMP.
 */
#include "skin/paint/preview/SkinPreview.h"

#include "skin/geometry/FrameCompose.h"
#include "skin/paint/preview/PreviewText.h"
#include "skin/paint/controls/SkinButton.h"
#include "skin/paint/controls/SkinEdit.h"
#include "skin/model/SkinFrameModel.h"
#include "skin/model/SkinLoad.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/geometry/SkinRegion.h"
#include "skin/model/WinSkinData.h"
#include "skin/paint/caption/WinSkinMenu.h"
#include "skin/paint/caption/WinSysButton.h"

#include "OrlentVersion.h"

#include <algorithm>
#include <string>

namespace orlent {

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 24;
// A label row is one line of the preview font plus 5 pixels: 9 + 5 = 14.
constexpr int kLabelHeight = TPreviewTextDevice::kLineHeight + 5;
// Row names take this column; the frame cells start to its right and step kCellWidth apart.
constexpr int kRowLabelWidth = 96;
constexpr int kCellWidth = 72;
constexpr int kColourGrayText = 17;     // the system colour of disabled text
constexpr int kClassicMenuHeight = 19;  // a menu item's height in the classic desktop
constexpr int kMenuItemWidth = 150;
constexpr int kBoxButtonWidth = 75;
// The sheet never grows beyond this on either side: a loaded skin stays far
// inside it (its geometry is bounded at load), and whatever lies beyond is cut.
constexpr int kMaxSheetSide = 4096;

// The caption buttons of one window, as the frame's button painter sees them:
// the icon buttons show the window's icon, which a skin file does not hold,
// so only buttons with an image of their own are drawn.
struct TPreviewButton {
    // Borrowed from the model's SysButtons, so the model must outlive any vector of these.
    const TDataSkinSysButton* Skin;
    TSysButtonFields Fields;
};

// Gives one entry per skin button, in the model's order. System-menu buttons are forced to a
// single frame; every other button keeps the frame count SysButtonFields reads.
std::vector<TPreviewButton> CaptionButtonsOf(const TSkinModel& model)
{
    std::vector<TPreviewButton> buttons;
    for (const auto& skin : model.SysButtons) {
        TSysButtonFields fields = SysButtonFields(*skin);
        if (skin->Action == kActSysMenu || skin->Action == kActSysMenuIcon)
            fields.FrameCount = 1;
        buttons.push_back({skin.get(), fields});
    }
    return buttons;
}

// Only the system menu is in the caption button set, and AskVisible answers false to every
// question, so visibility comes from the button fields alone.
TButtonWindow ButtonWindowOf(int borderKind, bool dialog, bool active)
{
    TButtonWindow facts;
    facts.Active = active;
    facts.CaptionButtons = kCbSysMenu;
    facts.BorderKind = borderKind;
    facts.DialogClass = dialog;
    facts.AskVisible = [](int, int) { return false; };
    return facts;
}

// Each button becomes a slot holding its alignment, x, visibility and whether it has an image;
// CaptionReserve turns the slots into the look's Reserve.
int ReserveOf(const std::vector<TPreviewButton>& buttons, const TButtonWindow& facts)
{
    std::vector<TCaptionButtonSlot> slots;
    for (const TPreviewButton& b : buttons)
        slots.push_back({b.Fields.Align, b.Fields.Xcoord, CaptionButtonShow(b.Fields, facts).Visible, !b.Skin->Image.Empty()});
    return CaptionReserve(slots);
}

// Bundles what PlaceCaptionButton needs: the window width, where the caption text went, and the
// frame metrics.
TButtonPlace PlaceOf(int windowWidth, const TCaptionLayout& caption, const TFrameMetrics& metrics)
{
    TButtonPlace place;
    place.WindowWidth = windowWidth;
    place.CaptionText = caption.TextRect;
    place.Metrics = metrics;
    return place;
}

// Everything placed on the sheet, positioned before the sheet's size is known.
struct TSheetPlan {
    struct TPicture {
        TPreviewPanel Panel;
        TBitmap Image;
    };
    struct TLabel {
        std::wstring Text;
        int X, Y;
    };
    std::vector<TPicture> Pictures;
    std::vector<TLabel> Labels;

    // The rectangle is the image's size at x, y: a 100 x 30 image at (16, 40) gets {16, 40, 116,
    // 70}. The image is moved in, so the caller's bitmap is left behind.
    void Put(std::string name, TBitmap image, int x, int y)
    {
        const TRect rect{x, y, x + image.Width(), y + image.Height()};
        Pictures.push_back({{std::move(name), rect}, std::move(image)});
    }
    void Label(std::wstring text, int x, int y) { Labels.push_back({std::move(text), x, y}); }
};

// Frames count from 1; a frame with no name shows its number, e.g. "frame 7".
std::wstring StateName(int frame)
{
    switch (frame) {
    case kStateNormal: return L"normal";
    case kStatePressed: return L"pressed";
    case kStateMouseOver: return L"mouse over";
    case kFrameDisabled: return L"disabled";
    default: return L"frame " + std::to_wstring(frame);
    }
}

// What the button does, as its row is labelled; maximize buttons shown only
// on a maximized window restore it.
std::wstring ButtonName(const TSysButtonFields& fields)
{
    switch (CaptionButtonCommand(fields.Action)) {
    case TButtonCommand::bcClose: return L"close";
    case TButtonCommand::bcMaximize: return fields.Visibility == kVisMaximized ? L"restore" : L"maximize";
    case TButtonCommand::bcMinimize: return L"minimize";
    case TButtonCommand::bcSystemMenu: return L"icon";
    case TButtonCommand::bcHelp: return L"help";
    case TButtonCommand::bcMdiMinimize: return L"MDI minimize";
    case TButtonCommand::bcMdiRestore: return L"MDI restore";
    case TButtonCommand::bcMdiClose: return L"MDI close";
    default: return L"action " + std::to_wstring(fields.Action);
    }
}

// The panel names are ASCII like the labels they come from.
std::string Ascii(std::wstring_view text)
{
    std::string narrow;
    for (wchar_t ch : text)
        narrow += static_cast<char>(ch);
    return narrow;
}

// Composes the face over the skin's button-face colour, then centres "OK" where LayoutButtonText
// puts it. The text colour comes from the button skin for that frame and counts as enabled unless
// the frame is the disabled one, with the button-text and grey-text system colours as fallbacks.
TBitmap PushButton(const TSkinModel& model, TCaptionTextDevice& device, int width, int height, int frame)
{
    TBitmap face(width, height);
    const TColor background = ResolveColour(model.Colour(scButtonFace));
    ComposeButtonFace(face, *model.Buttons, frame, &background);
    const std::wstring caption = L"OK";
    const TButtonTextLayout layout = LayoutButtonText(width, height, device.MeasureText(caption));
    const TColor colour =
        ButtonTextColour(*model.Buttons, frame, frame != kButtonFrameDisabled,
                         ResolveColour(model.Colour(scButtonText)), DefaultSysColour(kColourGrayText));
    device.PaintText(face, layout.TextRect, caption, colour, kTextCenter);
    return face;
}

TBitmap MenuItem(const TSkinModel& model, TCaptionTextDevice& device, bool selected)
{
    const TMenuItemSkin look = MenuItemSkinOf(model);
    // The item is at least the classic height and grows to the skin image's height: an image 24
    // high gives 24, one 12 high gives 19.
    const int height = std::max(kClassicMenuHeight, look.Image ? look.Image->Height() : 0);
    TBitmap item = ComposeMenuItem(look, kMenuItemWidth, height, selected, false);
    const TMenuItemLayout layout =
        LayoutMenuItem({0, 0, kMenuItemWidth, height}, look.LeftWidth, kMenuGlyphSide, false, false);
    device.PaintText(item, {layout.Text.Left, 0, layout.Text.Right, height}, L"Menu item",
                     MenuItemTextColour(model, selected, false), kTextVCenter);
    return item;
}

} // namespace

// Linear search; the first panel whose name matches exactly wins.
const TPreviewPanel* TSkinPreview::Find(std::string_view name) const
{
    const auto it = std::find_if(Panels.begin(), Panels.end(), [&](const TPreviewPanel& p) { return p.Name == name; });
    return it == Panels.end() ? nullptr : &*it;
}

TBitmap ComposePreviewWindow(const TSkinModel& model, TCaptionTextDevice& device, std::wstring_view caption,
                             int clientWidth, int clientHeight, int borderKind, bool dialog, bool popup, bool active,
                             TColor outside)
{
    const TBorderPieces pieces = BorderPiecesOf(model);
    TFrameLook look = FrameLookOf(model, pieces, borderKind, active);
    const std::vector<TPreviewButton> buttons = CaptionButtonsOf(model);
    const TButtonWindow facts = ButtonWindowOf(borderKind, dialog, active);
    look.Window.Popup = popup;
    // The reserve is set before painting, so the caption text keeps clear of the buttons' space.
    look.Window.Reserve = ReserveOf(buttons, facts);
    const TFrameMetrics& m = look.Metrics;
    // A 410 x 352 client with side borders of 4, a caption of 30 and a bottom of 4 gives a 418 x
    // 386 window.
    const int width = clientWidth + m.LeftWidth + m.RightWidth;
    const int height = clientHeight + m.CaptionHeight + m.BottomHeight;
    // Metrics large and negative enough to leave no window give an empty bitmap, not a zero-sized
    // one.
    if (width <= 0 || height <= 0)
        return {};

    TBitmap window(width, height);
    window.Fill(look.Background);
    TFrameHooks hooks;
    // PaintFrame calls this with the caption strip. Buttons that are hidden or have no image are
    // skipped, and a frame of 0 or less from StripButtonFrame draws nothing.
    hooks.DrawCaptionButtons = [&](TBitmap& strip, const TCaptionLayout& layout) {
        const TButtonPlace place = PlaceOf(strip.Width(), layout, m);
        for (const TPreviewButton& b : buttons) {
            const TButtonShow show = CaptionButtonShow(b.Fields, facts);
            if (!show.Visible || b.Skin->Image.Empty())
                continue;
            const int frame = StripButtonFrame(b.Fields, show.Enabled, facts.Active);
            if (frame > 0)
                DrawCaptionButton(strip, PlaceCaptionButton(b.Fields, place), b.Skin->Image, ButtonFrameCount(b.Fields),
                                  frame);
        }
    };
    PaintFrame(window, look, caption, device, hooks);

    // The window shows only inside its outline; the rest is what lies behind.
    TBitmap shaped(width, height);
    shaped.Fill(outside);
    // Only the region's rectangles are copied, so cut corners keep the outside colour.
    for (const TRegionBatch& batch : BuildFrameRegion(pieces, m, width, height, borderKind, active))
        for (const TRect& r : batch.Rects)
            CopyRect(shaped, r.Left, r.Top, window, r);
    return shaped;
}

TSkinPreview ComposeSkinPreview(const TSkinModel& model, TCaptionTextDevice& device)
{
    TSheetPlan plan;
    // y is the top of the next row; each section moves it down by its height plus kGap.
    int y = kMargin;

    // The main window, a tool window with a system menu only.
    const std::wstring mainCaption = L"  " ORLENT_PRODUCT_NAME ORLENT_VERSION_TEXT;
    constexpr int kMainBorder = 1;
    int x = kMargin;
    int rowHeight = 0;
    // The active window is put first, so plan.Pictures.front() is the active main window used
    // below.
    for (bool active : {true, false}) {
        TBitmap window = ComposePreviewWindow(model, device, mainCaption, kPreviewMainClientWidth,
                                              kPreviewMainClientHeight, kMainBorder, false, false, active,
                                              kPreviewSheetColour);
        plan.Label(active ? L"main window, active" : L"main window, inactive", x, y);
        const int w = window.Width();
        // The row's height is the taller of the two windows; x moves right by each window's width
        // plus the gap.
        rowHeight = std::max(rowHeight, window.Height());
        plan.Put(active ? "main active" : "main inactive", std::move(window), x, y + kLabelHeight);
        x += w + kGap;
    }
    y += kLabelHeight + rowHeight + kGap;

    // Each caption button in each of its frames, over the caption where the
    // main window places it.
    const TBorderPieces pieces = BorderPiecesOf(model);
    const TFrameLook look = FrameLookOf(model, pieces, kMainBorder, true);
    // A copy: the plan's pictures move as more are placed.
    const TBitmap mainActive = plan.Pictures.front().Image;
    TCaptionLayout mainCaptionLayout;
    {
        TBitmap scratch(mainActive.Width(), mainActive.Height());
        TFrameLook placed = look;
        placed.Window.Reserve = ReserveOf(CaptionButtonsOf(model), ButtonWindowOf(kMainBorder, false, true));
        mainCaptionLayout = PaintFrame(scratch, placed, mainCaption, device);
    }
    const TButtonPlace place = PlaceOf(mainActive.Width(), mainCaptionLayout, look.Metrics);
    plan.Label(L"caption buttons", kMargin, y);
    y += kLabelHeight;
    // The header of state names is written once, above the first button that has an image; with no
    // such button there is no header.
    bool headed = false;
    for (const TPreviewButton& b : CaptionButtonsOf(model)) {
        if (b.Skin->Image.Empty())
            continue;
        const TRect at = PlaceCaptionButton(b.Fields, place);
        // A loaded skin has at most kMaxSkinFrames; the cells' places are
        // reckoned from that, never from a count that could overflow them.
        const int frames = std::min(ButtonFrameCount(b.Fields), kMaxSkinFrames);
        if (!headed) {
            // At least four columns are named even when fewer frames exist: a two-frame button
            // still gets headers for frames 1 to 4.
            for (int frame = 1; frame <= std::max(frames, 4); ++frame)
                plan.Label(StateName(frame), kMargin + kRowLabelWidth + (frame - 1) * kCellWidth, y);
            y += kLabelHeight;
            headed = true;
        }
        // The name is centred against the button's height: a button 21 high and a label 14 high
        // give an offset of 3; a shorter button gives 0.
        plan.Label(ButtonName(b.Fields), kMargin, y + std::max(0, at.Height() - kLabelHeight) / 2);
        for (int frame = 1; frame <= frames; ++frame) {
            // A negative width or height from the placement becomes an empty piece.
            TBitmap piece(std::max(at.Width(), 0), std::max(at.Height(), 0));
            // The MDI child's buttons sit in the menu bar, the others on the caption.
            if (b.Fields.Visibility == kVisMdiChild)
                piece.Fill(look.Background);
            else
                CopyRect(piece, 0, 0, mainActive, at);
            // The strip is cut by the clamped count, the same count that bounds the cells.
            DrawCaptionButton(piece, {0, 0, piece.Width(), piece.Height()}, b.Skin->Image, frames, frame);
            // The name reads e.g. "caption close 2". The cell's x is 16 + 96 + (frame - 1) * 72,
            // so frame 2 sits at 184.
            plan.Put("caption " + Ascii(ButtonName(b.Fields)) + " " + std::to_string(frame), std::move(piece), kMargin + kRowLabelWidth + (frame - 1) * kCellWidth, y);
        }
        // The row is as tall as the button or the label, whichever is larger, plus 4.
        y += std::max(at.Height(), kLabelHeight) + 4;
    }
    y += kGap;

    // The push button's five frames.
    plan.Label(L"push button", kMargin, y);
    y += kLabelHeight;
    static constexpr const wchar_t* kButtonFrames[] = {L"normal", L"pressed", L"disabled", L"mouse over", L"focused"};
    // The names are read at frame - 1, in frame order from kButtonFrameNormal. A cell's x is 16 +
    // (frame - 1) * 72, so frame 3 sits at 160.
    for (int frame = kButtonFrameNormal; frame <= kButtonFrameFocused; ++frame) {
        const int cx = kMargin + (frame - 1) * kCellWidth;
        plan.Label(kButtonFrames[frame - 1], cx, y);
        plan.Put("button " + std::to_string(frame),
                 PushButton(model, device, kPreviewButtonWidth, kPreviewButtonHeight, frame), cx, y + kLabelHeight);
    }
    y += kLabelHeight + kPreviewButtonHeight + kGap;

    // An edit box's border and a menu item in both looks.
    x = kMargin;
    plan.Label(L"edit box", x, y);
    // A white field whose border is drawn in the skin's button-shadow colour.
    TBitmap edit(kPreviewEditWidth, kPreviewEditHeight);
    edit.Fill(clWhite);
    DrawEditBorder(edit, ResolveColour(model.Colour(scButtonShadow)));
    plan.Put("edit", std::move(edit), x, y + kLabelHeight);
    x += kPreviewEditWidth + kGap;
    int itemHeight = 0;
    // The unselected item comes first; x steps by the fixed item width whatever height the item
    // has.
    for (bool selected : {false, true}) {
        TBitmap item = MenuItem(model, device, selected);
        itemHeight = std::max(itemHeight, item.Height());
        plan.Label(selected ? L"menu item, selected" : L"menu item", x, y);
        plan.Put(selected ? "menu selected" : "menu normal", std::move(item), x, y + kLabelHeight);
        x += kMenuItemWidth + kGap;
    }
    y += kLabelHeight + std::max(kPreviewEditHeight, itemHeight) + kGap;

    // The message box: a dialog frame with one line of text and its OK button.
    plan.Label(L"message box", kMargin, y);
    TBitmap box = ComposePreviewWindow(model, device, L"" ORLENT_PRODUCT_NAME, kPreviewBoxClientWidth,
                                       kPreviewBoxClientHeight, kBorderDialog, true, true, true, kPreviewSheetColour);
    // The button and text are added only when a box was composed. An empty box is still put, as a
    // zero-sized panel.
    if (!box.Empty()) {
        // The dialog border's metrics locate the client inside the box window.
        const TFrameMetrics m = ComputeFrameMetrics(pieces, kBorderDialog);
        const TBitmap ok = PushButton(model, device, kBoxButtonWidth, kPreviewButtonHeight, kButtonFrameFocused);
        // The OK button is centred in the client, (240 - 75) / 2 = 82 in from its left, and its
        // bottom sits 12 pixels above the client's bottom.
        CopyRect(box, m.LeftWidth + (kPreviewBoxClientWidth - kBoxButtonWidth) / 2,
                 m.CaptionHeight + kPreviewBoxClientHeight - kPreviewButtonHeight - 12, ok,
                 {0, 0, ok.Width(), ok.Height()});
        // One line of text, inset 16 from each side of the client, between rows 20 and 40 of it.
        device.PaintText(box, {m.LeftWidth + 16, m.CaptionHeight + 20, m.LeftWidth + kPreviewBoxClientWidth - 16,
                               m.CaptionHeight + 40},
                         L"A message.", ResolveColour(model.Colour(scWindowText)), 0);
    }
    plan.Put("message box", std::move(box), kMargin, y + kLabelHeight);

    // The sheet: as large as what was placed on it.
    int right = 0, bottom = 0;
    for (const auto& p : plan.Pictures) {
        right = std::max(right, p.Panel.Rect.Right);
        bottom = std::max(bottom, p.Panel.Rect.Bottom);
    }
    TSkinPreview preview;
    preview.Sheet = TBitmap(std::min(right + kMargin, kMaxSheetSide), std::min(bottom + kMargin, kMaxSheetSide));
    preview.Sheet.Fill(kPreviewSheetColour);
    // The plan's pictures and panels are moved out here, so the plan is spent.
    for (auto& p : plan.Pictures) {
        CopyRect(preview.Sheet, p.Panel.Rect.Left, p.Panel.Rect.Top, p.Image, {0, 0, p.Image.Width(), p.Image.Height()});
        preview.Panels.push_back(std::move(p.Panel));
    }
    // Labels are painted after the pictures, so they lie on top of them. Each label's rectangle is
    // one label row tall and runs to the sheet's right edge.
    for (const auto& l : plan.Labels)
        device.PaintText(preview.Sheet, {l.X, l.Y, preview.Sheet.Width(), l.Y + kLabelHeight}, l.Text,
                         kPreviewLabelColour, 0);
    return preview;
}

bool RenderSkinPreview(std::span<const std::uint8_t> skinFile, std::vector<std::uint8_t>& bmp)
{
    bmp.clear();
    TSkinDataCore data;
    // The skin bytes are copied into the data core. If LoadSkinData fails, the function returns
    // before anything is composed.
    data.SetSkinBytes(TBytes(skinFile.begin(), skinFile.end()));
    if (!data.LoadSkinData())
        return false;
    TPreviewTextDevice device;
    bmp = ComposeSkinPreview(data.Model, device).Sheet.SaveToBmp();
    return true;
}

} // namespace orlent
