#pragma once
// An HTTP header block as an ordered list of lines, one header line per
// entry, with folding of long values when writing and unfolding of
// continuation lines when reading.

#include "base/SysUtils.h"

#include <string>
#include <string_view>
#include <vector>

namespace orlent {

class TIdHeaderList {
public:
    static constexpr int DefaultFoldLength = 78;

    explicit TIdHeaderList(int foldLength = DefaultFoldLength, int codePage = SystemCodePage());

    // The ordinary operations of a list of lines.
    int Count() const { return static_cast<int>(mLines.size()); }
    const std::string& Get(int index) const;
    void Put(int index, std::string_view line);
    void Add(std::string_view line);
    void Insert(int index, std::string_view line);
    void Delete(int index);
    void Clear() { mLines.clear(); }
    const std::vector<std::string>& Lines() const { return mLines; }
    // Every line followed by CR LF.
    std::string Text() const;
    // Splits at CR LF, LF or CR.
    void SetText(std::string_view text);

    // Up to the first ":" (upper-cased unless names are case-sensitive);
    // empty when the line has none.
    std::string Names(int index) const;
    // The value after the name, unfolded and trimmed; empty outside the list.
    std::string ValueOf(int index) const;
    // First line whose name equals name, compared case-insensitively; -1 when none.
    int IndexOfName(std::string_view name) const;
    std::string Values(std::string_view name) const;
    // Replaces the header in place, appends it when absent, removes it
    // (and its continuation lines) when value is empty.
    void SetValue(std::string_view name, std::string_view value);
    // Appends the value of every line named name, in list order.
    void Extract(std::string_view name, TIdHeaderList* dest) const;

    // Splits name + separator + value into lines of about width columns;
    // continuation lines begin with one blank. Breaks are only made from
    // firstBreak on, so the name is never left alone on a line.
    std::vector<std::string> FoldLine(std::string_view text, int width, size_t firstBreak = 0) const;

    std::string NameValueSeparator = ": ";
    bool CaseSensitive = false;
    bool UnfoldLines = true;
    bool FoldLines = true;
    int FoldLength;

private:
    size_t NameEnd(const std::string& line) const;
    void DeleteContinuationLines(int index);
    size_t CheckedIndex(int index, size_t limit) const;

    std::vector<std::string> mLines;
    int mCodePage;
};

} // namespace orlent
