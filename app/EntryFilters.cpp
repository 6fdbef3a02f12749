#include "app/EntryFilters.h"

#include "app/KeyFilters.h"

namespace orlent {

namespace {

constexpr size_t kMaxCountDigits = 3;
constexpr std::string_view kBlanks = " \t\r\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text)
{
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
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Joined(std::string_view head, std::string_view middle, std::string_view tail)
{
    std::string text;
    text.reserve(head.size() + middle.size() + tail.size());
    text.append(head).append(middle).append(tail);
    return text;
}

} // namespace

bool IsPriceEntry(std::string_view text, char separator, int decimals)
{
    const size_t point = text.find(separator);
    if (point == std::string_view::npos)
        return AllDigits(text);
    const std::string_view digits = text.substr(point + 1);
    return AllDigits(text.substr(0, point)) && AllDigits(digits) && digits.size() <= static_cast<size_t>(decimals);
}

bool IsCountEntry(std::string_view text) { return text.size() <= kMaxCountDigits && AllDigits(text); }

bool IsEntry(TEntryKind kind, std::string_view text, char separator, int decimals)
{
    return kind == ekPrice ? IsPriceEntry(text, separator, decimals) : IsCountEntry(text);
}

void FilterEntryKey(char& key, TEntryKind kind, std::string_view head, std::string_view tail, char separator,
                    int decimals)
{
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
    return std::string(text);
}

} // namespace orlent
