#pragma once
// A C stream written through a std::streambuf that keeps its first error,
// and the one way the tools report a write the system refused.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <string>
#include <utility>

namespace orlent {

// Standard output or a file through the C library, its first error kept
// with its errno. After an error nothing more is written, and the stream
// using it fails, so a batch stops.
class TFileWriter : public std::streambuf {
public:
    explicit TFileWriter(std::FILE* file) : file_(file) {}
    // A file opened at the first write (or by Finish), so a run refused
    // before its first line leaves an existing file as it was.
    explicit TFileWriter(std::string path) : path_(std::move(path)) {}
    ~TFileWriter() override { Close(); }
    int Error() const { return error_; }
    // Flushes the C library's buffer too: a full disk shows only here.
    bool Finish()
    {
        Open();
        errno = 0;
        if (!error_ && std::fflush(file_) != 0)
            error_ = errno ? errno : EIO;
        return error_ == 0;
    }
    // A file of its own closed, which may report a write the disk refused.
    bool Close()
    {
        if (!path_.empty() && file_) {
            errno = 0;
            if (std::fclose(file_) != 0 && !error_)
                error_ = errno ? errno : EIO;
            file_ = nullptr;
        }
        return error_ == 0;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        if (!Open())
            return 0;
        errno = 0;
        const size_t written = std::fwrite(data, 1, static_cast<size_t>(count), file_);
        if (written < static_cast<size_t>(count))
            error_ = errno ? errno : EIO;
        return static_cast<std::streamsize>(written);
    }
    int sync() override { return Finish() ? 0 : -1; }

private:
    bool Open()
    {
        if (!file_ && !error_) {
            errno = 0;
            file_ = std::fopen(path_.c_str(), "wb");
            if (!file_)
                error_ = errno ? errno : EIO;
        }
        return !error_;
    }

    std::string path_;
    std::FILE* file_ = nullptr;
    int error_ = 0;
};

// What the tools print for a failed write, WHAT being kStandardOutput or the
// file's name: "cannot write WHAT: REASON".
inline constexpr const char* kStandardOutput = "standard output";
inline std::string CannotWrite(const std::string& what, int error)
{
    return "cannot write " + what + ": " + std::strerror(error ? error : EIO);
}

} // namespace orlent
