// skinpack: lists, extracts and builds skin files.
//   skinpack list FILE
//   skinpack check FILE
//   skinpack extract FILE DIR
//   skinpack pack DIR OUT [--version V]
//   skinpack preview SKIN OUT.bmp
#include "skin/file/SkinRead.h"
#include "skin/file/SkinWrite.h"
#include "skin/model/WinSkinData.h"
#include "tools/SkinCheck.h"
#ifndef ORLENT_SKINPACK_PACK_ONLY
#include "skin/paint/preview/SkinPreview.h"
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace orlent;
namespace fs = std::filesystem;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr std::uint32_t kDefaultVersion = 70000;

const char* const kUsage =
    "usage: skinpack list FILE\n"
    "       skinpack check FILE\n"
    "       skinpack extract FILE DIR\n"
    "       skinpack pack DIR OUT [--version 20000|30000|40000|50000|60000|70000]\n"
    "       skinpack preview SKIN OUT.bmp\n"
    "list prints <size><TAB><name> per entry (control characters shown as \\xHH, a\n"
    "backslash as \\\\); check loads FILE as the program does and prints one line per\n"
    "problem, exiting 0 only when the program would load it and draw a caption;\n"
    "extract writes the entries into DIR;\n"
    "pack stores every file of DIR (names in sorted order) into a new skin file;\n"
    "preview draws the skin's frames, caption buttons, push button, edit border,\n"
    "menu item and message box on one sheet.\n";

struct UsageError {
    std::string why;
};
struct Failure {
    std::string why;
};

// At most limit bytes are read; a longer file yields limit + 1 bytes, so
// the caller sees that it is too long without holding all of it.
TBytes ReadFile(const std::string& path, std::size_t limit = SIZE_MAX - 1)
{
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in)
        throw Failure{path + ": cannot open"};
    TBytes bytes;
    std::vector<char> chunk(1 << 16);
    while (bytes.size() <= limit && (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0))
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + in.gcount());
    if (in.bad())
        throw Failure{path + ": cannot read"};
    if (bytes.size() > limit)
        bytes.resize(limit + 1);
    return bytes;
}

void WriteFile(const fs::path& path, const TBytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw Failure{path.string() + ": cannot write"};
}

TSkinReader LoadOrFail(const std::string& path)
{
    TSkinReader reader;
    const TBytes bytes = ReadFile(path);
    if (!reader.LoadSkin(bytes))
        throw Failure{path + ": " + SkinContainerProblem(bytes, kMaxSkinImage)};
    return reader;
}

int List(const std::string& file)
{
    TSkinReader reader = LoadOrFail(file);
    for (int i = 0; i < reader.Count(); ++i)
        std::cout << reader.Size(i) << '\t' << EscapeEntryName(reader.Names()[static_cast<std::size_t>(i)]) << '\n';
    return 0;
}

int Check(const std::string& file)
{
    if (!CheckSkinFile(ReadFile(file, kMaxSkinFileBytes), std::cout))
        throw Failure{file + ": the program would not load this skin"};
    return 0;
}

int Extract(const std::string& file, const std::string& dir)
{
    TSkinReader reader = LoadOrFail(file);
    fs::path target(dir);
    std::error_code ec;
    fs::create_directories(target, ec);
    if (!fs::is_directory(target))
        throw Failure{dir + ": cannot create the folder"};
    std::set<std::string> written;
    TBytes data;
    for (const std::string& name : reader.Names()) {
        if (!IsSafeEntryName(name)) {
            std::cerr << "skinpack: skipped unsafe entry name \"" << EscapeEntryName(name) << "\"\n";
            continue;
        }
        if (!written.insert(name).second) {
            std::cerr << "skinpack: skipped later entry of the same name \"" << EscapeEntryName(name) << "\"\n";
            continue;
        }
        reader.GetEntry(name, data);
        WriteFile(target / fs::path(name), data);
    }
    return 0;
}

std::uint32_t ParseVersion(const std::string& text)
{
    for (std::uint32_t version : kSkinVersions)
        if (text == std::to_string(version))
            return version;
    throw UsageError{"unknown format version " + text};
}

int Pack(const std::string& dir, const std::string& out, std::uint32_t version)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& item : fs::directory_iterator(fs::path(dir), ec))
        if (item.is_regular_file())
            names.push_back(item.path().filename().string());
    if (ec)
        throw Failure{dir + ": cannot list the folder"};
    std::sort(names.begin(), names.end());
    std::vector<TSkinEntry> entries;
    for (const std::string& name : names)
        entries.push_back({name, ReadFile((fs::path(dir) / name).string())});
    try {
        WriteFile(fs::path(out), PackSkin(entries, version));
    } catch (const ESkinPackError& e) {
        throw Failure{e.what()};
    }
    return 0;
}

#ifndef ORLENT_SKINPACK_PACK_ONLY
int Preview(const std::string& file, const std::string& out)
{
    TBytes bmp;
    if (!RenderSkinPreview(ReadFile(file), bmp))
        throw Failure{file + ": not a skin file (corrupt, truncated, of an unknown format version or too large)"};
    WriteFile(fs::path(out), bmp);
    return 0;
}
#endif

int Run(const std::vector<std::string>& args)
{
    if (args.empty())
        throw UsageError{"no command"};
    const std::string& command = args[0];
    if (command == "list" && args.size() == 2)
        return List(args[1]);
    if (command == "check" && args.size() == 2)
        return Check(args[1]);
    if (command == "extract" && args.size() == 3)
        return Extract(args[1], args[2]);
    if (command == "pack" && (args.size() == 3 || (args.size() == 5 && args[3] == "--version")))
        return Pack(args[1], args[2], args.size() == 5 ? ParseVersion(args[4]) : kDefaultVersion);
#ifndef ORLENT_SKINPACK_PACK_ONLY
    if (command == "preview" && args.size() == 3)
        return Preview(args[1], args[2]);
#endif
    throw UsageError{"bad arguments"};
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(args);
    } catch (const UsageError& e) {
        std::cerr << "skinpack: " << e.why << '\n' << kUsage;
        return kExitUsage;
    } catch (const Failure& e) {
        std::cerr << "skinpack: " << e.why << '\n';
        return kExitFailure;
    } catch (const std::exception& e) {
        std::cerr << "skinpack: " << e.what() << '\n';
        return kExitFailure;
    }
}
