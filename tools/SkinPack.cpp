// skinpack: lists, extracts and builds skin files.
//   skinpack list FILE
//   skinpack check FILE
//   skinpack extract FILE DIR
//   skinpack pack DIR OUT [--all] [--version V]
//   skinpack preview SKIN OUT.bmp
#include "base/AsciiText.h"
#include "skin/file/SkinRead.h"
#include "skin/file/SkinWrite.h"
#include "skin/file/WinSkinIni.h"
#include "skin/model/WinSkinData.h"
#include "tools/FileWriter.h"
#include "tools/SkinCheck.h"
#ifndef ORLENT_SKINPACK_PACK_ONLY
#include "skin/paint/preview/SkinPreview.h"
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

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
    "       skinpack pack DIR OUT [--all] [--version 20000|30000|40000|50000|60000|70000]\n"
    "       skinpack preview SKIN OUT.bmp\n"
    "list prints <size><TAB><name> per entry (control characters shown as \\xHH, a\n"
    "backslash as \\\\); check loads FILE as the program does and prints one line per\n"
    "problem, exiting 0 only when the program would load it and draw a caption;\n"
    "extract writes the entries into DIR (never through a link already there);\n"
    "pack stores the skin of DIR into a new skin file: its description (the first\n"
    "file, in sorted order, whose name contains \".ini\") and the images the\n"
    "description names; with --all every file of DIR; symbolic links are skipped;\n"
    "an image the description names must be in DIR, and a skin larger than the\n"
    "program holds or reads is not written;\n"
    "preview draws the skin's frames, caption buttons, push button, edit border,\n"
    "menu item and message box on one sheet.\n";

struct UsageError {
    std::string why;
};
struct Failure {
    std::string why;
};

// The system's reason for the last failed call, for a message.
std::string Reason() { return std::strerror(errno); }

// At most limit bytes are read; a longer file yields limit + 1 bytes, so
// the caller sees that it is too long without holding all of it.
TBytes ReadFile(const std::string& path, std::size_t limit)
{
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in)
        throw Failure{path + ": cannot open: " + Reason()};
    TBytes bytes;
    // Room for what will be read at once: growing by doubling would hold
    // twice the limit at the end.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(fs::path(path), ec);
    if (!ec)
        bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit) + 1));
    std::vector<char> chunk(1 << 16);
    const auto wanted = [&] { return std::min(chunk.size(), limit + 1 - bytes.size()); };
    while (bytes.size() <= limit && (in.read(chunk.data(), static_cast<std::streamsize>(wanted())) || in.gcount() > 0))
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + in.gcount());
    if (in.bad())
        throw Failure{path + ": cannot read: " + Reason()};
    if (bytes.size() > limit)
        bytes.resize(limit + 1);
    return bytes;
}

// A skin file as every command takes it: no more than the program reads.
TBytes ReadSkinFile(const std::string& path)
{
    TBytes bytes = ReadFile(path, kMaxSkinFileBytes);
    if (bytes.size() > kMaxSkinFileBytes)
        throw Failure{path + ": larger than the " + std::to_string(kMaxSkinFileBytes) + " bytes a skin file may have"};
    return bytes;
}

void WriteFile(const fs::path& path, const TBytes& bytes)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw Failure{CannotWrite(path.string(), errno)};
}

TSkinReader LoadOrFail(const std::string& path)
{
    TSkinReader reader;
    const TBytes bytes = ReadSkinFile(path);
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
    const bool loads = CheckSkinFile(ReadFile(file, kMaxSkinFileBytes), std::cout);
    if (!loads)
        throw Failure{file + ": the program would not load this skin"};
    return 0;
}

void Warn(const std::string& text) { std::cerr << "skinpack: " << text << '\n'; }

// The names a file has (hard links); 0 when they cannot be told. The
// runtime's count is always 1 on Windows, so the system is asked there.
std::uintmax_t LinkCount(const fs::path& path)
{
#ifdef _WIN32
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return known ? info.nNumberOfLinks : 0;
#else
    std::error_code ec;
    const std::uintmax_t links = fs::hard_link_count(path, ec);
    return ec ? 0 : links;
#endif
}

