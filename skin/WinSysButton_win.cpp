/*
 * TCaptionButtons only keeps its form: every call the frame painter makes does nothing, Reserve
 * keeps no room for buttons and Message handles no message.
 */
#include "skin/WinSysButton_win.h"

namespace orlent {

TCaptionButtons::TCaptionButtons(TWinSkinForm& form) : mForm(form) {}

void TCaptionButtons::Build() {}

void TCaptionButtons::Draw(TBitmap& strip, const TCaptionLayout& caption) {}

int TCaptionButtons::Reserve() const { return 0; }

// Returning false leaves result as it was; the caller is only promised a result when a message is
// handled.
bool TCaptionButtons::Message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) { return false; }

void TCaptionButtons::Tick() {}

void TCaptionButtons::ForgetHot() {}

void TCaptionButtons::DrawMenuBar(TBitmap& window, const TRect& band) {}

void TCaptionButtons::Release() {}

} // namespace orlent
