/*
 * Text helpers for 8-bit strings in a code page. IsLeadByte and CharLengthAt find where each
 * character starts, and ContainsChar, LastCharPos and AnsiPos walk whole characters, so a trail
 * byte is never taken for an ASCII one. EscapeForTerminal checks each high byte run as UTF-8 and
 * hex-escapes whatever fails.
 */
#include "base/SysUtils.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <langinfo.h>
#include <strings.h>
#endif

namespace orlent {

std::string FormatMessageText(std::string_view pattern, std::string_view arg)
{
    std::string out(pattern);
    // Only the first "%s" is replaced; a pattern without one comes back unchanged.
    auto at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, arg);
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
        // This lambda runs once, on the first call; setlocale sets the whole process's LC_CTYPE
        // from the environment, which nl_langinfo then reports.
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
    // A lead byte that is the text's last byte counts as one byte, so a walk never steps past the
    // end.
    if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos]), codePage))
        return 2;
    return 1;
}

bool ContainsChar(std::string_view text, char ch, int codePage)
{
    // Stepping by whole characters: in GBK the bytes 0x81 0x5C hold no backslash, because 0x5C is
    // skipped as a trail byte.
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

namespace {

// Length of the well-formed, printable UTF-8 sequence at text[pos] that
// starts with a byte of 0x80 or more; 0 when there is none.
size_t PrintableUtf8At(std::string_view text, size_t pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms are refused: E0 80 80 decodes to 0, which is below shortest[3] = 0x800, so
    // the result is 0.
    const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    // C1 controls, line separators and the bidirectional overrides move or
    // reorder what a terminal shows.
    if (code < 0xA0 || code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
        (code >= 0x2066 && code <= 0x2069))
        return 0;
    return length;
}

} // namespace

std::string EscapeForTerminal(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            out += "\\\\";
            ++i;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
        } else if (const size_t length = byte >= 0x80 ? PrintableUtf8At(text, i) : 0; length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
            ++i;
        }
    }
    return out;
}

std::string ErrorDisplayText(std::string_view message, int codePage)
{
    std::string text(message);
    const size_t last = LastCharPos(message, codePage);
    // The byte is compared as unsigned: a text ending in '.' or ')' gets no full stop, while one
    // ending in a digit, a letter or a GBK character (lead 0x81 or more) gets one.
    if (last != std::string_view::npos && static_cast<unsigned char>(message[last]) > '.')
        text += '.';
    return text;
}

size_t AnsiPos(std::string_view sub, std::string_view text, int codePage)
{
    if (sub.empty())
        return std::string_view::npos;
    // Matches are tried only at character starts, so a sub equal to a trail byte is never found
    // inside a double-byte character.
    for (size_t i = 0; i + sub.size() <= text.size(); i += CharLengthAt(text, i, codePage))
        if (text.compare(i, sub.size(), sub) == 0)
            return i;
    return std::string_view::npos;
}

} // namespace orlent
