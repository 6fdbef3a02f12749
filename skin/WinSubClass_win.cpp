/*
 * Each control-painter hook here does nothing, so no control gets a painter, and
 * ChooseForeignPainter always reports that none was attached.
 */
#include "skin/WinSubClass_win.h"

namespace orlent {

void SkinFormControls(TWinSkinForm& form) {}

void SkinForeignChildren(TWinSkinForm& form) {}

void RefreshControlPainters(TWinSkinForm& form) {}

void ReleaseControlPainters(TWinSkinForm& form) {}

bool ChooseForeignPainter(TWinSkinForm& form, HWND child) { return false; }

void ReskinScroll(TWinSkinForm& form, HWND wnd) {}

} // namespace orlent
