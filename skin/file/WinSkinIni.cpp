#include "skin/file/WinSkinIni.h"

#include "skin/file/SkinRead.h"

#include <algorithm>
#include <cstdint>

namespace orlent {

namespace {

bool IsHeader(std::string_view line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

char LowerChar(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

std::string LowerText(std::string_view text)
{
    std::string lower(text);
    for (char& ch : lower)
        ch = LowerChar(ch);
    return lower;
}

bool SameTextAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

std::string_view TrimSkinText(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

bool TryStrToInt(std::string_view text, std::int32_t& value)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int base = 10;
    if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
        base = 16;
        ++at;
    } else if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at >= text.size())
        return false;
    // Hexadecimal texts may spell any 32-bit pattern (colours such as
    // $FF000008); decimal ones must fit a signed value.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t acc = 0;
    for (; at < text.size(); ++at) {
        int digit = base == 16 ? HexDigit(text[at]) : (text[at] >= '0' && text[at] <= '9' ? text[at] - '0' : -1);
        if (digit < 0)
            return false;
        acc = acc * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (acc > limit)
            return false;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(negative ? 0u - static_cast<std::uint32_t>(acc) : acc);
    value = static_cast<std::int32_t>(bits);
    return true;
}

void TQuickIni::LoadFromStream(const std::vector<std::uint8_t>* stream, std::size_t position)
{
    if (stream == nullptr)
        return;
    position = std::min(position, stream->size());
    LoadFromText(std::string_view(reinterpret_cast<const char*>(stream->data()) + position,
                                  stream->size() - position));
}

void TQuickIni::LoadFromText(std::string_view text)
{
    mLines.clear();
    mSections.clear();
    mSectionIndex.clear();
    for (const std::string& raw : SplitSkinLines(text)) {
        std::string_view line = TrimSkinText(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (IsHeader(line)) {
            const int index = static_cast<int>(mLines.size());
            mSections.emplace_back(std::string(line), index);
            mSectionIndex.try_emplace(LowerText(line), index); // the first one wins
        }
        mLines.emplace_back(line);
    }
}

int TQuickIni::SectionLine(const std::string& section) const
{
    const auto found = mSectionIndex.find(LowerText("[" + section + "]"));
    return found == mSectionIndex.end() ? -1 : found->second;
}

std::string TQuickIni::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    int header = SectionLine(section);
    if (mLines.empty() || header < 0)
        return def;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < mLines.size(); ++i) {
        std::string_view line = mLines[i];
        if (IsHeader(line))
            break;
        std::size_t eq = line.find('=');
        std::string_view name = eq == std::string_view::npos ? std::string_view() : TrimSkinText(line.substr(0, eq));
        if (!SameTextAscii(name, key))
            continue;
        // The first line of the key decides, even when its value is empty.
        if (eq != std::string_view::npos) {
            std::string_view value = TrimSkinText(line.substr(eq + 1));
            if (!value.empty())
                return std::string(value);
        }
        return def;
    }
    return def;
}

std::int32_t TQuickIni::ReadInteger(const std::string& section, const std::string& key, std::int32_t def) const
{
    std::string text = ReadString(section, key, "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : def;
}

void TQuickIni::ReadSections(std::vector<std::string>& list) const
{
    list.clear();
    for (const auto& entry : mSections) {
        std::string_view inner = TrimSkinText(entry.first);
        inner = TrimSkinText(inner.substr(1, inner.size() - 2));
        list.emplace_back(inner);
    }
}

} // namespace orlent
