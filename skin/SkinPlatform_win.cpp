/*
 * On Windows each metric is answered by GetSystemMetrics.
 */
#include "skin/SkinPlatform.h"

#include <windows.h>

namespace orlent {

int PlatformSystemMetric(int index) { return GetSystemMetrics(index); }

} // namespace orlent
