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

// The system's version as the painters branch on it.
struct TPlatformVersion {
    bool Nt = true;  // the NT family (wide-character calls available)
    int Major = 0;
    int Minor = 0;
    bool operator==(const TPlatformVersion&) const = default;
};

TPlatformVersion SkinPlatformVersion();
// Replaces the version this process sees (tests); ClearSkinPlatformVersion undoes it.
void SetSkinPlatformVersion(TPlatformVersion version);
void ClearSkinPlatformVersion();
// The platform's own answer.
TPlatformVersion PlatformVersion();

} // namespace orlent
