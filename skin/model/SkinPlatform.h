#pragma once
// What the skin model needs of the platform besides colours: system metrics,
// the window-style bits and the class names the rules read.
// The Windows build asks the system; native builds answer with the classic
// desktop's values, and tests may set any of them.

#include <cstdint>
#include <string_view>

namespace orlent {

// The window-style bits the rules read, with the platform's values.
inline constexpr std::uint32_t kWsPopup = 0x80000000;
inline constexpr std::uint32_t kWsChild = 0x40000000;
inline constexpr std::uint32_t kWsCaption = 0x00C00000;
inline constexpr std::uint32_t kWsSysMenu = 0x00080000;
inline constexpr std::uint32_t kWsThickFrame = 0x00040000;
inline constexpr std::uint32_t kWsMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kWsMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kDsModalFrame = 0x00000080;
inline constexpr std::uint32_t kDsSetForeground = 0x00000200;
inline constexpr std::uint32_t kWsExDlgModalFrame = 0x00000001;
inline constexpr std::uint32_t kWsExMdiChild = 0x00000040;
inline constexpr std::uint32_t kWsExContextHelp = 0x00000400;
inline constexpr std::uint32_t kWsExLeftScrollbar = 0x00004000;
inline constexpr std::uint32_t kWsExAppWindow = 0x00040000;

// The class of an MDI frame's client window (compared without case).
inline constexpr std::string_view kMdiClientClassName = "MDIClient";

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
