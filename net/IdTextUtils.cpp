/*
 * Cuts text at the first delim that AnsiPos finds in codePage; the delimiter is dropped from both
 * the head and the rest.
 */
#include "net/IdTextUtils.h"

#include "base/SysUtils.h"

namespace orlent {

std::string Fetch(std::string& text, std::string_view delim, int codePage)
{
    const size_t at = AnsiPos(delim, text, codePage);
    if (at == std::string::npos) {
        std::string all = std::move(text);
        text.clear();
        return all;
    }
    std::string head = text.substr(0, at);
    text.erase(0, at + delim.size());
    return head;
}

} // namespace orlent
