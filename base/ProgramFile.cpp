/*
 * Reads a small file whole, up to a byte limit, and turns a failed open, a failed read or an
 * oversize file into an EProgramFile that names the file. ReadFileIfOpened sorts out what the
 * platform's open returned: a null handle with ENOENT means there is no file, any other null
 * handle is an error, and an open handle goes to ReadOpenFile, which reads it in blocks and closes
 * it before any throw.
 */
#include "base/ProgramFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orlent {

namespace {

constexpr size_t kMiB = 1024 * 1024;

} // namespace

std::string ReadOpenFile(std::FILE* file, const std::string& shown, size_t limit)
{
    // One byte more than allowed tells a file that is too large from one
    // that just fits, without reading the rest of it.
    std::string text;
    char block[16 * 1024];
    int error = 0;
    for (;;) {
        // With a limit of 100 the first pass asks for min(16384, 101) = 101 bytes, and getting all
        // 101 ends the loop as too large.
        const size_t want = std::min(sizeof block, limit + 1 - text.size());
        errno = 0;
        const size_t got = std::fread(block, 1, want, file);
        text.append(block, got);
        if (got < want) {
            if (std::ferror(file))
                error = errno ? errno : EIO;
            break;
        }
        if (text.size() > limit)
            break;
    }
    std::fclose(file);
    if (error)
        throw EProgramFile("cannot read " + shown + ": " + std::strerror(error));
    if (text.size() > limit)
        throw EProgramFile(shown + " is larger than " +
                           (limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes"));
    return text;
}

std::optional<std::string> ReadFileIfOpened(std::FILE* file, const char* name, size_t limit)
{
    if (!file) {
        if (errno == ENOENT)
            return std::nullopt;
        throw EProgramFile(std::string("cannot read ") + name + ": " + std::strerror(errno));
    }
    return ReadOpenFile(file, name, limit);
}

} // namespace orlent
