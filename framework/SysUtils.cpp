/*
 * Text helpers for messages and multi-byte code pages. SystemCodePage picks the code page, and
 * IsLeadByte with CharLengthAt decide how wide each character is. ContainsChar, LastCharPos,
 * ErrorDisplayText and AnsiPos step through text by those widths, so the trail byte of a
 * double-byte character is never treated as a character of its own.
 */
#include "framework/SysUtils.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <langinfo.h>
#include <strings.h>
#endif

namespace orlent {

// Only the first "%s" is replaced. A pattern without one comes back unchanged.
std::string FormatMessageText(std::string_view pattern, std::string_view arg)
{
    std::string out(pattern);
    auto at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, arg);
    return out;
}

// A backslash is doubled so that every "\x" in the output is an escape. Control bytes and DEL
// become "\xHH"; for example, ESC gives "\x1B".
std::string EscapeForTerminal(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A C1 control in UTF-8 is the pair C2 80..C2 9F, and both of its bytes are escaped. A C2
        // at the end, or one followed by any other byte, passes through unchanged.
        const bool utf8C1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else if (utf8C1) {
            escape(byte);
            escape(static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

int SystemCodePage()
{
#ifdef _WIN32
    return static_cast<int>(GetACP());
#else
    // The native tools read the text of the user's locale; only a GBK-family
    // locale has double-byte characters with ASCII trail bytes.
    static const int cp = [] {
        std::setlocale(LC_CTYPE, "");
        const char* set = nl_langinfo(CODESET);
        for (const char* gbk : {"GBK", "GB2312", "GB18030", "CP936"})
            if (set && strcasecmp(set, gbk) == 0)
                return CP_GBK;
        return CP_UTF8_TEXT;
    }();
    return cp;
#endif
}

bool IsLeadByte(unsigned char byte, int codePage)
{
    switch (codePage) {
    case CP_GBK: return byte >= 0x81 && byte <= 0xFE;
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false; // single-byte code pages; UTF-8 never reuses ASCII bytes
    }
}

size_t CharLengthAt(std::string_view text, size_t pos, int codePage)
{
    // A lead byte in the last position counts as one byte, so stepping never goes past the end.
    if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos]), codePage))
        return 2;
    return 1;
}

bool ContainsChar(std::string_view text, char ch, int codePage)
{
    for (size_t i = 0; i < text.size(); i += CharLengthAt(text, i, codePage))
        if (text[i] == ch)
            return true;
    return false;
}

size_t LastCharPos(std::string_view text, int codePage)
{
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < text.size(); i += CharLengthAt(text, i, codePage))
        last = i;
    return last;
}

std::string ErrorDisplayText(std::string_view message, int codePage)
{
    std::string text(message);
    const size_t last = LastCharPos(message, codePage);
    // A period is added when the first byte of the last character sorts above '.'. "Disk full"
    // becomes "Disk full.", while "Done." and "Failed!" stay as they are. A trailing double-byte
    // character always gets a period, because every lead byte is at least 0x81.
    if (last != std::string_view::npos && static_cast<unsigned char>(message[last]) > '.')
        text += '.';
    return text;
}

size_t AnsiPos(std::string_view sub, std::string_view text, int codePage)
{
    // An empty sub finds nothing. Matches are tried only where a character starts, so a trail byte
    // never begins a match.
    if (sub.empty())
        return std::string_view::npos;
    for (size_t i = 0; i + sub.size() <= text.size(); i += CharLengthAt(text, i, codePage))
        if (text.compare(i, sub.size(), sub) == 0)
            return i;
    return std::string_view::npos;
}

} // namespace orlent
