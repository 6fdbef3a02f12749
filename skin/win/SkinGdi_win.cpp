/*
 * Moves pictures between TBitmap and GDI. Region batches become GDI regions ORed into one.
 * TDibSection wraps a 32-bit top-down DIB section that is filled and read back by row copies, and
 * PaintBitmap sends a bitmap to a context in one SetDIBitsToDevice call. TGdiTextDevice measures
 * and draws caption text with DrawTextW, drawing on a DIB copy of the covered part of the target
 * and copying it back. A refused region, DIB section or context raises EOutOfResources.
 */
#include "skin/win/SkinGdi_win.h"

#include <algorithm>
#include <cstring>

namespace orlent {

namespace {

BITMAPINFO TopDownInfo(int width, int height, int bitCount)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top, as TBitmap keeps them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// DIB rows are padded to whole 32-bit words.
std::size_t DibStride(int width, int bitCount) { return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4; }

} // namespace

UniqueRegion CreateSkinRegion(const TRegionRects& region)
{
    // Starts from an empty region and ORs each batch into it; a refused batch throws, and the
    // handles made so far are released as the exception unwinds.
    UniqueRegion result(CreateRectRgn(0, 0, 0, 0));
    for (const TRegionBatch& batch : region) {
        const std::vector<std::uint8_t> data = RegionDataBuffer(batch);
        UniqueRegion part(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                          reinterpret_cast<const RGNDATA*>(data.data())));
        if (!part || !result)
            throw EOutOfResources(kOutOfResources);
        CombineRgn(result.get(), result.get(), part.get(), RGN_OR);
    }
    if (!result)
        throw EOutOfResources(kOutOfResources);
    return result;
}

// Negative sizes count as zero, but GDI is still asked for at least 1x1: (0, 5) makes a 1x5 DIB
// whose Width and Height report 0 and 5.
TDibSection::TDibSection(int width, int height) : mWidth(std::max(width, 0)), mHeight(std::max(height, 0))
{
    const BITMAPINFO info = TopDownInfo(std::max(mWidth, 1), std::max(mHeight, 1), 32);
    void* bits = nullptr;
    mBitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!mBitmap)
        throw EOutOfResources(kOutOfResources);
    mBits = static_cast<std::uint8_t*>(bits);
}

TDibSection::TDibSection(const TBitmap& bitmap) : TDibSection(bitmap.Width(), bitmap.Height())
{
    TBitmap pixels = bitmap;
    pixels.SetPixelFormat(TPixelFormat::pf32bit);
    // The source is converted to 32 bits on a copy so its rows match the DIB's; the stride for 10
    // pixels is (10*32+31)/32*4 = 40 bytes, exactly 10*4, so 32-bit rows carry no padding.
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(mBits + DibStride(mWidth, 32) * static_cast<std::size_t>(y), pixels.ScanLine(y), pixels.RowBytes());
}

TBitmap TDibSection::ToBitmap() const
{
    // Drawing still queued on a context must land in the bits before they are read.
    GdiFlush();
    TBitmap out(mWidth, mHeight, TPixelFormat::pf32bit);
    for (int y = 0; y < out.Height(); ++y)
        std::memcpy(out.ScanLine(y), mBits + DibStride(mWidth, 32) * static_cast<std::size_t>(y), out.RowBytes());
    return out;
}

void PaintBitmap(HDC dc, int x, int y, const TBitmap& bitmap)
{
    // An empty bitmap is skipped. ScanLine(0) is passed as the whole image, with the top-down
    // header making row 0 the top.
    if (bitmap.Empty())
        return;
    TBitmap pixels = bitmap;
    pixels.SetPixelFormat(TPixelFormat::pf32bit);
    const BITMAPINFO info = TopDownInfo(pixels.Width(), pixels.Height(), 32);
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(pixels.Width()), static_cast<DWORD>(pixels.Height()), 0, 0, 0,
                      static_cast<UINT>(pixels.Height()), pixels.ScanLine(0), &info, DIB_RGB_COLORS);
}

TGdiTextDevice::TGdiTextDevice(HFONT font) : mDC(CreateCompatibleDC(nullptr))
{
    if (!mDC)
        throw EOutOfResources(kOutOfResources);
    SetFont(font);
}

void TGdiTextDevice::SetFont(HFONT font) { mFont = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

TTextSize TGdiTextDevice::MeasureText(std::wstring_view text)
{
    RECT r{0, 0, 0, 0};
    SelectGuard font(mDC.get(), mFont);
    // A zero rectangle with DT_CALCRECT lets DrawTextW grow it to the text; DT_NOPREFIX keeps an
    // ampersand visible.
    DrawTextW(mDC.get(), text.data(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP);
    return TTextSize{r.right - r.left, r.bottom - r.top};
}

void TGdiTextDevice::PaintText(TBitmap& target, const TRect& rect, std::wstring_view text, TColor colour,
                               unsigned format)
{
    // Example: rect (-5, 2, 40, 20) on a 30x16 bitmap gives clip (0, 2, 30, 16), a 30x14 copy, and
    // text laid out in (-5, 0, 40, 18) of that copy.
    const TRect clip{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, target.Width()),
                     std::min(rect.Bottom, target.Height())};
    if (clip.Width() <= 0 || clip.Height() <= 0 || text.empty())
        return;
    TBitmap under(clip.Width(), clip.Height());
    CopyRect(under, 0, 0, target, clip);
    TDibSection dib(under);
    {
        SelectGuard bitmap(mDC.get(), dib.Handle());
        SelectGuard font(mDC.get(), mFont);
        SetBkMode(mDC.get(), TRANSPARENT);
        SetTextColor(mDC.get(), static_cast<COLORREF>(colour));
        // The whole rectangle, in the copy's coordinates: the ellipsis
        // follows the layout's width, not the visible part's.
        RECT r{rect.Left - clip.Left, rect.Top - clip.Top, rect.Right - clip.Left, rect.Bottom - clip.Top};
        DrawTextW(mDC.get(), text.data(), static_cast<int>(text.size()), &r, format);
    }
    const TBitmap drawn = dib.ToBitmap();
    // Only the clipped part goes back, at its own place in the target.
    CopyRect(target, clip.Left, clip.Top, drawn, {0, 0, drawn.Width(), drawn.Height()});
}

} // namespace orlent
