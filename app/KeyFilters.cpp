/*
 * Both filters first zero any character other than a digit, Backspace or, for prices, the given
 * separator. They then check their limits on the whole text, except when a digit or Backspace
 * meets a selection.
 */
#include "app/KeyFilters.h"

namespace orlent {

namespace {

constexpr size_t kMaxDecimals = 2;
constexpr size_t kMaxCountDigits = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

void FilterFloatKey(char& key, std::string_view text, std::string_view selectedText, char separator)
{
    if (key != kBackspace && key != separator && !IsDigit(key))
        key = 0;
    // A selection is replaced or deleted by a digit or Backspace, whatever it holds.
    if (!selectedText.empty() && (key == kBackspace || IsDigit(key)))
        return;
    const size_t point = text.find(separator);
    if (point == std::string_view::npos)
        return;
    if (key == separator)
        key = 0;
    // With "12.34" the separator sits at 2, so 5 - 2 - 1 = 2 decimals are already there and any
    // digit is refused, even one typed before the separator.
    if (text.size() - point - 1 >= kMaxDecimals && key != kBackspace)
        key = 0;
}

void FilterIntKey(char& key, std::string_view text, std::string_view selectedText)
{
    if (key != kBackspace && !IsDigit(key))
        key = 0;
    if (!selectedText.empty() && (key == kBackspace || IsDigit(key)))
        return;
    if (text.size() >= kMaxCountDigits && key != kBackspace)
        key = 0;
}

} // namespace orlent
