#pragma once
// TSkinEdit: leaves the text area of an edit box to the control and paints
// only its border, flat in the skin's shadow colour with two white lines
// inside; an up-down control inside the box gets its own painter once.

#include "skin/paint/controls/SkinEdit.h"
#include "skin/win/WinSubClass_win.h"

namespace orlent {

class TSkinEdit : public TSkinControl {
public:
    TSkinEdit() : TSkinControl(TPainterKind::Edit) {}

protected:
    void OnAttached() override;
    void RefreshSkin() override;
    void After(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void BorderPaint(HDC dc);
    void PrintPaint(HDC dc);
    void FindSpin();
    void CreateBrushes();

    TSkinControl* mSpin = nullptr;
    // Reused by every paint; made again when the skin changes.
    UniqueBrush mShadow;
    UniqueBrush mWhite;
};

} // namespace orlent
