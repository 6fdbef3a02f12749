#pragma once
// One picture of a loaded skin, for skin authors without Windows: the main
// window's frame active and inactive around an empty client, every caption
// button in each of its frames, the push button's five frames, an edit
// border, a menu item normal and selected, and the message box's frame. All
// of it comes from the composition code the painters use; only the text is
// drawn by the device given (skinpack uses the built-in preview font).

#include "skin/file/Bitmap.h"
#include "skin/geometry/CaptionLayout.h"
#include "skin/file/ImgUtil.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlent {

class TSkinModel;

// The main window's client as designed, and the message box the preview
// shows (one line of text over an OK button).
inline constexpr int kPreviewMainClientWidth = 410;
inline constexpr int kPreviewMainClientHeight = 352;
inline constexpr int kPreviewBoxClientWidth = 240;
inline constexpr int kPreviewBoxClientHeight = 96;
inline constexpr int kPreviewButtonWidth = 57;  // the main window's push buttons
inline constexpr int kPreviewButtonHeight = 25;
inline constexpr int kPreviewEditWidth = 121;   // and its edit boxes
inline constexpr int kPreviewEditHeight = 21;

// The sheet's own background, behind the cut corners of the frames.
inline constexpr TColor kPreviewSheetColour = MakeColor(0xE4, 0xE4, 0xE4);
inline constexpr TColor kPreviewLabelColour = MakeColor(0x20, 0x20, 0x20);

// One picture on the sheet and where it went.
struct TPreviewPanel {
    std::string Name;  // e.g. "main active", "caption close 2", "button 5", "menu selected", "message box"
    TRect Rect;        // on the sheet
};

struct TSkinPreview {
    TBitmap Sheet;
    std::vector<TPreviewPanel> Panels;
    // The panel of that name; null when there is none.
    const TPreviewPanel* Find(std::string_view name) const;
};

// A skinned window of the given client size composed whole, as the frame
// painter would paint it: client in the skin's background, frame, caption
// text and caption buttons. Pixels outside the window's outline come out
// as `outside`. borderKind, dialog and popup as the frame painter reads
// them from the window's style.
TBitmap ComposePreviewWindow(const TSkinModel& model, TCaptionTextDevice& device, std::wstring_view caption,
                             int clientWidth, int clientHeight, int borderKind, bool dialog, bool popup,
                             bool active, TColor outside);

TSkinPreview ComposeSkinPreview(const TSkinModel& model, TCaptionTextDevice& device);

// The sheet of a skin file, with the built-in preview font, as a 24-bit BMP
// file. False when the file does not load as a skin (bmp is left empty).
bool RenderSkinPreview(std::span<const std::uint8_t> skinFile, std::vector<std::uint8_t>& bmp);

} // namespace orlent
