#pragma once
// A small data file the user keeps beside the program (closures.csv), found
// from the program's own path so that it is the same file whatever the
// working folder.

#include "base/SysUtils.h"

#include <cstdio>
#include <optional>
#include <string>

namespace orlent {

ORLENT_EXCEPTION_CLASS(EProgramFile, Exception);

// The whole file `name` in the program's folder, nullopt when there is none.
// Raises EProgramFile naming the file when it cannot be read or holds more
// than `limit` bytes.
std::optional<std::string> ReadFileBesideProgram(const char* name, size_t limit);

// The rest of an open file, at most `limit` bytes, and closes it; the
// shared half of the above. Raises EProgramFile naming `shown`.
std::string ReadOpenFile(std::FILE* file, const std::string& shown, size_t limit);

// What the platform's open of `name` gave: nullopt when the file does not
// exist (errno ENOENT, set by that open), else as ReadOpenFile.
std::optional<std::string> ReadFileIfOpened(std::FILE* file, const char* name, size_t limit);

} // namespace orlent
