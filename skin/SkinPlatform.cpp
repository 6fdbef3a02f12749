#include "skin/SkinPlatform.h"

#include <map>
#include <optional>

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

namespace {
std::optional<TSkinPlatformVersion>& VersionOverride()
{
    static std::optional<TSkinPlatformVersion> version;
    return version;
}
} // namespace

TSkinPlatformVersion SkinPlatformVersion() { return VersionOverride().value_or(PlatformVersion()); }

void SetSkinPlatformVersion(const TSkinPlatformVersion& version) { VersionOverride() = version; }

void ClearSkinPlatformVersion() { VersionOverride().reset(); }

} // namespace orlent
