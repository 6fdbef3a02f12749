#pragma once
// What the skin model needs of the platform besides colours: system metrics.
// The Windows build asks the system; native builds answer with the classic
// desktop's values, and tests may set any of them.

namespace orlent {

// System metric numbers used by the skin engine.
inline constexpr int kSmCxHScroll = 21;
inline constexpr int kSmCxSmIcon = 49;
inline constexpr int kSmCySmIcon = 50;
inline constexpr int kSmCxMaximized = 61;
inline constexpr int kSmCyMaximized = 62;

int SkinSystemMetric(int index);
// Replaces a metric's answer for this process (tests); ClearSkinSystemMetrics undoes all.
void SetSkinSystemMetric(int index, int value);
void ClearSkinSystemMetrics();

// The platform's own answer (SkinPlatform_win / SkinPlatform_posix).
int PlatformSystemMetric(int index);

// The running system's version as the engine branches on it (the old NT
// line below 5 builds some menus from fixed lists).
struct TSkinPlatformVersion {
    bool Nt = true;
    int Major = 6;
    int Minor = 1;
    bool operator==(const TSkinPlatformVersion&) const = default;
};
// Windows NT below version 5 (NT 4 and older).
inline bool IsOldNt(const TSkinPlatformVersion& v) { return v.Nt && v.Major < 5; }

TSkinPlatformVersion SkinPlatformVersion();
// Replaces the version for this process (tests); ClearSkinPlatformVersion undoes it.
void SetSkinPlatformVersion(const TSkinPlatformVersion& version);
void ClearSkinPlatformVersion();
TSkinPlatformVersion PlatformVersion();

} // namespace orlent
