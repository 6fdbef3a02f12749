#pragma once
// The shipped skin's source images, read from the source tree for benchmarks.

#include "bench/BenchFiles.h"
#include "skin/file/Bitmap.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orlent::bench {

// An image of assets/skin, empty when it cannot be read.
inline TBitmap Asset(const char* name)
{
    std::ifstream in(SourceFile((std::string("assets/skin/") + name).c_str()), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TBitmap image;
    image.LoadFromBmp(bytes);
    return image;
}

} // namespace orlent::bench
