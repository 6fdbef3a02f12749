#pragma once
// Where a window may stand on the screen.

#include <windows.h>

namespace orlent {

// r moved (not resized) the least distance that brings it inside the work
// area of the monitor nearest to it; one larger than the work area keeps its
// top-left corner in view.
RECT KeepOnWorkArea(const RECT& r);

} // namespace orlent
