#pragma once
// Where the tests find the source tree and the build folder: the folders
// ctest names in ORLENT_SOURCE_DIR and ORLENT_BINARY_DIR ("." without them),
// as paths this process can open. Under Wine the Unix root is drive Z:, so
// an absolute Unix path gets that drive in front.

#include <cstdlib>
#include <string>

namespace orlent::test {

inline std::string HostPath(std::string path)
{
#ifdef _WIN32
    if (path.starts_with("/"))
        path = "Z:" + path;
#endif
    return path;
}

// The same as a Windows path in wide text (backslashes), for the system
// calls that want one.
inline std::wstring WindowsPathOf(const std::string& unixPath)
{
    std::wstring path;
    for (char c : HostPath(unixPath))
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

// relative (with forward slashes) under the source tree or the build folder.
inline std::string SourcePath(const std::string& relative)
{
    const char* dir = std::getenv("ORLENT_SOURCE_DIR");
    return HostPath(std::string(dir ? dir : ".") + "/" + relative);
}
inline std::string BuildPath(const std::string& relative)
{
    const char* dir = std::getenv("ORLENT_BINARY_DIR");
    return HostPath(std::string(dir ? dir : ".") + "/" + relative);
}

} // namespace orlent::test
