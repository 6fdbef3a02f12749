#pragma once
// What the price and count boxes hold while the window computes by the
// exchanges' rules. There the boxes behave as current software does: a
// digit goes in wherever the caret is, and the clipboard keys work; yet the
// price box still never holds more than a price with the decimals of the
// security's tick (two, or three for funds, bonds and Shanghai B shares),
// nor the count box more than three digits. Every decision is made on the text the
// box would hold afterwards: the text before the selection (head), what
// replaces the selection, and the text after it (tail).

#include <optional>
#include <string>
#include <string_view>

namespace orlent {

enum TEntryKind { ekPrice, ekCount };

// The clipboard keys as they arrive as characters.
inline constexpr char kCtrlC = 0x03;
inline constexpr char kCtrlV = 0x16;
inline constexpr char kCtrlX = 0x18;

// Digits with at most one separator and at most `decimals` digits after it.
// The steps on the way to a price pass too: "", "." and "12.".
bool IsPriceEntry(std::string_view text, char separator, int decimals);
// At most three digits.
bool IsCountEntry(std::string_view text);
// `decimals`: the price's, ignored for a count.
bool IsEntry(TEntryKind kind, std::string_view text, char separator, int decimals);

// The keystroke filter of the boxes in this mode; sets key to 0 to refuse
// it. Backspace and Cut only take text away, which leaves an entry an
// entry; Paste is judged when the text arrives (AcceptedPaste). Any other
// character passes when it makes head + key + tail an entry.
void FilterEntryKey(char& key, TEntryKind kind, std::string_view head, std::string_view tail, char separator,
                    int decimals);

// A paste judged whole: the clipboard text without the blanks and line
// breaks around it (a copied cell, or a result of the program's own rules,
// carries them), when it makes head + text + tail an entry; nothing when
// the paste is refused. Nothing is ever taken from the middle of it.
std::optional<std::string> AcceptedPaste(TEntryKind kind, std::string_view head, std::string_view pasted,
                                         std::string_view tail, char separator, int decimals);

// Why a keystroke or paste was refused, for the hint line.
enum TEntryFault { efNone, efNotDigits, efTwoSeparators, efDecimals, efCountDigits, efEmptyPaste };
// What would be wrong with `text` as the box's entry; efNone for an entry.
TEntryFault EntryFault(TEntryKind kind, std::string_view text, char separator, int decimals);
// Why AcceptedPaste refused this paste: efEmptyPaste for one of blanks only.
TEntryFault PasteFault(TEntryKind kind, std::string_view head, std::string_view pasted, std::string_view tail,
                       char separator, int decimals);
// The hint line's text for a refusal, UTF-8: "（价格最多两位小数）".
std::string EntryFaultHint(TEntryFault fault, TEntryKind kind, int decimals);

// An input method in full-width mode types "１２" and "。": the half-width
// character a full-width digit, "．" or "。" stands for in these boxes (the
// stop is the user's decimal symbol); 0 for any other character.
char HalfWidthEntryChar(char32_t c, char separator);

} // namespace orlent
