/*
 * Decides whether the text a price or count box would hold after a keystroke or paste is still an
 * entry, and if not, why. EntryFault is the single check, and IsEntry, FilterEntryKey and
 * AcceptedPaste all call it on the text built by Joined(head, new text, tail). PasteFault and
 * EntryFaultHint turn a refusal into a hint. HalfWidthEntryChar maps full-width input to the
 * characters these checks expect.
 */
#include "app/EntryFilters.h"

#include "app/KeyFilters.h"

namespace orlent {

namespace {

// A count passes with up to three digits: "999" is an entry, while "1000" gives efCountDigits.
constexpr size_t kMaxCountDigits = 3;
constexpr std::string_view kBlanks = " \t\r\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text)
{
    // An empty text runs no iteration and counts as digits, so "" is an entry of either kind.
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

std::string_view TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // When a first non-blank exists a last one does too, so the length is positive: " 12\n" gives
    // first 1, last 2, substr(1, 2) = "12".
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Joined(std::string_view head, std::string_view middle, std::string_view tail)
{
    std::string text;
    text.reserve(head.size() + middle.size() + tail.size());
    text.append(head).append(middle).append(tail);
    return text;
}

constexpr char32_t kFullWidthZero = U'０';
constexpr char32_t kFullWidthNine = U'９';
constexpr char32_t kFullWidthStop = U'．';
constexpr char32_t kIdeographicStop = U'。';

const char* DecimalsHint(int decimals)
{
    switch (decimals) {
    case 2: return "（价格最多两位小数）";
    case 3: return "（价格最多三位小数）";
    default: return "（价格的小数位数过多）";
    }
}

} // namespace

TEntryFault EntryFault(TEntryKind kind, std::string_view text, char separator, int decimals)
{
    if (kind == ekCount) {
        if (!AllDigits(text))
            return efNotDigits;
        return text.size() > kMaxCountDigits ? efCountDigits : efNone;
    }
    // Only the first separator splits the text; a second one in the part after it is reported
    // before any digit check, so "1.2.3" gives efTwoSeparators.
    const size_t point = text.find(separator);
    if (point == std::string_view::npos)
        return AllDigits(text) ? efNone : efNotDigits;
    const std::string_view digits = text.substr(point + 1);
    if (digits.find(separator) != std::string_view::npos)
        return efTwoSeparators;
    if (!AllDigits(text.substr(0, point)) || !AllDigits(digits))
        return efNotDigits;
    // With decimals 2, "1.234" has three digits after the point and gives efDecimals; "12." has
    // none and passes.
    return digits.size() > static_cast<size_t>(decimals) ? efDecimals : efNone;
}

TEntryFault PasteFault(TEntryKind kind, std::string_view head, std::string_view pasted, std::string_view tail,
                       char separator, int decimals)
{
    const std::string_view text = TrimBlanks(pasted);
    if (text.empty())
        return efEmptyPaste;
    // The trimmed paste takes the selection's place, so the whole resulting text is judged.
    return EntryFault(kind, Joined(head, text, tail), separator, decimals);
}

std::string EntryFaultHint(TEntryFault fault, TEntryKind kind, int decimals)
{
    switch (fault) {
    case efNone: break;
    case efNotDigits: return kind == ekPrice ? "（价格只能填写数字和小数点）" : "（次数只能填写数字）";
    case efTwoSeparators: return "（价格只能有一个小数点）";
    case efDecimals: return DecimalsHint(decimals);
    case efCountDigits: return "（次数最多三位数）";
    case efEmptyPaste: return "（剪贴板中没有可粘贴的数字）";
    }
    return "";
}

char HalfWidthEntryChar(char32_t c, char separator)
{
    if (c >= kFullWidthZero && c <= kFullWidthNine)
        return static_cast<char>('0' + (c - kFullWidthZero));
    if (c == kFullWidthStop || c == kIdeographicStop)
        return separator;
    return 0;
}

bool IsPriceEntry(std::string_view text, char separator, int decimals)
{
    return EntryFault(ekPrice, text, separator, decimals) == efNone;
}

// The count branch returns before the separator or decimals are read, so these arguments are
// placeholders.
bool IsCountEntry(std::string_view text) { return EntryFault(ekCount, text, '.', 0) == efNone; }

bool IsEntry(TEntryKind kind, std::string_view text, char separator, int decimals)
{
    return kind == ekPrice ? IsPriceEntry(text, separator, decimals) : IsCountEntry(text);
}

void FilterEntryKey(char& key, TEntryKind kind, std::string_view head, std::string_view tail, char separator,
                    int decimals)
{
    // These keys skip the check; Ctrl+V is judged when the pasted text arrives.
    if (key == kBackspace || key == kCtrlC || key == kCtrlV || key == kCtrlX)
        return;
    if (!IsEntry(kind, Joined(head, std::string_view(&key, 1), tail), separator, decimals))
        key = 0;
}

std::optional<std::string> AcceptedPaste(TEntryKind kind, std::string_view head, std::string_view pasted,
                                         std::string_view tail, char separator, int decimals)
{
    const std::string_view text = TrimBlanks(pasted);
    // An empty paste would change nothing; refusing it tells the user so.
    if (text.empty() || !IsEntry(kind, Joined(head, text, tail), separator, decimals))
        return std::nullopt;
    // Only the trimmed paste is returned, not the joined text, because the caller replaces the
    // selection with it.
    return std::string(text);
}

} // namespace orlent