// True when something other than a plain file of its own (a link, a folder,
// a file with another name elsewhere) already has that name: writing there
// would change what the link leads to.
bool OccupiedByOther(const fs::path& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status))
        return false;
    return !fs::is_regular_file(status) || LinkCount(path) != 1;
}

// Unusable entries are reported and skipped; the others are still written.
// Exit 1 when any entry could not be written.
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
    int result = 0;
    for (const std::string& name : reader.Names()) {
        const std::string shown = "\"" + EscapeEntryName(name) + "\"";
        if (!IsSafeEntryName(name)) {
            Warn("skipped unsafe entry name " + shown);
            continue;
        }
        if (!written.insert(name).second) {
            Warn("skipped later entry of the same name " + shown);
            continue;
        }
        const fs::path to = target / fs::path(name);
        if (OccupiedByOther(to)) {
            Warn("skipped entry " + shown + ": a link or folder of that name is already in the target folder");
            result = kExitFailure;
            continue;
        }
        reader.GetEntry(name, data);
        try {
            WriteFile(to, data);
        } catch (const Failure& f) {
            Warn("skipped entry " + shown + ": " + EscapeForTerminal(f.why));
            result = kExitFailure;
        }
    }
    return result;
}

std::uint32_t ParseVersion(const std::string& text)
{
    for (std::uint32_t version : kSkinVersions)
        if (text == std::to_string(version))
            return version;
    throw UsageError{"unknown format version " + text};
}

// The plain files of a folder, sorted; links are reported and skipped, so a
// link cannot carry a file from elsewhere into a skin.
std::vector<std::string> PlainFiles(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& item : fs::directory_iterator(fs::path(dir), ec)) {
        const std::string name = item.path().filename().string();
        std::error_code kind;
        if (item.is_symlink(kind))
            Warn("skipped \"" + EscapeForTerminal(name) + "\": a symbolic link");
        else if (item.is_regular_file(kind))
            names.push_back(name);
    }
    if (ec)
        throw Failure{dir + ": cannot list the folder"};
    std::sort(names.begin(), names.end());
    return names;
}

// The description among names: the first that holds ".ini", as the
// program finds it.
std::vector<std::string>::const_iterator FindDescription(const std::vector<std::string>& names)
{
    return std::find_if(names.begin(), names.end(), [](const std::string& name) {
        return LowerCase(name).find(kSkinDescriptionPart) != std::string::npos;
    });
}

// The skin's own files among names: the description and every file its
// values name as an image, matched without regard to case as the program
// does. An image named but not among names is reported: the program would
// miss it, and without its caption image would not load the skin at all.
std::vector<std::string> SkinOwnFiles(const std::string& dir, const std::vector<std::string>& names)
{
    const auto description = FindDescription(names);
    if (description == names.end())
        throw Failure{dir + ": no description (a file whose name contains \"" + kSkinDescriptionPart + "\")"};
    const TBytes text = ReadFile((fs::path(dir) / *description).string(), kMaxSkinFileBytes);
    TQuickIni ini;
    ini.LoadFromStream(&text, 0);
    std::set<std::string> named;
    std::vector<std::string> shown; // as the description writes them, in its order
    for (const std::string& line : ini.Lines())
        if (const auto eq = line.find('='); eq != std::string::npos)
            if (const std::string entry = SkinImageEntryName(TrimView(line.substr(eq + 1))); !entry.empty())
                if (named.insert(LowerCase(entry)).second)
                    shown.push_back(entry);
    std::vector<std::string> own;
    std::set<std::string> present;
    for (const std::string& name : names) {
        if (name == *description || named.count(LowerCase(name)) > 0)
            own.push_back(name);
        present.insert(LowerCase(name));
    }
    std::size_t missing = 0;
    for (const std::string& entry : shown)
        if (present.count(LowerCase(entry)) == 0) {
            Warn("\"" + EscapeForTerminal(entry) + "\", named by " + EscapeForTerminal(*description) +
                 ", is not a file of the folder");
            ++missing;
        }
    if (missing > 0)
        throw Failure{dir + ": " + std::to_string(missing) + " named image(s) missing; nothing written"};
    return own;
}

