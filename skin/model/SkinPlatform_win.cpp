#include "skin/model/SkinPlatform.h"

#include <windows.h>

namespace orlent {

int PlatformSystemMetric(int index) { return GetSystemMetrics(index); }

TPlatformVersion PlatformVersion()
{
    // GetVersionEx answers what the program is marked as written for, which
    // is what the system's own painting follows too.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info))
        return {};
#pragma GCC diagnostic pop
    return TPlatformVersion{info.dwPlatformId == VER_PLATFORM_WIN32_NT, static_cast<int>(info.dwMajorVersion),
                            static_cast<int>(info.dwMinorVersion)};
}

} // namespace orlent
