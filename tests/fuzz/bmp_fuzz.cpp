// Skin images from outside: any BMP is read or refused; what is read can be
// written, read back unchanged, and turned.
#include "skin/file/Bitmap.h"
#include "skin/file/ImgUtil.h"

#include <cstdlib>

using namespace orlent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TBitmap bitmap;
    int width = 0, height = 0;
    // The size read ahead of decoding is the size decoding gives, and it is
    // there exactly when decoding succeeds.
    const bool sized = TBitmap::BmpSize({data, size}, width, height);
    if (bitmap.LoadFromBmp({data, size}) != sized)
        std::abort();
    if (!sized)
        return 0;
    if (bitmap.Width() != width || bitmap.Height() != height)
        std::abort();
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    TBitmap back;
    if (!back.LoadFromBmp(bitmap.SaveToBmp()) || !(back == bitmap))
        std::abort();
    if (static_cast<std::uint64_t>(bitmap.Width()) * bitmap.Height() <= 4096) {
        RotateLeft(back);
        RotateRight(back);
        MirrorBitmap(back);
        MirrorBitmap(back);
        FlipBitmap(back);
        FlipBitmap(back);
        if (!(back == bitmap))
            std::abort();
        ReplaceMagenta(back, MakeColor(1, 2, 3));
    }
    return 0;
}
