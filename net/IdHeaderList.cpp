/*
 * Keeps header lines as plain strings, so lookups re-parse the name from each line on every call.
 * Reading goes through ValueOf, which joins a header's continuation lines. Writing goes through
 * SetValue, which folds a long value with FoldLine and then passes every piece through
 * KeepBreaksInside, so that no line break from the value can start a header line of its own. Lines
 * that start with a blank or a tab count as continuation lines everywhere.
 */
#include "net/IdHeaderList.h"

#include "net/IdTextUtils.h"

#include <stdexcept>

namespace orlent {
namespace {

constexpr std::string_view FoldBreak = "\r\n ";

bool IsContinuation(const std::string& line)
{
    return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

bool IsBreakCandidate(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

bool IsSkippedAfterBreak(char c)
{
    return IsBreakCandidate(c) || c == '\r' || c == '\n';
}

// Every line is sent followed by CR LF, so a CR or LF inside a value would
// start a header line of the sender's choosing: such breaks become
// continuation lines instead.
std::vector<std::string> KeepBreaksInside(const std::vector<std::string>& pieces)
{
    std::vector<std::string> lines;
    for (const auto& piece : pieces) {
        size_t start = 0;
        while (true) {
            const size_t end = piece.find_first_of("\r\n", start);
            std::string part = piece.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // The first part of the first piece is kept even when empty, so the result is never
            // empty and SetValue can always Put pieces.front(). Blank parts after it are dropped;
            // for example "a\r\nEvil: 1" gives "a" and " Evil: 1".
            if (lines.empty())
                lines.push_back(std::move(part));
            else if (!TrimRight(part).empty())
                lines.push_back(IsContinuation(part) ? std::move(part) : " " + part);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return lines;
}

} // namespace

TIdHeaderList::TIdHeaderList(int foldLength, int codePage) : FoldLength(foldLength), mCodePage(codePage) {}

size_t TIdHeaderList::CheckedIndex(int index, size_t limit) const
{
    // Insert passes size+1 as the limit, so inserting at the end is allowed there but nowhere
    // else.
    if (index < 0 || static_cast<size_t>(index) >= limit)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return static_cast<size_t>(index);
}

const std::string& TIdHeaderList::Get(int index) const
{
    return mLines[CheckedIndex(index, mLines.size())];
}

void TIdHeaderList::Put(int index, std::string_view line)
{
    mLines[CheckedIndex(index, mLines.size())] = line;
}

void TIdHeaderList::Add(std::string_view line)
{
    mLines.emplace_back(line);
}

void TIdHeaderList::Insert(int index, std::string_view line)
{
    const size_t at = CheckedIndex(index, mLines.size() + 1);
    mLines.emplace(mLines.begin() + static_cast<std::ptrdiff_t>(at), line);
}

void TIdHeaderList::Delete(int index)
{
    mLines.erase(mLines.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(index, mLines.size())));
}

std::string TIdHeaderList::Text() const
{
    std::string out;
    for (const auto& line : mLines)
        out += line + "\r\n";
    return out;
}

void TIdHeaderList::SetText(std::string_view text)
{
    mLines.clear();
    size_t start = 0;
    // A trailing break adds no empty last line: "A: 1\r\nB: 2\n" gives two lines, and empty text
    // gives none.
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        mLines.emplace_back(text.substr(start, end - start));
        start = end;
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
}

size_t TIdHeaderList::NameEnd(const std::string& line) const
{
    // Only the separator's first character, without its blanks, marks the name's end.
    const std::string mark = TrimRight(NameValueSeparator).substr(0, 1);
    return AnsiPos(mark, line, mCodePage);
}

std::string TIdHeaderList::Names(int index) const
{
    const std::string& line = Get(index);
    const size_t end = NameEnd(line);
    if (end == std::string::npos)
        return {};
    std::string name = line.substr(0, end);
    return CaseSensitive ? name : UpperCase(name);
}

std::string TIdHeaderList::ValueOf(int index) const
{
    // Unlike Get, an index outside the list gives an empty value instead of an exception, so
    // Values can pass on the -1 from IndexOfName.
    if (index < 0 || index >= Count())
        return {};
    const std::string& line = mLines[static_cast<size_t>(index)];
    const size_t end = NameEnd(line);
    const size_t start = (end == std::string::npos ? 0 : end) + 1;
    std::string value = start < line.size() ? line.substr(start) : std::string();
    // Example: lines "Set: a," and "  b" give " a,", then " a, b", and after the final Trim "a,
    // b".
    if (UnfoldLines)
        for (size_t next = static_cast<size_t>(index) + 1; next < mLines.size() && IsContinuation(mLines[next]);
             ++next) {
            // Appended in place: a peer may send many continuation lines.
            while (!value.empty() && static_cast<unsigned char>(value.back()) <= ' ')
                value.pop_back();
            value += ' ';
            value += Trim(mLines[next]);
        }
    return Trim(value);
}

int TIdHeaderList::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i)
        if (NameEnd(mLines[static_cast<size_t>(i)]) != std::string::npos && SameText(Names(i), name))
            return i;
    return -1;
}

std::string TIdHeaderList::Values(std::string_view name) const
{
    return ValueOf(IndexOfName(name));
}

void TIdHeaderList::DeleteContinuationLines(int index)
{
    // Removes only the continuation lines right after index; the header line itself stays.
    while (index + 1 < Count() && IsContinuation(mLines[static_cast<size_t>(index) + 1]))
        Delete(index + 1);
}

void TIdHeaderList::SetValue(std::string_view name, std::string_view value)
{
    int index = IndexOfName(name);
    // An empty value means removal; a header that is absent is left absent.
    if (value.empty()) {
        if (index < 0)
            return;
        if (FoldLines)
            DeleteContinuationLines(index);
        Delete(index);
        return;
    }
    if (index < 0) {
        // A placeholder line is appended so that the fold pieces below can be written in at a
        // valid index.
        Add("");
        index = Count() - 1;
    }
    const std::string line = std::string(name) + NameValueSeparator + std::string(value);
    // Old continuation lines go first, so that pieces of a previous longer value are not left
    // behind and unfolded into the new one.
    if (FoldLines)
        DeleteContinuationLines(index);
    const std::vector<std::string> pieces = KeepBreaksInside(
        FoldLines ? FoldLine(line, FoldLength, line.size() - value.size()) : std::vector<std::string>{line});
    Put(index, pieces.front());
    for (size_t i = 1; i < pieces.size(); ++i)
        Insert(index + static_cast<int>(i), pieces[i]);
}

void TIdHeaderList::Extract(std::string_view name, TIdHeaderList* dest) const
{
    if (dest == nullptr)
        return;
    // Only values are appended, without names, and the lines where the separator is missing are
    // skipped.
    for (int i = 0; i < Count(); ++i)
        if (SameText(Names(i), name) && NameEnd(mLines[static_cast<size_t>(i)]) != std::string::npos)
            dest->Add(ValueOf(i));
}

std::vector<std::string> TIdHeaderList::FoldLine(std::string_view text, int width, size_t firstBreak) const
{
    const size_t n = text.size();
    // A negative width becomes 0, so a break is made at every candidate that follows.
    const size_t limit = width < 0 ? 0 : static_cast<size_t>(width);
    std::string folded;
    size_t start = 0, column = 0, candidate = std::string_view::npos;
    bool quoted = false;
    size_t i = 0;
    while (i < n) {
        // Characters are stepped by their length in the code page. Only single-byte characters can
        // toggle quotes or be break candidates, and column counts bytes.
        const size_t step = CharLengthAt(text, i, mCodePage);
        const char c = text[i];
        if (step == 1 && c == '"') {
            quoted = !quoted;
        } else if (step == 1 && !quoted) {
            if (text.compare(i, FoldBreak.size(), FoldBreak) == 0) {
                // A break already in the text is taken as it stands.
                folded.append(text.substr(start, i - start)).append(FoldBreak);
                i += FoldBreak.size();
                start = i;
                column = 0;
                candidate = std::string_view::npos;
                continue;
            }
            // The last blank, tab or comma seen is remembered; the cut is made only once the
            // column passes the limit.
            if (IsBreakCandidate(c) && i >= firstBreak)
                candidate = i;
        }
        i += step;
        column += step;
        // The candidate must lie after start, or the cut would leave an empty line. Example: "X:
        // aa bb" with width 5 and firstBreak 3 breaks after the blank at 5, which gives "X: aa"
        // and " bb".
        if (column > limit && candidate != std::string_view::npos && candidate > start) {
            size_t next = candidate + 1;
            // Blanks, commas and line breaks after the cut are skipped, so that the next line does
            // not begin with them.
            while (next < n && IsSkippedAfterBreak(text[next]))
                ++next;
            folded.append(text.substr(start, candidate + 1 - start));
            // No break is added when the cut reaches the end, so no empty continuation line is
            // made.
            if (next < n)
                folded.append(FoldBreak);
            start = i = next;
            column = 0;
            candidate = std::string_view::npos;
            // Candidates are only taken outside quotes, so the walk resumes outside them.
            quoted = false;
        }
    }
    folded.append(text.substr(start));

    std::vector<std::string> pieces;
    size_t from = 0;
    // Each piece is trimmed on the right only, which keeps the leading blank that marks a
    // continuation line.
    for (size_t at = folded.find("\r\n"); at != std::string::npos; at = folded.find("\r\n", from)) {
        pieces.push_back(TrimRight(folded.substr(from, at - from)));
        from = at + 2;
    }
    pieces.push_back(TrimRight(folded.substr(from)));
    return pieces;
}

} // namespace orlent
