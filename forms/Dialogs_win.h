#pragma once
// The framework's simple message box: a form of class "TMessageForm" with the
// application title as caption, the word-wrapped message, no icon and one
// "OK" button that is both default and cancel, centred on the screen.

#include "forms/Forms_win.h"

#include <string>

namespace orlent {

class TMessageForm : public TForm {
public:
    explicit TMessageForm(const std::wstring& message);
    const std::wstring& Message() const { return mMessage; }
    std::wstring ClipboardText() const override;

private:
    std::wstring mMessage;
};

// Shows the message modally and returns when it was closed.
void ShowMessage(const std::wstring& message);

} // namespace orlent
