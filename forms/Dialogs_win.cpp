/*
 * Builds the framework's message box as a form laid out in dialog units of the system message
 * font. The constructor measures that font, wraps the message to at most half the screen width,
 * and places one centred OK button below it. ShowMessage builds the form on the stack and runs it
 * modally, so the form and its controls are destroyed as soon as the box closes. ClipboardText
 * passes the caption, the message and the visible button texts to the shared message-box clipboard
 * layout.
 */
#include "forms/Dialogs_win.h"

#include <algorithm>

namespace orlent {

namespace {

// Layout in dialog units of the message font, as message boxes use them.
constexpr int kHorzMargin = 8;   // quarter character widths
constexpr int kVertMargin = 8;   // eighth character heights
constexpr int kVertSpacing = 10; // eighth character heights
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

NONCLIENTMETRICSW MessageFontMetrics()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return metrics;
}

// The average character width comes from the extent of 52 letters: dividing by 26 gives twice the
// average, and +1 then /2 rounds it. For example, a width of 312 gives 312/26 = 12, then (12+1)/2
// = 6.
SIZE DialogUnits(HFONT font)
{
    WindowDC screen(nullptr);
    SelectGuard select(screen.get(), font);
    static const wchar_t alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), alphabet, 52, &size);
    return SIZE{(size.cx / 26 + 1) / 2, size.cy};
}

} // namespace

TMessageForm::TMessageForm(const std::wstring& message) : TForm(nullptr), mMessage(message)
{
    SetWindowClassName(L"TMessageForm");
    Name = "MessageForm";
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    KeyPreview = true;
    Caption = Application ? Application->Title() : L"";

    const LOGFONTW& lf = MessageFontMetrics().lfMessageFont;
    Font.Name = lf.lfFaceName;
    Font.Height = lf.lfHeight;
    Font.Charset = lf.lfCharSet;
    // Drops the cached font handle so that FontHandle below creates a new one from the message
    // font just copied in.
    FontChanged();
    const SIZE du = DialogUnits(FontHandle());
    // Horizontal constants count quarter character widths and vertical ones eighth heights. With
    // du.cx 6 the button is MulDiv(50, 6, 4) = 75 pixels wide and each side margin is 12.
    const int horzMargin = MulDiv(kHorzMargin, du.cx, 4);
    const int vertMargin = MulDiv(kVertMargin, du.cy, 8);
    const int vertSpacing = MulDiv(kVertSpacing, du.cy, 8);
    const int buttonWidth = MulDiv(kButtonWidth, du.cx, 4);
    const int buttonHeight = MulDiv(kButtonHeight, du.cy, 8);

    auto* label = new TLabel(this);
    label->Name = "Message";
    label->Font = Font;
    label->WordWrap = true;
    label->Caption = mMessage;
    // DT_CALCRECT with DT_WORDBREAK wraps the text within this half-screen width and returns in
    // right and bottom the size the wrapped text needs.
    RECT text{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
    {
        WindowDC screen(nullptr);
        SelectGuard select(screen.get(), label->FontHandle());
        DrawTextW(screen.get(), mMessage.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    }
    // The form is as wide as the wider of text and button, plus both margins. For example, text
    // 200 wide with a 12-pixel margin gives 224.
    ClientWidth = std::max<int>(text.right, buttonWidth) + horzMargin * 2;
    // A message narrower than the button stands in the middle above it.
    label->AutoSize = false;
    label->Left = (ClientWidth - text.right) / 2;
    label->Top = vertMargin;
    label->Width = text.right;
    label->Height = text.bottom;

    ClientHeight = text.bottom + vertSpacing + buttonHeight + vertMargin * 2;

    auto* ok = new TButton(this);
    ok->Name = "OK";
    ok->Font = Font;
    ok->Caption = L"OK";
    ok->Default = true;
    ok->Cancel = true;
    ok->ModalResult = IDOK;
    ok->TabOrder = 0;
    ok->Width = buttonWidth;
    ok->Height = buttonHeight;
    ok->Left = (ClientWidth - buttonWidth) / 2;
    ok->Top = text.bottom + vertMargin + vertSpacing;
}

std::wstring TMessageForm::ClipboardText() const
{
    return MessageBoxClipboardText(Caption, mMessage, BoxButtonTexts(Handle()));
}

void ShowMessage(const std::wstring& message)
{
    TMessageForm form(message);
    form.ShowModal();
}

} // namespace orlent
