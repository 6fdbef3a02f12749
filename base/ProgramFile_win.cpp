// The program's folder from its module path, as UTF-16: a folder name
// outside the ANSI code page still finds the file.
#include "base/ProgramFile.h"

#include <windows.h>

#include <cerrno>

namespace orlent {

namespace {

// Windows paths end well before this even with the long-path prefix.
constexpr size_t kMaxModulePathChars = 32768;

} // namespace

std::optional<std::string> ReadFileBesideProgram(const char* name, size_t limit)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::nullopt;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= kMaxModulePathChars)
            return std::nullopt;
        path.resize(path.size() * 2);
    }
    path.resize(path.find_last_of(L"\\/") + 1);
    for (const char* c = name; *c; ++c)
        path += static_cast<wchar_t>(*c); // names given here are ASCII
    errno = 0;
    return ReadFileIfOpened(_wfopen(path.c_str(), L"rb"), name, limit);
}

} // namespace orlent
