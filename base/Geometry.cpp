/*
 * Moves a rectangle into an area without resizing it: each axis's shift comes from the far edge
 * first, and the near-edge check runs last, so it wins.
 */
#include "base/Geometry.h"

namespace orlent {

TRect KeepWithin(const TRect& r, const TRect& area)
{
    int dx = 0, dy = 0;
    if (r.Right > area.Right)
        dx = area.Right - r.Right;
    if (r.Left + dx < area.Left)
        dx = area.Left - r.Left;
    if (r.Bottom > area.Bottom)
        dy = area.Bottom - r.Bottom;
    if (r.Top + dy < area.Top)
        dy = area.Top - r.Top;
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

} // namespace orlent
