#include "skin/SkinPlatform.h"

#include <windows.h>

namespace orlent {

int PlatformSystemMetric(int index) { return GetSystemMetrics(index); }

// GetVersionEx reports what the program's manifest allows; for the branches
// the engine takes (NT below 5 or not) that is enough.
TSkinPlatformVersion PlatformVersion()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info))
        return {};
#pragma GCC diagnostic pop
    return {info.dwPlatformId == VER_PLATFORM_WIN32_NT, static_cast<int>(info.dwMajorVersion),
            static_cast<int>(info.dwMinorVersion)};
}

} // namespace orlent
