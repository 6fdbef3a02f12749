#pragma once
// Small hand-made images for the frame geometry tests: every pixel tells
// where it came from, so a composed bitmap shows which source pixel each
// destination pixel took.

#include "skin/file/Bitmap.h"
#include "skin/file/ImgUtil.h"
#include "skin/geometry/SkinGeometry.h"
#include "tests/TestPaths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace orlent::test {

// Pixel (x, y) of the image is red x, green y, blue tag.
inline TBitmap CoordImage(int width, int height, int tag = 0, TPixelFormat format = TPixelFormat::pf24bit)
{
    TBitmap image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, MakeColor(x, y, tag));
    return image;
}

inline int SourceX(const TBitmap& b, int x, int y) { return ColorRed(b.Pixel(x, y)); }
inline int SourceY(const TBitmap& b, int x, int y) { return ColorGreen(b.Pixel(x, y)); }

// Rows of letters: 'M' magenta, '.' black, any other letter a grey of its own.
inline TBitmap PictureImage(std::initializer_list<std::string> rows, TPixelFormat format = TPixelFormat::pf24bit)
{
    const int height = static_cast<int>(rows.size());
    const int width = height ? static_cast<int>(rows.begin()->size()) : 0;
    TBitmap image(width, height, format);
    int y = 0;
    for (const std::string& row : rows) {
        for (int x = 0; x < width; ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            image.SetPixel(x, y, c == 'M' ? clMagenta : c == '.' ? 0 : MakeColor(c, c, c));
        }
        ++y;
    }
    return image;
}

// A file of the shipped skin's sources, or an empty bitmap.
inline TBitmap AssetImage(const std::string& name)
{
    std::ifstream in(SourcePath("assets/skin/" + name), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TBitmap image;
    image.LoadFromBmp(bytes);
    return image;
}

// The shipped skin's four border pieces, as its description places them,
// framing the main window's 410 x 352 client. The pieces point into the
// bitmaps held here, so the object stays where it was made.
struct ShippedFrame {
    const TBitmap left = AssetImage("left.bmp"), right = AssetImage("right.bmp");
    const TBitmap top = AssetImage("top.bmp"), bottom = AssetImage("bottom.bmp");
    TBorderPieces pieces;
    TFrameMetrics metrics;
    int width = 0, height = 0;

    ShippedFrame()
    {
        pieces.Left = {&left, 2, 1, 1, 30, 6};
        pieces.Right = {&right, 2, 1, 1, 30, 6};
        pieces.Top = {&top, 2, 1, 0, 0, 0};
        pieces.Bottom = {&bottom, 2, 1, 0, 0, 0};
        metrics = ComputeFrameMetrics(pieces, 0);
        width = 410 + metrics.LeftWidth + metrics.RightWidth;
        height = 352 + metrics.CaptionHeight + metrics.BottomHeight;
    }
    ShippedFrame(const ShippedFrame&) = delete;
    ShippedFrame& operator=(const ShippedFrame&) = delete;
};

} // namespace orlent::test
