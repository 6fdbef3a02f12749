#pragma once
// Colours as the forms and the skin engine keep them: 0x00BBGGRR, or, with
// the top byte set, the platform's system colour numbered by the low byte,
// looked up only when drawn (so a change of the user's scheme shows).

#include <cstdint>

namespace orlent {

using TColor = std::int32_t;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
// The system colour number index (COLOR_BTNFACE and its kin) as a colour.
inline constexpr TColor SysColour(int index) { return clSystemColor | static_cast<TColor>(index); }
// The system colour number a colour with the top byte set names.
inline constexpr int SysColourIndex(TColor c) { return c & 0xFF; }

inline constexpr int ColorRed(TColor c) { return c & 0xFF; }
inline constexpr int ColorGreen(TColor c) { return (c >> 8) & 0xFF; }
inline constexpr int ColorBlue(TColor c) { return (c >> 16) & 0xFF; }
inline constexpr TColor MakeColor(int r, int g, int b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }

} // namespace orlent
