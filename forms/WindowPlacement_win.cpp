/*
 * Keeps a window rectangle on the work area of the monitor nearest to it.
 */
#include "forms/WindowPlacement_win.h"

#include "base/Geometry.h"

namespace orlent {

RECT KeepOnWorkArea(const RECT& r)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // Without monitor information the rectangle is returned unchanged.
    if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &monitor))
        return r;
    const RECT& work = monitor.rcWork;
    const TRect kept = KeepWithin({r.left, r.top, r.right, r.bottom}, {work.left, work.top, work.right, work.bottom});
    return {kept.Left, kept.Top, kept.Right, kept.Bottom};
}

} // namespace orlent
