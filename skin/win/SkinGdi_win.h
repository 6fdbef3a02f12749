#pragma once
// The Windows edge of the frame geometry: region-data batches become one
// region, composed bitmaps become device-independent bitmaps and reach a
// device context in one copy. Nothing here decides anything; the portable
// units have done that.

#include "skin/file/Bitmap.h"
#include "skin/geometry/CaptionLayout.h"
#include "skin/geometry/SkinGeometry.h"
#include "skin/geometry/SkinRegion.h"

#include "base/SysUtils.h"
#include "forms/WinHandles_win.h"

#include <cstdint>

namespace orlent {

// The window system refused a region or bitmap.
ORLENT_EXCEPTION_CLASS(EOutOfResources, Exception);
inline constexpr const char* kOutOfResources = "Out of system resources";

// One region ORed together from every batch, each handed to ExtCreateRegion
// as it stands. An empty list gives an empty region. A region handed on to
// SetWindowRgn belongs to the system: release() it there, never delete it.
UniqueRegion CreateSkinRegion(const TRegionRects& region);

// A 32-bit top-down DIB section whose pixels have the layout of a 32-bit
// TBitmap, so composed pictures move in and out with plain row copies.
class TDibSection {
public:
    TDibSection(int width, int height);
    explicit TDibSection(const TBitmap& bitmap);

    HBITMAP Handle() const { return mBitmap.get(); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // The pixels as they are now (GDI's pending drawing is flushed first).
    TBitmap ToBitmap() const;

private:
    UniqueBitmap mBitmap;
    std::uint8_t* mBits = nullptr;
    int mWidth = 0;
    int mHeight = 0;
};

// Copies the whole bitmap to (x, y) of dc in one transfer.
void PaintBitmap(HDC dc, int x, int y, const TBitmap& bitmap);

// The caption text through GDI in one font (the system's when none is given).
// Text is drawn into a device-independent copy of the part of the bitmap it
// covers, so the layout's rectangle may reach outside the bitmap.
class TGdiTextDevice : public TCaptionTextDevice {
public:
    explicit TGdiTextDevice(HFONT font);
    void SetFont(HFONT font);
    TTextSize MeasureText(std::wstring_view text) override;
    void PaintText(TBitmap& target, const TRect& rect, std::wstring_view text, TColor colour,
                   unsigned format) override;

private:
    HFONT mFont;
    UniqueDC mDC;
};

} // namespace orlent
