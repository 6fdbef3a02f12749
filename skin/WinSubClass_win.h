#pragma once
// The control painters of a skinned window: which controls get one, and the
// points where the frame painter hands its controls to them.

#include <windows.h>

namespace orlent {

class TWinSkinForm;

// One painter attached to one control; the frame painter keeps the list.
class TSkinControlBase {
public:
    virtual ~TSkinControlBase() = 0;
};
inline TSkinControlBase::~TSkinControlBase() = default;

// Activation: the controls of a framework form.
void SkinFormControls(TWinSkinForm& form);
// Activation: the child windows of a foreign window such as a system dialog.
void SkinForeignChildren(TWinSkinForm& form);
// After a skin change: every painter re-reads the skin.
void RefreshControlPainters(TWinSkinForm& form);
// The frame lets go: every painter restores its control.
void ReleaseControlPainters(TWinSkinForm& form);
// A new child of a skinned foreign window (the manager's size-grip rule);
// true when a painter was attached.
bool ChooseForeignPainter(TWinSkinForm& form, HWND child);
// WM_SKIN_RESKINSCROLL for the window.
void ReskinScroll(TWinSkinForm& form, HWND wnd);

} // namespace orlent
