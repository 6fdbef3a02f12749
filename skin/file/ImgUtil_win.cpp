/*
 * Reads the live system colour and keeps only its low 24 bits.
 */
#include "skin/file/ImgUtil.h"

#include <windows.h>

namespace orlent {

TColor DefaultSysColour(int index)
{
    return static_cast<TColor>(GetSysColor(index) & 0xFFFFFF);
}

} // namespace orlent