int Pack(const std::string& dir, const std::string& out, bool all, std::uint32_t version)
{
    const std::vector<std::string> files = PlainFiles(dir);
    // With --all a folder may be no skin at all; one with a description is
    // still held to the images it names.
    std::vector<std::string> names = files;
    if (!all || FindDescription(files) != files.end()) {
        std::vector<std::string> own = SkinOwnFiles(dir, files);
        if (!all)
            names = std::move(own);
    }
    // Reading stops once the files pass what the program holds of a skin, so
    // a huge file in the folder costs no more memory than that.
    std::vector<TSkinEntry> entries;
    std::size_t total = 0;
    for (const std::string& name : names) {
        TBytes bytes = ReadFile((fs::path(dir) / name).string(), kMaxSkinLoadImage - total);
        total += bytes.size();
        if (total > kMaxSkinLoadImage)
            throw Failure{dir + ": the files come to more than the " + std::to_string(kMaxSkinLoadImage) +
                          " bytes a skin may hold; nothing written"};
        entries.push_back({name, std::move(bytes)});
    }
    TBytes packed;
    try {
        packed = PackSkin(entries, version);
    } catch (const ESkinPackError& e) {
        throw Failure{e.Message()};
    }
    if (packed.size() > kMaxSkinFileBytes)
        throw Failure{out + ": the skin would be " + std::to_string(packed.size()) + " bytes, more than the " +
                      std::to_string(kMaxSkinFileBytes) + " bytes a skin file may have; nothing written"};
    TSkinReader reader;
    if (!reader.LoadSkin(packed, kMaxSkinLoadImage))
        throw Failure{out + ": " + SkinContainerProblem(packed, kMaxSkinLoadImage) + "; nothing written"};
    WriteFile(fs::path(out), packed);
    return 0;
}

#ifndef ORLENT_SKINPACK_PACK_ONLY
// A skin the program would refuse gets the reasons check gives, not a sheet.
int Preview(const std::string& file, const std::string& out)
{
    const TBytes bytes = ReadSkinFile(file);
    std::ostringstream problems;
    if (!CheckSkinFile(bytes, problems)) {
        std::cerr << problems.str();
        throw Failure{file + ": the program would not load this skin; no preview drawn"};
    }
    TBytes bmp;
    if (!RenderSkinPreview(bytes, bmp))
        throw Failure{file + ": not a skin file (corrupt, truncated, of an unknown format version or too large)"};
    WriteFile(fs::path(out), bmp);
    return 0;
}
#endif

// "pack DIR OUT [--all] [--version V]"
int PackCommand(const std::vector<std::string>& args)
{
    bool all = false;
    std::uint32_t version = kDefaultVersion;
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--all")
            all = true;
        else if (args[i] == "--version" && i + 1 < args.size())
            version = ParseVersion(args[++i]);
        else
            throw UsageError{"bad arguments"};
    }
    return Pack(args[1], args[2], all, version);
}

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
    if (command == "pack" && args.size() >= 3)
        return PackCommand(args);
#ifndef ORLENT_SKINPACK_PACK_ONLY
    if (command == "preview" && args.size() == 3)
        return Preview(args[1], args[2]);
#endif
    throw UsageError{"bad arguments"};
}

} // namespace

int main(int argc, char** argv)
{
#ifdef SIGPIPE
    // A closed pipe is reported as a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    // Every text that reaches the terminal may hold names and bytes from
    // outside: it is escaped, and a NUL inside does not cut it.
    auto fail = [](const std::string& why) { std::cerr << "skinpack: " << EscapeForTerminal(why) << '\n'; };
    TFileWriter output(stdout);
    std::cout.rdbuf(&output);
    int code = kExitFailure;
    try {
        code = Run(args);
    } catch (const UsageError& e) {
        fail(e.why);
        std::cerr << kUsage;
        code = kExitUsage;
    } catch (const Failure& e) {
        fail(e.why);
    } catch (const Exception& e) {
        fail(e.Message());
    } catch (const std::exception& e) {
        fail(e.what());
    }
    // Standard output is checked once the command is done: a full disk or a
    // closed pipe behind it is a failure, not a success with lost lines.
    std::cout.flush();
    if (!output.Finish()) {
        fail(CannotWrite(kStandardOutput, output.Error()));
        code = kExitFailure;
    }
    std::cout.rdbuf(nullptr);
    return code;
}
