#include "skin/model/SkinPlatform.h"

namespace orlent {

// The classic desktop at 96 pixels per inch on a 1024 x 768 screen.
int PlatformSystemMetric(int index)
{
    switch (index) {
    case kSmCxHScroll:
        return 16;
    case kSmCxSmIcon:
    case kSmCySmIcon:
        return 16;
    case kSmCxMaximized:
        return 1032;
    case kSmCyMaximized:
        return 776;
    default:
        return 0;
    }
}

// The version the classic desktop reports.
TPlatformVersion PlatformVersion() { return TPlatformVersion{true, 5, 1}; }

} // namespace orlent
