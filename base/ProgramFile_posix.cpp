// The program's folder from /proc/self/exe (the native builds run on Linux).
#include "base/ProgramFile.h"

#include <unistd.h>

#include <cerrno>

namespace orlent {

namespace {

constexpr size_t kMaxPathBytes = 4096;

} // namespace

std::optional<std::string> ReadFileBesideProgram(const char* name, size_t limit)
{
    std::string path(kMaxPathBytes, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return std::nullopt;
    path.resize(static_cast<size_t>(n));
    path.resize(path.find_last_of('/') + 1);
    path += name;
    errno = 0;
    return ReadFileIfOpened(std::fopen(path.c_str(), "rb"), name, limit);
}

} // namespace orlent
