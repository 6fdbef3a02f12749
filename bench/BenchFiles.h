#pragma once
// Where a benchmark finds its input files at run time. Nothing of the build
// or source tree is compiled in, so a copied build reads its own files: the
// packed skin from the build folder (ORLENT_BINARY_DIR, else the folder above
// the benchmark's own), the skin's source images from the source folder
// (ORLENT_SOURCE_DIR, else the working folder, as when run from the
// checkout's top).

#include <cstdlib>
#include <filesystem>
#include <string>

namespace orlent::bench {

inline std::string BuildFile(const char* relative)
{
    if (const char* dir = std::getenv("ORLENT_BINARY_DIR"))
        return (std::filesystem::path(dir) / relative).string();
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return (self.parent_path().parent_path() / relative).string();
}

inline std::string SourceFile(const char* relative)
{
    const char* dir = std::getenv("ORLENT_SOURCE_DIR");
    return (std::filesystem::path(dir ? dir : ".") / relative).string();
}

} // namespace orlent::bench
