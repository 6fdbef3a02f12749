/*
 * Lets tests replace the platform's system metrics and version for the whole process. Each getter
 * answers from its override when one is set and otherwise asks the platform. The overrides live in
 * function-local statics, so they exist from first use until cleared.
 */
#include "skin/model/SkinPlatform.h"

#include <map>
#include <optional>

namespace orlent {

namespace {
std::map<int, int>& Overrides()
{
    static std::map<int, int> overrides;
    return overrides;
}
std::optional<TPlatformVersion>& VersionOverride()
{
    static std::optional<TPlatformVersion> version;
    return version;
}

} // namespace

TPlatformVersion SkinPlatformVersion() { return VersionOverride().value_or(PlatformVersion()); }

void SetSkinPlatformVersion(TPlatformVersion version) { VersionOverride() = version; }

void ClearSkinPlatformVersion() { VersionOverride().reset(); }

int SkinSystemMetric(int index)
{
    auto it = Overrides().find(index);
    return it != Overrides().end() ? it->second : PlatformSystemMetric(index);
}

void SetSkinSystemMetric(int index, int value) { Overrides()[index] = value; }

void ClearSkinSystemMetrics() { Overrides().clear(); }

} // namespace orlent
