/*
 * Parses INI-style text into its kept lines and notes where each bracketed header sits. Kept lines
 * are trimmed, and blank lines and ';' comments are dropped. A look-up scans forward from the
 * section's header to the next header. LoadFromStream cuts the buffer at position and hands it to
 * LoadFromText, which first discards everything loaded before. ReadInteger reads through
 * ReadString, and ReadSections lists every header in file order, repeats included.
 */
#include "skin/file/WinSkinIni.h"

#include "base/AsciiText.h"
#include "skin/file/SkinRead.h"

#include <algorithm>
#include <cstdint>

namespace orlent {

namespace {

bool IsHeader(std::string_view line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

} // namespace

void TQuickIni::LoadFromStream(const std::vector<std::uint8_t>* stream, std::size_t position)
{
    if (stream == nullptr)
        return;
    // A position past the end yields empty text, which still clears the reader.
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
        std::string_view line = TrimView(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (IsHeader(line)) {
            const int index = static_cast<int>(mLines.size());
            mSections.emplace_back(std::string(line), index);
            // A repeated header still goes into mSections, so ReadSections lists it, but look-ups
            // only ever start from the first one.
            mSectionIndex.try_emplace(LowerCase(line), index); // the first one wins
        }
        mLines.emplace_back(line);
    }
}

int TQuickIni::SectionLine(const std::string& section) const
{
    // Only the outer line was trimmed, so a header written "[ Main ]" is stored as "[ main ]" and
    // SectionLine("Main") does not find it.
    const auto found = mSectionIndex.find(LowerCase("[" + section + "]"));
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
        std::string_view name = eq == std::string_view::npos ? std::string_view() : TrimView(line.substr(0, eq));
        if (!SameText(name, key))
            continue;
        // The first line of the key decides, even when its value is empty.
        if (eq != std::string_view::npos) {
            std::string_view value = TrimView(line.substr(eq + 1));
            if (!value.empty())
                return std::string(value);
        }
        // E.g. "Width=" followed by "Width=5" returns def.
        return def;
    }
    return def;
}

std::int32_t TQuickIni::ReadInteger(const std::string& section, const std::string& key, std::int32_t def) const
{
    std::string text = ReadString(section, key, "");
    // E.g. "0x1F" becomes "$1F"; a bare "0x" is too short and is left as it is.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : def;
}

void TQuickIni::ReadSections(std::vector<std::string>& list) const
{
    list.clear();
    for (const auto& entry : mSections) {
        std::string_view inner = TrimView(entry.first);
        // IsHeader guaranteed at least two characters, so cutting the brackets stays in range;
        // inner spaces are trimmed here, unlike in SectionLine.
        inner = TrimView(inner.substr(1, inner.size() - 2));
        list.emplace_back(inner);
    }
}

} // namespace orlent
