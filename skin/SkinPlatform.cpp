/*
 * Answers system metrics from a process-wide override map first and from the platform otherwise;
 * the map is created on first use.
 */
#include "skin/SkinPlatform.h"

#include <map>

namespace orlent {

namespace {
std::map<int, int>& Overrides()
{
    static std::map<int, int> overrides;
    return overrides;
}
} // namespace

int SkinSystemMetric(int index)
{
    auto it = Overrides().find(index);
    return it != Overrides().end() ? it->second : PlatformSystemMetric(index);
}

void SetSkinSystemMetric(int index, int value) { Overrides()[index] = value; }

void ClearSkinSystemMetrics() { Overrides().clear(); }

} // namespace orlent
