#pragma once
// Read-only reader of the skin description: an INI-style text held as its
// kept lines, with the section headers indexed for lookup.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orlent {

class TQuickIni {
public:
    // Absent stream (nullptr) leaves the reader as it is.
    void LoadFromStream(const std::vector<std::uint8_t>* stream, std::size_t position = 0);
    void LoadFromText(std::string_view text);

    int SectionLine(const std::string& section) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t def) const;
    void ReadSections(std::vector<std::string>& list) const;

    const std::vector<std::string>& Lines() const { return mLines; }

private:
    std::vector<std::string> mLines;
    // Header line as written (with brackets) and its index in mLines.
    std::vector<std::pair<std::string, int>> mSections;
    // Header lowercased (ASCII) -> index in mLines of its first occurrence:
    // the loader asks a dozen keys of every section, and a scan of all
    // headers per look-up would make a file of many sections cost the
    // square of their number.
    std::unordered_map<std::string, int> mSectionIndex;
};

} // namespace orlent
